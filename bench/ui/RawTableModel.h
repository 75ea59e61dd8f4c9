#pragma once

// The baseline's model: a stored C API result shown as raw text, nothing else. Rows are reached
// through an index vector, so sorting is reordering that vector.
#include <QAbstractTableModel>

#include <mysql.h>

#include <vector>

namespace velmora::bench {

class RawTableModel : public QAbstractTableModel {
public:
    // Takes the result; `columns` are the result's field indexes in the view's order.
    RawTableModel(MYSQL_RES* result, std::vector<unsigned int> columns, std::vector<bool> rightAligned);
    ~RawTableModel() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // Orders the rows by a numeric column (NULL first, equal values in their order), then tells the view.
    void sortNumeric(int column);

private:
    MYSQL_RES* result_;
    std::vector<MYSQL_ROW> rows_;
    std::vector<int> order_;
    std::vector<unsigned int> columns_;
    std::vector<bool> rightAligned_;
    std::vector<QString> titles_;
};

}  // namespace velmora::bench
