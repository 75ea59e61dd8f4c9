#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

namespace velmora::test {

// A workbook as an independent reader (openpyxl, through workbook_dump.py) sees it.
class WorkbookReader {
public:
    // Reads the file; a file the reader cannot open fails the calling test.
    explicit WorkbookReader(const QString& path);

    QStringList sheets() const;
    int rowCount() const { return json_.value("maxRow").toInt(); }
    // 1-based, as the sheet counts; a null object for an empty cell.
    QJsonObject cell(int row, int column) const;
    QJsonValue value(int row, int column) const { return cell(row, column).value("value"); }
    QString type(int row, int column) const { return cell(row, column).value("type").toString(); }
    bool bold(int row, int column) const { return cell(row, column).value("bold").toBool(); }
    QString format(int row, int column) const { return cell(row, column).value("format").toString(); }
    bool empty(int row, int column) const { return cell(row, column).isEmpty(); }
    // Width set for a column ("A", "B" …); 0 when left at the default.
    double width(const QString& column) const { return json_.value("widths").toObject().value(column).toDouble(); }
    QString error() const { return error_; }

private:
    QJsonObject json_;
    QString error_;
};

}  // namespace velmora::test
