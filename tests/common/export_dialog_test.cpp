/*
 * Tests the dialog-driven workbook export. It proposes an .xlsx name through the installed
 * ui::UserDialogs, writes the file the user picks, and confirms only once that file exists. It
 * returns the written path, or nullopt when the dialog is cancelled. ScriptedDialogs scripts the
 * answers and records what was asked and said, ProgressWatch counts progress bars shown during an
 * export, and each written file is read back with WorkbookReader.
 */
#include "ExportFixture.h"
#include "WorkbookReader.h"

#include "common/ExportGridToWorkbook.h"
#include "common/WorkbookError.h"
#include "platform/db/Query.h"
#include "platform/ui/UserDialogs.h"

#include <QApplication>
#include <QFileInfo>
#include <QProgressBar>

using namespace velmora;
using common::exportGridToWorkbook;
using common::WorkbookExportRequest;
using test::column;

namespace {

// Answers the save dialog as told and notes every message with whether the workbook existed then.
class ScriptedDialogs : public ui::UserDialogs {
public:
    // The save dialog's reply; left empty, it answers as a cancel.
    std::optional<QString> answer;
    QStringList proposed;
    QStringList filters;
    QStringList messages;
    QStringList errors;
    bool fileExistedAtMessage = false;

    void showMessage(const QString& text) override
    {
        messages << text;
        // Checked through workbookFileName, so a chosen name such as "sin sufijo" is looked up as
        // the "sin sufijo.xlsx" that is really written.
        fileExistedAtMessage = answer && QFileInfo(common::workbookFileName(*answer)).isFile();
    }
    void showError(const QString& text, const QString&) override { errors << text; }
    bool askYesNo(const QString&) override { return false; }
    Answer askYesNoCancel(const QString&) override { return Answer::Cancel; }
    // Always picks the last choice offered.
    int choose(const QString&, const QStringList& choices) override { return static_cast<int>(choices.size()) - 1; }
    void hint(QWidget*, const QString&) override {}
    bool setUpPrinter(QPrinter&, int) override { return false; }
    std::optional<QString> saveFileName(const QString& name, const QString& filter) override
    {
        proposed << name;
        filters << filter;
        return answer;
    }
};

// Counts progress bars that appear anywhere in the program.
class ProgressWatch : public QObject {
public:
    // Filters every event of the application, so a bar created by the export is seen. The
    // destructor removes the filter so that a finished watcher counts nothing more.
    ProgressWatch() { qApp->installEventFilter(this); }
    ~ProgressWatch() override { qApp->removeEventFilter(this); }
    int shown = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && qobject_cast<QProgressBar*>(watched))
            ++shown;
        // Returning false lets every event carry on to its target.
        return false;
    }
};

class ExportGridToWorkbookTest : public test::ExportFixture {
protected:
    void SetUp() override
    {
        ExportFixture::SetUp();
        // Exports ask and confirm through this object. TearDown uninstalls it before it is
        // destroyed with the fixture.
        ui::UserDialogs::install(&dialogs);
        q.setSql("select * from ex_docs order by id");
        q.open();
        // Tests check that exporting leaves the query on this record.
        q.setRecNo(2);
    }
    void TearDown() override { ui::UserDialogs::install(nullptr); }

    const std::vector<ui::GridColumn> grid = {column("serie", "Serie"), column("id", "Factura")};
    ScriptedDialogs dialogs;
    db::Query q{c, "facturas"};
};

const WorkbookExportRequest facturas{"FACTURAS CLIENTES.xls", "facturas", "Los datos han sido exportados correctamente"};

}  // namespace

TEST_F(ExportGridToWorkbookTest, CancellingWritesNothingAndSaysNothing)
{
    EXPECT_EQ(exportGridToWorkbook(grid, q, facturas), std::nullopt);
    EXPECT_EQ(dialogs.proposed, QStringList{"FACTURAS CLIENTES.xlsx"});  // what is written is a workbook of today
    EXPECT_EQ(dialogs.filters, QStringList{"Libro de Excel (*.xlsx)"});
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_TRUE(entries().isEmpty());
}

