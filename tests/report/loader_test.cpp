// Reading templates: forgiving where real files are sloppy, refusing what is not a template.
#include "ReportTestSupport.h"

#include "platform/report/BandTree.h"
#include "platform/report/Report.h"
#include "platform/report/ReportError.h"
#include "platform/report/TemplateLoader.h"

#include <QFile>
#include <QRandomGenerator>

#include <gtest/gtest.h>

using namespace velmora::report;
using namespace velmora::report::test;

namespace {

// Wraps page content in a complete template: an XML declaration, CRLF line breaks, a TfrxReport
// root with Version 4.7 and a single page named Page1 sized 210 by 297. rootAttributes is spliced
// into the root tag, so tests can add PropData or other report-level attributes. With none, the
// tag just ends with a space before '>'.
QByteArray report(const QByteArray& pageContent, const QByteArray& rootAttributes = {})
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<TfrxReport Version=\"4.7\" " + rootAttributes
         + ">\r\n<TfrxReportPage Name=\"Page1\" PaperWidth=\"210\" PaperHeight=\"297\">\r\n" + pageContent
         + "\r\n</TfrxReportPage>\r\n</TfrxReport>\r\n";
}

// Loads the bytes under the fixed name prueba.fr3 and returns the ReportError message. An empty
// string means load accepted the bytes; that string then fails both contains checks in the caller,
// so a case that loads without throwing shows up as a test failure.
QString refusal(const QByteArray& bytes)
{
    try {
        TemplateLoader::load(bytes, QStringLiteral("prueba.fr3"));
    } catch (const ReportError& e) {
        return e.message();
    }
    return {};
}

TEST(TemplateLoader, RefusesWhatIsNotAUsableTemplateWithAMessageNamingTheFile)
{
    // A well-formed template with one band and one memo, used only as the source for the
    // truncated-XML case.
    const QByteArray valid = report("<TfrxMasterData Name=\"M\" Height=\"20\" Top=\"10\" RowCount=\"1\">"
                                    "<TfrxMemoView Name=\"Memo1\" Left=\"0\" Top=\"0\" Width=\"100\" Height=\"18\" Text=\"Hola\"/>"
                                    "</TfrxMasterData>");
    // 4096 bytes from a generator seeded with 42, so the junk is the same on every run and a
    // failure reproduces.
    QByteArray junk(4096, '\0');
    QRandomGenerator rng(42);
    for (char& c : junk)
        c = char(rng.bounded(256));
    // Each case pairs a label for SCOPED_TRACE, the bytes to load and a fragment that the refusal
    // message must contain besides the file name.
    const struct {
        const char* what;
        QByteArray bytes;
        const char* says;
    } cases[] = {
        {"empty file", QByteArray(), "no es una plantilla"},
        {"INI text", "[Form]\r\nLeft=10\r\n", "no es una plantilla"},
        {"another XML document", "<?xml version=\"1.0\"?><html><body/></html>", "no es una plantilla"},
        {"binary junk", junk, "no es una plantilla"},
        {"truncated XML", valid.left(valid.size() * 2 / 3), "dañada"},
        {"unclosed attribute", "<TfrxReport Version=\"4\"><TfrxReportPage Name=\"P><TfrxMasterData/>", "dañada"},
        {"inherited template", "<?xml version=\"1.0\"?><inherited ParentReport=\"Base.fr3\"><inherited Name=\"Memo1\"/></inherited>",
         "heredada de «Base.fr3»"},
        {"compressed template", QByteArray("\x1F\x8B\x08\x00", 4) + junk.left(50), "comprimida"},
        {"huge coordinate", report("<TfrxMasterData Name=\"M\" Height=\"1e308\"/>"), "fuera de rango"},
        {"geometry beyond any paper", report("<TfrxMemoView Name=\"X\" Left=\"99999999999\"/>"), "fuera de rango"},
        {"integer overflow", report("<TfrxMemoView Name=\"X\" Font.Height=\"-99999999999999\" ParentFont=\"False\"/>"), "entero"},
        {"absurd font size", report("<TfrxMemoView Name=\"X\" Font.Height=\"-90000\" ParentFont=\"False\"/>"), "tamaño de letra"},
        {"absurd row count", report("<TfrxMasterData Name=\"M\" RowCount=\"2000000000\"/>"), "filas"},
        {"absurd paper", report("", {}).replace("PaperWidth=\"210\"", "PaperWidth=\"1e9\""), "fuera de rango"},
        {"margins wider than paper", report("").replace("PaperWidth=\"210\"", "PaperWidth=\"210\" LeftMargin=\"150\" RightMargin=\"70\""),
         "márgenes"},
        {"not a number", report("<TfrxMemoView Name=\"X\" Left=\"abc\"/>"), "no es un número"},
        {"not a boolean", report("<TfrxMemoView Name=\"X\" Visible=\"perhaps\"/>"), "True o False"},
        {"not a colour", report("<TfrxMemoView Name=\"X\" Color=\"red\"/>"), "no es un color"},
        {"PropData not hex", report("", "PropData=\"08ZZ\""), "PropData"},
        {"PropData cut short", report("", "PropData=\"0844617461736574730101\""), "PropData"},
        {"PropData unknown value type", report("", "PropData=\"044C656674FF\""), "PropData"},
    };
    // Every case must throw, and its message must name the file and carry the case's fragment. The
    // fragments tell kinds of refusal apart, such as bytes that are not a template at all versus a
    // template that is damaged, out of range, inherited or compressed.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString message = refusal(c.bytes);
        EXPECT_TRUE(message.contains(QStringLiteral("prueba.fr3"))) << message.toStdString();
        EXPECT_TRUE(message.contains(QString::fromUtf8(c.says))) << message.toStdString();
    }
}

