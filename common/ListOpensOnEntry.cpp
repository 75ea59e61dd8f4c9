/*
 * Opens a lookup picker's drop-down list, either directly or from its onEnter handler when it
 * gains focus.
 */
#include "ListOpensOnEntry.h"

#include "platform/ui/DBLookupComboBox.h"

namespace velmora::common {

void openList(ui::DBLookupComboBox& picker)
{
    picker.dropDown();
}

void listOpensOnEntry(ui::DBLookupComboBox& picker)
{
    // The handler holds the picker by reference, so it must not outlive the picker.
    picker.onEnter = [&picker] { openList(picker); };
}

}  // namespace velmora::common
