#pragma once

class QLineEdit;

namespace velmora::common {

// A plain box (a search box) whose letters show as capitals as they are typed or pasted; the
// box's change event hears the capitals only.
void upperCaseBox(QLineEdit& box);

}  // namespace velmora::common