TEST(TemplateLoader, AMissingFileIsNamed)
{
    // The absent path is expected to appear verbatim inside «» in the message, not shortened to a
    // bare file name.
    try {
        TemplateLoader::loadFile(QStringLiteral("/no/such/folder/imp_factura.fr3"));
        FAIL() << "loaded a missing file";
    } catch (const ReportError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("No se encuentra la plantilla de informe «/no/such/folder/imp_factura.fr3»."));
    }
}

TEST(TemplateLoader, ForgivesCodePageBytesCommaDecimalsAndJunkAfterTheReport)
{
    // The bytes start with a UTF-8 byte order mark, use comma decimals including an exponent form,
    // and end with an INI-like section holding control bytes and a stray '<' after the closing
    // root tag; the load must accept all of that. Root attributes carry lone code-page bytes too,
    // and \xE9 in the author must come back as é.
    const QByteArray bytes = "\xEF\xBB\xBF" + report("<TfrxMasterData Name=\"M\" Height=\"18,89765\" Top=\"-2,685E-5\" RowCount=\"1\">"
                                                     "<TfrxMemoView Name=\"Memo1\" Width=\"1.5\" Text=\"Padr\xE3o \xE2\x82\xAC\"/>"
                                                     "</TfrxMasterData>",
                                                     "PrintOptions.Printer=\"Padr\xE3o\" ReportOptions.Author=\"Jos\xE9\"")
                           + "[Designer]\r\nGarbage=\x01\x02 <not xml\r\n";
    const ReportTemplate t = TemplateLoader::load(bytes, QStringLiteral("x.fr3"));
    EXPECT_EQ(t.author, QStringLiteral("José"));
    ASSERT_EQ(t.pages.size(), 1u);
    ASSERT_EQ(t.pages[0].bands.size(), 1u);
    const Band& b = t.pages[0].bands[0];
    // "18,89765" reads as 18.89765 and "-2,685E-5" as -0.00002685, so the comma is taken as the
    // decimal separator both with and without an exponent.
    EXPECT_DOUBLE_EQ(b.height, 18.89765);
    EXPECT_DOUBLE_EQ(b.top, -2.685e-5);
    const auto& memo = std::get<TextObject>(b.objects[0]);
    EXPECT_EQ(memo.text, QStringLiteral("Padrão €"));  // Windows-1252 byte and valid UTF-8 side by side
    // Width "1.5" with a point still reads as 1.5, so both separators are accepted within one
    // file.
    EXPECT_DOUBLE_EQ(memo.rect.width(), 1.5);
}

