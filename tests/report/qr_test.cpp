// QR codes on a page: bound to an expression, drawn sharp at the size the template gives, read
// back from the PDF by an independent decoder.
#include "ReportTestSupport.h"

#include "platform/report/PdfExport.h"
#include "platform/report/Report.h"
#include "platform/report/TemplateLoader.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace velmora::report;
using namespace velmora::report::test;

namespace {

// A 35 mm QR code of the variable URL, 20 mm from the page's top-left corner of the printable area.
Report qrReport(const QString& url, const QByteArray& attributes = "Expression=\"URL\"")
{
    const QByteArray side = QByteArray::number(35 * kPixelsPerMm);
    const QByteArray xml = "<?xml version=\"1.0\"?><TfrxReport><TfrxReportPage Name=\"P\" PaperWidth=\"210\" "
                           "PaperHeight=\"297\" LeftMargin=\"10\" RightMargin=\"10\" TopMargin=\"10\" BottomMargin=\"10\">"
                           "<TfrxReportTitle Name=\"T\" Top=\"0\" Height=\"300\"><TfrxBarcode2DView Name=\"QR\" Left=\"75\" "
                           "Top=\"75\" Width=\"" + side + "\" Height=\"" + side + "\" BarType=\"bcCodeQR\" " + attributes +
                           "/></TfrxReportTitle></TfrxReportPage></TfrxReport>";
    Report r(TemplateLoader::load(xml, QStringLiteral("qr.fr3")), QStringLiteral("qr.fr3"));
    r.setTextVariable(QStringLiteral("URL"), url);
    return r;
}

std::vector<FillCommand> fills(const LaidOutDocument& doc)
{
    std::vector<FillCommand> out;
    for (const DrawCommand& c : doc.pages.at(0).commands)
        if (const auto* f = std::get_if<FillCommand>(&c))
            out.push_back(*f);
    return out;
}

// What zbarimg reads on the PDF's first page rendered at `dpi`.
QString decoded(const LaidOutDocument& doc, int dpi)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("qr.pdf"));
    writePdf(doc, pdf, {});
    run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"),
                                     QStringLiteral("-singlefile"), pdf, dir.filePath(QStringLiteral("page"))});
    return QString::fromUtf8(run(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"),
                                                             dir.filePath(QStringLiteral("page.png"))}))
        .trimmed();
}

const QString url = QStringLiteral(
    "https://prewww2.aeat.es/wlpl/TIKE-CONT/ValidarQR?nif=89890001K&numserie=12345678%26G33&fecha=01-01-2024&"
    "importe=241.4");

TEST(QrCode, DrawnAtTheTemplatesSizeAndReadBackFromThePdf)
{
    const LaidOutDocument doc = qrReport(url).prepare();
    const std::vector<FillCommand> f = fills(doc);
    ASSERT_GT(f.size(), 50u);
    EXPECT_EQ(f.front().color, QColor(Qt::white));
    EXPECT_NEAR(f.front().rect.width() / kPixelsPerMm, 35, 0.01);
    EXPECT_NEAR(f.front().rect.height() / kPixelsPerMm, 35, 0.01);
    for (const FillCommand& m : f)
        EXPECT_TRUE(f.front().rect.contains(m.rect)) << "a module outside the symbol";

    // As a scanner would meet it printed, and at a coarse screen resolution.
    for (const int dpi : {300, 100})
        EXPECT_EQ(decoded(doc, dpi), url) << dpi << " dpi";
}

TEST(QrCode, TakesATextWithExpressionsAndPrintsNothingForAnEmptyOne)
{
    const LaidOutDocument doc = qrReport(QStringLiteral("B12345674"), "Text=\"nif=[URL]&amp;x=1\"").prepare();
    EXPECT_EQ(decoded(doc, 200), QStringLiteral("nif=B12345674&x=1"));
    EXPECT_TRUE(fills(qrReport(QString()).prepare()).empty());
}

}  // namespace
