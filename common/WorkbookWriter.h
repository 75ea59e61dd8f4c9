#pragma once

#include "ColumnWidths.h"
#include "ReplacingFile.h"

#include <QString>

#include <memory>
#include <string>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

namespace velmora::common {

enum class DateShape { Date, DateTime, Time };

// A workbook with one worksheet, written row after row without keeping the rows in memory, into a
// file that replaces its destination only once complete. Rows and columns count from 0; row 0 is
// the header. Every failure throws WorkbookError; a writer left without commit() leaves no file.
class WorkbookWriter {
public:
    static constexpr int maxRows = 1048576;
    static constexpr int maxColumns = 16384;

    WorkbookWriter(const QString& path, const QString& sheetName, int columns);
    WorkbookWriter(const WorkbookWriter&) = delete;
    WorkbookWriter& operator=(const WorkbookWriter&) = delete;
    ~WorkbookWriter();

    void header(int column, const std::string& text);  // bold
    void integer(int row, int column, long long value);
    void number(int row, int column, double value);
    void date(int row, int column, double serial, DateShape shape);
    void text(int row, int column, const std::string& utf8);

    // Fits the column widths, writes the file and puts it in place.
    void commit();

private:
    class NumbersInCLocale;
    void check(int error, int row, int column) const;

    std::unique_ptr<NumbersInCLocale> cLocale_;
    QString path_;
    ReplacingFile file_;
    std::unique_ptr<lxw_workbook, void (*)(lxw_workbook*)> book_;
    lxw_worksheet* sheet_ = nullptr;
    lxw_format* bold_ = nullptr;
    lxw_format* dateFormats_[3] = {};
    ColumnWidths widths_;
    int columns_;
};

}  // namespace velmora::common
