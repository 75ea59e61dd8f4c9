#pragma once

#include <QAbstractTableModel>

#include "GridColumn.h"

#include "platform/db/DataSource.h"
#include "platform/db/Signal.h"

#include <exception>
#include <functional>
#include <utility>
#include <vector>

namespace velmora::db {
class Field;
class Query;
}  // namespace velmora::db

namespace velmora::ui {

// The rows of a query as a Qt table: one column per declared grid column (or per field when none
// are declared). Cells are read where they are painted, through Query::Peek, so a view asks only for
// the rows it shows; opening a large query costs the model nothing. A list still being read shows
// the rows read so far: more come as the view scrolls to the end (fetchMore) and, a slice at a
// time between the window's events, until the list is whole.
class QueryTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit QueryTableModel(QObject* parent = nullptr);

    void setDataSource(db::DataSource* source);
    db::DataSource* dataSource() const { return source_; }
    db::Query* query() const;

    // Empty: every field of the open query, titled by its name.
    void setColumns(std::vector<GridColumn> columns);
    const std::vector<GridColumn>& columns() const { return declared_.empty() ? automatic_ : declared_; }
    db::Field* field(int column) const;

    void setReadOnly(bool readOnly) { readOnly_ = readOnly; }
    bool isReadOnly() const { return readOnly_; }
    bool columnEditable(int column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Writes typed text into the field of that row (moving there and editing it first). A refusal
    // is kept for takeError() and answered with false.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    std::exception_ptr takeError() { return std::exchange(error_, nullptr); }
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;
    // Told a failure to read more rows (the reading stops there).
    std::function<void(std::exception_ptr)> onFetchError;

private:
    void changed(db::DataEvent event);
    void resolveFields();
    bool sameShape() const;
    void readOnLater();
    void readSlice();

    db::DataSource* source_ = nullptr;
    db::Subscription subscription_;
    std::vector<GridColumn> declared_;
    std::vector<GridColumn> automatic_;
    std::vector<db::Field*> fields_;
    int rows_ = 0;
    int currentRow_ = -1;
    bool readOnly_ = false;
    bool sliceDue_ = false;
    std::exception_ptr error_;
};

}  // namespace velmora::ui
