#pragma once

#include "platform/ui/KeyEvents.h"

namespace velmora::ui {
class Screen;
}

namespace velmora::common {

// A screen's FormKeyDown: Enter on a grid becomes Tab, so the grid moves to the next cell.
void gridEnterKey(ui::Screen& form, ui::KeyDown& key);

}  // namespace velmora::common