TEST(TemplateLoader, ReadsDataSetsAndVariablesFromOlderPropDataAndNewerElements)
{
    // Delphi property stream: "Datasets" list of strings, "Variables" list with a category.
    auto shortString = [](const QByteArray& s) { return QByteArray(1, char(s.size())) + s; };
    // shortString prefixes a string with its length in one byte, so "Left" becomes 0x04 followed
    // by its four letters. item wraps such a string between a two-byte prefix and a zero byte, and
    // each list entry holds the attribute text of one element.
    auto item = [&](const QByteArray& s) { return QByteArray("\x01\x06", 2) + shortString(s) + QByteArray(1, '\0'); };
    // The stream starts with an unrelated Left property that the reader must step over before it
    // reaches Datasets. Each list ends with one zero byte after its items, and the category item
    // is marked by the leading space in its name.
    QByteArray stream = shortString("Left") + QByteArray("\x03\x28\x03", 3) + shortString("Datasets") + QByteArray(1, '\x01')
                      + item(" DataSet=\"frxDBFacturas\" DataSetName=\"Facturas\"") + QByteArray(1, '\0')
                      + shortString("Variables") + QByteArray(1, '\x01') + item(" Name=\" Categoria\"")
                      + item(" Name=\"Titulo\" Value=\"&#39;Hola&#39;\"") + QByteArray(1, '\0');
    // The stream goes into the root PropData attribute as uppercase hex, two characters per byte.
    const ReportTemplate older = TemplateLoader::load(report("", "PropData=\"" + stream.toHex().toUpper() + "\""),
                                                      QStringLiteral("old.fr3"));
    ASSERT_EQ(older.dataSets.size(), 1u);
    EXPECT_EQ(older.dataSets[0].component, QStringLiteral("frxDBFacturas"));
    EXPECT_EQ(older.dataSets[0].alias, QStringLiteral("Facturas"));
    ASSERT_EQ(older.variables.size(), 1u);  // the category heading is not a variable
    EXPECT_EQ(older.variables[0].name, QStringLiteral("Titulo"));
    // The value was written with &#39; entities, so the expression arrives with real apostrophes.
    EXPECT_EQ(older.variables[0].expression, QStringLiteral("'Hola'"));

    // The same data written as Datasets and Variables child elements of the root. The " Cat" item
    // again has a leading space and is dropped, which is why only one variable is expected.
    const QByteArray newer = "<?xml version=\"1.0\"?><TfrxReport><Datasets><item DataSetName=\"Facturas\"/></Datasets>"
                             "<Variables><item Name=\" Cat\"/><item Name=\"Titulo\" Value=\"''\"/></Variables>"
                             "<TfrxDataPage Name=\"Data\"/><TfrxReportPage Name=\"P\"/></TfrxReport>";
    const ReportTemplate t = TemplateLoader::load(newer, QStringLiteral("new.fr3"));
    ASSERT_EQ(t.dataSets.size(), 1u);
    EXPECT_EQ(t.dataSets[0].alias, QStringLiteral("Facturas"));
    ASSERT_EQ(t.variables.size(), 1u);
}

TEST(TemplateLoader, SkipsObjectsItDoesNotDrawAndKeepsGoing)
{
    // The barcode holds a child element of its own. After the first page closes, the page list is
    // extended with Page2 and a dialog page.
    const ReportTemplate t = TemplateLoader::load(
        report("<TfrxMasterData Name=\"M\" RowCount=\"1\"><TfrxBarCodeView Name=\"B\"><Child/></TfrxBarCodeView>"
               "<TfrxMemoView Name=\"Memo1\" Text=\"x\"/><TfrxSubreport Name=\"S\" Page=\"Page2\"/></TfrxMasterData>")
            .replace("</TfrxReport>", "<TfrxReportPage Name=\"Page2\"/><TfrxDialogPage Name=\"D\"/></TfrxReport>"),
        QStringLiteral("x.fr3"));
    // Skipped objects are listed by class name in document order. The memo between them still
    // loads, and the barcode's child adds no entry.
    EXPECT_EQ(t.skipped, QStringList({QStringLiteral("TfrxBarCodeView"), QStringLiteral("TfrxSubreport")}));
    // Two pages, not three: the dialog page is not loaded as a report page.
    ASSERT_EQ(t.pages.size(), 2u);
    EXPECT_EQ(t.pages[0].bands[0].objects.size(), 1u);
    EXPECT_FALSE(t.pages[0].subreportOnly);
    // Page2 is the page named by the skipped subreport's Page attribute. It is flagged as
    // subreport-only even though the subreport object itself was skipped.
    EXPECT_TRUE(t.pages[1].subreportOnly);
}

