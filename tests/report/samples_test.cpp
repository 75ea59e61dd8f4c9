// Real templates from unrelated projects load, lay out and print from data built to their
// field lists; their texts land on the page.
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

class Samples : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = samplesDir();
        if (dir_.isEmpty())
            GTEST_SKIP() << "fr3-samples folder not present";
    }

    Report load(const QString& file) { return Report::fromFile(dir_ + u'/' + file); }

    // Lays out, writes the PDF and returns the laid-out document; the PDF must have its pages.
    LaidOutDocument render(Report& report)
    {
        report.setStartTime(QDateTime(QDate(2024, 3, 15), QTime(9, 30)));
        LaidOutDocument doc = report.prepare();
        const QByteArray pdf = renderPdf(doc, {doc.title});
        // For a look by eye: VELMORA_REPORT_OUT=dir keeps the PDFs.
        if (const QString out = qEnvironmentVariable("VELMORA_REPORT_OUT"); !out.isEmpty()) {
            QFile f(out + u'/' + QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".pdf");
            if (f.open(QIODevice::WriteOnly))
                f.write(pdf);
        }
        EXPECT_TRUE(pdf.startsWith("%PDF-"));
        EXPECT_EQ(pdf.count("/Type /Page\n") + pdf.count("/Type /Page "), qsizetype(doc.pages.size()));
        return doc;
    }

    QString dir_;
};

TEST_F(Samples, MinimalListWithZebraHighlightAndPageNumber)
{
    auto mestre = dataSet(QStringLiteral("Mestre"), {QStringLiteral("Codigo"), QStringLiteral("Nome")},
                          {{1, QStringLiteral("Alpha")}, {2, QStringLiteral("Bravo")}, {3, QStringLiteral("Charlie")}});
    Report r = load(QStringLiteral("horse-fastreport-pdf__relTeste.fr3"));
    r.setDataSet(*mestre);
    const LaidOutDocument doc = render(r);
    ASSERT_EQ(doc.pages.size(), 1u);
    const QStringList texts = doc.pageTexts(0);
    EXPECT_TRUE(texts.contains(QStringLiteral("TITULO DO RELATÓRIO")));
    for (const char* t : {"1", "2", "3", "Alpha", "Bravo", "Charlie"})
        EXPECT_TRUE(texts.contains(QString::fromLatin1(t))) << t;

    // Even lines get the highlight's fill, odd ones none: one fill across the row's two objects.
    std::vector<QRectF> fills;
    for (const DrawCommand& c : doc.pages[0].commands)
        if (const auto* f = std::get_if<FillCommand>(&c); f && f->color == QColor(0xE2, 0xE2, 0xE2))
            fills.push_back(f->rect);
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_NEAR(fills[0].width(), 740.78788, 0.01);
}

TEST_F(Samples, SimpleListWithLogoFromBlobAndPageOfPages)
{
    auto empresa = dataSet(QStringLiteral("ppEmpresa"),
                           {QStringLiteral("EMP_RAZAO_SOCIAL"), QStringLiteral("LOGO"), QStringLiteral("versao_sistema")},
                           {{QStringLiteral("Empresa Ejemplo SL"), tinyPng(), QStringLiteral("v 1.2.3")}});
    std::vector<QVariantList> rows;
    for (int i = 1; i <= 80; ++i)
        rows.push_back({QStringLiteral("Moneda %1").arg(i), i, QStringLiteral("M%1").arg(i), i * 1.5});
    auto moeda = dataSet(QStringLiteral("ppMoeda"),
                         {QStringLiteral("MOE_DESCRICAO"), QStringLiteral("MOE_ID"), QStringLiteral("MOE_SIMBOLO"),
                          QStringLiteral("MOE_VALOR")}, rows);
    Report r = load(QStringLiteral("MukaDavid-FastReport__relatorio.fr3"));
    r.setDataSet(*empresa);
    r.setDataSet(*moeda);
    const LaidOutDocument doc = render(r);
    ASSERT_GE(doc.pages.size(), 1u);
    const QString text = allText(doc);
    EXPECT_TRUE(text.contains(QStringLiteral("Empresa Ejemplo SL")));
    EXPECT_TRUE(text.contains(QStringLiteral("Moneda 80")));
    ASSERT_EQ(doc.pages.size(), 2u);
    EXPECT_TRUE(text.contains(QStringLiteral("Page 1 of 2")));
    EXPECT_TRUE(text.contains(QStringLiteral("15/03/2024")));
    EXPECT_TRUE(text.contains(QStringLiteral("Nº Registros:")));
    bool image = false;
    for (const DrawCommand& c : doc.pages[0].commands)
        image = image || std::holds_alternative<ImageCommand>(c);
    EXPECT_TRUE(image);
}

