/*
 * Adapts a db::Query to the report data set interface: cursor moves go straight to the query,
 * positions are kept as record numbers, and field values are converted into the QVariants the
 * report engine reads.
 */
#include "QueryReportDataSet.h"

#include "platform/db/Query.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

namespace velmora::report {

void QueryReportDataSet::first()
{
    query_.first();
}

void QueryReportDataSet::next()
{
    query_.next();
}

void QueryReportDataSet::savePosition()
{
    // Records 0, meaning nothing to restore, for an inactive or empty query.
    savedRecNo_ = query_.active() && !query_.isEmpty() ? query_.recNo() : 0;
}

// Only a saved position still within the record count is restored; otherwise the cursor stays
// where it is.
void QueryReportDataSet::restorePosition()
{
    // By position: the rows of a detail list are read again as its master moves back.
    if (savedRecNo_ > 0 && query_.active() && savedRecNo_ <= query_.recordCount())
        query_.setRecNo(savedRecNo_);
}

bool QueryReportDataSet::eof() const
{
    // An inactive or empty query counts as being at its end, so a loop over it does not start.
    return !query_.active() || query_.isEmpty() || query_.eof();
}

int QueryReportDataSet::fieldIndex(const QString& field) const
{
    // Looks the field up by name, then finds its index by pointer identity in the query's field
    // list; returns -1 when the field is absent.
    const db::Field* f = query_.findField(field.toStdString());
    if (!f)
        return -1;
    const auto& fields = query_.fields();
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (fields[i] == f)
            return static_cast<int>(i);
    return -1;
}

QVariant QueryReportDataSet::value(int fieldIndex) const
{
    const db::Field& f = query_.field(fieldIndex);
    // SQL null becomes an invalid QVariant.
    if (f.isNull())
        return {};
    switch (f.type()) {
    case db::FieldType::Integer:
        return QVariant::fromValue<qlonglong>(f.asInteger());
    case db::FieldType::Float:
        return f.asFloat();
    case db::FieldType::Date:
        // A zero date gives an invalid QVariant instead of a date.
        if (const auto d = f.asDate(); d && !d->isZero())
            return QDate(d->year, d->month, d->day);
        return {};
    case db::FieldType::Time:
        if (const auto t = f.asTime())
            return QTime(t->hour % 24, t->minute, t->second);
        return {};
    case db::FieldType::DateTime:
        if (const auto dt = f.asDateTime(); dt && !dt->date.isZero())
            return QDateTime(QDate(dt->date.year, dt->date.month, dt->date.day),
                             QTime(dt->time.hour % 24, dt->time.minute, dt->time.second));
        return {};
    case db::FieldType::Blob:
        // Blobs come back as raw bytes; Text and any type not listed come back as a string.
        return QByteArray::fromStdString(f.asString());
    case db::FieldType::Text:
        break;
    }
    return QString::fromStdString(f.asString());
}

}  // namespace velmora::report
