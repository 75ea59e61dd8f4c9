/*
 * Shows a query through a QueryTableModel and keeps the grid's current cell and the query's record
 * in step in both directions. Changes from the data source come in through queryChanged and
 * followQuery, which moves the view to the query's position; moves by keys, mouse or Qt itself go
 * through moveToCell, which commits the open cell editor, runs onColExit and moves the query.
 * following_ marks moves the grid makes itself, so currentChanged does not send them back to the
 * query. pristineInsert_ marks an appended row nobody has typed into, which is cancelled instead
 * of stored when left. onKeyDown and onKeyPress may rewrite or swallow keys for the grid and for
 * its cell editor alike.
 */
#include "DBGrid.h"

#include "Application.h"
#include "FieldText.h"
#include "GridCellDelegate.h"
#include "QueryTableModel.h"
#include "UserDialogs.h"

#include "platform/db/Field.h"
#include "platform/db/Query.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QTimer>

#include <algorithm>
#include <set>

namespace velmora::ui {

namespace {
constexpr int fittedWidthLimit = 160;  // pixels, for a column without a declared width
}

// The model is parented to the grid, which owns it.
DBGrid::DBGrid(QWidget* parent) : QTableView(parent), model_(new QueryTableModel(this))
{
    setModel(model_);
    setItemDelegate(new GridCellDelegate(*this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::AnyKeyPressed |
                    QAbstractItemView::EditKeyPressed);
    setTabKeyNavigation(true);
    setWordWrap(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Rows have a fixed height of the font height plus 6 px; the page size for PageUp and PageDown
    // is derived from it.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->setDefaultAlignment(Qt::AlignCenter);
    verticalHeader()->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("WW")) + 4);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSortIndicatorShown(false);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        if (onTitleClick)
            callHandler([&] { onTitleClick(section); });
    });
    // Fetch errors arrive from inside the model and are reported later, outside the model's call.
    model_->onFetchError = [this](std::exception_ptr error) { reportErrorLater(this, error); };
    // After each reset, hidden columns follow each column's visible flag and widths are fitted,
    // though fitColumns works only once per source or column set.
    connect(model_, &QAbstractItemModel::modelReset, this, [this] {
        for (int c = 0; c < static_cast<int>(columns().size()); ++c)
            setColumnHidden(c, !columns()[c].visible);
        fitColumns();
    });
}

DBGrid::~DBGrid() = default;

db::Query* DBGrid::dataSet() const
{
    return source_ ? source_->dataSet() : nullptr;
}

void DBGrid::setDataSource(db::DataSource* source)
{
    // The old source's subscription ends before the switch, so its events no longer reach this
    // grid.
    subscription_.reset();
    source_ = source;
    fitted_ = false;
    model_->setDataSource(source);  // first, so the rows are there when the grid follows the query
    if (source_)
        subscription_ = source_->changed().connect([this](db::DataEvent e, db::Field*) { queryChanged(e); });
    followQuery();
}

void DBGrid::setColumns(std::vector<GridColumn> columns)
{
    fitted_ = false;
    model_->setColumns(std::move(columns));
    followQuery();
}

const std::vector<GridColumn>& DBGrid::columns() const
{
    return model_->columns();
}

db::Field* DBGrid::columnField(int column) const
{
    return model_->field(column);
}

void DBGrid::setReadOnly(bool readOnly)
{
    // Going read-only with an editor open tries to keep its value; a refused value is reported and
    // the editor is closed anyway.
    if (readOnly && editorOpen()) {
        try {
            commitEditor();
        } catch (...) {
            reportError(std::current_exception());
        }
        if (editorOpen())
            closeEditor(editor_, QAbstractItemDelegate::NoHint);
    }
    model_->setReadOnly(readOnly);
}

bool DBGrid::isReadOnly() const
{
    return model_->isReadOnly();
}

