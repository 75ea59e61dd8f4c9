// The preview the screens open: page navigation, zoom, printing through the print dialog and
// export to PDF, with every failure shown to the user; and no preview for a missing template.
#include "ReportTestSupport.h"
#include "RecordingDialogs.h"
#include "ShippedFixtures.h"

#include "platform/report/PreviewDialog.h"
#include "platform/report/Report.h"
#include "platform/report/ReportError.h"
#include "platform/report/ReportRunner.h"
#include "platform/report/FontMapper.h"
#include "platform/report/TemplateLoader.h"
#include "platform/report/TemplateLocator.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTimer>
#include <QFontInfo>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace velmora::report;
using namespace velmora::report::test;

namespace {

// The program's dialogs answered by the test; the print dialog "prints" to a PDF file.
class PreviewDialogs : public velmora::test::RecordingDialogs {
public:
    // An empty path makes setUpPrinter report a cancelled print dialog.
    QString printerFile;  // empty = cancel
    // A fromPage above zero restricts printing to pages fromPage through toPage, counted from 1;
    // zero prints every page.
    int fromPage = 0, toPage = 0;

    // Calls the base implementation first. It then either cancels or points the printer at a PDF
    // file, so that printed output can be inspected with pdfinfo and pdftotext.
    bool setUpPrinter(QPrinter& printer, int pageCount) override
    {
        RecordingDialogs::setUpPrinter(printer, pageCount);
        if (printerFile.isEmpty())
            return false;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(printerFile);
        if (fromPage > 0) {
            printer.setPrintRange(QPrinter::PageRange);
            printer.setFromTo(fromPage, toPage);
        }
        return true;
    }
};

// One data band with three rows and StartNewPage gives three pages, each memo showing its own
// number through [Page]. The title set here feeds the window title, the PDF metadata and the
// proposed export name.
LaidOutDocument threePages()
{
    const QByteArray xml = "<?xml version=\"1.0\"?><TfrxReport><TfrxReportPage Name=\"P\">"
                           "<TfrxMasterData Name=\"B\" Height=\"20\" Top=\"10\" RowCount=\"3\" StartNewPage=\"True\">"
                           "<TfrxMemoView Name=\"M\" Width=\"300\" Height=\"20\" Text=\"Página [Page] del ejemplo\"/>"
                           "</TfrxMasterData></TfrxReportPage></TfrxReport>";
    Report r(TemplateLoader::load(xml, QStringLiteral("ejemplo.fr3")), QStringLiteral("ejemplo.fr3"));
    r.setTitle(QStringLiteral("Factura A/12"));
    return r.prepare();
}

// Runs pdfinfo on the file and returns the text after "key:" with surrounding spaces trimmed, so
// "Pages:           3" gives "3". Returns an empty string when no line has the key.
QString pdfInfo(const QString& path, const char* key)
{
    for (const QString& line : QString::fromUtf8(run(QStringLiteral("pdfinfo"), {path})).split(u'\n'))
        if (line.startsWith(QLatin1String(key) + u':'))
            return line.mid(int(qstrlen(key)) + 1).trimmed();
    return {};
}

TEST(Preview, NavigatesPagesAndZooms)
{
    PreviewDialogs ui;
    PreviewDialog dialog(threePages());
    ASSERT_EQ(dialog.pageCount(), 3);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Vista previa - Factura A/12"));
    auto* next = dialog.findChild<QToolButton*>(QStringLiteral("btNext"));
    auto* prior = dialog.findChild<QToolButton*>(QStringLiteral("btPrior"));
    auto* last = dialog.findChild<QToolButton*>(QStringLiteral("btLast"));
    auto* first = dialog.findChild<QToolButton*>(QStringLiteral("btFirst"));
    ASSERT_TRUE(next && prior && last && first);
    // On the first page the prior button is disabled, and next on the last page leaves the page
    // unchanged, so navigation stays within 0 to 2.
    EXPECT_FALSE(prior->isEnabled());
    next->click();
    EXPECT_EQ(dialog.currentPage(), 1);
    last->click();
    EXPECT_EQ(dialog.currentPage(), 2);
    EXPECT_FALSE(next->isEnabled());
    next->click();
    EXPECT_EQ(dialog.currentPage(), 2);
    // PageUp sent to the dialog moves back one page, like the prior button.
    QKeyEvent pageUp(QEvent::KeyPress, Qt::Key_PageUp, Qt::NoModifier);
    QApplication::sendEvent(&dialog, &pageUp);
    EXPECT_EQ(dialog.currentPage(), 1);
    first->click();
    EXPECT_EQ(dialog.currentPage(), 0);

    auto* zoom = dialog.findChild<QComboBox*>(QStringLiteral("zoomBox"));
    ASSERT_TRUE(zoom);
    // Index 4 of the zoom box is expected to mean 200 percent.
    zoom->setCurrentIndex(4);
    EXPECT_DOUBLE_EQ(dialog.zoom(), 2.0);
    // Page-width zoom depends on the viewport's size, so the dialog is resized, shown and has its
    // events processed before index 5 is chosen. A 700-pixel-wide window must fit an A4 page at a
    // zoom below 100 percent but above 50.
    dialog.resize(700, 900);
    dialog.show();
    QApplication::processEvents();
    zoom->setCurrentIndex(5);  // page width
    EXPECT_GT(dialog.zoom(), 0.5);
    EXPECT_LT(dialog.zoom(), 1.0);
}

TEST(Preview, ExportsToPdfWithTitleAuthorAndSubject)
{
    QTemporaryDir dir;
    PreviewDialogs ui;
    const QString file = dir.filePath(QStringLiteral("factura.pdf"));
    // ui.file is the answer the recorded save dialog gives.
    ui.file = file;
    PreviewDialog dialog(threePages());
    dialog.findChild<QToolButton*>(QStringLiteral("btPdf"))->click();
    // The proposed name is the title with '/' replaced by '_', because a slash cannot appear in a
    // file name; the PDF Title below keeps the original.
    EXPECT_EQ(ui.proposedFiles, QStringList{QStringLiteral("Factura A_12.pdf")});
    EXPECT_TRUE(ui.errors.isEmpty()) << ui.errors.join(u'\n').toStdString();
    ASSERT_TRUE(QFile::exists(file));
    EXPECT_EQ(pdfInfo(file, "Pages"), QStringLiteral("3"));
    EXPECT_EQ(pdfInfo(file, "Title"), QStringLiteral("Factura A/12"));
    EXPECT_EQ(pdfInfo(file, "Author"), QStringLiteral("Velmora"));
    EXPECT_EQ(pdfInfo(file, "Subject"), QStringLiteral("Velmora PDF export"));
    // The template's page size, 210 by 297 mm, is reported as A4 in points.
    EXPECT_EQ(pdfInfo(file, "Page size"), QStringLiteral("595 x 842 pts (A4)"));
    // pdftotext with "-" writes to standard output, and the text shows [Page] replaced on the last
    // page.
    const QString text = QString::fromUtf8(run(QStringLiteral("pdftotext"), {file, QStringLiteral("-")}));
    EXPECT_TRUE(text.contains(QStringLiteral("Página 3 del ejemplo")));
}

TEST(Preview, CancelledOrFailedExportWritesNothingAndFailuresAreShown)
{
    QTemporaryDir dir;
    PreviewDialogs ui;
    PreviewDialog dialog(threePages());
    // No file answer is set yet, so the save dialog counts as cancelled: nothing is written and no
    // error is shown.
    dialog.exportPdf();  // cancelled
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
    EXPECT_TRUE(ui.errors.isEmpty());

    // A path inside folders that do not exist makes the write fail. The failure must be shown
    // exactly once, naming the path, and must leave no file behind.
    const QString file = dir.filePath(QStringLiteral("no/such/folder/factura.pdf"));
    ui.file = file;
    dialog.exportPdf();
    ASSERT_EQ(ui.errors.size(), 1);
    EXPECT_TRUE(ui.errors[0].contains(file));
    EXPECT_FALSE(QFile::exists(file));
}

TEST(Preview, PrintsThroughThePrintDialogWithItsPageRange)
{
    QTemporaryDir dir;
    PreviewDialogs ui;
    PreviewDialog dialog(threePages());
    // printerFile is still empty, so setUpPrinter returns false and nothing is printed.
    dialog.print();  // dialog cancelled
    EXPECT_TRUE(QDir(dir.path()).isEmpty());

    ui.printerFile = dir.filePath(QStringLiteral("printed.pdf"));
    dialog.findChild<QToolButton*>(QStringLiteral("btPrint"))->click();
    EXPECT_TRUE(ui.errors.isEmpty()) << ui.errors.join(u'\n').toStdString();
    EXPECT_EQ(pdfInfo(ui.printerFile, "Pages"), QStringLiteral("3"));

    ui.printerFile = dir.filePath(QStringLiteral("range.pdf"));
    // Printing pages 2 to 3 of three gives a two-page PDF whose text starts at page 2.
    ui.fromPage = 2;
    ui.toPage = 3;
    dialog.print();
    EXPECT_EQ(pdfInfo(ui.printerFile, "Pages"), QStringLiteral("2"));
    const QString text = QString::fromUtf8(run(QStringLiteral("pdftotext"), {ui.printerFile, QStringLiteral("-")}));
    EXPECT_FALSE(text.contains(QStringLiteral("Página 1 del")));
    EXPECT_TRUE(text.contains(QStringLiteral("Página 2 del")));
}

TEST(MissingTemplate, IsReportedByNameAndOpensNoPreview)
{
    try {
        // The locator is expected to add the .fr3 extension, name the file and mention the reports
        // folder next to the program in its message.
        TemplateLocator::find(QStringLiteral("imp_no_existe"));
        FAIL() << "found a template that does not exist";
    } catch (const ReportError& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("No se encuentra la plantilla de informe «imp_no_existe.fr3».")));
        EXPECT_TRUE(e.message().contains(QCoreApplication::applicationDirPath() + QStringLiteral("/reports")));
    }
    PreviewDialogs ui;
    bool opened = false;
    // A zero-delay timer fires only once events are processed. If previewReport opened a modal
    // dialog, it fires inside that dialog's event loop; otherwise it fires at processEvents below.
    // Either way it records whether a modal widget existed.
    QTimer::singleShot(0, [&] { opened = QApplication::activeModalWidget() != nullptr; });
    try {
        previewReport({QStringLiteral("imp_no_existe"), {}, {}, {}}, nullptr);
        ADD_FAILURE() << "previewed a missing template";
    } catch (const ReportError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("imp_no_existe.fr3")));
    }
    QApplication::processEvents();
    EXPECT_FALSE(opened);
    // An empty name is refused, and so is a name that climbs out of the reports folder with "..".
    EXPECT_THROW(TemplateLocator::find(QString()), ReportError);
    EXPECT_THROW(TemplateLocator::find(QStringLiteral("../../etc/passwd")), ReportError);
    // No preview dialog may be left among the top-level widgets.
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<PreviewDialog*>(w), nullptr);
}

