#pragma once

#include <QColor>

#include <string_view>

namespace velmora::ui {
struct CellPaint;
}

namespace velmora::common {

inline const QColor flagZeroColour{255, 170, 170};  // not yet (invoiced, paid): light red
inline const QColor flagOneColour{170, 251, 199};   // done: light green

// From a list grid's DrawColumnCell: the cell is painted on the colour of the row's 0/1 flag; any
// other value keeps the grid's colours. An empty (NULL) flag counts as 0.
void flagColouredRow(ui::CellPaint& cell, std::string_view flagField);

}  // namespace velmora::common