// A chosen .xlsx is written as is, a name without a suffix gets .xlsx, and a .xls name becomes
// .xlsx. With the last request's fourth field set, the written path is appended to its message.
TEST_F(ExportGridToWorkbookTest, TheConfirmationFollowsTheWrittenFile)
{
    struct Case {
        WorkbookExportRequest request;
        QString chosen;
        QString written;
        QString message;
    };
    const Case cases[] = {
        {facturas, path("mis facturas.xlsx"), path("mis facturas.xlsx"), "Los datos han sido exportados correctamente"},
        {facturas, path("sin sufijo"), path("sin sufijo.xlsx"), "Los datos han sido exportados correctamente"},
        {{"TRAZABILIDAD MATERIALES.xls", "PESADAS", "Los datos han sido exportados correctamente a ", true},
         path("TRAZABILIDAD MATERIALES.xls"), path("TRAZABILIDAD MATERIALES.xlsx"),
         "Los datos han sido exportados correctamente a " + path("TRAZABILIDAD MATERIALES.xlsx")},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.message.toStdString());
        dialogs.answer = k.chosen;
        dialogs.messages.clear();
        EXPECT_EQ(exportGridToWorkbook(grid, q, k.request), k.written);
        EXPECT_EQ(dialogs.messages, QStringList{k.message});
        EXPECT_TRUE(dialogs.fileExistedAtMessage);
        const test::WorkbookReader book(k.written);
        EXPECT_EQ(book.sheets(), QStringList{k.request.sheetName});
        // The three ex_docs rows under one header row.
        EXPECT_EQ(book.rowCount(), 4);
        EXPECT_EQ(q.recNo(), 2);
    }
    // Only the .xlsx form of the chosen .xls name is created.
    EXPECT_FALSE(QFileInfo(path("TRAZABILIDAD MATERIALES.xls")).exists());
}

TEST_F(ExportGridToWorkbookTest, OnlyStoredRowsAreWrittenTheOneBeingTypedIsSavedFirst)
{
    dialogs.answer = path("editando.xlsx");
    q.edit();
    q.fieldByName("serie").setString("Z");
    exportGridToWorkbook(grid, q, facturas);
    EXPECT_EQ(q.state(), db::DataSetState::Browse);
    EXPECT_EQ(c.scalar("select serie from ex_docs where id=2"), "Z");
    EXPECT_EQ(test::WorkbookReader(path("editando.xlsx")).value(3, 1).toString(), "Z");

    q.append();  // a new row nobody typed into is not exported, nor stored
    exportGridToWorkbook(grid, q, facturas);
    EXPECT_EQ(q.state(), db::DataSetState::Browse);
    EXPECT_EQ(test::WorkbookReader(path("editando.xlsx")).rowCount(), 4);
    // Still the three stored rows: the appended, untouched row was dropped, not posted.
    EXPECT_EQ(c.scalar("select count(*) from ex_docs"), "3");
}

TEST_F(ExportGridToWorkbookTest, AFailedExportReachesTheCallerAndConfirmsNothing)
{
    // A missing folder makes the write fail.
    dialogs.answer = path("no/existe/FACTURAS CLIENTES.xlsx");
    EXPECT_THROW(exportGridToWorkbook(grid, q, facturas), common::WorkbookError);
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_TRUE(dialogs.errors.isEmpty());  // shown by the application's error handler, once
    EXPECT_EQ(q.recNo(), 2);
    EXPECT_TRUE(entries().isEmpty());
}

TEST_F(ExportGridToWorkbookTest, ALongExportShowsItsProgress)
{
    db::Query many(c, "muchas");
    many.setSql("select seq as a, seq * 2 as b, concat('texto ', seq) as c, seq / 3 as d from seq_1_to_50000");
    many.open();
    const std::vector<ui::GridColumn> columns = {column("a"), column("b"), column("c"), column("d")};
    // 50000 records of 4 columns give 200000 cells, which must reach the threshold for a bar to be
    // expected. The later 6-cell export is expected to show none.
    ASSERT_GE(static_cast<long long>(many.recordCount()) * 4, common::exportProgressFromCells);

    dialogs.answer = path("muchas.xlsx");
    ProgressWatch watch;
    exportGridToWorkbook(columns, many, facturas);
    EXPECT_GE(watch.shown, 1);
    EXPECT_TRUE(QFileInfo(path("muchas.xlsx")).isFile());

    ProgressWatch quiet;
    exportGridToWorkbook(grid, q, facturas);
    EXPECT_EQ(quiet.shown, 0);
}
