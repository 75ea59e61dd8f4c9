#pragma once

#include <QPointer>
#include <QTableView>

#include "CellPaint.h"
#include "GridColumn.h"
#include "KeyEvents.h"

#include "platform/db/DataSource.h"
#include "platform/db/Signal.h"

#include <functional>
#include <vector>

namespace velmora::db {
class Field;
class Query;
}  // namespace velmora::db

namespace velmora::ui {

class QueryTableModel;

// A grid over a query. The grid's current row is the query's current record: moving to another row
// posts the one being edited (a refusal keeps the grid where it was and shows why), moving below the
// last row appends one, and leaving a new row nobody typed into drops it. Typing into a cell starts
// editing the row. Only the rows on screen are read, whatever the row count.
class DBGrid : public QTableView {
    Q_OBJECT
public:
    explicit DBGrid(QWidget* parent = nullptr);
    ~DBGrid() override;

    void setDataSource(db::DataSource* source);
    db::DataSource* dataSource() const { return source_; }
    db::Query* dataSet() const;

    // Declared columns in the grid's order; none: every field of the query.
    void setColumns(std::vector<GridColumn> columns);
    const std::vector<GridColumn>& columns() const;
    db::Field* columnField(int column) const;

    void setReadOnly(bool readOnly);
    bool isReadOnly() const;
    // Several rows may be selected at once (Ctrl and Shift with the mouse or the arrows).
    void setMultiSelect(bool on);
    bool multiSelect() const { return multiSelect_; }
    // Down below the last row starts the new row in the first column, as Tab past the last cell
    // does (document lines are typed code first); otherwise it stays in the column it was in.
    void setDownStartsRowAtFirstColumn(bool on) { downToFirstColumn_ = on; }
    // Tab and Shift+Tab move between cells (on by default); off, they leave the grid.
    void setTabs(bool on) { tabs_ = on; }

    // The current column, counted over the declared columns.
    int selectedIndex() const;
    void setSelectedIndex(int column);
    // Positions (0-based, in the grid's order) of the selected rows, ascending.
    std::vector<int> selectedRows() const;
    // The current row's cell in a column, in the coordinates of viewport().
    QRect cellRect(int column) const;

    // The in-place editor of a cell belongs to the grid: keyboard rules treat it as the grid.
    bool isCellEditor(const QWidget* widget) const;
    bool editorOpen() const { return editor_ && state() == QAbstractItemView::EditingState; }
    // A cell editor holds text the user typed that has not reached the field yet.
    bool editorModified() const;
    // Writes the open cell editor's text to the field; a refused value throws.
    void commitEditor();
    // A key typed in the open cell editor reaches onKeyDown and onKeyPress as the grid's own keys
    // do, the editor's text written into the field first for a key that types nothing (F4 reads
    // the code being typed). True when a handler took the key; the editor then does nothing more.
    bool editorKey(QWidget* editor, QKeyEvent* event);
    bool canAppend() const;

    // Events, in the names screens use for them. Exceptions are shown by the error handler.
    std::function<void(int column)> onTitleClick;
    std::function<void(int column)> onCellClick;
    // A double click on a row, once the grid is on it; a read-only grid opens no cell editor for it.
    std::function<void()> onDblClick;
    std::function<void()> onColExit;
    std::function<void(KeyDown&)> onKeyDown;
    std::function<void(KeyPress&)> onKeyPress;
    std::function<void(CellPaint&)> onDrawColumnCell;
    // Asked before the delete key (Ctrl+Delete) removes the current record.
    QString deleteQuestion = QStringLiteral("¿Borrar el registro?");

Q_SIGNALS:
    // The current cell moved, or the cells moved on screen (scrolling, resizing).
    void currentCellChanged();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    using QTableView::edit;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void commitData(QWidget* editor) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event = nullptr) const override;
    void scrollContentsBy(int dx, int dy) override;
    void updateGeometries() override;

private:
    friend class GridCellDelegate;

    void queryChanged(db::DataEvent event);
    void followQuery();
    void fitColumns();
    bool moveToCell(int row, int column);
    void moveQueryTo(int row);
    void tabMove(bool forward);
    void appendRow();
    void handleKey(QKeyEvent* event);
    void removeCurrent();
    void cellTextEdited();
    void editorCreated(QWidget* editor);
    std::vector<int> visibleColumns() const;
    void callHandler(const std::function<void()>& handler);

    QueryTableModel* model_;
    db::DataSource* source_ = nullptr;
    db::Subscription subscription_;
    QPointer<QWidget> editor_;
    QModelIndex pressed_;
    int column_ = 0;
    bool following_ = false;
    bool forwarding_ = false;
    bool pristineInsert_ = false;
    bool multiSelect_ = false;
    bool tabs_ = true;
    bool downToFirstColumn_ = false;
    bool fitted_ = false;
};

}  // namespace velmora::ui
