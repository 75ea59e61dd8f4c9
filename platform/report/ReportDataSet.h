#pragma once

#include <QString>
#include <QVariant>

namespace velmora::report {

// What a report reads from a data source: a cursor over rows and typed fields found by name.
// Values are null (an invalid QVariant) for NULL, else qlonglong, double, QString, QDate, QTime,
// QDateTime or QByteArray. Field names are matched case-insensitively.
class ReportDataSet {
public:
    virtual ~ReportDataSet() = default;

    // The name templates use for it ("infalbaran").
    virtual QString name() const = 0;

    virtual void first() = 0;
    virtual void next() = 0;
    virtual bool eof() const = 0;

    // Laying a report out walks its data sets; a data set that is a screen's own list is put back
    // on the record it was on afterwards, so the screen shows what it showed before printing.
    virtual void savePosition() {}
    virtual void restorePosition() {}

    // -1 when there is no such field.
    virtual int fieldIndex(const QString& field) const = 0;
    virtual QVariant value(int fieldIndex) const = 0;
};

}  // namespace velmora::report
