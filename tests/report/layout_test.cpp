// How bands become pages: headers and footers on every sheet, groups, sums, stretching,
// footers that show the row they close, and the page count.
#include "ReportTestSupport.h"

#include "platform/report/Report.h"
#include "platform/report/ReportError.h"
#include "platform/report/TemplateLoader.h"

#include <QFontInfo>
#include <QRawFont>

#include <gtest/gtest.h>

using namespace velmora::report;
using namespace velmora::report::test;

namespace {

// A memo spanning the band: name, text and extra attributes.
QByteArray memo(const char* name, const QByteArray& text, const QByteArray& extra = {}, double top = 0, double height = 18)
{
    // Replacing & first keeps the ampersands of the entities added afterwards from being escaped a
    // second time.
    QByteArray t = text;
    t.replace('&', "&amp;").replace('"', "&#34;").replace('<', "&#60;").replace('>', "&#62;");
    // Every memo starts at the band's left edge and is 700 px wide, so one line of text never
    // wraps.
    return QByteArray("<TfrxMemoView Name=\"") + name + "\" Left=\"0\" Top=\"" + QByteArray::number(top) + "\" Width=\"700\" Height=\""
         + QByteArray::number(height) + "\" " + extra + " Text=\"" + t + "\"/>";
}

QByteArray band(const char* cls, const char* name, double top, double height, const QByteArray& attributes,
                const QByteArray& objects)
{
    // The attributes and objects are inserted as given; objects are normally memo() output.
    return QByteArray("<") + cls + " Name=\"" + name + "\" Top=\"" + QByteArray::number(top) + "\" Height=\""
         + QByteArray::number(height) + "\" " + attributes + ">" + objects + "</" + cls + ">";
}

Report reportOf(const QByteArray& bands)
{
    // A4 with 10 mm margins on every side; the tests derive printable heights and footer tops from
    // these sizes.
    const QByteArray xml = "<?xml version=\"1.0\"?><TfrxReport><TfrxReportPage Name=\"P\" PaperWidth=\"210\" PaperHeight=\"297\""
                           " LeftMargin=\"10\" RightMargin=\"10\" TopMargin=\"10\" BottomMargin=\"10\">" + bands
                         + "</TfrxReportPage></TfrxReport>";
    return Report(TemplateLoader::load(xml, QStringLiteral("t.fr3")), QStringLiteral("t.fr3"));
}

// Documents and their lines, the lines linked to their document as the screens' queries are.
struct Data {
    // Each Data owns both data sets, and the Report reads them through references, so it must
    // outlive prepare().
    std::unique_ptr<MemoryDataSet> docs;
    std::unique_ptr<MemoryDataSet> lines;
};

Data documents(const std::vector<std::pair<QString, int>>& docsWithLineCounts)
{
    Data d;
    d.docs = dataSet(QStringLiteral("doc"), {QStringLiteral("id"), QStringLiteral("name")}, {});
    d.lines = dataSet(QStringLiteral("lines"), {QStringLiteral("doc"), QStringLiteral("n"), QStringLiteral("qty"), QStringLiteral("grp")}, {});
    int id = 0;
    // Document ids count up from 1 in the order given, and each line carries its document's id.
    for (const auto& [name, count] : docsWithLineCounts) {
        d.docs->addRow({++id, name});
        for (int i = 1; i <= count; ++i)
            d.lines->addRow({id, i, 1.0, QStringLiteral("G%1").arg((i - 1) / 3 + 1)});
    }
    // Links lines.doc to doc.id after all rows exist, so the detail band sees only the current
    // document's lines.
    d.lines->linkTo(*d.docs, QStringLiteral("id"), QStringLiteral("doc"));
    return d;
}

// StartNewPage gives each document its own sheet, which is why two documents in the group test
// give two pages.
const QByteArray kDocBand = band("TfrxMasterData", "Doc", 100, 30, "DataSetName=\"doc\" StartNewPage=\"True\"",
                                 memo("DocName", "Documento [doc.\"name\"]"));
const QByteArray kLineBand = band("TfrxDetailData", "Lines", 200, 20, "DataSetName=\"lines\"", memo("LineN", "Línea [lines.\"n\"]"));

TEST(Layout, EverySheetHasItsHeaderAndFooterAndNoBandRunsIntoTheFooter)
{
    Data d = documents({{QStringLiteral("A"), 100}});
    // SUM over the Lines band gives the page's sum, while the added argument 2 gives the running
    // total, and the expectations below read them that way.
    Report r = reportOf(band("TfrxPageHeader", "PH", 10, 40, {}, memo("H", "Cabecera [Page#] de [TotalPages#]"))
                        + band("TfrxPageFooter", "PF", 900, 60, {},
                               memo("F", "Pie [Page] suma página [SUM(<lines.\"qty\">,Lines)] acumulado [SUM(<lines.\"qty\">,Lines,2)]"))
                        + kDocBand + kLineBand);
    r.setDataSet(*d.docs);
    r.setDataSet(*d.lines);
    const LaidOutDocument doc = r.prepare();
    // Printable height 277 mm = 1046.9 px: header 40 + document 30 + footer 60 leave 916.9 px (45 lines)
    // on the first sheet, 946.9 px (47 lines) on the next.
    ASSERT_EQ(doc.pages.size(), 3u);
    int printed = 0;
    for (int p = 0; p < 3; ++p) {
        const QStringList texts = doc.pageTexts(p);
        EXPECT_EQ(texts.first(), QStringLiteral("Cabecera %1 de 3").arg(p + 1));
        const int lines = int(texts.filter(QStringLiteral("Línea ")).size());
        // The counts 45, 47 and 8 add up to the 100 lines.
        EXPECT_EQ(lines, p == 0 ? 45 : p == 1 ? 47 : 8);
        printed += lines;
        // With qty 1.0, the page sum equals the lines on that sheet, and the running total equals
        // the lines printed so far.
        EXPECT_EQ(texts.last(), QStringLiteral("Pie %1 suma página %2 acumulado %3").arg(p + 1).arg(lines).arg(printed));
        for (const DrawCommand& c : doc.pages[p].commands) {
            const auto* t = std::get_if<TextCommand>(&c);
            if (t && t->lines[0].text.startsWith(QStringLiteral("Línea"))) {
                // Footer top in px: 297 mm is 1122.52, less the 37.80 bottom margin and the 60 px
                // footer, which gives 1024.72; 0.01 absorbs rounding.
                EXPECT_LE(t->rect.bottom(), 297 * 96 / 25.4 - 10 * 96 / 25.4 - 60 + 0.01);
            }
        }
    }
    EXPECT_EQ(printed, 100);
}

TEST(Layout, FootersShowTheRowTheyCloseAndSumsRestartWithEachGroupAndDocument)
{
    Data d = documents({{QStringLiteral("A"), 5}, {QStringLiteral("B"), 2}});
    Report r = reportOf(band("TfrxPageFooter", "PF", 900, 30, {},
                             memo("F", "Pie de [doc.\"name\"] tras línea [lines.\"n\"], acumulado [SUM(<lines.\"qty\">,Lines,2)]"))
                        + kDocBand
                        + band("TfrxGroupHeader", "GH", 150, 20, "Condition=\"lines.&#34;grp&#34;\"", memo("GHM", "Grupo [lines.\"grp\"]"))
                        + kLineBand
                        + band("TfrxGroupFooter", "GF", 250, 20, {},
                               memo("GFM", "Fin [lines.\"grp\"]: [COUNT(Lines)] líneas, [SUM(<lines.\"qty\">)]"))
                        + band("TfrxFooter", "DF", 300, 20, {}, memo("DFM", "Total [doc.\"name\"] hasta [lines.\"n\"]")));
    r.setDataSet(*d.docs);
    r.setDataSet(*d.lines);
    const LaidOutDocument doc = r.prepare();
    ASSERT_EQ(doc.pages.size(), 2u);
    // Group and data footers print the values of the last row they close ("Fin G2", "hasta 5"),
    // and COUNT and SUM cover only their group.
    EXPECT_EQ(doc.pageTexts(0), QStringList({QStringLiteral("Documento A"), QStringLiteral("Grupo G1"), QStringLiteral("Línea 1"),
                                             QStringLiteral("Línea 2"), QStringLiteral("Línea 3"), QStringLiteral("Fin G1: 3 líneas, 3"),
                                             QStringLiteral("Grupo G2"), QStringLiteral("Línea 4"), QStringLiteral("Línea 5"),
                                             QStringLiteral("Fin G2: 2 líneas, 2"), QStringLiteral("Total A hasta 5"),
                                             QStringLiteral("Pie de A tras línea 5, acumulado 5")}));
    // The running total restarts with document B: 2, not 7.
    EXPECT_EQ(doc.pageTexts(1).last(), QStringLiteral("Pie de B tras línea 2, acumulado 2"));
}

TEST(Layout, ADocumentWithoutLinesPrintsOnlyWhenTheBandSaysSo)
{
    for (bool printEmpty : {false, true}) {
        // "Vacío" has no lines; only PrintIfDetailEmpty lets its band print.
        Data d = documents({{QStringLiteral("Vacío"), 0}, {QStringLiteral("Lleno"), 1}});
        Report r = reportOf(band("TfrxMasterData", "Doc", 100, 30,
                                 printEmpty ? "DataSetName=\"doc\" PrintIfDetailEmpty=\"True\"" : "DataSetName=\"doc\"",
                                 memo("DocName", "Documento [doc.\"name\"]"))
                            + kLineBand);
        r.setDataSet(*d.docs);
        r.setDataSet(*d.lines);
        const QString text = allText(r.prepare());
        EXPECT_EQ(text.contains(QStringLiteral("Documento Vacío")), printEmpty);
        EXPECT_TRUE(text.contains(QStringLiteral("Documento Lleno")));
    }
}

TEST(Layout, StretchedTextGrowsItsBandAndPushesWhatIsBelow)
{
    auto ds = dataSet(QStringLiteral("ds"), {QStringLiteral("notes")},
                      {{QStringLiteral("uno dos tres cuatro cinco seis siete ocho nueve diez once doce trece catorce quince "
                                       "dieciséis diecisiete dieciocho diecinueve veinte")}});
    // Below sits under Notes in the same columns, while Beside starts at 300 and does not overlap
    // Notes horizontally. The After band has no data set and prints once through RowCount.
    Report r = reportOf(band("TfrxMasterData", "B", 100, 40, "DataSetName=\"ds\" Stretched=\"True\"",
                             "<TfrxMemoView Name=\"Notes\" Left=\"0\" Top=\"0\" Width=\"120\" Height=\"18\" StretchMode=\"smActualHeight\""
                             " Text=\"[ds.&#34;notes&#34;]\"/>"
                             "<TfrxMemoView Name=\"Below\" Left=\"0\" Top=\"20\" Width=\"120\" Height=\"18\" Text=\"debajo\"/>"
                             "<TfrxMemoView Name=\"Beside\" Left=\"300\" Top=\"20\" Width=\"120\" Height=\"18\" Text=\"al lado\"/>")
                        + band("TfrxMasterData", "After", 200, 20, "RowCount=\"1\"", memo("A", "siguiente")));
    r.setDataSet(*ds);
    const LaidOutDocument doc = r.prepare();
    // The texts are keyed by their first line, so the stretched memo is found by its opening word.
    std::map<QString, QRectF> rects;
    for (const DrawCommand& c : doc.pages[0].commands)
        if (const auto* t = std::get_if<TextCommand>(&c))
            rects[t->lines[0].text] = t->rect;
    QRectF grown;
    for (const auto& [text, rect] : rects)
        if (text.startsWith(QStringLiteral("uno")))
            grown = rect;
    // More than 80 px shows the 120 px wide notes really wrapped onto several lines.
    ASSERT_GT(grown.height(), 80);
    // The top margin of 10 mm is 37.8 px.
    const double top = 10 * 96 / 25.4;
    // Below moves down by exactly the growth of Notes (grown height minus its designed 18 px),
    // while Beside keeps its place.
    EXPECT_NEAR(rects[QStringLiteral("debajo")].top(), top + 20 + grown.height() - 18, 0.01);
    EXPECT_NEAR(rects[QStringLiteral("al lado")].top(), top + 20, 0.01);
    // The next band starts where the pushed memo ends.
    EXPECT_NEAR(rects[QStringLiteral("siguiente")].top(), rects[QStringLiteral("debajo")].bottom(), 0.01);
}

TEST(Layout, PageCountInArithmeticNeedsASecondPassAndGets)
{
    auto ds = dataSet(QStringLiteral("ds"), {QStringLiteral("n")}, {});
    // 120 rows of 20 px under a 20 px footer need three sheets.
    for (int i = 0; i < 120; ++i)
        ds->addRow({i});
    Report r = reportOf(band("TfrxPageFooter", "PF", 900, 20, {}, memo("F", "Quedan [TotalPages - Page]"))
                        + band("TfrxMasterData", "B", 100, 20, "DataSetName=\"ds\"", memo("M", "[ds.\"n\"]")));
    r.setDataSet(*ds);
    const LaidOutDocument doc = r.prepare();
    ASSERT_EQ(doc.pages.size(), 3u);
    // The first footer already knows the total: 3 − 1 = 2.
    EXPECT_EQ(doc.pageTexts(0).last(), QStringLiteral("Quedan 2"));
    EXPECT_EQ(doc.pageTexts(2).last(), QStringLiteral("Quedan 0"));
}

TEST(Layout, ChildBandsFollowTheirBandAndHeadersCanSkipTheFirstPage)
{
    auto ds = dataSet(QStringLiteral("ds"), {QStringLiteral("n")}, {{1}, {2}});
    // The header skips sheet one, the Child band follows each row, and StartNewPage moves row 2
    // onto sheet two.
    Report r = reportOf(band("TfrxPageHeader", "PH", 10, 20, "PrintOnFirstPage=\"False\"", memo("H", "cabecera"))
                        + band("TfrxMasterData", "B", 100, 20, "DataSetName=\"ds\" Child=\"C\" StartNewPage=\"True\"", memo("M", "fila [ds.\"n\"]"))
                        + band("TfrxChild", "C", 50, 20, {}, memo("CM", "hija de [ds.\"n\"]")));
    r.setDataSet(*ds);
    const LaidOutDocument doc = r.prepare();
    ASSERT_EQ(doc.pages.size(), 2u);
    EXPECT_EQ(doc.pageTexts(0), QStringList({QStringLiteral("fila 1"), QStringLiteral("hija de 1")}));
    EXPECT_EQ(doc.pageTexts(1), QStringList({QStringLiteral("cabecera"), QStringLiteral("fila 2"), QStringLiteral("hija de 2")}));
}

TEST(Layout, BandsTallerThanThePageStillEnd)
{
    auto ds = dataSet(QStringLiteral("ds"), {QStringLiteral("n")}, {{1}, {2}, {3}});
    // A 1500 px header and 2000 px rows exceed the roughly 1047 px printable height; prepare must
    // still finish, here with one sheet per row.
    Report r = reportOf(band("TfrxPageHeader", "PH", 10, 1500, {}, memo("H", "enorme"))
                        + band("TfrxMasterData", "B", 100, 2000, "DataSetName=\"ds\"", memo("M", "fila [ds.\"n\"]")));
    r.setDataSet(*ds);
    EXPECT_EQ(r.prepare().pages.size(), 3u);
}

TEST(Layout, AHeaderThatDoesNotFitGoesToTheNextSheetWithItsFirstRow)
{
    // Rows of 20 px under a 60 px footer: 48 rows leave room for the header but not its row, 49 not even
    // for the header.
    const double footerTop = (297 - 10) * 96 / 25.4 - 60;
    // Both rows of b have g = 1, so the group header prints once, just like the plain header.
    const QByteArray headers[] = {
        band("TfrxHeader", "BH", 200, 20, {}, memo("BHM", "Cabecera B")),
        band("TfrxGroupHeader", "BH", 200, 20, "Condition=\"b.&#34;g&#34;\"", memo("BHM", "Cabecera B")),
    };
    for (const QByteArray& header : headers) {
        for (int before : {48, 49}) {
            auto a = dataSet(QStringLiteral("a"), {QStringLiteral("n")}, {});
            for (int i = 1; i <= before; ++i)
                a->addRow({i});
            auto b = dataSet(QStringLiteral("b"), {QStringLiteral("n"), QStringLiteral("g")}, {{1, 1}, {2, 1}});
            Report r = reportOf(band("TfrxPageFooter", "PF", 900, 60, {}, memo("F", "Pie [Page]"))
                                + band("TfrxMasterData", "A", 100, 20, "DataSetName=\"a\"", memo("AM", "A [a.\"n\"]"))
                                + header
                                + band("TfrxMasterData", "B", 300, 20, "DataSetName=\"b\"", memo("BM", "B [b.\"n\"]")));
            r.setDataSet(*a);
            r.setDataSet(*b);
            const LaidOutDocument doc = r.prepare();
            ASSERT_EQ(doc.pages.size(), 2u) << before;
            // Sheet one ends with the last row of a and its footer; nothing of b is left behind on
            // it.
            EXPECT_EQ(doc.pageTexts(0).last(2), QStringList({QStringLiteral("A %1").arg(before), QStringLiteral("Pie 1")})) << before;
            EXPECT_EQ(doc.pageTexts(1), QStringList({QStringLiteral("Cabecera B"), QStringLiteral("B 1"), QStringLiteral("B 2"),
                                                     QStringLiteral("Pie 2")}))
                << before;
            // Apart from the footer itself, no text on sheet one may reach below the footer's top.
            for (const DrawCommand& c : doc.pages[0].commands)
                if (const auto* t = std::get_if<TextCommand>(&c); t && t->lines[0].text != QStringLiteral("Pie 1"))
                    EXPECT_LE(t->rect.bottom(), footerTop + 0.01) << t->lines[0].text.toStdString();
        }
    }
}

TEST(Layout, NarrowFontLinesAreAsTallAsTheFaceDrawingThem)
{
    // Three lines of 13 px Arial Narrow in a box sized as the designer's machine sizes them: 1.117 em
    // per line plus the 2 px of line spacing, 1 px gaps.
    Report r = reportOf(band("TfrxReportTitle", "T", 0, 60, {},
                             "<TfrxMemoView Name=\"N\" Left=\"0\" Top=\"0\" Width=\"200\" Height=\"50\""
                             " Font.Name=\"Arial Narrow\" Font.Height=\"-13\" ParentFont=\"False\" Text=\"uno&#13;&#10;dos&#13;&#10;tres\"/>"));
    const LaidOutDocument doc = r.prepare();
    ASSERT_EQ(doc.pages.size(), 1u);
    const TextCommand* box = nullptr;
    for (const DrawCommand& c : doc.pages[0].commands)
        if (const auto* t = std::get_if<TextCommand>(&c))
            box = t;
    ASSERT_TRUE(box);
    ASSERT_EQ(box->lines.size(), 3u);
    // On the test machine, Arial Narrow must resolve to Liberation Sans Narrow, and the failure
    // message shows the family actually used.
    EXPECT_TRUE(QFontInfo(box->font).family().startsWith(QStringLiteral("Liberation Sans Narrow")))
        << QFontInfo(box->font).family().toStdString();
    const QRawFont face = QRawFont::fromFont(box->font);
    // Pitch is the face's ascent plus descent plus 2 px of spacing, about 13 × 1.117 + 2 = 16.52.
    const double pitch = face.ascent() + face.descent() + 2;
    EXPECT_NEAR(pitch, 13 * 1.117 + 2, 0.3);
    EXPECT_NEAR(box->lines[1].origin.y() - box->lines[0].origin.y(), pitch, 0.01);
    EXPECT_NEAR(box->lines[2].origin.y() - box->lines[1].origin.y(), pitch, 0.01);
    // The first baseline sits 1 px below the box's top plus the ascent.
    EXPECT_NEAR(box->lines[0].origin.y() - box->rect.top(), 1 + face.ascent(), 0.01);
    // The text is drawn without clipping to its box.
    EXPECT_FALSE(box->clip);
}

TEST(Layout, UnboundDataIsAnErrorBeforeAnythingPrints)
{
    // The doc band names the data set "doc", but none is set, so prepare must throw before laying
    // anything out.
    Report r = reportOf(kDocBand);
    try {
        r.prepare();
        FAIL() << "prepared without its data";
    } catch (const ReportError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("La plantilla usa el conjunto de datos «doc», que el programa no proporciona."));
    }
}

}  // namespace