void DBGrid::setMultiSelect(bool on)
{
    multiSelect_ = on;
    setSelectionMode(on ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
    setSelectionBehavior(on ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
}

int DBGrid::selectedIndex() const
{
    return column_;
}

void DBGrid::setSelectedIndex(int column)
{
    if (column < 0 || column >= static_cast<int>(columns().size()))
        return;
    const QModelIndex current = currentIndex();
    // With no current cell, the column is only remembered; followQuery uses it when a row appears.
    if (!current.isValid()) {
        column_ = column;
        Q_EMIT currentCellChanged();
        return;
    }
    moveToCell(current.row(), column);
}

std::vector<int> DBGrid::selectedRows() const
{
    std::set<int> rows;
    // A set merges overlapping ranges and sorts them: ranges 2–4 and 3–5 give rows 2, 3, 4, 5.
    for (const QItemSelectionRange& range : selectionModel()->selection())
        for (int r = range.top(); r <= range.bottom(); ++r)
            rows.insert(r);
    return {rows.begin(), rows.end()};
}

QRect DBGrid::cellRect(int column) const
{
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return {};
    // The rectangle of the given column in the current row; empty when there is no current cell.
    return visualRect(model_->index(current.row(), column));
}

bool DBGrid::isCellEditor(const QWidget* widget) const
{
    return editor_ && widget && (widget == editor_ || editor_->isAncestorOf(widget));
}

bool DBGrid::editorModified() const
{
    // Only a line edit editor can report a modification; any other editor reads as unmodified.
    auto* line = qobject_cast<QLineEdit*>(editor_.data());
    return editorOpen() && line && line->isModified();
}

void DBGrid::editorCreated(QWidget* editor)
{
    editor_ = editor;
}

void DBGrid::commitEditor()
{
    if (!editorOpen())
        return;
    // The model keeps a refused value as an error instead of throwing through Qt; it is taken here
    // and rethrown to the caller.
    itemDelegate()->setModelData(editor_, model_, currentIndex());
    if (auto error = model_->takeError())
        std::rethrow_exception(error);
}

void DBGrid::commitData(QWidget* editor)
{
    // Qt's own commit path cannot take an exception, so a refused value is reported later.
    QTableView::commitData(editor);
    if (auto error = model_->takeError())
        reportErrorLater(this, error);
}

void DBGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    QTableView::closeEditor(editor, hint);
    // Only the tracked editor clears editor_; closing another editor leaves it.
    if (editor == editor_)
        editor_.clear();
}

bool DBGrid::canAppend() const
{
    const db::Query* q = dataSet();
    return !isReadOnly() && q && q->active() && !q->readOnly();
}

void DBGrid::callHandler(const std::function<void()>& handler)
{
    runReportingErrors(handler);
}

// ---- following the query -------------------------------------------------------------------

void DBGrid::queryChanged(db::DataEvent event)
{
    db::Query* q = dataSet();
    switch (event) {
    case db::DataEvent::UpdateRecord:
        // The exception from a refused value propagates out of the data-source notification.
        commitEditor();  // a refused value stops the post
        return;
    case db::DataEvent::FieldChanged:
        // A field changing during editing means the new row is no longer untouched.
        if (q && q->editing())
            pristineInsert_ = false;
        return;
    // Appended rows need no move of the current cell.
    case db::DataEvent::RowsAppended:
        return;
    case db::DataEvent::StateChanged:
        if (!q || !q->editing()) {
            pristineInsert_ = false;
            // Posted or cancelled: what a cell editor still shows is no longer the row's.
            if (editorOpen())
                closeEditor(editor_, QAbstractItemDelegate::RevertModelCache);
        }
        break;
    default:
        break;
    }
    followQuery();
}

void DBGrid::followQuery()
{
    // following_ stays true until this function returns, so the current-index change made here is
    // not treated as a user move.
    QScopedValueRollback<bool> guard(following_, true);
    db::Query* q = dataSet();
    if (q && q->active() && !q->isEmpty() && !columns().empty()) {
        // The position is clamped to the rows the model holds: position 120 with 100 rows selects
        // row 99.
        const int row = std::clamp(q->position(), 0, model_->rowCount() - 1);
        const int column = std::clamp(column_, 0, static_cast<int>(columns().size()) - 1);
        const QModelIndex target = model_->index(row, column);
        if (currentIndex() != target) {
            // With multiple selection the user's selection stays; otherwise the cell becomes the
            // only selection.
            selectionModel()->setCurrentIndex(target, multiSelect_ ? QItemSelectionModel::NoUpdate
                                                                   : QItemSelectionModel::ClearAndSelect);
            scrollTo(target);
        }
    }
    // Emitted even when nothing moved, so listeners always see the latest state.
    Q_EMIT currentCellChanged();
}

void DBGrid::fitColumns()
{
    db::Query* q = dataSet();
    if (fitted_ || !q || !q->active())
        return;
    fitted_ = true;
    const QFontMetrics titles(horizontalHeader()->font());
    // Widths are measured over at most the first 40 rows.
    const int sample = std::min(model_->rowCount(), 40);
    for (int c = 0; c < static_cast<int>(columns().size()); ++c) {
        const GridColumn& column = columns()[c];
        if (column.width > 0) {
            setColumnWidth(c, column.width);
            continue;
        }
        // Fitted to the first rows, but a long value (a 40-character code) is cut rather than
        // pushing the other columns out of view; the title always shows.
        const int title = titles.horizontalAdvance(column.caption()) + 16;
        int width = title;
        for (int r = 0; r < sample; ++r)
            width = std::max(width, fontMetrics().horizontalAdvance(model_->index(r, c).data().toString()) + 12);
        // Example: title 50 px and longest value 300 px give min(300, 160) = 160, then max(50,
        // 160) = 160; a 200 px title gives 200.
        setColumnWidth(c, std::max(title, std::min(width, fittedWidthLimit)));
    }
}

void DBGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    // column_ follows every valid current cell, whoever moved it.
    if (current.isValid())
        column_ = current.column();
    db::Query* q = dataSet();
    if (!following_ && current.isValid() && q && q->active() && current.row() != q->position()) {
        // A move Qt made by itself (selection, keyboard search): the query follows, or the grid
        // goes back to the query's record.
        try {
            moveQueryTo(current.row());
        } catch (...) {
            reportErrorLater(this, std::current_exception());
            // The move back waits for the event loop, so it runs after Qt has finished its own
            // move.
            QTimer::singleShot(0, this, [this] { followQuery(); });
        }
    }
    Q_EMIT currentCellChanged();
}

