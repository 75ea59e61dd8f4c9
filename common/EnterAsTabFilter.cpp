/*
 * Rewrites keys application-wide through the platform key hook. enterAsTab gets the focused widget
 * and a mutable key, and changes the key or its modifiers in place, so the control then sees Tab,
 * or Enter without Ctrl. installEnterAsTabFilter registers the hook once, tracked by a file-level
 * flag.
 */
#include "EnterAsTabFilter.h"

#include "platform/ui/DBGrid.h"
#include "platform/ui/DBLookupComboBox.h"
#include "platform/ui/Focus.h"
#include "platform/ui/KeyRouter.h"
#include "platform/ui/Screen.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>

namespace velmora::common {

namespace {
// Set by the first install; nothing clears it.
bool installed = false;

bool isMemo(QWidget* w)
{
    return qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QTextEdit*>(w);
}

bool comboListOpen(QComboBox* combo)
{
    // Lookup combos keep their own list, so its visibility comes from listVisible rather than from
    // the Qt view.
    if (auto* lookup = qobject_cast<ui::DBLookupComboBox*>(combo))
        return lookup->listVisible();
    return combo->view() && combo->view()->isVisible();
}
}  // namespace

void installEnterAsTabFilter()
{
    if (installed)
        return;
    ui::setApplicationKeyHook(&enterAsTab);
    installed = true;
}

bool enterAsTabFilterInstalled()
{
    return installed;
}

void enterAsTab(QWidget* focused, ui::KeyDown& key)
{
    // Qt's own dialogs (file-save, message boxes) keep their keys: Enter accepts them.
    if (!focused || !qobject_cast<ui::Screen*>(focused->window()))
        return;
    // Inside a grid, combo, memo and edit all stay false, so only the grid branch decides.
    ui::DBGrid* grid = ui::owningGrid(focused);
    auto* combo = grid ? nullptr : qobject_cast<QComboBox*>(focused);
    const bool memo = !grid && isMemo(focused);
    const bool edit = !grid && qobject_cast<QLineEdit*>(focused) != nullptr;

    if (key.key == Qt::Key_Down) {
        if (combo && !comboListOpen(combo)) {
            if (auto* lookup = qobject_cast<ui::DBLookupComboBox*>(combo))
                lookup->dropDown();
            else
                combo->showPopup();
        } else if (edit || memo) {
            // A Down turned into Tab is not Enter, so the check below returns with it.
            key.key = Qt::Key_Tab;
        }
    }
    if (key.key != Qt::Key_Return && key.key != Qt::Key_Enter)
        return;

    const bool ctrl = key.modifiers & Qt::ControlModifier;
    if (memo) {
        if (ctrl)
            key.modifiers &= ~Qt::ControlModifier;  // the memo breaks the line
        else
            key.key = Qt::Key_Tab;
    } else if (grid) {
        // A read-only grid, or Enter without Ctrl, gets Tab.
        if (grid->isReadOnly() || !ctrl) {
            key.key = Qt::Key_Tab;
        } else if (const int count = static_cast<int>(grid->columns().size()); count > 0) {
            // With Shift the step is count-1, which is one column left modulo count. With 5
            // columns, Shift moves index 0 to 4, and without Shift index 4 moves to 0.
            const int step = key.modifiers & Qt::ShiftModifier ? count - 1 : 1;
            grid->setSelectedIndex((grid->selectedIndex() + step) % count);
        }
    } else if (edit || (combo && !comboListOpen(combo)) || qobject_cast<QRadioButton*>(focused) ||
               qobject_cast<QListView*>(focused) || qobject_cast<QTabBar*>(focused) ||
               qobject_cast<QTabWidget*>(focused)) {
        // A combo whose list is open keeps Enter so it can pick the entry.
        key.key = Qt::Key_Tab;
    }
}

}  // namespace velmora::common
