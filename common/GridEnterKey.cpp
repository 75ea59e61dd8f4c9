/*
 * Turns a Return or keypad Enter press into Tab, but only while the screen's focused control is a
 * grid.
 */
#include "GridEnterKey.h"

#include "platform/ui/DBGrid.h"
#include "platform/ui/Screen.h"

namespace velmora::common {

void gridEnterKey(ui::Screen& form, ui::KeyDown& key)
{
    if ((key.key == Qt::Key_Return || key.key == Qt::Key_Enter) && qobject_cast<ui::DBGrid*>(form.activeControl()))
        key.key = Qt::Key_Tab;
}

}  // namespace velmora::common