// ---- moving --------------------------------------------------------------------------------

void DBGrid::moveQueryTo(int row)
{
    db::Query* q = dataSet();
    if (!q || !q->active())
        return;
    // Leaving a pristine insert cancels it before moving; staying on its own row keeps it.
    if (q->state() == db::DataSetState::Insert && pristineInsert_ && row != q->position()) {
        // Leaving a new row nobody typed into drops it instead of storing an empty record.
        q->cancel();
        pristineInsert_ = false;
    }
    if (q->isEmpty())
        return;
    // Record numbers start at 1, so row 0 is record 1, and the row is clamped to the rows fetched.
    q->setRecNo(std::clamp(row, 0, q->fetchedCount() - 1) + 1);
}

bool DBGrid::moveToCell(int row, int column)
{
    db::Query* q = dataSet();
    const QModelIndex current = currentIndex();
    const int fromRow = current.isValid() ? current.row() : -1;
    try {
        // The editor is committed only when the cell actually changes, and onColExit runs only
        // when the column changes.
        if (row != fromRow || column != column_)
            commitEditor();
        if (column != column_ && onColExit)
            onColExit();
        if (row != fromRow)
            moveQueryTo(row);
    } catch (...) {
        // Any failure is reported and the grid stays where it was.
        reportError(std::current_exception());
        return false;
    }
    column_ = column;
    if (q && q->active() && !q->isEmpty()) {
        QScopedValueRollback<bool> guard(following_, true);
        // The target row is the query's position rather than the requested row, since a cancelled
        // insert or a refused move may leave the query elsewhere.
        const QModelIndex target = model_->index(q->position(), column);
        selectionModel()->setCurrentIndex(target, multiSelect_ ? QItemSelectionModel::NoUpdate
                                                               : QItemSelectionModel::ClearAndSelect);
        scrollTo(target);
    }
    Q_EMIT currentCellChanged();
    return true;
}

