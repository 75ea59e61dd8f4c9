/*
 * Reads one template element's attribute strings into typed values, and refuses the template with
 * a ReportError whenever a present value does not parse or is out of range. Each typed getter
 * returns its fallback only when the attribute is absent; a present but bad value always throws.
 * The font, frame and fill readers build on these getters and start from the values already in the
 * spec they are given, so a caller can preload defaults and let the file override only what it
 * names.
 */
#include "Attributes.h"

#include "ReportError.h"

#include <cmath>

namespace velmora::report {
namespace {

// Far beyond any paper; a larger coordinate means a damaged or hostile file.
constexpr double kMaxLength = 1.0e6;

// Maps the low byte of a negative Delphi colour to a fixed RGB value; any index not listed here
// gives black.
QColor systemColor(int index)
{
    switch (index) {
    case 4: case 15: return QColor(0xF0, 0xF0, 0xF0);  // menu, button face
    case 5: return Qt::white;                            // window
    case 10: return QColor(0xB4, 0xB4, 0xB4);          // active border
    case 16: return QColor(0xA0, 0xA0, 0xA0);          // button shadow
    case 20: return Qt::white;                           // button highlight
    case 13: return QColor(0x00, 0x78, 0xD7);          // highlight
    case 14: return Qt::white;                           // highlight text
    default: return Qt::black;                           // window text, button text, …
    }
}

}  // namespace

QColor colorFromDelphi(qint64 value)
{
    if (value == 0x1FFFFFFF || value == 0x20000000)  // clNone, clDefault
        return {};
    // A value written negative keeps only its low byte as the system index; for example
    // -2147483643 has low byte 5 and gives white.
    if (value < 0)
        return systemColor(static_cast<int>(value & 0xFF));
    // Red is the lowest byte: 255 gives pure red and 16711680 gives pure blue.
    const auto v = static_cast<quint32>(value);
    return QColor(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF);
}

// Unknown or empty names fall back to Solid, and three dotted variants all become Dot.
LineStyle lineStyleFromName(const QString& name)
{
    if (name == u"fsDash") return LineStyle::Dash;
    if (name == u"fsDot" || name == u"fsAltDot" || name == u"fsSquare") return LineStyle::Dot;
    if (name == u"fsDashDot") return LineStyle::DashDot;
    if (name == u"fsDashDotDot") return LineStyle::DashDotDot;
    if (name == u"fsDouble") return LineStyle::Double;
    return LineStyle::Solid;
}

// A repeated attribute name overwrites the earlier value, because QHash::insert replaces.
Attributes::Attributes(QString element, const QXmlStreamAttributes& attributes)
    : element_(std::move(element))
{
    for (const auto& a : attributes)
        values_.insert(a.name().toString(), a.value().toString());
}

Attributes::Attributes(QString element, QHash<QString, QString> values)
    : element_(std::move(element)), values_(std::move(values))
{
}

void Attributes::refuse(const QString& name, const QString& why) const
{
    // The message places the fault by element and, when present, its Name; the quoted raw value is
    // cut to 40 characters so a very long attribute stays readable.
    QString where = element_;
    if (values_.contains(QStringLiteral("Name")))
        where += u' ' + values_.value(QStringLiteral("Name"));
    throw ReportError(QStringLiteral("%1, atributo %2=\"%3\": %4")
                          .arg(where, name, values_.value(name).left(40), why));
}

QString Attributes::text(const QString& name, const QString& fallback) const
{
    return values_.value(name, fallback);
}

double Attributes::number(const QString& name, double fallback) const
{
    auto it = values_.constFind(name);
    if (it == values_.cend())
        return fallback;
    // Commas become points, so both "12,5" and "12.5" read as 12.5, while "1,234.5" becomes
    // "1.234.5" and is refused.
    QString s = it->trimmed();
    s.replace(u',', u'.');
    bool ok = false;
    const double v = s.toDouble(&ok);
    // NaN and infinity are refused too, so callers only ever receive finite numbers.
    if (!ok || !std::isfinite(v))
        refuse(name, QStringLiteral("no es un número"));
    return v;
}

double Attributes::length(const QString& name, double fallback) const
{
    // The fallback passes the same range check as a read value; 2e6 is refused, while -999999 is
    // accepted.
    const double v = number(name, fallback);
    if (std::fabs(v) > kMaxLength)
        refuse(name, QStringLiteral("medida fuera de rango"));
    return v;
}

int Attributes::integer(const QString& name, int fallback) const
{
    auto it = values_.constFind(name);
    if (it == values_.cend())
        return fallback;
    bool ok = false;
    // The value is parsed as 64-bit first, so a number beyond the 32-bit range is refused instead
    // of wrapping.
    const qint64 v = it->trimmed().toLongLong(&ok);
    if (!ok || v < INT32_MIN || v > INT32_MAX)
        refuse(name, QStringLiteral("no es un entero válido"));
    return static_cast<int>(v);
}

bool Attributes::boolean(const QString& name, bool fallback) const
{
    auto it = values_.constFind(name);
    if (it == values_.cend())
        return fallback;
    // Matching ignores case, so "true" and "FALSE" are read, while "1", "yes" or an empty value is
    // refused.
    if (it->compare(u"True", Qt::CaseInsensitive) == 0)
        return true;
    if (it->compare(u"False", Qt::CaseInsensitive) == 0)
        return false;
    refuse(name, QStringLiteral("se esperaba True o False"));
}

QColor Attributes::color(const QString& name, const QColor& fallback) const
{
    auto it = values_.constFind(name);
    if (it == values_.cend())
        return fallback;
    bool ok = false;
    const qint64 v = it->trimmed().toLongLong(&ok);
    // The accepted range covers signed values for system colours and unsigned values up to
    // 0xFFFFFFFF for RGB forms.
    if (!ok || v < INT32_MIN || v > UINT32_MAX)
        refuse(name, QStringLiteral("no es un color"));
    return colorFromDelphi(v);
}

void Attributes::readFont(const QString& prefix, FontSpec& font) const
{
    font.name = text(prefix + QStringLiteral("Name"), font.name);
    font.height = integer(prefix + QStringLiteral("Height"), font.height);
    // The check runs after reading, so an out-of-range preset height refuses as well; the sign is
    // ignored, so ±2000 passes and 2001 is refused.
    if (std::abs(font.height) > 2000)
        refuse(prefix + QStringLiteral("Height"), QStringLiteral("tamaño de letra fuera de rango"));
    font.style = integer(prefix + QStringLiteral("Style"), font.style);
    const QColor c = color(prefix + QStringLiteral("Color"), font.color);
    // A missing colour or a "no colour" value prints black rather than using an invalid colour.
    font.color = c.isValid() ? c : QColor(Qt::black);
}

void Attributes::readFrame(const QString& prefix, FrameSpec& frame) const
{
    // Only the low four bits are kept, one per side flag, so 31 becomes 15.
    frame.sides = integer(prefix + QStringLiteral("Typ"), frame.sides) & 15;
    // The shared Color, Width and Style are read once, starting from the first stored line, and
    // then seed every side.
    FrameLine all = frame.lines[0];
    all.color = color(prefix + QStringLiteral("Color"), all.color);
    all.width = length(prefix + QStringLiteral("Width"), all.width);
    if (has(prefix + QStringLiteral("Style")))
        all.style = lineStyleFromName(text(prefix + QStringLiteral("Style")));
    static const std::pair<FrameSide, const char*> sides[] = {
        {FrameLeft, "LeftLine."}, {FrameTop, "TopLine."},
        {FrameRight, "RightLine."}, {FrameBottom, "BottomLine."}};
    for (const auto& [side, name] : sides) {
        const QString p = prefix + QLatin1String(name);
        FrameLine& l = frame.line(side);
        // Each side restarts from the shared settings, and its own prefix + "LeftLine.Width"-style
        // attributes then override them.
        l = all;
        l.color = color(p + QStringLiteral("Color"), l.color);
        l.width = length(p + QStringLiteral("Width"), l.width);
        if (has(p + QStringLiteral("Style")))
            l.style = lineStyleFromName(text(p + QStringLiteral("Style")));
    }
}

void Attributes::readFill(QColor& fill) const
{
    fill = color(QStringLiteral("Color"), fill);
    // Fill.BackColor is read second, so it wins when both attributes are present.
    fill = color(QStringLiteral("Fill.BackColor"), fill);
}

}  // namespace velmora::report
