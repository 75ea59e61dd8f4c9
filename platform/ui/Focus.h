#pragma once

class QWidget;

namespace velmora::ui {

class DBGrid;

// The grid a widget stands for: the grid itself, or the grid whose cell editor it is.
DBGrid* owningGrid(QWidget* widget);
// The control that has the focus, a grid's cell editor counted as its grid.
QWidget* focusedControl();
// Moves the focus to the next (or previous) control of from's window in tab order, wrapping from
// the last to the first; answers the control that got it.
QWidget* focusNextControl(QWidget* from, bool forward = true);

}  // namespace velmora::ui
