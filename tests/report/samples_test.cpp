// Templates written the way the designer writes them (several of its versions, older property
// streams, objects the engine skips) load, lay out and print from data built to their field
// lists; their texts land on the page.
#include "ReportTestSupport.h"

#include "platform/report/PdfExport.h"
#include "platform/report/Report.h"
#include "platform/report/ReportError.h"
#include "platform/report/TemplateLoader.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace velmora::report;
using namespace velmora::report::test;

namespace {

// Test fixture that loads templates from the fixtures directory and renders each one with a fixed
// start time, so the printed dates and times can be compared as exact strings.
class Samples : public ::testing::Test {
protected:
    // Resolves `file` under fixturesDir() and loads it with Report::fromFile; each test then binds
    // its own data sets to the returned report.
    Report load(const QString& file) { return Report::fromFile(fixturesDir() + u'/' + file); }

    // Lays out, writes the PDF and returns the laid-out document; the PDF must have its pages.
    LaidOutDocument render(Report& report)
    {
        // The start time is pinned because the templates print the run's date and time; the tests
        // expect "15/03/2024" and "15/03/2024 09:30:00" verbatim.
        report.setStartTime(QDateTime(QDate(2024, 3, 15), QTime(9, 30)));
        LaidOutDocument doc = report.prepare();
        // The PDF is built in memory, with the laid-out document's title as the only entry in the
        // list.
        const QByteArray pdf = renderPdf(doc, {doc.title});
        // For a look by eye: VELMORA_REPORT_OUT=dir keeps the PDFs.
        if (const QString out = qEnvironmentVariable("VELMORA_REPORT_OUT"); !out.isEmpty()) {
            // The copy is named after the running gtest test, so each test writes its own file; if
            // the file can't be opened, no copy is written and the test carries on.
            QFile f(out + u'/' + QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".pdf");
            if (f.open(QIODevice::WriteOnly))
                f.write(pdf);
        }
        // Every render must produce bytes that start with the PDF header, whatever the template.
        EXPECT_TRUE(pdf.startsWith("%PDF-"));
        // Counting "/Type /Page" followed by a newline or a space leaves out "/Type /Pages", so
        // the sum counts page objects only and must equal the number of laid-out pages.
        EXPECT_EQ(pdf.count("/Type /Page\n") + pdf.count("/Type /Page "), qsizetype(doc.pages.size()));
        return doc;
    }
};

TEST_F(Samples, MinimalListWithZebraHighlightAndPageNumber)
{
    // Three rows, each with a numeric code and a name, so both columns and the zebra striping have
    // data to work on.
    auto familias = dataSet(QStringLiteral("Familias"), {QStringLiteral("codigo"), QStringLiteral("nombre")},
                            {{1, QStringLiteral("Aceites")}, {2, QStringLiteral("Bebidas")}, {3, QStringLiteral("Conservas")}});
    Report r = load(QStringLiteral("lista_cebra.fr3"));
    r.setDataSet(*familias);
    const LaidOutDocument doc = render(r);
    ASSERT_EQ(doc.pages.size(), 1u);
    const QStringList texts = doc.pageTexts(0);
    EXPECT_TRUE(texts.contains(QStringLiteral("FAMILIAS DE ARTÍCULOS")));
    // Codes and names are each checked as a whole text object on the page, not as a substring of a
    // longer text.
    for (const char* t : {"1", "2", "3", "Aceites", "Bebidas", "Conservas"})
        EXPECT_TRUE(texts.contains(QString::fromLatin1(t))) << t;

    // Even lines get the highlight's fill, odd ones none: one fill across the row's two objects.
    std::vector<QRectF> fills;
    // Only fills in the highlight's grey are counted, so fills drawn for other reasons don't
    // change the count.
    for (const DrawCommand& c : doc.pages[0].commands)
        if (const auto* f = std::get_if<FillCommand>(&c); f && f->color == QColor(0xE2, 0xE2, 0xE2))
            fills.push_back(f->rect);
    // With three rows, exactly one row gets the highlight; the single fill's width is checked
    // against the row's combined width below.
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_NEAR(fills[0].width(), 740.78788, 0.01);
}

TEST_F(Samples, SimpleListWithLogoFromBlobAndPageOfPages)
{
    auto empresa = dataSet(QStringLiteral("Empresa"), {QStringLiteral("RAZON_SOCIAL"), QStringLiteral("LOGO"), QStringLiteral("VERSION")},
                           {{QStringLiteral("Empresa Ejemplo SL"), tinyPng(), QStringLiteral("v 1.2.3")}});
    // 80 rows are enough to run onto a second page. VALOR is i × 1.5, so the last row prints 120
    // as "120,0000".
    std::vector<QVariantList> rows;
    for (int i = 1; i <= 80; ++i)
        rows.push_back({QStringLiteral("Moneda %1").arg(i), i, QStringLiteral("M%1").arg(i), i * 1.5});
    auto monedas = dataSet(QStringLiteral("Monedas"),
                           {QStringLiteral("DESCRIPCION"), QStringLiteral("ID"), QStringLiteral("SIMBOLO"), QStringLiteral("VALOR")}, rows);
    Report r = load(QStringLiteral("lista_logo.fr3"));
    r.setDataSet(*empresa);
    r.setDataSet(*monedas);
    const LaidOutDocument doc = render(r);
    // The "Página n de 2" footers need the total page count, which is known only once the whole
    // document has been laid out.
    ASSERT_EQ(doc.pages.size(), 2u);
    const QString text = allText(doc);
    for (const char* t : {"Empresa Ejemplo SL", "v 1.2.3", "Moneda 80", "120,0000", "Página 1 de 2", "Página 2 de 2", "15/03/2024",
                          "Nº registros: 80"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(t))) << t;
    // The logo comes from the Empresa data set's blob field, and each page must draw at least one
    // image.
    for (int p = 0; p < 2; ++p) {
        bool image = false;
        for (const DrawCommand& c : doc.pages[p].commands)
            image = image || std::holds_alternative<ImageCommand>(c);
        EXPECT_TRUE(image) << "page " << p + 1;  // the logo is in the page header
    }
}

TEST_F(Samples, MasterDetailSubdetailWithFilterSumsAndPageCount)
{
    // Two customers are in España and one in Portugal; the template's filter is expected to keep
    // only the Spanish ones.
    auto clientes = dataSet(QStringLiteral("Clientes"),
                            {QStringLiteral("ID"), QStringLiteral("NOMBRE"), QStringLiteral("POBLACION"), QStringLiteral("PAIS")},
                            {{QStringLiteral("C1"), QStringLiteral("Olivares del Sur"), QStringLiteral("Jaén"), QStringLiteral("España")},
                             {QStringLiteral("C2"), QStringLiteral("Porto Vinhos"), QStringLiteral("Oporto"), QStringLiteral("Portugal")},
                             {QStringLiteral("C3"), QStringLiteral("Conservas Cantábricas"), QStringLiteral("Santoña"), QStringLiteral("España")}});
    auto pedidos = dataSet(QStringLiteral("Pedidos"),
                           {QStringLiteral("ID"), QStringLiteral("CLIENTE"), QStringLiteral("FECHA"), QStringLiteral("URGENTE"),
                            QStringLiteral("VENDEDOR")},
                           {{10, QStringLiteral("C1"), QDate(2024, 1, 5), 1, QStringLiteral("Ana")},
                            {11, QStringLiteral("C2"), QDate(2024, 2, 5), 0, QStringLiteral("Blas")},
                            {12, QStringLiteral("C3"), QDate(2024, 3, 5), 0, QStringLiteral("Carmen")}});
    auto lineas = dataSet(QStringLiteral("Lineas"),
                          {QStringLiteral("PEDIDO"), QStringLiteral("PRODUCTO"), QStringLiteral("CANTIDAD"), QStringLiteral("PRECIO"),
                           QStringLiteral("DESCUENTO")},
                          {{10, QStringLiteral("Aceite 5 l"), 2, 1500.0, 0.1},
                           {10, QStringLiteral("Aceituna"), 1, 19.0, 0.0},
                           {11, QStringLiteral("Oporto"), 5, 23.25, 0.0},
                           {12, QStringLiteral("Bonito"), 3, 31.0, 0.05}});
    // Links each order to its customer (Clientes.ID = Pedidos.CLIENTE) and each line to its order
    // (Pedidos.ID = Lineas.PEDIDO), so every detail band shows only its master's rows.
    pedidos->linkTo(*clientes, QStringLiteral("ID"), QStringLiteral("CLIENTE"));
    lineas->linkTo(*pedidos, QStringLiteral("ID"), QStringLiteral("PEDIDO"));
    Report r = load(QStringLiteral("clientes_pedidos.fr3"));
    r.setDataSet(*clientes);
    r.setDataSet(*pedidos);
    r.setDataSet(*lineas);
    const LaidOutDocument doc = render(r);
    // Two Spanish customers, each starting a page.
    ASSERT_EQ(doc.pages.size(), 2u);
    const QString page1 = doc.pageTexts(0).join(u'\n');
    const QString page2 = doc.pageTexts(1).join(u'\n');
    EXPECT_TRUE(page1.contains(QStringLiteral("Pedidos de clientes de España")));
    EXPECT_TRUE(page1.contains(QStringLiteral("C1 - Olivares del Sur")));
    EXPECT_TRUE(page1.contains(QStringLiteral("Jaén (España)")));  // the customer's child band
    EXPECT_TRUE(page2.contains(QStringLiteral("C3 - Conservas Cantábricas")));
    // The Portuguese customer is filtered out, and with it its order and that order's line.
    EXPECT_FALSE(allText(doc).contains(QStringLiteral("Porto")));
    EXPECT_TRUE(page1.contains(QStringLiteral("página: 1 / 2")));
    EXPECT_TRUE(page2.contains(QStringLiteral("página: 2 / 2")));
    EXPECT_TRUE(page1.contains(QStringLiteral("2024-01-05")));
    // URGENTE is 1 for order 10 (page 1) and 0 for order 12 (page 2), so the template's condition
    // prints "urgente" on one page and "normal" on the other.
    EXPECT_TRUE(page1.contains(QStringLiteral("urgente")));
    EXPECT_TRUE(page2.contains(QStringLiteral("normal")));
    // Order 10's first line has DESCUENTO 0.1, which prints as "-10%".
    EXPECT_TRUE(page1.contains(QStringLiteral("-10%")));
    EXPECT_TRUE(page1.contains(QStringLiteral("Ana")));
    // Markup tags in the template's texts must never appear as literal characters on the page.
    EXPECT_FALSE(page1.contains(QStringLiteral("<b>")));
    // Order 10: 2 × 1500 × 0.9 + 1 × 19 = 2719, summed over the order's lines.
    EXPECT_TRUE(page1.contains(QStringLiteral("Total pedido: 2.719,00"))) << page1.toStdString();
    // Order 12: 3 × 31 × 0.95 = 88.35.
    EXPECT_TRUE(page2.contains(QStringLiteral("Total pedido: 88,35"))) << page2.toStdString();
    // The date in this footer comes from the start time pinned in render().
    EXPECT_TRUE(page1.contains(QStringLiteral("generado por: Marta Gil (Ventas), el: 15/03/2024")));
}

TEST_F(Samples, ProductionOrderRepeatedPerCompanyWithGroups)
{
    // Two company rows make the page print twice, once per company; ICONO is an empty string for
    // both companies.
    auto empresa = dataSet(QStringLiteral("Empresa"), {QStringLiteral("NIF"), QStringLiteral("NOMBRE"), QStringLiteral("ICONO")},
                           {{QStringLiteral("B12345678"), QStringLiteral("Confecciones Sol"), QString()},
                            {QStringLiteral("B87654321"), QStringLiteral("Tejidos Luna"), QString()}});
    auto ordenes = dataSet(QStringLiteral("Ordenes"),
                           {QStringLiteral("FECHA"), QStringLiteral("CLIENTE"), QStringLiteral("OBSERVACIONES"), QStringLiteral("ORDEN"),
                            QStringLiteral("ENTREGA")},
                           {{QDate(2024, 3, 1), QStringLiteral("Tienda Azul"), QStringLiteral("Urgente"), 501, QDate(2024, 3, 30)}});
    // Grouped by COLOR, Azul holds 12 + 3 = 15 units and Verde holds 4; these sums are the
    // "Unidades en …" totals checked below.
    auto articulos = dataSet(QStringLiteral("Articulos"),
                             {QStringLiteral("CODIGO"), QStringLiteral("COLOR"), QStringLiteral("ORDEN"), QStringLiteral("ARTICULO"),
                              QStringLiteral("CANTIDAD"), QStringLiteral("TALLA")},
                             {{QStringLiteral("P-1"), QStringLiteral("Azul"), 501, QStringLiteral("Camiseta"), 12, QStringLiteral("M")},
                              {QStringLiteral("P-3"), QStringLiteral("Azul"), 501, QStringLiteral("Sudadera"), 3, QStringLiteral("L")},
                              {QStringLiteral("P-2"), QStringLiteral("Verde"), 501, QStringLiteral("Pantalón"), 4, QStringLiteral("G")}});
    Report r = load(QStringLiteral("orden_produccion.fr3"));
    // An object type the engine does not draw is listed in the model's skipped set instead of
    // making the load fail.
    EXPECT_TRUE(r.model().skipped.contains(QStringLiteral("TfrxGradientView")));
    r.setDataSet(*empresa);
    r.setDataSet(*ordenes);
    r.setDataSet(*articulos);
    const LaidOutDocument doc = render(r);
    // The page prints once per company.
    ASSERT_EQ(doc.pages.size(), 2u);
    const QString first = doc.pageTexts(0).join(u'\n');
    // All of these texts appear on the first company's page; the second page is checked only for
    // its company name and page number.
    for (const char* t : {"ORDEN DE PRODUCCIÓN", "Confecciones Sol", "NIF: B12345678", "Orden nº 501", "Cliente: Tienda Azul",
                          "Color: Azul", "Camiseta", "Sudadera", "Unidades en Azul: 15", "Color: Verde", "Pantalón",
                          "Unidades en Verde: 4", "Página: 1", "15/03/2024 09:30:00"})
        EXPECT_TRUE(first.contains(QString::fromUtf8(t))) << t;
    EXPECT_TRUE(doc.pageTexts(1).join(u'\n').contains(QStringLiteral("Tejidos Luna")));
    EXPECT_TRUE(doc.pageTexts(1).join(u'\n').contains(QStringLiteral("Página: 2")));
}

TEST_F(Samples, ExportInvoiceWithNestedGroupsSummaryAndSkippedObjects)
{
    const QStringList fields = {QStringLiteral("REMITENTE"), QStringLiteral("NUM_FACTURA"), QStringLiteral("FECHA"),
                                QStringLiteral("CLIENTE"), QStringLiteral("BUQUE"), QStringLiteral("PEDIDO"),
                                QStringLiteral("PRODUCTO"), QStringLiteral("BULTOS"), QStringLiteral("METROS"),
                                QStringLiteral("IMPORTE"), QStringLiteral("VENCIMIENTO")};
    // Two lines on one invoice. BULTOS 3 + 4 gives "7 BULTOS", METROS gives 1,250 and 2,500, and
    // IMPORTE 1000.5 + 2001 gives 3.001,50.
    std::vector<QVariantList> rows;
    for (int i = 0; i < 2; ++i)
        rows.push_back({QStringLiteral("Maderas del Norte SA"), 7001, QDate(2015, 10, 23), QStringLiteral("Nordic Timber AB"),
                        QStringLiteral("Aurora"), QStringLiteral("P-77"), QStringLiteral("Pino aserrado %1").arg(i + 1), i == 0 ? 3 : 4,
                        1.25 * (i + 1), 1000.5 * (i + 1), QDate(2015, 11, 22)});
    auto factura = dataSet(QStringLiteral("Factura"), fields, rows);
    // Cabecera is bound with one field and no rows; the expected output is still a single page.
    auto cabecera = dataSet(QStringLiteral("Cabecera"), {QStringLiteral("X")}, {});
    Report r = load(QStringLiteral("factura_exportacion.fr3"));
    // The sub-report object is skipped, so none of its contents may reach the output; the check
    // below confirms this.
    EXPECT_TRUE(r.model().skipped.contains(QStringLiteral("TfrxRichView")));
    r.setDataSet(*factura);
    r.setDataSet(*cabecera);
    const LaidOutDocument doc = render(r);
    ASSERT_EQ(doc.pages.size(), 1u);
    const QStringList texts = doc.pageTexts(0);
    // The page header comes before the title (TitleBeforeHeader="False").
    EXPECT_EQ(texts.mid(0, 2), QStringList({QStringLiteral("Maderas del Norte SA"), QStringLiteral("FACTURA Nº 7001")}));
    const QString text = texts.join(u'\n');
    for (const char* t : {"2015-10-23", "Nordic Timber AB", "Buque: Aurora", "Pedido: P-77", "PRODUCTO", "Pino aserrado 1",
                          "Pino aserrado 2", "1,250 m³", "2,500 m³", "7 BULTOS", "VALOR: 3.001,50", "TOTAL SIN IVA: 3.001,50",
                          "Vencimiento: 22/11/2015"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(t))) << t;
    // The certificate page is only shown through the skipped sub-report object.
    EXPECT_FALSE(text.contains(QStringLiteral("Certificado de origen")));
    // Only lines with a pen at least 3 wide are counted, and exactly two of them must be drawn.
    int thickLines = 0;
    for (const DrawCommand& c : doc.pages[0].commands)
        if (const auto* l = std::get_if<LineCommand>(&c); l && l->pen.widthF() >= 3)
            ++thickLines;
    EXPECT_EQ(thickLines, 2);
}

}  // namespace