TEST_F(Samples, MasterDetailSubdetailWithFilterSumsAndPageCount)
{
    auto customers = dataSet(QStringLiteral("Customers"),
                             {QStringLiteral("CUSTOMERID"), QStringLiteral("COMPANYNAME"), QStringLiteral("CITY"), QStringLiteral("COUNTRY")},
                             {{QStringLiteral("C1"), QStringLiteral("Maple Goods"), QStringLiteral("Toronto"), QStringLiteral("Canada")},
                              {QStringLiteral("C2"), QStringLiteral("Rhein Handel"), QStringLiteral("Köln"), QStringLiteral("Germany")},
                              {QStringLiteral("C3"), QStringLiteral("Polar Supply"), QStringLiteral("Montréal"), QStringLiteral("Canada")}});
    auto orders = dataSet(QStringLiteral("Orders"),
                          {QStringLiteral("ORDERID"), QStringLiteral("CUSTOMERID"), QStringLiteral("ORDERDATE"), QStringLiteral("REQUIREDDATE"),
                           QStringLiteral("SHIPPEDDATE"), QStringLiteral("EMPLOYEENAME")},
                          {{10, QStringLiteral("C1"), QDate(2024, 1, 5), QDate(2024, 1, 20), QDate(2024, 1, 9), QStringLiteral("Ana")},
                           {11, QStringLiteral("C2"), QDate(2024, 2, 5), QDate(2024, 2, 20), QDate(2024, 2, 9), QStringLiteral("Ben")},
                           {12, QStringLiteral("C3"), QDate(2024, 3, 5), QDate(2024, 3, 20), QVariant(), QStringLiteral("Cruz")}});
    auto details = dataSet(QStringLiteral("OrderDetails"),
                           {QStringLiteral("ORDERID"), QStringLiteral("PRODUCTNAME"), QStringLiteral("QUANTITY"),
                            QStringLiteral("UNITPRICE"), QStringLiteral("DISCOUNT")},
                           {{10, QStringLiteral("Chai"), 2, 1500.0, 0.1},
                            {10, QStringLiteral("Chang"), 1, 19.0, 0.0},
                            {11, QStringLiteral("Tofu"), 5, 23.25, 0.0},
                            {12, QStringLiteral("Ikura"), 3, 31.0, 0.05}});
    orders->linkTo(*customers, QStringLiteral("CUSTOMERID"), QStringLiteral("CUSTOMERID"));
    details->linkTo(*orders, QStringLiteral("ORDERID"), QStringLiteral("ORDERID"));
    Report r = load(QStringLiteral("fastreport-vcl-demo__02-CustomerSales-MasterDetail.fr3"));
    r.setDataSet(*customers);
    r.setDataSet(*orders);
    r.setDataSet(*details);
    const LaidOutDocument doc = render(r);
    // Two Canadian customers, each starting a page.
    ASSERT_EQ(doc.pages.size(), 2u);
    const QString page1 = doc.pageTexts(0).join(u'\n');
    const QString page2 = doc.pageTexts(1).join(u'\n');
    EXPECT_TRUE(page1.contains(QStringLiteral("Maple Goods")));
    EXPECT_TRUE(page2.contains(QStringLiteral("Polar Supply")));
    EXPECT_FALSE(allText(doc).contains(QStringLiteral("Rhein")));
    EXPECT_TRUE(page1.contains(QStringLiteral("strona: 1 / 2")));
    EXPECT_TRUE(page2.contains(QStringLiteral("strona: 2 / 2")));
    EXPECT_TRUE(page1.contains(QStringLiteral("2024-01-05")));
    EXPECT_TRUE(page1.contains(QStringLiteral("-10%")));
    // Order 10: 2 × 1500 × 0.9 + 1 × 19 = 2719, summed over the order's lines.
    EXPECT_TRUE(page1.contains(QStringLiteral("2.719,00"))) << page1.toStdString();
    EXPECT_TRUE(page2.contains(QStringLiteral("88,35")));
    EXPECT_TRUE(page1.contains(QStringLiteral("wygenerowany przez: Nancy Davolio (Sales Representative), dnia: 15/03/2024")));
}

