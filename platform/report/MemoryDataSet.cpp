/*
 * Keeps rows in memory and walks them with a cursor. When the set is linked, first() and next()
 * skip to rows whose detail field equals the master's current value, so the detail must be
 * repositioned after each master move.
 */
#include "MemoryDataSet.h"

#include "ReportError.h"

namespace velmora::report {

MemoryDataSet::MemoryDataSet(QString name, QStringList fields)
    : name_(std::move(name)), fields_(std::move(fields))
{
}

void MemoryDataSet::addRow(QVariantList values)
{
    // Each row must supply exactly one value per field. A mismatch throws, and the row is not
    // added.
    if (values.size() != fields_.size())
        throw ReportError(QStringLiteral("%1: la fila tiene %2 valores y el conjunto %3 campos")
                              .arg(name_)
                              .arg(values.size())
                              .arg(fields_.size()));
    rows_.push_back(std::move(values));
}

void MemoryDataSet::linkTo(const MemoryDataSet& master, const QString& masterField,
                           const QString& detailField)
{
    masterField_ = master.fieldIndex(masterField);
    detailField_ = fieldIndex(detailField);
    // Field names resolve case-insensitively, and the link is set only when both fields exist. The
    // master is held by pointer, so it must outlive this set.
    if (masterField_ < 0 || detailField_ < 0)
        throw ReportError(QStringLiteral("%1: enlace con campos desconocidos").arg(name_));
    master_ = &master;
}

bool MemoryDataSet::matchesMaster(int row) const
{
    if (!master_)
        return true;
    // A master past its last row matches no detail rows.
    if (master_->eof())
        return false;
    return rows_[row][detailField_] == master_->value(masterField_);
}

void MemoryDataSet::skipToMatch()
{
    while (pos_ < rowCount() && !matchesMaster(pos_))
        ++pos_;
}

void MemoryDataSet::first()
{
    pos_ = 0;
    skipToMatch();
}

void MemoryDataSet::next()
{
    if (pos_ < rowCount()) {
        ++pos_;
        skipToMatch();
    }
}

bool MemoryDataSet::eof() const
{
    return pos_ >= rowCount();
}

int MemoryDataSet::fieldIndex(const QString& field) const
{
    for (int i = 0; i < fields_.size(); ++i)
        if (fields_[i].compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant MemoryDataSet::value(int fieldIndex) const
{
    if (eof() || fieldIndex < 0 || fieldIndex >= fields_.size())
        return {};
    return rows_[pos_][fieldIndex];
}

}  // namespace velmora::report
