/*
 * Draws a check-box indicator with the widget's style, or with the application style when no
 * widget is given.
 */
#include "CellPaint.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QWidget>

namespace velmora::ui {

void drawCheckBoxFrame(QPainter& painter, const QRect& rect, Qt::CheckState state, const QWidget* widget)
{
    QStyle* style = widget ? widget->style() : QApplication::style();
    QStyleOptionButton option;
    // The box is the style's indicator width plus two, shrunk to fit the cell and centred: a 14×40
    // cell with a 13-pixel indicator gets a 14×14 box. Any state other than checked or unchecked
    // draws half-ticked.
    const int side = std::min({rect.width(), rect.height(),
                               style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, widget) + 2});
    option.rect = QRect(0, 0, side, side);
    option.rect.moveCenter(rect.center());
    option.state = QStyle::State_Enabled;
    option.state |= state == Qt::Checked ? QStyle::State_On
                    : state == Qt::Unchecked ? QStyle::State_Off
                                             : QStyle::State_NoChange;
    if (widget)
        option.palette = widget->palette();
    style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &painter, widget);
}

}  // namespace velmora::ui
