#pragma once

#include "platform/db/Query.h"
#include "platform/ui/GridColumn.h"

#include <QString>

#include <optional>
#include <vector>

namespace velmora::ui {
class DBGrid;
}

namespace velmora::common {

// What a screen's export button asks for.
struct WorkbookExportRequest {
    QString proposedFileName;  // a bare file name: "ALBARANES CLIENTES.xls" (proposed as .xlsx)
    QString sheetName;         // "ALBARANES"
    QString confirmation;      // "Los datos han sido exportados correctamente"
    bool confirmationNamesFile = false;  // the chosen file name follows the confirmation
};

// The steps every export button takes: the save dialog proposes the file name as an .xlsx workbook
// (what is written is one; a name typed with ".xls" or without a suffix gets ".xlsx"), with no
// overwrite question; cancelling writes and says nothing. Otherwise a record being edited in
// `dataset` is saved first (or dropped when nothing was typed into it), the grid's columns over
// `dataset` are written with ExportaraExcel (with a progress window when the export is long) and
// the confirmation is shown once the file is in place. An export that fails throws on to the
// caller's error handler and confirms nothing.
// Answers the file written, or nothing when the user cancelled.
std::optional<QString> exportGridToWorkbook(const std::vector<ui::GridColumn>& columns, db::Query& dataset,
                                            const WorkbookExportRequest& request);
// The same for a grid's declared columns over its data source's query.
std::optional<QString> exportGridToWorkbook(const ui::DBGrid& grid, const WorkbookExportRequest& request);

// The workbook name a chosen or proposed name stands for: ".xlsx" in place of ".xls", or added.
QString workbookFileName(const QString& name);
inline const QString workbookFilter = QStringLiteral("Libro de Excel (*.xlsx)");

// From how many cells (records × columns) an export shows its progress: about a quarter of a second.
inline constexpr long long exportProgressFromCells = 200'000;

}  // namespace velmora::common
