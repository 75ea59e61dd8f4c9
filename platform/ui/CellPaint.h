#pragma once

#include "GridColumn.h"

#include <QColor>
#include <QRect>

#include <optional>

class QPainter;
class QWidget;

namespace velmora::db {
class Field;
class Query;
}  // namespace velmora::db

namespace velmora::ui {

// One grid cell about to be painted. While a handler runs, the query's fields read the painted row
// (without moving the current record).
struct CellPaint {
    QPainter& painter;
    QRect rect;
    int row;
    int column;
    const GridColumn& gridColumn;
    db::Query& query;
    db::Field* field;      // nullptr when the query lacks the column
    bool focused;          // the current cell of a grid that has the focus
    bool selected;
    QColor gridBackground; // the grid's normal colour for the cell
    const QWidget* widget;

    // Set: the cell is drawn the usual way on this colour, selected rows included.
    std::optional<QColor> background;
    // Cleared by a handler that drew the whole cell itself.
    bool defaultDrawing = true;
};

// A standard check-box frame in the middle of rect: ticked, empty or half-ticked.
void drawCheckBoxFrame(QPainter& painter, const QRect& rect, Qt::CheckState state, const QWidget* widget);

}  // namespace velmora::ui
