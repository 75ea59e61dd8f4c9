// Printing delivery notes and invoices: the texts handed to the templates, the lines each print
// mode gives, the document the print picks, and the two screens' "Imprimir".
#include "sales/DocumentPrint.h"
#include "sales/albaranes.h"
#include "sales/facturas.h"

#include "ReportTestSupport.h"
#include "ShippedTemplates.h"
#include "TestDatabase.h"
#include "tests/ui/UiTestSupport.h"

#include "common/Session.h"
#include "platform/report/ReportError.h"
#include "platform/ui/SystemLocale.h"

#include "platform/db/Connection.h"
#include "platform/db/Field.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace velmora;
using namespace velmora::sales;

namespace {

TEST(PrintTexts, PaymentTermsGiveTheDueDate)
{
    // Each case adds `days` to `date` to get the due date. For example, 15/03/2021 plus 30 days is
    // 16 days to the end of March and 14 more, giving 14/04/2021. 20/12/2021 plus 15 crosses into
    // the next year and gives 04/01/2022. With zero days the due date is the date itself, 29
    // February of a leap year included.
    const struct {
        db::Date date;
        int days;
        const char* expected;
    } cases[] = {
        {{2021, 3, 15}, 30, "FORMA DE PAGO: Recibo FECHA DE VENCIMIENTO EL 14/04/2021"},
        {{2021, 12, 20}, 15, "FORMA DE PAGO: Recibo FECHA DE VENCIMIENTO EL 04/01/2022"},
        {{2024, 2, 29}, 0, "FORMA DE PAGO: Recibo FECHA DE VENCIMIENTO EL 29/02/2024"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(paymentTermsText(QStringLiteral("Recibo"), c.date, c.days).toStdString(), c.expected);
}

TEST(PrintTexts, VatBreakdownHasOneGroupPerRateWithABase)
{
    // Each group is the rate padded to width 2, then the base in a field of 10, then the quota in
    // a field of 8, then one space. For example, " 4" + "     12,35" + "    0,49" + " ".
    const struct {
        std::vector<VatRow> rows;
        QChar separator;
        const char* expected;
    } cases[] = {
        {{{10, 100, 10}, {21, 200, 42}}, u',', "10    100,00   10,00 21    200,00   42,00 "},
        {{{10, 100, 10}, {21, 200, 42}}, u'.', "10    100.00   10.00 21    200.00   42.00 "},
        {{{0, 0, 0}, {4, 12.345, 0.49}}, u',', " 4     12,35    0,49 "},  // no base, no group
        {{{10, -50, -5}}, u',', "10    -50,00   -5,00 "},                   // a credit's breakdown
        {{}, u',', ""},
    };
    // In the third case the rate-0 row has a zero base, so it prints nothing. Its base 12.345
    // comes out as 12,35. A negative base still gets its group, and no rows give an empty text.
    for (const auto& c : cases)
        EXPECT_EQ(vatBreakdownText(c.rows, c.separator).toStdString(), c.expected);
}

// Two companies with invoice A/5 each, invoice X/1 whose series names a template that does not
// exist, and delivery note A/7 with a bank account.
class Printing : public ::testing::Test {
protected:
    // The templates are placed once for the whole suite, before any test lays out a document that
    // loads them.
    static void SetUpTestSuite() { test::placeShippedTemplates(); }

    void SetUp() override
    {
        // Every table is emptied first, so each test sees the same rows whatever ran before it.
        for (const char* table : {"facturas", "facturas_detalles", "facturas_iva", "albaranes", "albaranes_detalles",
                                  "albaranes_iva", "series_numericas", "clientes", "clientes_destinos", "formas_pago",
                                  "cuentas_bancarias", "empresas"})
            c.execute(std::string("delete from ") + table);
        // Out of VERI*FACTU: nothing is issued and no QR is printed, as the screens always did.
        c.execute("insert into empresas (id, nombre, verifactu) values (1,'Alfa',0),(2,'Beta',0)");
        // Series A of company 1 is active and that of company 2 is not. Series X names templates
        // that do not exist; the invoice screen test prints X/1 to reach that error.
        c.execute("insert into series_numericas (ide, id, num_albaran, num_factura, imp_albaran, imp_factura, activo)"
                  " values (1,'A',8,6,'imp_albaran','imp_factura',1),(2,'A',8,6,'imp_albaran','imp_factura',0),"
                  " (1,'X',1,2,'no_existe','no_existe',0)");
        // Both companies have a payment method numbered 2, with 30 and 60 days. The invoices all
        // use 2, so the due date shows which company's method was read.
        c.execute("insert into formas_pago (ide, id, codigo, descripcion, dias) values"
                  " (1,2,'R','Recibo a 30 días',30),(2,2,'G','Giro a 60 días',60)");
        // This is account 1 of company 1; note A/7 refers to it through ccid=1 and prints it.
        c.execute("insert into cuentas_bancarias (ide, id, banco, cciban, ccentidad, ccoficina, ccdc, cccc) values"
                  " (1,1,'Banco Uno','ES12','2100','0001','45','0200051332')");
        // Customer 1 exists in both companies under different names, so a printed name tells which
        // company's row was joined.
        c.execute("insert into clientes (id, Idempresa, nombre, nombre_corto, nif) values"
                  " (1,1,'Hortalizas Uno SL','UNO','B111'),(1,2,'Beta Cliente','BETA','B333')");
        c.execute("insert into facturas (idempresa, serie, id, fecha, idcliente, nomcliente, nif, idformapago) values"
                  " (1,'A',5,'2021-03-15',1,'Hortalizas Uno SL','B111',2),"
                  " (2,'A',5,'2021-03-15',1,'Beta Cliente','B333',2),"
                  " (1,'X',1,'2021-03-15',1,'Hortalizas Uno SL','B111',2)");
        // Two lines of note 7 differ only in discount: one printed line in grouped mode. The same
        // article from note 8 stays apart.
        c.execute("insert into facturas_detalles (idempresa, serie, idfactura, idalbaran, idarticulo, descripcion, cal,"
                  " bultos, cantidad, precio, tipoiva, descuento, base, totaldescuento, total, iva) values"
                  " (1,'A',5,7,'12','Tomate pera','I',2,10,2,10,0,20,0,20,2),"
                  " (1,'A',5,7,'99','Caja 12 kg','',4,4,50,21,0,200,0,200,42),"
                  " (1,'A',5,7,'12','Tomate pera','I',1,5,2,10,5,10,0.5,9.5,0.95),"
                  " (1,'A',5,8,'12','Tomate pera','I',1,1,2,10,0,2,0,2,0.2),"
                  " (2,'A',5,3,'30','Pimiento rojo','',1,3,1.5,10,0,4.5,0,4.5,0.45)");
        // Note 7 repeats the three note-7 lines of invoice A/5, so grouping can be checked on both
        // documents.
        c.execute("insert into albaranes (idempresa, serie, id, fecha, idcliente, nomcliente, idformapago, ccid) values"
                  " (1,'A',7,'2021-03-15',1,'Hortalizas Uno SL',2,1)");
        c.execute("insert into albaranes_detalles (idempresa, serie, idalbaran, idarticulo, descripcion, cal, bultos,"
                  " cantidad, precio, tipoiva, descuento, base, totaldescuento, total, iva) values"
                  " (1,'A',7,'12','Tomate pera','I',2,10,2,10,0,20,0,20,2),"
                  " (1,'A',7,'12','Tomate pera','I',1,5,2,10,5,10,0.5,9.5,0.95),"
                  " (1,'A',7,'99','Caja 12 kg','',4,4,50,21,0,200,0,200,42)");
        // The session below is built from this query, listing the companies by name.
        qempresas.setSql("select * from empresas order by nombre");
        // The comma is forced as decimal separator, so the expected texts hold whatever the
        // machine's locale is.
        ui::setDecimalSeparatorSource([] { return QChar(','); });
        // The preview is captured instead of opening a window; tests read the laid-out documents
        // from `previews`.
        setPreviewFunction([this](report::LaidOutDocument doc, QWidget*) { previews.push_back(std::move(doc)); });
    }
    void TearDown() override
    {
        // The defaults are restored, so later suites neither feed this fixture's vector nor keep
        // the forced comma.
        setPreviewFunction({});
        ui::setDecimalSeparatorSource({});
    }

    // The texts printed on the baseline of each text `first` on the first page, left to right.
    static std::vector<QStringList> rowsOf(const report::LaidOutDocument& doc, const QString& first)
    {
        std::vector<std::pair<double, QStringList>> rows;
        std::vector<std::pair<double, QString>> texts;
        // Only the first page's text commands are read; each laid-out line keeps its baseline y.
        for (const auto& command : doc.pages.front().commands)
            if (const auto* t = std::get_if<report::TextCommand>(&command))
                for (const auto& line : t->lines)
                    texts.emplace_back(line.origin.y(), line.text);
        // There is one row for each occurrence of `first`, in command order. If `first` appears
        // twice on one baseline, that row comes out twice.
        for (const auto& [y, text] : texts)
            if (text == first) {
                QStringList row;
                for (const auto& [y2, text2] : texts)
                    if (std::abs(y2 - y) < 0.5)
                        row << text2;
                rows.emplace_back(y, row);
            }
        std::vector<QStringList> out;
        for (auto& r : rows)
            out.push_back(r.second);
        return out;
    }

    // Members are built in declaration order: the connection first, then the query and data source
    // over it, then the session that takes all three.
    db::Connection c{test::TestDatabase::settings()};
    db::Query qempresas{c, "qempresas"};
    db::DataSource dsqempresas{&qempresas};
    common::Session session{c, qempresas, dsqempresas};
    // Error messages the screens show are recorded here rather than displayed; tests print them
    // when a preview is missing.
    test::RecordingDialogs dialogs;
    std::vector<report::LaidOutDocument> previews;
};

TEST_F(Printing, GroupedModeSumsLinesOfOneNoteWithEqualDescriptionQualityAndPrice)
{
    const auto grouped = layOutInvoice(c, {1, "A", 5}, PrintMode::Grouped);
    const auto tomato = rowsOf(grouped, QStringLiteral("Tomate pera"));
    // Note 7's two tomato lines differ only in discount and become one row. Note 8's line stays
    // apart, which makes two rows.
    ASSERT_EQ(tomato.size(), 2u);
    // 20,00 + 9,50 from note 7 gives 29,50.
    EXPECT_TRUE(tomato[0].contains(QStringLiteral("29,50"))) << tomato[0].join(u'|').toStdString();
    // QStringList::contains matches whole cells, so this needs a cell of exactly "3", the packages
    // 2 + 1.
    EXPECT_TRUE(tomato[0].contains(QStringLiteral("3"))) << "packages summed";
    EXPECT_TRUE(tomato[1].contains(QStringLiteral("2,00"))) << "the line of note 8 apart";
    EXPECT_EQ(rowsOf(grouped, QStringLiteral("Caja 12 kg")).size(), 1u);

    const auto detailed = layOutInvoice(c, {1, "A", 5}, PrintMode::Detailed);
    const auto lines = rowsOf(detailed, QStringLiteral("Tomate pera"));
    // The detailed mode prints each stored line: 20,00, 9,50 and note 8's 2,00.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_TRUE(lines[0].contains(QStringLiteral("20,00")));
    EXPECT_TRUE(lines[1].contains(QStringLiteral("9,50")));

    // The note holds only its own lines, so its two tomato lines merge into one row.
    const auto notes = layOutDeliveryNote(c, {1, "A", 7}, PrintMode::Grouped);
    const auto noteRows = rowsOf(notes, QStringLiteral("Tomate pera"));
    ASSERT_EQ(noteRows.size(), 1u);
    EXPECT_TRUE(noteRows[0].contains(QStringLiteral("29,50")));
}

// The same number in another company prints neither with nor instead of this one.
TEST_F(Printing, PrintsTheDocumentOfItsOwnCompanyOnly)
{
    for (long long company : {1, 2}) {
        const auto doc = layOutInvoice(c, {company, "A", 5}, PrintMode::Detailed);
        // The lookup by the company-series-number key gives one page per invoice, not one per
        // matching number.
        ASSERT_EQ(doc.pages.size(), 1u);
        const QString text = report::test::allText(doc);
        EXPECT_EQ(text.contains(QStringLiteral("Hortalizas Uno SL")), company == 1);
        EXPECT_EQ(text.contains(QStringLiteral("Beta Cliente")), company == 2);
        EXPECT_EQ(text.contains(QStringLiteral("Pimiento rojo")), company == 2);
        // Each company's own payment method (both numbered 2).
        EXPECT_TRUE(text.contains(company == 1 ? QStringLiteral("Recibo a 30 días FECHA DE VENCIMIENTO EL 14/04/2021")
                                               : QStringLiteral("Giro a 60 días FECHA DE VENCIMIENTO EL 14/05/2021")))
            << text.toStdString();
    }
    // No company 3 has invoice A/5, and laying it out throws rather than printing an empty page.
    EXPECT_THROW(layOutInvoice(c, {3, "A", 5}, PrintMode::Detailed), report::ReportError);
}

// A long company name still shows whole inside the letterhead box, and a long address block pushes
// what follows down instead of running into it; on both documents.
TEST_F(Printing, LongCompanyNameAndAddressFitTheirPlaces)
{
    const QString name = QStringLiteral("FRUTAS Y HORTALIZAS DEL CAMPO DE CARTAGENA, SOCIEDAD COOPERATIVA AGRARIA");
    c.execute("update empresas set nombre=" + c.quote(name.toStdString()) +
              ", cif='F30999999', direccion='CARRETERA DE LA UNIÓN A CARTAGENA, KILÓMETRO 12, NAVE 7', "
              "codpost='30360', poblacion='LA UNIÓN', provincia='MURCIA', telefono1='968 00 00 00' where id=1");
    for (const auto& doc : {layOutInvoice(c, {1, "A", 5}, PrintMode::Detailed),
                            layOutDeliveryNote(c, {1, "A", 7}, PrintMode::Detailed)}) {
        QStringList header;
        double lastAddress = 0, notesLabel = 0;
        // In each listing line, the space-separated fields before " | " describe the command, with
        // the third read as y. The printed text follows the " | ".
        for (const QString& line : report::test::pageListing(doc.pages.front()).split(u'\n')) {
            const QStringList f = line.section(QStringLiteral(" | "), 0, 0).split(u' ');
            const QString text = line.section(QStringLiteral(" | "), 1);
            if (f.value(0) != QLatin1String("text"))
                continue;
            const double y = f.value(2).toDouble();
            // Bold pieces of the name above y=100 are taken as the wrapped letterhead, and each
            // must lie inside the box.
            if (line.contains(QStringLiteral(" bold ")) && name.contains(text) && y < 100) {
                EXPECT_GT(y, 41.57) << line.toStdString();  // the letterhead box, top and bottom
                EXPECT_LT(y, 86.93) << line.toStdString();
                header << text;
            }
            if (text.startsWith(QStringLiteral("Tel.: 968")))
                lastAddress = y;
            if (text == QStringLiteral("Observaciones:"))
                notesLabel = y;
        }
        // The pieces joined with spaces give back the whole name, so the wrapping lost no word.
        EXPECT_EQ(header.join(u' '), name);
        EXPECT_GT(lastAddress, 0);
        // "Observaciones:" must start more than 10 below the phone line, the last line of the
        // address block.
        EXPECT_GT(notesLabel, lastAddress + 10);
    }
}

// The whole first page of an invoice read from the database, as checked in (its texts, the
// payment terms and the VAT breakdown included). VELMORA_UPDATE_GOLDEN=1 writes it afresh.
TEST_F(Printing, InvoicePageAsCheckedIn)
{
    const auto doc = layOutInvoice(c, {1, "A", 5}, PrintMode::Grouped);
    const QString listing = report::test::pageListing(doc.pages.front());
    // Grouped VAT: the 10% base is 20 + 9,50 + 2 = 31,50 with quota 2 + 0,95 + 0,20 = 3,15; the
    // 21% base is 200 with quota 42.
    EXPECT_TRUE(listing.contains(QStringLiteral("| 10     31,50    3,15 21    200,00   42,00 ")));
    QFile golden(report::test::repoDir() + QStringLiteral("/tests/sales/golden/factura_A_5.txt"));
    // With the variable set, the golden file is rewritten and nothing is compared.
    if (qEnvironmentVariableIsSet("VELMORA_UPDATE_GOLDEN")) {
        QDir().mkpath(QFileInfo(golden).path());
        ASSERT_TRUE(golden.open(QIODevice::WriteOnly | QIODevice::Truncate));
        golden.write(listing.toUtf8());
        return;
    }
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly)) << golden.fileName().toStdString();
    // Any change on the page, even a position, fails here until the golden file is rewritten.
    EXPECT_EQ(listing.toStdString(), QString::fromUtf8(golden.readAll()).toStdString());
}

TEST_F(Printing, PdfFileWithoutAWindow)
{
    // The directory and the PDF in it are removed when the test ends.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("factura.pdf"));
    printInvoice(c, {2, "A", 5}, PrintMode::Grouped, ToPdfFile{path});
    QFile pdf(path);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.read(5) == "%PDF-");
    // pdftotext writes the text to standard output ("-"); company 2's customer shows the right
    // invoice was printed.
    EXPECT_TRUE(report::test::run(QStringLiteral("pdftotext"), {path, QStringLiteral("-")}).contains("Beta Cliente"));
    // Printing to a file never calls the preview function.
    EXPECT_TRUE(previews.empty());
}