TEST_F(Samples, ProductionOrderRepeatedPerCompanyWithGroups)
{
    auto empresa = dataSet(QStringLiteral("frxDBDS_empresa"),
                           {QStringLiteral("CNPJ"), QStringLiteral("FANTASIA"), QStringLiteral("ICONE")},
                           {{QStringLiteral("12.345.678/0001-90"), QStringLiteral("Confecções Sol"), QString()}});
    auto pedidos = dataSet(QStringLiteral("frxDBDS_PEDIDPROD"),
                           {QStringLiteral("DATA"), QStringLiteral("NOME"), QStringLiteral("OBS"), QStringLiteral("PEDIDO"), QStringLiteral("PREVISAO")},
                           {{QDate(2024, 3, 1), QStringLiteral("Loja Azul"), QStringLiteral("Urgente"), 501, QDate(2024, 3, 30)}});
    auto itens = dataSet(QStringLiteral("frxDBDS_PEDIDOPRODPROD"),
                         {QStringLiteral("CODPROD"), QStringLiteral("COR"), QStringLiteral("PEDIDO"), QStringLiteral("PRODUTO"),
                          QStringLiteral("QUANTIDADE"), QStringLiteral("TAMANHO")},
                         {{QStringLiteral("P-1"), QStringLiteral("Azul"), 501, QStringLiteral("Camiseta"), 12, QStringLiteral("M")},
                          {QStringLiteral("P-2"), QStringLiteral("Verde"), 501, QStringLiteral("Calça"), 4, QStringLiteral("G")}});
    Report r = load(QStringLiteral("AlgunsReatorios__Pedido_producao.fr3"));
    r.setDataSet(*empresa);
    r.setDataSet(*pedidos);
    r.setDataSet(*itens);
    const LaidOutDocument doc = render(r);
    ASSERT_EQ(doc.pages.size(), 1u);
    const QString text = allText(doc);
    for (const char* t : {"PEDIDO DE PRODUÇÃO", "Confecções Sol", "Loja Azul", "Camiseta", "Calça", "Página:", "15/03/2024"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(t))) << t;
}

