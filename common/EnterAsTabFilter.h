#pragma once

#include "platform/ui/KeyEvents.h"

class QWidget;

namespace velmora::common {

// Installs, once, the application-wide rule below for every screen of the program (Qt's own
// dialogs keep Enter for their default button). It is never removed: from the first call until
// the program ends it acts in every screen.
void installEnterAsTabFilter();
bool enterAsTabFilterInstalled();

// The rule, for the focused control of the active window when that is a screen: Down opens a closed lookup or combo list
// (and goes on), and is Tab in edit boxes and memos; Enter is Tab in edit boxes, memos (Ctrl+Enter
// breaks the line there), closed lookups and combos, radio buttons, list boxes, page tabs and
// grids; Ctrl+Enter in an editable grid moves one column right (with Shift, left), wrapping.
void enterAsTab(QWidget* focused, ui::KeyDown& key);

}  // namespace velmora::common
