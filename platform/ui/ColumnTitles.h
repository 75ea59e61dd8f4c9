#pragma once

#include <QString>

#include <string>
#include <vector>

class QWidget;

namespace velmora::db {
class Query;
}

namespace velmora::ui {

// The queries the data-aware controls of a window are bound to, each once, in the order met.
std::vector<db::Query*> boundQueries(const QWidget* window);

// How the user knows a field on this window: its grid column's title, or the label beside its box
// (the label named "lb" + the box's name, its buddy, or the one just to its left or above), or
// the field's display label. Controls over a record being edited come first. Empty when nothing on
// the window shows the field.
QString columnTitle(const QWidget* window, const std::string& field);

}  // namespace velmora::ui