QModelIndex DBGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    // Qt computes where the key would go; the move is made through moveToCell, and the index
    // returned is the cell the grid actually reached.
    const QModelIndex target = QTableView::moveCursor(action, modifiers);
    if (following_ || !target.isValid() || target == currentIndex())
        return target;
    if (!moveToCell(target.row(), target.column()))
        return currentIndex();
    return currentIndex();
}

std::vector<int> DBGrid::visibleColumns() const
{
    std::vector<int> out;
    for (int c = 0; c < static_cast<int>(columns().size()); ++c)
        if (!isColumnHidden(c))
            out.push_back(c);
    return out;
}

void DBGrid::appendRow()
{
    db::Query* q = dataSet();
    // While an untouched new row exists no second one is appended; canAppend has already ruled out
    // a missing query.
    if (!canAppend() || (q->state() == db::DataSetState::Insert && pristineInsert_))
        return;
    commitEditor();
    q->append();
    pristineInsert_ = true;
}

void DBGrid::tabMove(bool forward)
{
    const std::vector<int> visible = visibleColumns();
    db::Query* q = dataSet();
    if (visible.empty() || !q || !q->active())
        return;
    // In an empty query Tab forward starts a first row; Shift+Tab does nothing.
    if (q->isEmpty()) {
        if (forward && canAppend())
            callHandler([&] { appendRow(); });
        return;
    }
    const int row = currentIndex().isValid() ? currentIndex().row() : 0;
    auto at = std::find(visible.begin(), visible.end(), column_);
    // A current column that is hidden counts as the first visible one.
    const int i = at == visible.end() ? 0 : static_cast<int>(at - visible.begin());
    const int last = static_cast<int>(visible.size()) - 1;
    if (forward) {
        if (i < last)
            moveToCell(row, visible[i + 1]);
        else if (row + 1 < model_->rowCount())
            moveToCell(row + 1, visible.front());
        else if (canAppend())
            callHandler([&] {
                commitEditor();
                if (column_ != visible.front() && onColExit)
                    onColExit();
                appendRow();
                column_ = visible.front();
                followQuery();
            });
        else
            QAbstractScrollArea::focusNextPrevChild(true);
    } else {
        if (i > 0)
            moveToCell(row, visible[i - 1]);
        else if (row > 0)
            moveToCell(row - 1, visible.back());
        else
            QAbstractScrollArea::focusNextPrevChild(false);
    }
}

void DBGrid::removeCurrent()
{
    db::Query* q = dataSet();
    if (!q || !q->active() || q->isEmpty() || isReadOnly() || q->readOnly())
        return;
    if (!UserDialogs::current().askYesNo(deleteQuestion))
        return;
    // Deletion asks first; the removal's errors are reported by callHandler.
    callHandler([&] { q->remove(); });
}

void DBGrid::cellTextEdited()
{
    db::Query* q = dataSet();
    // The first text typed into a cell editor puts the record into editing.
    if (q && q->active() && !q->editing())
        callHandler([&] { q->edit(); });
}

// ---- keys and mouse --------------------------------------------------------------------------

namespace {
// Keys that only move within the editor's text or hold a modifier: the text need not reach the
// field for them (and a value half typed, such as "-", would be refused).
bool editsInPlace(int key)
{
    switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Escape:
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_Meta:
    case Qt::Key_AltGr:
        return true;
    default:
        return false;
    }
}
}  // namespace

