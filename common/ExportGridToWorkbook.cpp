/*
 * Runs an export button's sequence. It asks for a file name, normalises it to .xlsx, settles the
 * dataset's edit state, writes the workbook under a wait cursor with an optional progress window,
 * then confirms. The grid overload only resolves the grid's query and delegates.
 */
#include "ExportGridToWorkbook.h"

#include "platform/ui/DBGrid.h"
#include "WorkbookError.h"

#include "ExportProgressWindow.h"
#include "ExportaraExcel.h"

#include "platform/ui/UserDialogs.h"

#include <QApplication>
#include <QCursor>

#include <memory>

namespace velmora::common {

namespace {

// The override cursor is restored on every exit, including a throw from the writer.
class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

}  // namespace

QString workbookFileName(const QString& name)
{
    // The suffix test ignores case and keeps the typed case. For example, "Ventas.XLS" becomes
    // "Ventas.XLSx" and "a.txt" becomes "a.txt.xlsx".
    if (name.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive))
        return name;
    if (name.endsWith(QLatin1String(".xls"), Qt::CaseInsensitive))
        return name + QLatin1Char('x');
    return name + QLatin1String(".xlsx");
}

std::optional<QString> exportGridToWorkbook(const std::vector<ui::GridColumn>& columns, db::Query& dataset,
                                            const WorkbookExportRequest& request)
{
    // The proposal is normalised before it is offered. No answer means the user cancelled: nothing
    // is written or shown.
    const std::optional<QString> chosen =
        ui::UserDialogs::current().saveFileName(workbookFileName(request.proposedFileName), workbookFilter);
    if (!chosen)
        return std::nullopt;
    // Normalised again, since the user may type ".xls" or no suffix at all.
    const std::optional<QString> fileName = workbookFileName(*chosen);
    // Only stored rows go into the file: a row being typed is saved first (a refused save stops the
    // export and says why), a new row nobody typed into is dropped.
    dataset.checkBrowseMode();
    {
        // This block ends the wait cursor and destroys the progress window before the confirmation
        // appears.
        const WaitCursor waiting;
        std::unique_ptr<ExportProgressWindow> progress;
        // A closed dataset counts as 0 cells. The product is taken in long long. For example,
        // 20,000 records × 10 columns = 200,000 reaches the threshold.
        const long long cells = dataset.active() ? static_cast<long long>(dataset.recordCount()) *
                                                       static_cast<long long>(columns.size())
                                                 : 0;
        if (cells >= exportProgressFromCells)
            progress = std::make_unique<ExportProgressWindow>(*fileName);
        ExportaraExcel(*fileName, request.sheetName, columns, dataset, progress ? progress->bar() : nullptr);
    }
    // The file name is appended directly, with no separator added.
    ui::UserDialogs::current().showMessage(request.confirmationNamesFile ? request.confirmation + *fileName
                                                                         : request.confirmation);
    return fileName;
}

std::optional<QString> exportGridToWorkbook(const ui::DBGrid& grid, const WorkbookExportRequest& request)
{
    db::Query* dataset = grid.dataSet();
    // Throws before any dialog is shown.
    if (!dataset)
        throw WorkbookError("No se puede exportar: la rejilla no tiene datos");
    return exportGridToWorkbook(grid.columns(), *dataset, request);
}

}  // namespace velmora::common