TEST_F(Samples, SwedishInvoiceWithNestedGroupsSummaryAndSkippedObjects)
{
    const QStringList fields = {
        QStringLiteral("ActualNetM3"), QStringLiteral("AddressCity"), QStringLiteral("AddressCountry"), QStringLiteral("AddressLine1"),
        QStringLiteral("AddressLine1_1"), QStringLiteral("AddressLine2"), QStringLiteral("AddressLine2_1"), QStringLiteral("AddressLine3"),
        QStringLiteral("AddressLine3_1"), QStringLiteral("AddressLine4"), QStringLiteral("AddressLine4_1"), QStringLiteral("AddressName"),
        QStringLiteral("Adress"), QStringLiteral("AgentName"), QStringLiteral("BookingNo"), QStringLiteral("CURRENCY"), QStringLiteral("CUSTREF"),
        QStringLiteral("CityName"), QStringLiteral("CountryName"), QStringLiteral("CustomerName"), QStringLiteral("Discount"),
        QStringLiteral("ETA_1"), QStringLiteral("ETD_1"), QStringLiteral("Forfallodag"), QStringLiteral("INV_DATE"), QStringLiteral("INV_NO"),
        QStringLiteral("Internet"), QStringLiteral("Inv_Value_To_Be_Paid_2"), QStringLiteral("KR_REF"), QStringLiteral("LengthDescription"),
        QStringLiteral("LevVillkor"), QStringLiteral("LinealMeter"), QStringLiteral("NoOfPkgs"), QStringLiteral("NominalM3"),
        QStringLiteral("OrderNoText"), QStringLiteral("OrgVatNr"), QStringLiteral("OurReference"), QStringLiteral("PAYMENT_TEXT"),
        QStringLiteral("PaymentDescription"), QStringLiteral("PostalCode_1"), QStringLiteral("Price"), QStringLiteral("PrisEnhet"),
        QStringLiteral("ProductDescription"), QStringLiteral("ProductValue"), QStringLiteral("Reference"), QStringLiteral("SHIPCOMPBOOKID"),
        QStringLiteral("SHIPREF"), QStringLiteral("SUM_FreigthCost"), QStringLiteral("SalesMan"), QStringLiteral("SearchName"),
        QStringLiteral("Shipper"), QStringLiteral("StateOrProvince"), QStringLiteral("StateOrProvince_1"), QStringLiteral("TRPID_1"),
        QStringLiteral("TelefonFax"), QStringLiteral("Tot_Inv_Inc_Freight_Extras"), QStringLiteral("Total_Product_Value_No_Freight"),
        QStringLiteral("VAT"), QStringLiteral("VAT_Value"), QStringLiteral("VESSEL"), QStringLiteral("Volume_OrderUnit"),
        QStringLiteral("ourReference")};
    std::vector<QVariantList> rows;
    for (int i = 0; i < 2; ++i) {
        QVariantList row;
        for (const QString& f : fields) {
            if (f == u"NoOfPkgs")
                row << (i == 0 ? 3 : 4);
            else if (f == u"LinealMeter" || f == u"ActualNetM3" || f == u"NominalM3")
                row << 1.25 * (i + 1);
            else if (f == u"INV_DATE" || f == u"Forfallodag")
                row << QDate(2015, 10, 23);
            else if (f == u"INV_NO")
                row << 7001;
            else if (f == u"ourReference" || f == u"SHIPREF")
                row << QStringLiteral("REF-1");
            else if (f == u"ProductDescription")
                row << QStringLiteral("Furu sågad %1").arg(i + 1);
            else
                row << QStringLiteral("%1 v").arg(f);
        }
        rows.push_back(row);
    }
    auto invoice = dataSet(QStringLiteral("Invoice"), fields, rows);
    Report r = load(QStringLiteral("FRMaintainer__INVOICE.fr3"));
    EXPECT_TRUE(r.model().skipped.contains(QStringLiteral("TfrxRichView")));
    r.setDataSet(*invoice);
    const LaidOutDocument doc = render(r);
    ASSERT_GE(doc.pages.size(), 1u);
    const QString text = allText(doc);
    for (const char* t : {"FAKTURA NR", "7001", "2015-10-23", "Furu sågad 1", "Furu sågad 2", "VÄRDE", "7 PKT",
                          "FAKTURAVÄRDE EXKL. MOMS", "CustomerName v"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(t))) << t;
    // The certificate page is only shown through the skipped sub-report object.
    EXPECT_FALSE(text.contains(QStringLiteral("Certified Description")));
}

}  // namespace
