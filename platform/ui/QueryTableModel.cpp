/*
 * Presents a query's fetched rows as a Qt table, with one column per declared GridColumn, or one
 * per query field when none are declared. Field pointers are resolved at each reset, and sameShape
 * compares them again to decide whether RowsChanged needs a reset or only a repaint. Unread rows
 * are fetched in slices on zero-delay timers, and errors go to onFetchError. Edits go through
 * setData into the query's record, and a failure is kept in error_.
 */
#include "QueryTableModel.h"

#include "FieldText.h"

#include "platform/db/Field.h"
#include "platform/db/Query.h"

#include <QTimer>

namespace {
// Rows read between two of the window's events: a few milliseconds.
constexpr int slice = 2000;
}  // namespace

namespace velmora::ui {

QueryTableModel::QueryTableModel(QObject* parent) : QAbstractTableModel(parent) {}

db::Query* QueryTableModel::query() const
{
    return source_ ? source_->dataSet() : nullptr;
}

void QueryTableModel::setDataSource(db::DataSource* source)
{
    subscription_.reset();
    source_ = source;
    if (source_)
        subscription_ = source_->changed().connect([this](db::DataEvent e, db::Field*) { changed(e); });
    // Views drop all their indexes here, because rows and columns may differ entirely.
    beginResetModel();
    resolveFields();
    endResetModel();
    readOnLater();
}

void QueryTableModel::setColumns(std::vector<GridColumn> columns)
{
    beginResetModel();
    declared_ = std::move(columns);
    resolveFields();
    endResetModel();
}

void QueryTableModel::resolveFields()
{
    db::Query* q = query();
    const bool open = q && q->active();
    // rows_ is the count the views were told; it only moves between begin and end calls.
    rows_ = open ? q->fetchedCount() : 0;
    currentRow_ = open ? q->position() : -1;
    // Automatic columns are rebuilt only when none are declared, one per query field in the
    // query's order.
    if (declared_.empty()) {
        automatic_.clear();
        if (open)
            for (db::Field* f : q->fields())
                automatic_.push_back(GridColumn{QString::fromStdString(f->name())});
    }
    fields_.clear();
    for (const GridColumn& c : columns())
        fields_.push_back(open ? q->findField(c.fieldName.toStdString()) : nullptr);
}

bool QueryTableModel::sameShape() const
{
    db::Query* q = query();
    const bool open = q && q->active();
    if ((open ? q->fetchedCount() : 0) != rows_)
        return false;
    if (declared_.empty()) {
        if (!open)
            return automatic_.empty();
        // The count catches fields added or removed; the loop below catches fields replaced by
        // other objects.
        if (static_cast<int>(automatic_.size()) != q->fieldCount())
            return false;
    }
    for (std::size_t i = 0; i < fields_.size(); ++i)
        if (fields_[i] != (open ? q->findField(columns()[i].fieldName.toStdString()) : nullptr))
            return false;
    return true;
}

void QueryTableModel::changed(db::DataEvent event)
{
    db::Query* q = query();
    switch (event) {
    case db::DataEvent::UpdateRecord:
        // UpdateRecord needs no repaint of its own here.
        return;
    case db::DataEvent::RowsAppended:
        if (q && q->fetchedCount() > rows_) {
            // Only rows past rows_ are announced: with 100 known and 150 fetched, rows 100 to 149
            // are inserted.
            beginInsertRows({}, rows_, q->fetchedCount() - 1);
            rows_ = q->fetchedCount();
            endInsertRows();
        }
        readOnLater();
        return;
    case db::DataEvent::RowsChanged:
        readOnLater();
        // A new row count or new field objects cannot be reported as changed data, so the model
        // resets.
        if (!sameShape()) {
            beginResetModel();
            resolveFields();
            endResetModel();
            return;
        }
        // Same rows (posted, sorted, re-read): only what is shown changes.
        if (rows_ > 0 && !fields_.empty())
            Q_EMIT dataChanged(index(0, 0), index(rows_ - 1, static_cast<int>(fields_.size()) - 1));
        if (rows_ > 0)
            Q_EMIT headerDataChanged(Qt::Vertical, 0, rows_ - 1);
        break;
    case db::DataEvent::RecordChanged:
    case db::DataEvent::StateChanged:
    case db::DataEvent::FieldChanged:
        break;
    }
    // The rows losing and gaining the current-record mark are redrawn, cells and header both;
    // moving from row 3 to row 7 emits for 3 and for 7.
    const int previous = currentRow_;
    currentRow_ = q && q->active() ? q->position() : -1;
    for (int row : {previous, currentRow_}) {
        // A row of -1 (closed query) or a row the views do not know yet is skipped.
        if (row < 0 || row >= rows_)
            continue;
        if (!fields_.empty())
            Q_EMIT dataChanged(index(row, 0), index(row, static_cast<int>(fields_.size()) - 1));
        Q_EMIT headerDataChanged(Qt::Vertical, row, row);
    }
}

bool QueryTableModel::canFetchMore(const QModelIndex& parent) const
{
    const db::Query* q = query();
    return !parent.isValid() && q && q->active() && !q->allFetched();
}

void QueryTableModel::fetchMore(const QModelIndex& parent)
{
    db::Query* q = query();
    if (parent.isValid() || !q || !q->active())
        return;
    try {
        // No rows are inserted here; rows_ grows only when the source reports RowsAppended.
        q->fetchMore(db::Query::firstPage);
    } catch (...) {
        if (onFetchError)
            onFetchError(std::current_exception());
    }
}

void QueryTableModel::readOnLater()
{
    const db::Query* q = query();
    // sliceDue_ keeps at most one slice queued, however many events arrive before it runs.
    if (sliceDue_ || !q || !q->active() || q->allFetched())
        return;
    sliceDue_ = true;
    // With the model as the timer's context, a model destroyed first never runs the slice.
    QTimer::singleShot(0, this, [this] { readSlice(); });
}

void QueryTableModel::readSlice()
{
    // The rest of the list arrives while the window stays responsive, so that what needs every row
    // seldom has to wait, and the server's session is free again soon.
    sliceDue_ = false;
    db::Query* q = query();
    if (!q || !q->active() || q->allFetched())
        return;
    try {
        if (q->fetchMore(slice) == 0)
            readOnLater();  // a filter kept none of this slice, or the list is being read elsewhere
    } catch (...) {
        if (onFetchError)
            onFetchError(std::current_exception());
    }
}

db::Field* QueryTableModel::field(int column) const
{
    return column >= 0 && column < static_cast<int>(fields_.size()) ? fields_[column] : nullptr;
}

bool QueryTableModel::columnEditable(int column) const
{
    const db::Field* f = field(column);
    const db::Query* q = query();
    return !readOnly_ && f && q && !q->readOnly() && !f->isCalculated() && !f->readOnly &&
           !columns()[column].readOnly;
}

int QueryTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : rows_;
}

int QueryTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(fields_.size());
}

QVariant QueryTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rows_)
        return {};
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(columns()[index.column()].alignment);
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    db::Field* f = field(index.column());
    db::Query* q = query();
    // Checked again against the query itself, because rows_ is only the count the views were told.
    if (!f || !q || index.row() >= q->fetchedCount())
        return {};
    try {
        auto at = q->peek(index.row());
        const QString& format = columns()[index.column()].displayFormat;
        return role == Qt::DisplayRole ? displayText(*f, format) : editText(*f, format);
    } catch (const std::exception&) {
        return {};  // a cell the field cannot read shows empty
    }
}

QVariant QueryTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return section >= 0 && section < static_cast<int>(fields_.size()) ? columns()[section].caption() : QVariant();
    // The record indicator: the current row and what is happening to it.
    const db::Query* q = query();
    // position() counts from 0, as setData's setRecNo(row + 1) relies on; only that row's header
    // carries a mark.
    if (!q || section != q->position())
        return QString();
    switch (q->state()) {
    case db::DataSetState::Insert:
        return QStringLiteral("*");
    case db::DataSetState::Edit:
        return QStringLiteral("I");
    default:
        return QStringLiteral("\u25B6");
    }
}

Qt::ItemFlags QueryTableModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    if (columnEditable(index.column()))
        f |= Qt::ItemIsEditable;
    return f;
}

bool QueryTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || !columnEditable(index.column()))
        return false;
    try {
        db::Query* q = query();
        db::Field* f = field(index.column());
        // setRecNo counts from 1, so editing row 4 moves to record 5.
        if (q->position() != index.row())
            q->setRecNo(index.row() + 1);
        const QString text = value.toString();
        // Text equal to what the editor was given changes nothing, so no edit is started for it.
        if (text == editText(*f, columns()[index.column()].displayFormat))
            return true;
        if (!q->editing())
            q->edit();
        setFieldText(*f, text);
        return true;
    } catch (...) {
        // Qt's setData can only answer false, so the exception itself is kept in error_.
        error_ = std::current_exception();
        return false;
    }
}

}  // namespace velmora::ui
