#pragma once

#include <QChar>

#include <functional>

namespace velmora::ui {

// The decimal separator of the system's regional settings, asked afresh on every call.
QChar systemDecimalSeparator();
// Puts another source in place (tests run under a comma and a point); an empty function restores
// the system's.
void setDecimalSeparatorSource(std::function<QChar()> source);

}  // namespace velmora::ui
