#pragma once

#include <QString>

#include <chrono>
#include <cstddef>

class QWidget;

namespace velmora::ui {

// While an action waits for a list's rows (its last row, a count asked by code, an export, a record
// looked for further down) the pointer waits, as the window does; when that lasts longer than
// `showAfter`, a small window over the screen counts the rows read, repainted as they arrive. Meanwhile the windows only repaint: what the user types
// or clicks is handled once the reading ends, no timer fires and no window closes, so nothing runs
// half-way through the reading. Puts itself in place as the lists' wait indicator.
void showReadingProgress(std::chrono::milliseconds showAfter = std::chrono::milliseconds(500));
// The counting window while it shows; nullptr otherwise.
QWidget* readingProgressWindow();
// "12.000 registros leídos…": thousands grouped with a point, as the users read numbers.
QString rowsReadText(std::size_t rows);

}  // namespace velmora::ui