bool DBGrid::editorKey(QWidget* editor, QKeyEvent* event)
{
    // forwarding_ stops the rewritten event sent below from coming back through here; with no key
    // handlers the editor handles keys itself.
    if (forwarding_ || (!onKeyDown && !onKeyPress))
        return false;
    const QString text = event->text();
    const bool typing = !text.isEmpty() && text.front().unicode() >= 32;
    // Any other key first writes the editor's text, so the handlers see the field's value; a
    // refused value swallows the key.
    if (!typing && !editsInPlace(event->key())) {
        try {
            commitEditor();
        } catch (...) {
            reportError(std::current_exception());
            return true;
        }
    }
    KeyDown down{event->key(), event->modifiers()};
    // A handler that fails, or that sets the key to 0, swallows the key.
    if (onKeyDown && (!runReportingErrors([&] { onKeyDown(down); }) || down.key == 0))
        return true;
    QChar typed = text.size() == 1 ? text.front() : QChar();
    // A handler that changed the key code changes the character with it, as charForKey derives.
    if (down.key != event->key())
        typed = charForKey(down.key, event->key(), typed);
    if (!typed.isNull() && onKeyPress) {
        KeyPress press{typed};
        if (!runReportingErrors([&] { onKeyPress(press); }) || press.key.isNull())
            return true;
        if (press.key != typed) {
            typed = press.key;
            // A handler that changed the character changes the key code to match, as keyForChar
            // derives.
            down.key = keyForChar(typed, down.key);
        }
    }
    const QString newText = typed.isNull() ? QString() : QString(typed);
    // Nothing changed: the editor processes the original event.
    if (down.key == event->key() && down.modifiers == event->modifiers() && newText == text)
        return false;
    // A handler changed the key: the editor (or the grid, for keys that move) gets the new one.
    QKeyEvent changed(event->type(), down.key, down.modifiers, newText, event->isAutoRepeat(), event->count());
    const QScopedValueRollback<bool> guard(forwarding_, true);
    QCoreApplication::sendEvent(editor, &changed);
    return true;
}

void DBGrid::keyPressEvent(QKeyEvent* event)
{
    // The same handler pass as for the cell editor, applied to keys the grid itself receives.
    KeyDown down{event->key(), event->modifiers()};
    const QString text = event->text();
    if (onKeyDown) {
        const bool ok = runReportingErrors([&] { onKeyDown(down); });
        if (!ok || down.key == 0) {
            event->accept();
            return;
        }
    }
    QChar typed = text.size() == 1 ? text.front() : QChar();
    if (down.key != event->key())
        typed = charForKey(down.key, event->key(), typed);
    if (!typed.isNull() && onKeyPress) {
        KeyPress press{typed};
        const bool ok = runReportingErrors([&] { onKeyPress(press); });
        if (!ok || press.key.isNull()) {
            event->accept();
            return;
        }
        if (press.key != typed) {
            typed = press.key;
            down.key = keyForChar(typed, down.key);
        }
    }
    const QString newText = typed.isNull() ? QString() : QString(typed);
    if (down.key == event->key() && down.modifiers == event->modifiers() && newText == text) {
        handleKey(event);
        return;
    }
    QKeyEvent changed(event->type(), down.key, down.modifiers, newText, event->isAutoRepeat(), event->count());
    handleKey(&changed);
    // The original event takes the accepted state the rewritten one ended with.
    event->setAccepted(changed.isAccepted());
}

