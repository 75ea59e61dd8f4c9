#pragma once

#include "platform/ui/KeyEvents.h"

namespace velmora::ui {
class Screen;
}

namespace velmora::common {

enum class KeyHandling {
    Full,           // capitals, a point becomes a comma in number boxes and grids
    GridCommaOnly,  // capitals, a point becomes a comma in grids only
    AlwaysOn,       // as Full, whatever the system's decimal separator
};

// A screen's FormKeyPress: while the system's decimal separator is a comma (read afresh for every
// key), typed a-z become capitals and a point becomes a comma where the variant says; in a grid
// Enter becomes Tab; anywhere else Enter moves to the next control (wrapping) and is dropped.
void formKeyHandling(ui::Screen& form, ui::KeyPress& key, KeyHandling variant);

}  // namespace velmora::common
