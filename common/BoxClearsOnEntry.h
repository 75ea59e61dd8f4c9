#pragma once

class QLineEdit;

namespace velmora::common {

// The box's text is emptied whenever the focus enters it.
void boxClearsOnEntry(QLineEdit& box);

}  // namespace velmora::common