void DBGrid::handleKey(QKeyEvent* event)
{
    db::Query* q = dataSet();
    const bool open = q && q->active();
    const int rows = model_->rowCount();
    const int row = currentIndex().isValid() ? currentIndex().row() : -1;
    const Qt::KeyboardModifiers mods = event->modifiers();
    const bool ctrl = mods & Qt::ControlModifier;
    // Shift or Ctrl with multiple selection leave arrow and page keys to Qt, which extends the
    // selection.
    const bool extend = multiSelect_ && (mods & (Qt::ShiftModifier | Qt::ControlModifier));
    const std::vector<int> visible = visibleColumns();
    // Keys count as handled unless a branch ignores them, which passes them to the parent.
    event->accept();

    switch (event->key()) {
    case Qt::Key_Up:
        if (extend)
            break;
        if (open && row > 0)
            moveToCell(row - 1, column_);
        else if (open && row == 0 && q->state() == db::DataSetState::Insert && pristineInsert_ && rows == 1)
            callHandler([&] { q->cancel(); });
        return;
    case Qt::Key_Down:
        if (extend)
            break;
        // The last row fetched is not the end while more rows remain: the next page is fetched,
        // and the grid moves only if rows arrived.
        if (open && row == rows - 1 && !q->allFetched()) {
            // The end of the rows read so far is not the end of the list.
            callHandler([&] { q->fetchMore(db::Query::firstPage); });
            if (model_->rowCount() > rows)
                moveToCell(row + 1, column_);
        } else if (open && (row < 0 || row == rows - 1))
            callHandler([&] {
                const bool toFirst = downToFirstColumn_ && !visible.empty();
                if (toFirst && column_ != visible.front()) {
                    commitEditor();
                    if (onColExit)
                        onColExit();
                }
                appendRow();
                if (toFirst && dataSet()->state() == db::DataSetState::Insert) {
                    column_ = visible.front();
                    followQuery();
                }
            });
        else if (open)
            moveToCell(row + 1, column_);
        return;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
        if (extend)
            break;
        if (!open || row < 0)
            return;
        // A page is the rows that fit in the view minus one, at least 1: a 400 px view with 20 px
        // rows moves 19 rows.
        const int page = std::max(1, viewport()->height() / std::max(1, rowHeight(row)) - 1);
        const int target = event->key() == Qt::Key_PageUp ? std::max(0, row - page) : std::min(rows - 1, row + page);
        moveToCell(target, column_);
        return;
    }
    case Qt::Key_Home:
    case Qt::Key_End:
        if (!open || row < 0 || visible.empty())
            return;
        if (ctrl && event->key() == Qt::Key_End && !q->allFetched())
            callHandler([&] { q->fetchAll(); });  // the last row of the list, not of the rows read
        if (ctrl)
            moveToCell(event->key() == Qt::Key_Home ? 0 : model_->rowCount() - 1, column_);
        else
            moveToCell(row, event->key() == Qt::Key_Home ? visible.front() : visible.back());
        return;
    case Qt::Key_Left:
    case Qt::Key_Right: {
        if (!open || row < 0)
            return;
        auto at = std::find(visible.begin(), visible.end(), column_);
        if (at == visible.end())
            return;
        // At the first or last visible column, Left or Right does nothing; the row is not changed.
        if (event->key() == Qt::Key_Left && at != visible.begin())
            moveToCell(row, *(at - 1));
        else if (event->key() == Qt::Key_Right && at + 1 != visible.end())
            moveToCell(row, *(at + 1));
        return;
    }
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        // With tabs off the key is ignored, so focus moves to the next control.
        if (!tabs_) {
            event->ignore();
            return;
        }
        tabMove(event->key() == Qt::Key_Tab && !(mods & Qt::ShiftModifier));
        return;
    case Qt::Key_Escape:
        // Escape cancels editing; otherwise it is ignored so a dialog can take it.
        if (open && q->editing())
            callHandler([&] { q->cancel(); });
        else
            event->ignore();
        return;
    case Qt::Key_Delete:
        // Ctrl+Delete deletes the row; plain Delete goes on to the table view.
        if (ctrl) {
            removeCurrent();
            return;
        }
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter opens the editor on an editable column; otherwise it is ignored and goes to the
        // parent.
        if (!ctrl && open && currentIndex().isValid() && model_->columnEditable(column_))
            edit(currentIndex());
        else
            event->ignore();
        return;
    default:
        break;
    }

    const QString text = event->text();
    if (!text.isEmpty() && text.front().unicode() >= 32 && !ctrl) {
        if (!open)
            return;
        // A printable character in an empty query starts a new row, provided a row can be added.
        if (q->isEmpty()) {
            if (!canAppend())
                return;
            callHandler([&] { appendRow(); });
        }
        // Characters go into an editable cell the field accepts them for, and nowhere else.
        const db::Field* f = columnField(column_);
        if (f && model_->columnEditable(column_) && !acceptsChar(*f, text.front())) {
            tellRefusedChar(this, *f, text.front(), columns()[column_].caption());
            return;
        }
        // A read-only column, or one without a field, beeps instead of opening an editor.
        if (!model_->columnEditable(column_) || !f) {
            QApplication::beep();
            return;
        }
    }
    // Keys that reach the table view open an editor through the AnyKeyPressed trigger.
    QTableView::keyPressEvent(event);
}