// A picture's Picture.PropData as the designer writes it: a "Data" property holding the graphic's
// class name and its file.
QByteArray picturePropData(const QByteArray& image)
{
    // Blob layout: one byte with the class name's length (10 for TPngObject), then the name, then
    // the image bytes.
    const QByteArray className = "TPngObject";
    QByteArray blob = char(className.size()) + className + image;
    // The property name "Data" with its one-byte length 4 in front, followed by one more marker
    // byte.
    QByteArray stream = "\x04" "Data" "\x0A";
    // The blob length follows as four bytes, lowest byte first; a blob of 300 bytes gives 2C 01 00
    // 00.
    for (int i = 0; i < 4; ++i)
        stream += char((blob.size() >> (8 * i)) & 0xFF);
    return (stream + blob).toHex().toUpper();
}

TEST(TemplateLoader, APictureWithDamagedDataPrintsEmptyAndTheRestPrints)
{
    const QByteArray good = picturePropData(tinyPng());
    QByteArray bad = good;
    // Overwrites one hex digit in the middle with 'G'. The second picture's data is then no longer
    // hexadecimal, while its length and the rest of the file stay intact.
    bad[bad.size() / 2] = 'G';
    // %1 and %2 are filled by plain QByteArray::replace below, not by QString::arg.
    const QByteArray picture = "<TfrxPictureView Name=\"%1\" Left=\"0\" Top=\"0\" Width=\"40\" Height=\"40\" Picture.PropData=\"%2\"/>";
    const QByteArray xml = report("<TfrxMasterData Name=\"M\" Height=\"60\" Top=\"10\" RowCount=\"1\">"
                                  + QByteArray(picture).replace("%1", "Logo").replace("%2", good)
                                  + QByteArray(picture).replace("%1", "Sello").replace("%2", bad)
                                  + "<TfrxMemoView Name=\"Memo1\" Left=\"50\" Top=\"0\" Width=\"100\" Height=\"18\" Text=\"Hola\"/>"
                                    "</TfrxMasterData>");
    ReportTemplate t = TemplateLoader::load(xml, QStringLiteral("x.fr3"));
    // The damaged picture costs one warning rather than a refusal of the whole template, and that
    // warning names both the object and the cause.
    ASSERT_EQ(t.warnings.size(), 1);
    EXPECT_TRUE(t.warnings[0].contains(QStringLiteral("«Sello»"))) << t.warnings[0].toStdString();
    EXPECT_TRUE(t.warnings[0].contains(QStringLiteral("no hexadecimal"))) << t.warnings[0].toStdString();
    const auto& objects = t.pages[0].bands[0].objects;
    // The intact picture decodes. The damaged one keeps a null image instead of dropping out, so
    // object indices still follow file order.
    EXPECT_FALSE(std::get<PictureObject>(objects[0]).image.isNull());
    EXPECT_TRUE(std::get<PictureObject>(objects[1]).image.isNull());

    // Laying out the template still produces one page with the memo text and exactly one image
    // command, so the null picture draws nothing.
    const LaidOutDocument doc = Report(std::move(t), QStringLiteral("x.fr3")).prepare();
    ASSERT_EQ(doc.pages.size(), 1u);
    EXPECT_EQ(doc.pageTexts(0), QStringList({QStringLiteral("Hola")}));
    int images = 0;
    for (const DrawCommand& c : doc.pages[0].commands)
        images += std::holds_alternative<ImageCommand>(c);
    EXPECT_EQ(images, 1);
}

