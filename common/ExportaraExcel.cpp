#include "ExportaraExcel.h"

#include "platform/ui/DBGrid.h"

#include "SpreadsheetDate.h"
#include "WorkbookError.h"
#include "WorkbookWriter.h"

#include "platform/db/Field.h"

#include <QProgressBar>

#include <charconv>
#include <string>

namespace velmora::common {

namespace {

// Whole numbers past 2^53 have no exact spreadsheet number: their digits go as text (unsigned
// 64-bit values included).
constexpr long long exactIntegerLimit = 1LL << 53;

// Shows the indicator for the length of the export and hides it however the export ends.
class Progress {
public:
    Progress(QProgressBar* bar, int records) : bar_(bar)
    {
        if (!bar_)
            return;
        bar_->setMaximum(records);
        bar_->setValue(0);
        bar_->show();
    }
    ~Progress()
    {
        if (bar_)
            bar_->hide();
    }
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    void done(int records)
    {
        if (bar_)
            bar_->setValue(records);
    }

private:
    QProgressBar* bar_;
};

QString headerOf(const ui::GridColumn& column, const db::Field& field)
{
    if (!column.title.isEmpty())
        return column.title;
    return QString::fromStdString(field.displayLabel.empty() ? field.name() : field.displayLabel);
}

void writeDate(WorkbookWriter& book, int row, int column, const db::Field& field)
{
    if (field.isNull()) {
        const DateShape shape = field.type() == db::FieldType::Time       ? DateShape::Time
                                : field.type() == db::FieldType::DateTime ? DateShape::DateTime
                                                                          : DateShape::Date;
        return book.date(row, column, 0.0, shape);
    }
    const std::string text = field.asString();
    switch (field.type()) {
    case db::FieldType::Date:
        if (const auto serial = serialOfDate(text))
            return book.date(row, column, *serial, DateShape::Date);
        break;
    case db::FieldType::DateTime:
        if (const auto serial = serialOfDateTime(text))
            return book.date(row, column, *serial, text.size() > 10 ? DateShape::DateTime : DateShape::Date);
        break;
    default:
        if (const auto serial = serialOfTime(text))
            return book.date(row, column, *serial, DateShape::Time);
        break;
    }
    // Before 1900, a negative duration, a date with a zero month or day: no spreadsheet date
    // shows it, so the cell keeps the server's text rather than a wrong date.
    book.text(row, column, text);
}

void writeCell(WorkbookWriter& book, int row, int column, const db::Field& field)
{
    switch (field.type()) {
    case db::FieldType::Integer: {
        const std::string text = field.asString();
        long long value = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (error == std::errc::result_out_of_range ||
            (error == std::errc() && (value > exactIntegerLimit || value < -exactIntegerLimit)))
            return book.text(row, column, text);
        if (text.empty() || error != std::errc() || end != text.data() + text.size())
            value = field.asInteger();  // empty is 0; any other form is read, or refused, as the field reads it
        return book.integer(row, column, value);
    }
    case db::FieldType::Float:
        return book.number(row, column, field.asFloat());
    case db::FieldType::Date:
    case db::FieldType::DateTime:
    case db::FieldType::Time:
        return writeDate(book, row, column, field);
    case db::FieldType::Text:
    case db::FieldType::Blob:
        return book.text(row, column, field.asString());
    }
}

}  // namespace

void ExportaraExcel(const QString& FileNameXLS, const QString& SheetName, const std::vector<ui::GridColumn>& columns,
                    db::Query& dataset, QProgressBar* ProgressBarXls)
{
    if (!dataset.active())
        throw WorkbookError(QStringLiteral("No se puede exportar a \"%1\": la consulta %2 está cerrada")
                                .arg(FileNameXLS, QString::fromStdString(dataset.name()))
                                .toStdString());
    // Every column's field first: a layout naming a field the query lacks stops before any file is touched.
    std::vector<const db::Field*> fields;
    fields.reserve(columns.size());
    for (const ui::GridColumn& column : columns)
        fields.push_back(&dataset.fieldByName(column.fieldName.toStdString()));

    const int records = dataset.recordCount();
    if (records >= WorkbookWriter::maxRows)
        throw WorkbookError(QStringLiteral("No se puede exportar a \"%1\": son %2 registros y una hoja admite %3")
                                .arg(FileNameXLS)
                                .arg(records)
                                .arg(WorkbookWriter::maxRows - 1)
                                .toStdString());

    Progress progress(ProgressBarXls, records);
    const int columnCount = static_cast<int>(columns.size());
    WorkbookWriter book(FileNameXLS, SheetName, columnCount);
    for (int i = 0; i < columnCount; ++i)
        if (fields[i]->visible)
            book.header(i, headerOf(columns[i], *fields[i]).toStdString());

    for (int j = 0; j < records; ++j) {
        // Peeking reads the record through the fields without moving the dataset or telling its
        // controls: nothing repaints per row and the current record never changes.
        const db::Query::Peek at = dataset.peek(j);
        for (int i = 0; i < columnCount; ++i)
            writeCell(book, j + 1, i, *fields[i]);
        progress.done(j + 1);
    }
    book.commit();
}

void ExportaraExcel(const QString& FileNameXLS, const QString& SheetName, const ui::DBGrid& DBGrid,
                    QProgressBar* ProgressBarXls)
{
    db::Query* dataset = DBGrid.dataSet();
    if (!dataset)
        throw WorkbookError(QStringLiteral("No se puede exportar a %1: la rejilla no tiene datos").arg(FileNameXLS).toStdString());
    ExportaraExcel(FileNameXLS, SheetName, DBGrid.columns(), *dataset, ProgressBarXls);
}

}  // namespace velmora::common