TEST_F(Printing, InvoiceScreenPrintsTheCurrentInvoiceAndStaysOnIt)
{
    auto s = std::make_unique<Tffacturas>(session);
    // With the filter on series A, the query holds A/5 of both companies, hence the count of 2
    // checked after printing.
    s->facturas.setFilter("serie='A'");
    s->facturas.setFiltered(true);
    test::showActive(*s);
    ASSERT_TRUE(s->facturas.locate("idempresa;serie;id", {2LL, std::string("A"), 5LL}));
    EXPECT_TRUE(s->btfimprimir->isEnabled());
    s->listaimpresion->setCurrentIndex(1);
    s->btfimprimir->click();
    // On failure the recorded error messages are shown, since they explain why no preview came.
    ASSERT_EQ(previews.size(), 1u) << dialogs.errors.join(u'\n').toStdString();
    EXPECT_TRUE(report::test::allText(previews[0]).contains(QStringLiteral("Beta Cliente")));
    EXPECT_FALSE(report::test::allText(previews[0]).contains(QStringLiteral("Hortalizas")));
    EXPECT_EQ(previews[0].title, QStringLiteral("Factura A/5"));

    // After printing, the screen is still on company 2's invoice, keeps its filter, and its detail
    // query is unchanged and shows that invoice's one line.
    EXPECT_EQ(s->facturas.fieldByName("idempresa").asInteger(), 2);
    EXPECT_TRUE(s->facturas.filtered()) << "a caller's filter stays";
    EXPECT_EQ(s->facturas.recordCount(), 2);
    EXPECT_EQ(s->facturasdetalle.sqlText(), "select * from facturas_detalles order by id");
    EXPECT_EQ(s->facturasdetalle.recordCount(), 1);

    // A series naming a template that is not there: the user is told which, nothing is shown.
    s->facturas.setFiltered(false);
    ASSERT_TRUE(s->facturas.locate("idempresa;serie;id", {1LL, std::string("X"), 1LL}));
    s->btfimprimir->click();
    // The missing template adds no preview; the one from before stays the only one.
    EXPECT_EQ(previews.size(), 1u);
    ASSERT_EQ(dialogs.errors.size(), 1);
    // The error names the template file the series points to, with the .fr3 extension.
    EXPECT_TRUE(dialogs.errors[0].contains(QStringLiteral("no_existe.fr3"))) << dialogs.errors[0].toStdString();
    EXPECT_EQ(s->facturas.fieldByName("serie").asString(), "X");
}