TEST(TemplateLoader, ReadsObjectAttributesWithTheirDefaults)
{
    // The header band sets its own font with ParentFont False. Inherits has no font attributes and
    // must take the band's font, while Own overrides the font, frame, fill, alignment, format and
    // highlight. Its Highlight.Condition is written with &#60; and &#62; entities.
    const ReportTemplate t = TemplateLoader::load(
        report("<TfrxPageHeader Name=\"H\" Height=\"40\" Font.Name=\"Tahoma\" Font.Height=\"-11\" ParentFont=\"False\">"
               "<TfrxMemoView Name=\"Inherits\" Text=\"a\"/>"
               "<TfrxMemoView Name=\"Own\" Font.Name=\"Courier New\" Font.Height=\"-16\" Font.Style=\"3\" Font.Color=\"255\""
               " ParentFont=\"False\" Frame.Typ=\"9\" Frame.Width=\"0,5\" Frame.Color=\"16711680\" Frame.Style=\"fsDash\""
               " Color=\"15724527\" HAlign=\"haRight\" VAlign=\"vaCenter\" WordWrap=\"False\" HideZeros=\"True\""
               " DisplayFormat.Kind=\"fkNumeric\" DisplayFormat.FormatStr=\"%2.2n\" Highlight.Condition=\"&#60;Line&#62; mod 2 = 0\""
               " Highlight.Fill.BackColor=\"14869218\" Text=\"b\"/>"
               "<TfrxLineView Name=\"L\" Width=\"100\" Color=\"255\" Frame.Typ=\"4\"/>"
               "<TfrxShapeView Name=\"S\" Shape=\"skRoundRectangle\" Curve=\"2\" Frame.Color=\"536870911\"/>"
               "</TfrxPageHeader>"),
        QStringLiteral("x.fr3"));
    const auto& objects = t.pages[0].bands[0].objects;
    const auto& inherits = std::get<TextObject>(objects[0]);
    EXPECT_EQ(inherits.font.name, QStringLiteral("Tahoma"));
    EXPECT_EQ(inherits.font.height, -11);
    // With no attributes, a memo wraps words, has a horizontal gap of 2 and has no fill colour.
    EXPECT_TRUE(inherits.wordWrap);
    EXPECT_DOUBLE_EQ(inherits.gapX, 2);
    EXPECT_FALSE(inherits.fill.isValid());
    const auto& own = std::get<TextObject>(objects[1]);
    EXPECT_EQ(own.font.name, QStringLiteral("Courier New"));
    EXPECT_EQ(own.font.style, 3);
    // Colour numbers keep red in the low byte: 255 reads as red and Frame.Color 16711680
    // (0xFF0000) as blue. Likewise 15724527 is 0xEFEFEF, a grey.
    EXPECT_EQ(own.font.color, QColor(255, 0, 0));
    // Frame.Typ 9 is expected to select the left and bottom sides and no others.
    EXPECT_EQ(own.frame.sides, FrameLeft | FrameBottom);
    EXPECT_EQ(own.frame.line(FrameBottom).color, QColor(0, 0, 255));
    // Frame.Width "0,5" uses a comma decimal again. The width, colour and style are read per side
    // through line().
    EXPECT_DOUBLE_EQ(own.frame.line(FrameLeft).width, 0.5);
    EXPECT_EQ(own.frame.line(FrameLeft).style, LineStyle::Dash);
    EXPECT_EQ(own.fill, QColor(0xEF, 0xEF, 0xEF));
    EXPECT_EQ(own.hAlign, HAlign::Right);
    EXPECT_EQ(own.vAlign, VAlign::Center);
    EXPECT_FALSE(own.wordWrap);
    EXPECT_TRUE(own.hideZeros);
    EXPECT_EQ(own.format.kind, FormatKind::Numeric);
    ASSERT_TRUE(own.highlight.has_value());
    // The entities in the condition are decoded to angle brackets.
    EXPECT_EQ(own.highlight->condition, QStringLiteral("<Line> mod 2 = 0"));
    EXPECT_EQ(own.highlight->fill, QColor(0xE2, 0xE2, 0xE2));
    // For a line, the object's Color attribute (255, red) colours the side chosen by Frame.Typ 4,
    // the top.
    EXPECT_EQ(std::get<LineObject>(objects[2]).frame.line(FrameTop).color, QColor(255, 0, 0));
    const auto& shape = std::get<ShapeObject>(objects[3]);
    EXPECT_EQ(shape.kind, ShapeKind::RoundRectangle);
    EXPECT_FALSE(shape.frame.lines[0].color.isValid());  // clNone: no outline
}

