#pragma once

#include "platform/db/Query.h"
#include "platform/ui/GridColumn.h"

#include <QString>

#include <vector>

class QProgressBar;

namespace velmora::ui {
class DBGrid;
}

namespace velmora::common {

// Writes the rows of a grid into a new workbook under FileNameXLS (used unchanged, replaced
// without a question): one worksheet named SheetName, a bold header row with the title of each
// column whose field is visible (the field's label or name when the column has no title), then
// one row per record of the dataset in its order, in the grid's own columns and column order.
// Cells by field type: integers, numbers at full precision, dates as spreadsheet dates shown as
// dates, anything else as its text; an empty value is 0, the serial date 0 or an empty cell.
// Columns are sized to their content.
//
// The records are read without moving the dataset or telling its controls, so afterwards it is
// on the record it was on, also when the export fails. A failure (a column over a field the query
// lacks, a folder that does not exist, a read-only file, a full disk) throws, and nothing appears
// under FileNameXLS: the workbook is written beside it and moved into place when complete.
//
// ProgressBarXls, when given, counts the records and is hidden again at the end.
void ExportaraExcel(const QString& FileNameXLS, const QString& SheetName, const std::vector<ui::GridColumn>& columns,
                    db::Query& dataset, QProgressBar* ProgressBarXls = nullptr);
// The same for a grid, shown or never shown: its declared columns over its data source's query.
void ExportaraExcel(const QString& FileNameXLS, const QString& SheetName, const ui::DBGrid& DBGrid,
                    QProgressBar* ProgressBarXls = nullptr);

}  // namespace velmora::common
