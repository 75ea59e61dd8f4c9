/*
 * Lays a lookup picker over one grid column's current cell and routes typing there into it. The
 * constructor binds the picker to the grid's data source and field, hides it, filters the grid's
 * events and places the picker again on every current-cell change. Both place and eventFilter
 * first check inColumn. The picker therefore shows and takes keys only while the current column is
 * the bound field and the open, non-empty query has a current row.
 */
#include "InCellLookup.h"

#include "platform/ui/DBGrid.h"
#include "platform/ui/DBLookupComboBox.h"

#include "platform/db/Names.h"
#include "platform/db/Query.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace velmora::common {

InCellLookup::InCellLookup(ui::DBGrid& grid, ui::DBLookupComboBox& picker, std::string fieldName, bool passTab)
    : QObject(&grid), grid_(grid), picker_(&picker), field_(std::move(fieldName)), passTab_(passTab)
{
    picker.setDataSource(grid.dataSource());
    picker.setDataField(field_);
    picker.hide();
    grid.installEventFilter(this);
    connect(&grid, &ui::DBGrid::currentCellChanged, this, [this] { place(); });
}

// Checks the selected column's bounds before indexing columns(), and requires an open, non-empty
// query with a valid current index.
bool InCellLookup::inColumn() const
{
    const int column = grid_.selectedIndex();
    const db::Query* q = grid_.dataSet();
    return column >= 0 && column < static_cast<int>(grid_.columns().size()) && q && q->active() &&
           !q->isEmpty() && grid_.currentIndex().isValid() &&
           db::sameName(grid_.columns()[column].fieldName.toStdString(), field_);
}

void InCellLookup::place()
{
    if (!picker_)
        return;
    if (!inColumn()) {
        picker_->hide();
        return;
    }
    const QRect cell = grid_.cellRect(grid_.selectedIndex());
    QWidget* parent = picker_->parentWidget();
    // The cell rectangle is in viewport coordinates; it is mapped through global coordinates into
    // the picker's parent, or used as is when the picker has no parent.
    const QPoint topLeft = parent ? parent->mapFromGlobal(grid_.viewport()->mapToGlobal(cell.topLeft())) : cell.topLeft();
    picker_->setGeometry(QRect(topLeft, cell.size()));
    picker_->show();
    picker_->raise();
}

bool InCellLookup::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != &grid_ || event->type() != QEvent::KeyPress || !picker_ || !inColumn())
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const QString text = key->text();
    const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
    // Keys without text, such as arrows, stay with the grid so it can still move between cells.
    if (text.isEmpty() && !tab)
        return false;
    if (tab && !passTab_)
        return false;
    picker_->setFocus(Qt::OtherFocusReason);
    // Once the picker has the focus, the key is sent to it as a new event; returning true keeps
    // the grid from handling the same key as well.
    QKeyEvent copy(key->type(), key->key(), key->modifiers(), text, key->isAutoRepeat(), key->count());
    QCoreApplication::sendEvent(picker_, &copy);
    return true;
}

}  // namespace velmora::common
