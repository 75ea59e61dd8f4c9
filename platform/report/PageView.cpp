/*
 * Shows one laid-out page in a widget, sized from the page size times the zoom. It paints through
 * paintPage over a white fill and adds a grey border.
 */
#include "PageView.h"

#include "PageRenderer.h"

#include <QPainter>

namespace velmora::report {

PageView::PageView(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PageView::show(const LaidOutPage* page, double zoom)
{
    page_ = page;
    zoom_ = zoom;
    resize(sizeHint());
    update();
}

QSize PageView::sizeHint() const
{
    if (!page_)
        return {100, 100};
    // The extra pixel leaves room for the border drawn at rect() minus one.
    return (page_->size * zoom_).toSize() + QSize(1, 1);
}

void PageView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    if (page_)
        paintPage(painter, *page_, zoom_);
    painter.setPen(QColor(160, 160, 160));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

}  // namespace velmora::report
