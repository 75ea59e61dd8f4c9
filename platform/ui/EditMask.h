#pragma once

#include <QString>

namespace velmora::ui {

// Turns an edit mask written the way the screens declare them ("!99/99/00;1;_": 0 a required
// digit, 9 an optional one, L/l letters, A/a letters or digits, C/c any character, > < case, then
// whether literals are kept and the blank character) into a QLineEdit input mask.
QString qtInputMask(const QString& mask);

}  // namespace velmora::ui
