/*
 * Lays out one band for the current record. layoutObjects plans every object, evaluating text
 * segments and highlight conditions through ReportState, then moves objects down below ones that
 * grew, stretches the band if it is stretchable, and finally emits draw commands relative to the
 * band. Texts are broken into lines with the measure of the chosen font. Pictures come from a
 * stored image, a field holding bytes or a path, or a file-link expression, with the last decoded
 * field image cached per picture; QR pictures encode evaluated text. Empty shrinkable texts and
 * empty QR codes collapse, so they neither print nor stretch the band.
 */
#include "BandLayout.h"

#include "QrSymbol.h"

#include "ReportError.h"
#include "ReportState.h"
#include "TextLines.h"
#include "ValueFormat.h"

#include <QFileInfo>

#include <algorithm>

namespace velmora::report {

// Working state for one object during a single layoutObjects call; its pointers refer to the
// compiled object, its fonts and frames, so a plan must not outlive them.
struct BandLayout::Plan {
    CompiledObject* object = nullptr;
    QRectF rect;      // design position and size
    double top = 0;   // after shifting
    double height = 0;  // after stretching
    bool grew = false;
    // Prints nothing and takes no room, not even in a stretched band: an empty shrinkable text, a
    // QR code of nothing.
    bool collapsed = false;
    // Text only.
    std::vector<BrokenLine> lines;
    // These point at either the normal or the highlight font and measure of the CompiledText, as
    // chosen by planText.
    const QFont* font = nullptr;
    const TextMeasure* measure = nullptr;
    QColor color;
    QColor fill;
    const FrameSpec* frame = nullptr;
};

namespace {

Qt::PenStyle penStyle(LineStyle s)
{
    switch (s) {
    case LineStyle::Dash: return Qt::DashLine;
    case LineStyle::Dot: return Qt::DotLine;
    case LineStyle::DashDot: return Qt::DashDotLine;
    case LineStyle::DashDotDot: return Qt::DashDotDotLine;
    // Double also maps to solid, because addLine draws it as two solid lines.
    default: return Qt::SolidLine;
    }
}

void addLine(const FrameLine& fl, QLineF line, QPointF inward, std::vector<DrawCommand>& out)
{
    // A line with no colour or with zero width draws nothing.
    if (!fl.color.isValid() || fl.width <= 0)
        return;
    if (fl.style == LineStyle::Double) {
        FrameLine thin = fl;
        thin.style = LineStyle::Solid;
        const QPointF d = inward * fl.width;
        out.push_back(LineCommand{line.translated(-d), penFor(thin)});
        out.push_back(LineCommand{line.translated(d), penFor(thin)});
        return;
    }
    out.push_back(LineCommand{line, penFor(fl)});
}

double textWidthOf(const CompiledText& t, const QRectF& rect)
{
    const TextObject& o = *t.object;
    // At 90 or 270 degrees the text runs along the rect's height, so that becomes the wrap width;
    // gapX is taken off both ends.
    const bool sideways = o.rotation == 90 || o.rotation == 270;
    return (sideways ? rect.height() : rect.width()) - 2 * o.gapX;
}

}  // namespace

QPen penFor(const FrameLine& line)
{
    // Solid lines use square caps, which extend each end by half the width so that adjacent frame
    // sides meet at the corners.
    QPen pen(line.color, line.width, penStyle(line.style), line.style == LineStyle::Solid ? Qt::SquareCap : Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

void emitFrame(const FrameSpec& frame, const QRectF& r, std::vector<DrawCommand>& out)
{
    if (frame.sides == 0)
        return;
    // Each flagged side uses its own FrameLine, and inward points into the rect; only double lines
    // use it.
    if (frame.sides & FrameTop)
        addLine(frame.line(FrameTop), QLineF(r.topLeft(), r.topRight()), {0, 1}, out);
    if (frame.sides & FrameBottom)
        addLine(frame.line(FrameBottom), QLineF(r.bottomLeft(), r.bottomRight()), {0, -1}, out);
    if (frame.sides & FrameLeft)
        addLine(frame.line(FrameLeft), QLineF(r.topLeft(), r.bottomLeft()), {1, 0}, out);
    if (frame.sides & FrameRight)
        addLine(frame.line(FrameRight), QLineF(r.topRight(), r.bottomRight()), {-1, 0}, out);
}

QString BandLayout::evaluateText(CompiledText& t)
{
    const TextObject& o = *t.object;
    // A text made of a single literal segment skips evaluation entirely.
    if (t.segments.size() == 1 && t.segments[0].expression.isEmpty())
        return t.segments[0].literal;
    QString out;
    for (const MemoSegment& seg : t.segments) {
        if (seg.expression.isEmpty()) {
            out += seg.literal;
            continue;
        }
        const QVariant v = state_.evaluate(seg.expression, "Objeto", o.name);
        // With hideZeros, a numeric segment equal to zero adds nothing, while the literals around
        // it still print.
        if (o.hideZeros && isNumeric(v) && toNumber(v) == 0)
            continue;
        // A format set on the segment overrides the object's format.
        out += formatValue(v, seg.format ? *seg.format : o.format, state_.formatSettings());
    }
    return out;
}

void BandLayout::planText(CompiledText& t, Plan& plan)
{
    const TextObject& o = *t.object;
    plan.font = &t.font;
    plan.measure = &t.measure;
    plan.color = o.font.color;
    plan.fill = o.fill;
    plan.frame = &o.frame;
    // A true highlight replaces font, measure and colour, fill and frame independently, each by
    // its own apply flag; a highlight fill without a valid colour keeps the object's fill.
    if (o.highlight && toBoolean(state_.evaluate(t.highlight, "Objeto", o.name))) {
        const Highlight& h = *o.highlight;
        if (h.applyFont) {
            plan.font = &t.highlightFont;
            plan.measure = &t.highlightMeasure;
            plan.color = h.font.color;
        }
        if (h.applyFill && h.fill.isValid())
            plan.fill = h.fill;
        if (h.applyFrame)
            plan.frame = &h.frame;
    }
    // An auto-width object grows with its text instead of wrapping it.
    plan.lines = breakLines(evaluateText(t), *plan.measure, textWidthOf(t, plan.rect), o.wordWrap && !o.autoWidth,
                            o.wordBreak);
    // Only unrotated ActualHeight texts change height; all others keep their design height.
    if (o.stretch == StretchMode::ActualHeight && o.rotation == 0) {
        const double lineHeight = plan.measure->metrics().height() + o.lineSpacing;
        // Example: 3 lines, font height 10, spacing 2 and gapY 1 give 3*12 - 2 + 2 = 36; spacing
        // is taken off once because there is none after the last line.
        const double needed = plan.lines.size() * lineHeight - o.lineSpacing + 2 * o.gapY;
        // Without canShrink the design height is a minimum; with it the object may also get
        // smaller.
        const double h = o.canShrink ? needed : qMax(plan.rect.height(), needed);
        // grew is set for any change, shrinking included; shrinking alone never moves other
        // objects, because negative growth is skipped when shifting.
        plan.grew = !qFuzzyCompare(h, plan.rect.height());
        plan.height = h;
    }
}

void BandLayout::emitText(const Plan& plan, std::vector<DrawCommand>& out)
{
    const auto& t = std::get<CompiledText>(*plan.object);
    const TextObject& o = *t.object;
    // The command uses the shifted top and the planned height, not the design rect.
    const QRectF rect(plan.rect.left(), plan.top, plan.rect.width(), plan.height);
    if (plan.fill.isValid())
        out.push_back(FillCommand{rect, plan.fill});

    const bool sideways = o.rotation == 90 || o.rotation == 270;
    const double frameW = sideways ? rect.height() : rect.width();
    const double frameH = sideways ? rect.width() : rect.height();
    // Sideways text is measured in a local frame starting at 0 with width and height swapped; the
    // command's rect and rotation carry the placement.
    const double originX = sideways ? 0 : rect.left();
    const double originY = sideways ? 0 : rect.top();
    const double boxLeft = originX + o.gapX;
    const double boxWidth = frameW - 2 * o.gapX;
    const double boxTop = originY + o.gapY;
    const double boxHeight = frameH - 2 * o.gapY;
    const double lineHeight = plan.measure->metrics().height() + o.lineSpacing;
    const double blockHeight = plan.lines.size() * lineHeight - o.lineSpacing;
    double y = boxTop;
    // Example: a box height of 40 and two lines with font height 10 and spacing 2 give a block of
    // 22; Center starts at boxTop + 9 and Bottom at boxTop + 18.
    if (o.vAlign == VAlign::Center)
        y = boxTop + (boxHeight - blockHeight) / 2;
    else if (o.vAlign == VAlign::Bottom)
        y = boxTop + boxHeight - blockHeight;

    TextCommand cmd;
    cmd.rect = rect;
    cmd.font = *plan.font;
    cmd.color = plan.color;
    // A rotation other than 90, 180 or 270 is sent as 0.
    cmd.rotation = sideways || o.rotation == 180 ? o.rotation : 0;
    cmd.align = o.hAlign;
    cmd.textLeft = boxLeft;
    cmd.textWidth = boxWidth;
    // Clipping is needed when the block overflows the box or starts above it, with half a unit of
    // tolerance for rounding.
    cmd.clip = blockHeight > boxHeight + 0.5 || y < boxTop - 0.5;
    const double ascent = plan.measure->metrics().ascent();
    cmd.lines.reserve(plan.lines.size());
    for (const BrokenLine& l : plan.lines) {
        // Empty lines emit nothing but still advance y, so blank lines keep their space.
        if (!l.text.isEmpty()) {
            double x = boxLeft;
            if (o.hAlign == HAlign::Right)
                x = boxLeft + boxWidth - l.width;
            else if (o.hAlign == HAlign::Center)
                x = boxLeft + (boxWidth - l.width) / 2;
            // Auto-width texts are never clipped for width, since their lines were not wrapped to
            // the box.
            if (l.width > boxWidth + 0.5 && !o.autoWidth)
                cmd.clip = true;
            // Each point is a baseline: the top of the line plus the ascent.
            cmd.lines.push_back({l.text, QPointF(x, y + ascent)});
        }
        y += lineHeight;
    }
    // A text with no non-empty lines still gets its fill and its frame.
    if (!cmd.lines.empty())
        out.push_back(std::move(cmd));
    emitFrame(*plan.frame, rect, out);
}

QImage BandLayout::imageOf(CompiledPicture& p)
{
    const PictureObject& o = *p.object;
    // The sources are tried in order: stored image, then data field, then file link. The first
    // that applies decides, so a field that yields nothing returns no image without trying the
    // file link.
    if (!o.image.isNull())
        return o.image;
    if (p.fieldSlot >= 0) {
        const QVariant v = state_.field(ExprNode{ExprNode::Kind::Field, {}, {}, {}, {}, p.fieldSlot});
        if (v.typeId() == QMetaType::QByteArray) {
            const QByteArray bytes = v.toByteArray();
            if (bytes.isEmpty())
                return {};
            // Decoding is keyed on the raw bytes, so consecutive records carrying the same picture
            // decode only once.
            if (bytes != p.lastBytes) {
                p.lastImage = QImage::fromData(bytes);
                p.lastBytes = bytes;
                if (p.lastImage.isNull())
                    throw ReportError(QStringLiteral("Objeto %1: el campo «%2» no contiene una imagen legible.")
                                          .arg(o.name, o.dataField));
            }
            return p.lastImage;
        }
        // A text value names an image file, as scripts commonly arrange.
        const QString path = v.toString();
        // A path to a file that does not exist gives no image rather than an error.
        if (!path.isEmpty() && QFileInfo::exists(path))
            return QImage(path);
        return {};
    }
    if (!p.fileLink.empty()) {
        QString path;
        // Literal and evaluated segments are joined into one path.
        for (const MemoSegment& seg : p.fileLink)
            path += seg.expression.isEmpty() ? seg.literal
                                             : plainText(state_.evaluate(seg.expression, "Objeto", o.name),
                                                         state_.formatSettings());
        if (!path.isEmpty() && QFileInfo::exists(path))
            return QImage(path);
    }
    return {};
}

QString BandLayout::qrTextOf(CompiledPicture& p)
{
    QString text;
    for (const MemoSegment& seg : p.qrText)
        text += seg.expression.isEmpty()
                    ? seg.literal
                    : plainText(state_.evaluate(seg.expression, "Objeto", p.object->name), state_.formatSettings());
    return text;
}

void BandLayout::emitPicture(CompiledPicture& p, const QRectF& rect, std::vector<DrawCommand>& out)
{
    const PictureObject& o = *p.object;
    // A QR picture ignores fill and image; only the symbol and the frame are drawn.
    if (o.qrText) {
        const QString text = qrTextOf(p);
        // Nothing to encode (a document out of the system that needs it) prints nothing.
        if (!text.isEmpty())
            for (FillCommand& f : qrSymbol(text, rect, o.qrLevel))
                out.push_back(std::move(f));
        emitFrame(o.frame, rect, out);
        return;
    }
    if (o.fill.isValid())
        out.push_back(FillCommand{rect, o.fill});
    const QImage image = imageOf(p);
    // A zero-sized rect draws no image but still gets its frame.
    if (!image.isNull() && rect.width() > 0 && rect.height() > 0) {
        QSizeF size = image.size();
        // Without stretched the image keeps its pixel size; keepAspectRatio fits it inside the
        // rect, and otherwise it fills the rect exactly.
        if (o.stretched) {
            size = o.keepAspectRatio ? size.scaled(rect.size(), Qt::KeepAspectRatio) : rect.size();
        }
        QPointF at = rect.topLeft();
        if (o.center)
            at = rect.center() - QPointF(size.width() / 2, size.height() / 2);
        out.push_back(ImageCommand{QRectF(at, size), rect, image});
    }
    emitFrame(o.frame, rect, out);
}

LaidOutBand BandLayout::layout(CompiledBand& band)
{
    return layoutObjects(band.objects, band.band->height, band.band->stretched);
}

LaidOutBand BandLayout::layoutObjects(std::vector<CompiledObject>& objects, double designHeight, bool stretched)
{
    // plans[i] matches objects[i] and holds a pointer into objects, so that vector must not be
    // resized during the call.
    std::vector<Plan> plans(objects.size());
    bool anyGrew = false;
    for (size_t i = 0; i < objects.size(); ++i) {
        Plan& p = plans[i];
        p.object = &objects[i];
        // Texts and pictures wrap their object, while lines and shapes are stored as plain object
        // pointers.
        std::visit([&](auto& o) {
            using T = std::decay_t<decltype(o)>;
            if constexpr (std::is_same_v<T, CompiledText>)
                p.rect = o.object->rect;
            else if constexpr (std::is_same_v<T, CompiledPicture>)
                p.rect = o.object->rect;
            else
                p.rect = o->rect;
        }, objects[i]);
        p.top = p.rect.top();
        p.height = p.rect.height();
        if (auto* t = std::get_if<CompiledText>(&objects[i])) {
            planText(*t, p);
            // all_of is true for no lines at all, so a shrinkable text with nothing to print
            // collapses as well.
            if (t->object->canShrink &&
                std::all_of(p.lines.begin(), p.lines.end(), [](const BrokenLine& l) { return l.text.isEmpty(); })) {
                p.collapsed = true;
                p.height = 0;
                p.grew = false;
            }
            anyGrew = anyGrew || p.grew;
        } else if (auto* pic = std::get_if<CompiledPicture>(&objects[i]); pic && pic->object->qrText &&
                                                                            qrTextOf(*pic).isEmpty()) {
            p.collapsed = true;
            p.height = 0;
        }
    }

    if (anyGrew) {
        // Objects below a grown object move down by its growth (and by what moved it).
        std::vector<size_t> order(plans.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        // Sorting by design top lets each object look only at the objects above it; the stable
        // sort keeps file order for equal tops.
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return plans[a].rect.top() < plans[b].rect.top(); });
        for (size_t oi = 0; oi < order.size(); ++oi) {
            Plan& p = plans[order[oi]];
            ShiftMode mode = ShiftMode::Always;
            std::visit([&](auto& o) {
                using T = std::decay_t<decltype(o)>;
                if constexpr (std::is_same_v<T, CompiledText> || std::is_same_v<T, CompiledPicture>)
                    mode = o.object->shift;
                else
                    mode = o->shift;
            }, *p.object);
            if (mode == ShiftMode::DontShift)
                continue;
            double shift = 0;
            for (size_t qi = 0; qi < oi; ++qi) {
                const Plan& q = plans[order[qi]];
                // Growth includes q's own shift, so pushes chain. For example, A at 0 grows from
                // 10 to 30 and moves B at 12 down 20; B's bottom is then 20 past its design
                // bottom, so C below B also moves 20.
                const double grownBy = (q.top + q.height) - q.rect.bottom();
                // Only an object whose design bottom lies at or above this top, within half a
                // unit, and which overlaps horizontally can push; WhenOverlapped also needs the
                // grown bottom to pass this top.
                if (grownBy <= 0 || q.rect.bottom() > p.rect.top() + 0.5)
                    continue;
                if (q.rect.right() <= p.rect.left() || p.rect.right() <= q.rect.left())
                    continue;
                if (mode == ShiftMode::WhenOverlapped && q.top + q.height <= p.rect.top())
                    continue;
                // The largest single push wins; pushes are not added together.
                shift = qMax(shift, grownBy);
            }
            p.top = p.rect.top() + shift;
        }
    }

    // The band only grows, and only when it is stretched; collapsed objects are ignored, so they
    // cannot stretch it.
    double height = designHeight;
    if (stretched)
        for (const Plan& p : plans)
            if (!p.collapsed)
                height = qMax(height, p.top + p.height);
    // MaxHeight texts extend to the band's final bottom, even in a band that did not stretch.
    for (Plan& p : plans)
        if (auto* t = std::get_if<CompiledText>(p.object); t && t->object->stretch == StretchMode::MaxHeight)
            p.height = qMax(p.height, height - p.top);

    LaidOutBand out;
    out.height = height;
    out.commands.reserve(objects.size() * 2);
    for (Plan& p : plans) {
        if (p.collapsed)
            continue;
        const QRectF rect(p.rect.left(), p.top, p.rect.width(), p.height);
        if (std::holds_alternative<CompiledText>(*p.object)) {
            emitText(p, out.commands);
        } else if (auto* pic = std::get_if<CompiledPicture>(p.object)) {
            emitPicture(*pic, rect, out.commands);
        } else if (auto* l = std::get_if<const LineObject*>(p.object)) {
            const LineObject& o = **l;
            const QPointF a(rect.left(), rect.top());
            QPointF b;
            FrameLine fl = o.frame.line(FrameTop);
            // Lines use their design size, so stretching never lengthens them. A non-diagonal line
            // is horizontal and uses the top frame line when width is at least height; otherwise
            // it is vertical and uses the left frame line.
            if (o.diagonal)
                b = QPointF(rect.left() + o.rect.width(), rect.top() + o.rect.height());
            else if (std::fabs(o.rect.width()) >= std::fabs(o.rect.height()))
                b = QPointF(rect.left() + o.rect.width(), rect.top());
            else {
                b = QPointF(rect.left(), rect.top() + o.rect.height());
                fl = o.frame.line(FrameLeft);
            }
            addLine(fl, QLineF(a, b), {0, 1}, out.commands);
        } else {
            const ShapeObject& s = *std::get<const ShapeObject*>(*p.object);
            const FrameLine& fl = s.frame.lines[0];
            ShapeCommand cmd;
            cmd.kind = s.kind;
            cmd.rect = rect;
            // The corner radius is 4 per curve step, with at least one step, and is capped at half
            // the shorter side; curve 3 on a 10x40 rect gives min(12, 5) = 5.
            cmd.radius = qMin(qMax(1, s.curve) * 4.0, qMin(rect.width(), rect.height()) / 2);
            // The shape's outline comes from the first frame line only, and it has no pen when
            // that line has no colour or no width.
            cmd.pen = fl.color.isValid() && fl.width > 0 ? penFor(fl) : QPen(Qt::NoPen);
            cmd.fill = s.fill;
            out.commands.push_back(cmd);
        }
    }
    return out;
}

}  // namespace velmora::report
