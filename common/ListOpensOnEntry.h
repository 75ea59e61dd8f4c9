#pragma once

namespace velmora::ui {
class DBLookupComboBox;
}

namespace velmora::common {

// From a picker's Enter handler: its list opens as the focus arrives.
void openList(ui::DBLookupComboBox& picker);
// Or, with no handler of the screen's own: the picker opens its list whenever it gets the focus.
void listOpensOnEntry(ui::DBLookupComboBox& picker);

}  // namespace velmora::common