TEST(TemplateLocator, ADamagedPictureIsNamedToTheUserAndTheRestIsPreviewed)
{
    // The template is written into the reports folder next to the test binary, which is the folder
    // the locator reports in its messages. The file and folder are removed at the end.
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/reports");
    ASSERT_TRUE(QDir().mkpath(dir));
    QFile f(dir + QStringLiteral("/imp_logo_roto.fr3"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The picture's PropData ends in "XY", which is not hexadecimal, so loading keeps the template
    // but warns about Logo.
    f.write("<?xml version=\"1.0\"?><TfrxReport><TfrxReportPage Name=\"P\" PaperWidth=\"210\" PaperHeight=\"297\">"
            "<TfrxMasterData Name=\"M\" Height=\"60\" Top=\"10\" RowCount=\"1\">"
            "<TfrxPictureView Name=\"Logo\" Width=\"40\" Height=\"40\" Picture.PropData=\"0444617461XY\"/>"
            "<TfrxMemoView Name=\"T\" Left=\"50\" Width=\"100\" Height=\"18\" Text=\"Hola\"/>"
            "</TfrxMasterData></TfrxReportPage></TfrxReport>");
    f.close();
    PreviewDialogs ui;
    int pages = -1;
    // Runs inside the preview's modal loop: it records the page count and accepts the dialog so
    // that previewReport can return.
    QTimer::singleShot(0, [&] {
        if (auto* dialog = qobject_cast<PreviewDialog*>(QApplication::activeModalWidget())) {
            pages = dialog->pageCount();
            dialog->accept();
        }
    });
    previewReport({QStringLiteral("imp_logo_roto"), {}, {}, {}}, nullptr);
    EXPECT_EQ(pages, 1);
    // The load warning reaches the user as one error naming the picture, while the preview still
    // opened with its single page.
    ASSERT_EQ(ui.errors.size(), 1);
    EXPECT_TRUE(ui.errors[0].contains(QStringLiteral("«Logo»"))) << ui.errors[0].toStdString();
    QFile::remove(f.fileName());
    // rmdir removes the folder only if it is empty.
    QDir().rmdir(dir);
}

TEST(TemplateLocator, FindsTemplatesInTheReportsFolderNextToTheProgramAndThePreviewShowsThem)
{
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/reports");
    ASSERT_TRUE(QDir().mkpath(dir));
    QFile f(dir + QStringLiteral("/imp_prueba.fr3"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // An empty file is enough for find to succeed, and the file is found both with and without the
    // extension.
    f.close();
    EXPECT_EQ(TemplateLocator::find(QStringLiteral("imp_prueba")), dir + QStringLiteral("/imp_prueba.fr3"));
    EXPECT_EQ(TemplateLocator::find(QStringLiteral("imp_prueba.fr3")), dir + QStringLiteral("/imp_prueba.fr3"));

    // The whole print action: the shipped invoice template from that folder, shown and closed.
    QFile::remove(f.fileName());
    // The shipped invoice template replaces the empty file under the same name.
    ASSERT_TRUE(QFile::copy(repoDir() + QStringLiteral("/reports/imp_factura.fr3"), f.fileName()));
    ShippedDocument d = shippedDocument(true, threeLines());
    PreviewDialogs ui;
    try {
        // With only the document data set the template cannot print, and the refusal names the
        // missing lines data set.
        previewReport({QStringLiteral("imp_prueba"), {d.document.get()}, {}, {}}, nullptr);
        ADD_FAILURE() << "printed without the lines data set";
    } catch (const ReportError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("infdetallefactura")));
    }
    int pages = -1;
    QString title;
    QTimer::singleShot(0, [&] {
        if (auto* dialog = qobject_cast<PreviewDialog*>(QApplication::activeModalWidget())) {
            pages = dialog->pageCount();
            title = dialog->windowTitle();
            dialog->accept();
        }
    });
    // The full call: three data sets, two named variables and a title, which the preview shows in
    // its window title.
    previewReport({QStringLiteral("imp_prueba"), {d.document.get(), d.lines.get(), d.vat.get()},
                   {{QStringLiteral("FORMAPAGO"), d.paymentTerms}, {QStringLiteral("DESGIVAS"), d.vatBreakdown}},
                   QStringLiteral("Factura A/1234")},
                  nullptr);
    EXPECT_EQ(pages, 1);
    EXPECT_EQ(title, QStringLiteral("Vista previa - Factura A/1234"));
    QFile::remove(f.fileName());
    QDir().rmdir(dir);
}

}  // namespace

namespace {

TEST(Fonts, WindowsNamesDrawWithInstalledFontsOfTheSameMetrics)
{
    const struct {
        const char* windows;
        const char* installed;
    } cases[] = {{"Arial", "Liberation Sans"}, {"Courier New", "Liberation Mono"}, {"Times New Roman", "Liberation Serif"},
                 {"Calibri", "Carlito"}, {"Arial Narrow", "Liberation Sans Narrow"}, {"Tahoma", "DejaVu Sans"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.windows);
        FontSpec spec;
        spec.name = QString::fromLatin1(c.windows);
        // QFontInfo reports the family that was actually resolved, not the one requested.
        const QString family = QFontInfo(fontFor(spec)).family();
        // startsWith allows the installed family name to carry a suffix.
        EXPECT_TRUE(family.startsWith(QString::fromLatin1(c.installed))) << family.toStdString();
    }
    // Arial's advance widths: "0" is 556/1000 em; at 100 px, 55.6 px.
    FontSpec arial;
    arial.height = -100;
    // Ten zeros at 55.6 px each sum to 556 px, and the 1 px tolerance allows for rounding.
    EXPECT_NEAR(QFontMetricsF(fontFor(arial)).horizontalAdvance(QStringLiteral("0000000000")), 556, 1);
}

}  // namespace