TEST_F(Printing, NoteScreenPrintsWithTheBankAccount)
{
    auto s = std::make_unique<Tfalbaranes>(session);
    test::showActive(*s);
    // The screen opens on note 7, the only note in the fixture.
    ASSERT_EQ(s->albaranes.fieldByName("id").asInteger(), 7);
    s->btaimprimir->click();
    ASSERT_EQ(previews.size(), 1u) << dialogs.errors.join(u'\n').toStdString();
    const QString text = report::test::allText(previews[0]);
    // The bank line follows the due date: the bank name, then the IBAN parts joined by hyphens.
    EXPECT_TRUE(text.contains(QStringLiteral(
        "FORMA DE PAGO: Recibo a 30 días FECHA DE VENCIMIENTO EL 14/04/2021  Banco Uno ES12-2100-0001-45-0200051332")))
        << text.toStdString();
    // One tomato row, as in grouped mode.
    EXPECT_EQ(rowsOf(previews[0], QStringLiteral("Tomate pera")).size(), 1u);
    EXPECT_EQ(s->albaranesdetalle.sqlText(), "select * from albaranes_detalles order by id");
    // Printing leaves the detail query as it was, with note 7's three lines.
    EXPECT_EQ(s->albaranesdetalle.recordCount(), 3);
    EXPECT_EQ(s->albaranes.fieldByName("id").asInteger(), 7);
}

}  // namespace
