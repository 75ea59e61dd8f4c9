/*
 * Wraps a stored C API result in a Qt table model that it owns, freeing the result on destruction.
 * The constructor keeps one row pointer per result row in rows_. order_ maps each view row to a
 * stored row, and columns_ maps each view column to a result field. data() reads through both
 * maps, so sortNumeric only has to reorder order_ and tell the view. The row pointers stay valid
 * until the destructor frees the result.
 */
#include "RawTableModel.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>
#include <numeric>

namespace velmora::bench {

RawTableModel::RawTableModel(MYSQL_RES* result, std::vector<unsigned int> columns, std::vector<bool> rightAligned)
    : result_(result), columns_(std::move(columns)), rightAligned_(std::move(rightAligned))
{
    // A stored result is a linked list: the rows are indexed once so any row is reached directly.
    rows_.reserve(mysql_num_rows(result_));
    // Row pointers point into the result's own storage, so they must not outlive result_.
    while (MYSQL_ROW row = mysql_fetch_row(result_))
        rows_.push_back(row);
    order_.resize(rows_.size());
    // The view starts in server order: view row r is stored row r.
    std::iota(order_.begin(), order_.end(), 0);
    const MYSQL_FIELD* fields = mysql_fetch_fields(result_);
    for (unsigned int c : columns_)
        titles_.push_back(QString::fromUtf8(fields[c].name));
}

RawTableModel::~RawTableModel()
{
    mysql_free_result(result_);
}

int RawTableModel::rowCount(const QModelIndex& parent) const
{
    // A flat table: any valid parent has no child rows.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int RawTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant RawTableModel::data(const QModelIndex& index, int role) const
{
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(rightAligned_[index.column()] ? Qt::AlignRight | Qt::AlignVCenter
                                                                 : Qt::AlignLeft | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return {};
    const char* text = rows_[order_[index.row()]][columns_[index.column()]];
    // A NULL field, which the C API gives as a null pointer, shows as empty text.
    return text ? QString::fromUtf8(text) : QString();
}

QVariant RawTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Only column titles are given; the vertical header gets no text.
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
        return {};
    return titles_[section];
}

void RawTableModel::sortNumeric(int column)
{
    const unsigned int c = columns_[column];
    // The keys are indexed by stored row, not view row, so the comparator can look them up by the
    // values held in order_.
    std::vector<double> keys(rows_.size());
    for (std::size_t r = 0; r < rows_.size(); ++r) {
        const char* text = rows_[r][c];
        if (!text) {
            keys[r] = -std::numeric_limits<double>::infinity();
            continue;
        }
        // When the text does not parse, from_chars leaves the key at its initial 0.0, so such rows
        // sort among zeros.
        std::from_chars(text, text + std::strlen(text), keys[r]);
    }
    Q_EMIT layoutAboutToBeChanged();
    // Stable sort keeps rows with equal keys in their previous order, which is server order on the
    // first sort.
    std::stable_sort(order_.begin(), order_.end(), [&](int a, int b) { return keys[a] < keys[b]; });
    Q_EMIT layoutChanged();
}

}  // namespace velmora::bench
