#pragma once

class QDateEdit;

namespace velmora::common {

// A date box entered with the mouse takes the digits typed next: the first one starts the part
// of the date under the cursor (the day, when the cursor is past the end) instead of being
// refused because that part is already full. Entered with Tab it already does.
void dateBoxTakesTypedDigits(QDateEdit& box);

}  // namespace velmora::common