TEST(BandTree, BandsBelongTogetherByTheirVerticalOrderNotTheFileOrder)
{
    // The bands are written in scrambled order, and arrangeBands must rebuild the tree from their
    // Top values: Doc at 100 with its child Extra at 150, GH1 at 200, Header1 at 250, Lines at
    // 300, GF1 at 400, Footer1 at 500, DocFooter at 600 and the page footer at 900.
    const ReportTemplate t = TemplateLoader::load(
        report("<TfrxFooter Name=\"Footer1\" Top=\"500\"/>"
               "<TfrxDetailData Name=\"Lines\" Top=\"300\"/>"
               "<TfrxGroupFooter Name=\"GF1\" Top=\"400\"/>"
               "<TfrxPageFooter Name=\"PF\" Top=\"900\"/>"
               "<TfrxMasterData Name=\"Doc\" Top=\"100\" Child=\"Extra\"/>"
               "<TfrxGroupHeader Name=\"GH1\" Top=\"200\" Condition=\"x\"/>"
               "<TfrxHeader Name=\"Header1\" Top=\"250\"/>"
               "<TfrxChild Name=\"Extra\" Top=\"150\"/>"
               "<TfrxFooter Name=\"DocFooter\" Top=\"600\"/>"),
        QStringLiteral("x.fr3"));
    const PageBands bands = arrangeBands(t.pages[0]);
    ASSERT_NE(bands.pageFooter, nullptr);
    ASSERT_EQ(bands.roots.size(), 1u);
    // Only Doc is a root; Lines, which lies below it, becomes its detail rather than a second
    // root.
    const DataNode& doc = bands.roots[0];
    EXPECT_EQ(doc.band->name, QStringLiteral("Doc"));
    ASSERT_NE(doc.footer, nullptr);
    // Of the two plain footers, DocFooter at 600 comes after Footer1 at 500 and closes Doc, while
    // Footer1 closes Lines.
    EXPECT_EQ(doc.footer->name, QStringLiteral("DocFooter"));
    ASSERT_EQ(doc.details.size(), 1u);
    const DataNode& lines = doc.details[0];
    EXPECT_EQ(lines.band->name, QStringLiteral("Lines"));
    // The group header and header between Doc and Lines attach to Lines, the data band they
    // precede, not to Doc.
    EXPECT_EQ(lines.header->name, QStringLiteral("Header1"));
    EXPECT_EQ(lines.footer->name, QStringLiteral("Footer1"));
    ASSERT_EQ(lines.groupHeaders.size(), 1u);
    EXPECT_EQ(lines.groupHeaders[0]->name, QStringLiteral("GH1"));
    EXPECT_EQ(lines.groupFooters[0]->name, QStringLiteral("GF1"));
    // The lookup matches names regardless of case, so "extra" finds Extra.
    EXPECT_EQ(bands.byName(QStringLiteral("extra"))->name, QStringLiteral("Extra"));
}

TEST(TemplateLoader, EveryFixtureLoads)
{
    const QString dir = fixturesDir();
    for (const char* name : {"lista_cebra.fr3", "lista_logo.fr3", "clientes_pedidos.fr3", "orden_produccion.fr3",
                             "factura_exportacion.fr3"}) {
        SCOPED_TRACE(name);
        const ReportTemplate t = TemplateLoader::loadFile(dir + u'/' + QString::fromLatin1(name));
        EXPECT_FALSE(t.pages.empty());
        // Every fixture must declare at least one data set as well as a page.
        EXPECT_FALSE(t.dataSets.empty());
    }
    // Data sets and variables from the older property stream.
    const ReportTemplate invoice = TemplateLoader::loadFile(dir + QStringLiteral("/factura_exportacion.fr3"));
    // factura_exportacion.fr3 is checked beyond loading. Its first page does not print the title
    // before the header, its second page is subreport-only, and its data sets and variable come
    // from the older property stream.
    EXPECT_FALSE(invoice.pages[0].titleBeforeHeader);
    EXPECT_TRUE(invoice.pages[1].subreportOnly);
    ASSERT_EQ(invoice.dataSets.size(), 2u);
    EXPECT_EQ(invoice.dataSets[1].component, QStringLiteral("DSfactura"));
    EXPECT_EQ(invoice.dataSets[1].alias, QStringLiteral("Factura"));
    ASSERT_EQ(invoice.variables.size(), 1u);
    // The expression keeps its angle brackets and the inner quotes of the field name after entity
    // decoding.
    EXPECT_EQ(invoice.variables[0].expression, QStringLiteral("<Factura.\"NUM_FACTURA\">"));
}

}  // namespace