bool DBGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    if (!index.isValid() || !model_->columnEditable(index.column()))
        return false;
    // An editor opened by a key the field refuses is not opened.
    if (trigger == QAbstractItemView::AnyKeyPressed && event && event->type() == QEvent::KeyPress) {
        const QString text = static_cast<QKeyEvent*>(event)->text();
        const db::Field* f = columnField(index.column());
        if (f && !text.isEmpty() && !acceptsChar(*f, text.front()))
            return false;
    }
    db::Query* q = dataSet();
    // The query moves to the row before the editor opens; a failed move opens no editor.
    if (q && q->position() != index.row() && !moveToCell(index.row(), index.column()))
        return false;
    return QTableView::edit(index, trigger, event);
}

void DBGrid::mousePressEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    pressed_ = index;
    const QModelIndex current = currentIndex();
    // A press on another cell moves through moveToCell first; if that fails the press is
    // swallowed, and no click follows.
    if (index.isValid() && (!current.isValid() || index.row() != current.row() || index.column() != column_) &&
        !moveToCell(index.row(), index.column())) {
        pressed_ = QModelIndex();
        event->accept();
        return;
    }
    QTableView::mousePressEvent(event);
}

void DBGrid::mouseReleaseEvent(QMouseEvent* event)
{
    QTableView::mouseReleaseEvent(event);
    const QModelIndex index = indexAt(event->position().toPoint());
    // A click counts only when the left button goes up on the same cell it went down on.
    if (event->button() == Qt::LeftButton && index.isValid() && index == pressed_ && onCellClick)
        callHandler([&] { onCellClick(index.column()); });
    pressed_ = QModelIndex();
}

void DBGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTableView::mouseDoubleClickEvent(event);
    const QModelIndex index = indexAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && index.isValid() && onDblClick)
        callHandler(onDblClick);
}

void DBGrid::focusInEvent(QFocusEvent* event)
{
    QTableView::focusInEvent(event);
    viewport()->update();
    // Focus, scrolling and layout changes may move the current cell's rectangle, so listeners are
    // told each time.
    Q_EMIT currentCellChanged();
}

void DBGrid::focusOutEvent(QFocusEvent* event)
{
    QTableView::focusOutEvent(event);
    viewport()->update();
    Q_EMIT currentCellChanged();
}

void DBGrid::scrollContentsBy(int dx, int dy)
{
    QTableView::scrollContentsBy(dx, dy);
    Q_EMIT currentCellChanged();
}

void DBGrid::updateGeometries()
{
    QTableView::updateGeometries();
    Q_EMIT currentCellChanged();
}

// With several rows selectable, only Ctrl and Shift select: a plain click or key just moves, and
// clears a selection, so "no row selected" stays what a user expects after clicking into a row.
QItemSelectionModel::SelectionFlags DBGrid::selectionCommand(const QModelIndex& index, const QEvent* event) const
{
    const bool input = event && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseMove ||
                                 event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::KeyPress);
    // A press or key press without modifiers clears the selection; moves and releases change
    // nothing, so dragging selects no rows.
    if (multiSelect_ && input &&
        !(static_cast<const QInputEvent*>(event)->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier)))
        return event->type() == QEvent::MouseButtonPress || event->type() == QEvent::KeyPress
                   ? QItemSelectionModel::Clear
                   : QItemSelectionModel::NoUpdate;
    return QTableView::selectionCommand(index, event);
}

}  // namespace velmora::ui
