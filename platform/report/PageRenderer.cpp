/*
 * Draws the command list of one laid-out page onto any QPainter. paintPage scales to the device,
 * then visits each command in order, so later commands paint over earlier ones. Shapes and text go
 * through helpers that set their own pen, brush and font.
 */
#include "PageRenderer.h"

#include <QPainter>
#include <QPainterPath>

namespace velmora::report {
namespace {

void drawShape(QPainter& p, const ShapeCommand& s)
{
    p.setPen(s.pen);
    // An invalid fill colour draws the outline only.
    p.setBrush(s.fill.isValid() ? QBrush(s.fill) : QBrush(Qt::NoBrush));
    const QRectF& r = s.rect;
    switch (s.kind) {
    case ShapeKind::Rectangle: p.drawRect(r); break;
    case ShapeKind::RoundRectangle: p.drawRoundedRect(r, s.radius, s.radius); break;
    case ShapeKind::Ellipse: p.drawEllipse(r); break;
    case ShapeKind::Triangle:
        // The apex is at the top centre, and the base runs along the bottom edge.
        p.drawPolygon(QPolygonF({QPointF(r.center().x(), r.top()), r.bottomRight(), r.bottomLeft()}));
        break;
    case ShapeKind::Diamond:
        p.drawPolygon(QPolygonF({QPointF(r.center().x(), r.top()), QPointF(r.right(), r.center().y()),
                                 QPointF(r.center().x(), r.bottom()), QPointF(r.left(), r.center().y())}));
        break;
    case ShapeKind::Diagonal1: p.drawLine(r.bottomLeft(), r.topRight()); break;
    case ShapeKind::Diagonal2: p.drawLine(r.topLeft(), r.bottomRight()); break;
    }
}

void drawText(QPainter& p, const TextCommand& t)
{
    p.setFont(t.font);
    p.setPen(t.color);
    // Painter state is saved only when a clip or rotation must be undone. Font and pen are set
    // before the save, so they stay set afterwards.
    const bool transformed = t.rotation != 0 || t.clip;
    if (transformed)
        p.save();
    if (t.clip)
        p.setClipRect(t.rect, Qt::IntersectClip);
    // For 90 and 270 the line origins are taken relative to the rotated corner. For 180 the extra
    // translation keeps them in page coordinates mirrored inside the rectangle, so the rect's
    // top-left maps to its bottom-right. Any other rotation value draws the lines unrotated.
    if (t.rotation == 90) {
        p.translate(t.rect.left(), t.rect.bottom());
        p.rotate(-90);
    } else if (t.rotation == 270) {
        p.translate(t.rect.right(), t.rect.top());
        p.rotate(90);
    } else if (t.rotation == 180) {
        p.translate(t.rect.right(), t.rect.bottom());
        p.rotate(180);
        p.translate(-t.rect.left(), -t.rect.top());
    }
    for (const TextLine& l : t.lines)
        p.drawText(l.origin, l.text);
    if (transformed)
        p.restore();
}

}  // namespace

void paintPage(QPainter& painter, const LaidOutPage& page, double scale)
{
    painter.save();
    painter.scale(scale, scale);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    for (const DrawCommand& command : page.commands) {
        std::visit([&](const auto& c) {
            using T = std::decay_t<decltype(c)>;
            if constexpr (std::is_same_v<T, FillCommand>) {
                painter.fillRect(c.rect, c.color);
            } else if constexpr (std::is_same_v<T, LineCommand>) {
                painter.setPen(c.pen);
                painter.drawLine(c.line);
            } else if constexpr (std::is_same_v<T, ShapeCommand>) {
                drawShape(painter, c);
            } else if constexpr (std::is_same_v<T, TextCommand>) {
                drawText(painter, c);
            } else {
                // The remaining command kind is an image, drawn clipped to its own clip rectangle.
                painter.save();
                painter.setClipRect(c.clip, Qt::IntersectClip);
                painter.drawImage(c.rect, c.image);
                painter.restore();
            }
        }, command);
    }
    painter.restore();
}

}  // namespace velmora::report
