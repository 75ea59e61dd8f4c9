/*
 * Finds the grid a widget stands for by walking up its parents within one window. Focus moves
 * along Qt's focus chain, and a grid and its cell editor count as one control.
 */
#include "Focus.h"

#include "DBGrid.h"

#include <QApplication>
#include <QWidget>

namespace velmora::ui {

DBGrid* owningGrid(QWidget* widget)
{
    for (QWidget* w = widget; w; w = w->parentWidget()) {
        if (auto* grid = qobject_cast<DBGrid*>(w))
            return w == widget || grid->isCellEditor(widget) ? grid : nullptr;
        if (w->isWindow())
            break;
    }
    return nullptr;
}

QWidget* focusedControl()
{
    QWidget* focus = QApplication::focusWidget();
    if (DBGrid* grid = owningGrid(focus))
        return grid;
    return focus;
}

QWidget* focusNextControl(QWidget* from, bool forward)
{
    if (!from)
        return nullptr;
    if (DBGrid* grid = owningGrid(from))
        from = grid;
    QWidget* window = from->window();
    QWidget* w = from;
    for (;;) {
        w = forward ? w->nextInFocusChain() : w->previousInFocusChain();
        // Coming back round to from, or reaching the end of the chain, means no other control can
        // take the focus.
        if (!w || w == from)
            return nullptr;
        // Cell editors are skipped, because their grid stands in for them in the tab order.
        const bool cellEditor = owningGrid(w) && owningGrid(w) != w;
        if ((w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && w->window() == window && !w->focusProxy() &&
            w->isVisibleTo(window) && w->isEnabled() && !cellEditor) {
            w->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return w;
        }
    }
}

}  // namespace velmora::ui
