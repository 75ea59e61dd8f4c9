#pragma once

// The in-memory form of a .fr3 template: pages, bands and the objects on them, with every
// attribute the engine uses already parsed and defaulted. Geometry is in the file's units,
// pixels at 96 dpi; paper sizes and margins in millimetres.

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QString>

#include <array>
#include <optional>
#include <variant>
#include <vector>

namespace velmora::report {

constexpr double kPixelsPerMm = 96.0 / 25.4;

struct FontSpec {
    QString name = QStringLiteral("Arial");
    int height = -13;  // Windows height in 96-dpi pixels; negative is the character height
    int style = 0;     // 1 bold, 2 italic, 4 underline, 8 strike-out
    QColor color = Qt::black;
};

enum class LineStyle { Solid, Dash, Dot, DashDot, DashDotDot, Double };

struct FrameLine {
    QColor color = Qt::black;
    LineStyle style = LineStyle::Solid;
    double width = 1;
};

enum FrameSide { FrameLeft = 1, FrameRight = 2, FrameTop = 4, FrameBottom = 8 };

struct FrameSpec {
    int sides = 0;  // FrameSide bits
    // Left, top, right, bottom.
    std::array<FrameLine, 4> lines;

    static int index(FrameSide side)
    {
        switch (side) {
        case FrameLeft: return 0;
        case FrameTop: return 1;
        case FrameRight: return 2;
        case FrameBottom: return 3;
        }
        return 0;
    }
    FrameLine& line(FrameSide side) { return lines[index(side)]; }
    const FrameLine& line(FrameSide side) const { return lines[index(side)]; }
};

enum class HAlign { Left, Right, Center, Justify };
enum class VAlign { Top, Center, Bottom };
enum class StretchMode { DontStretch, ActualHeight, MaxHeight };
enum class ShiftMode { Always, WhenOverlapped, DontShift };
enum class FormatKind { Text, Numeric, DateTime, Boolean };

struct DisplayFormat {
    FormatKind kind = FormatKind::Text;
    QString format;
    std::optional<QChar> decimalSeparator;
    std::optional<QChar> thousandSeparator;
};

struct Highlight {
    QString condition;
    bool applyFont = true;
    bool applyFill = true;
    bool applyFrame = false;
    FontSpec font;
    QColor fill;  // invalid = leave the fill as it is
    FrameSpec frame;
};

struct ObjectBase {
    QString name;
    QRectF rect;
    bool visible = true;
    bool printable = true;
    ShiftMode shift = ShiftMode::Always;
    FrameSpec frame;
    QColor fill;  // invalid = transparent
};

struct TextObject : ObjectBase {
    QString text;
    QString dataSet;  // designer binding; used when text is empty
    QString dataField;
    FontSpec font;
    HAlign hAlign = HAlign::Left;
    VAlign vAlign = VAlign::Top;
    bool wordWrap = true;
    bool wordBreak = false;
    bool autoWidth = false;
    bool canShrink = false;
    double gapX = 2;
    double gapY = 1;
    double lineSpacing = 2;
    StretchMode stretch = StretchMode::DontStretch;
    int rotation = 0;
    bool hideZeros = false;
    bool allowExpressions = true;
    bool htmlTags = false;
    QString openDelimiter = QStringLiteral("[");
    QString closeDelimiter = QStringLiteral("]");
    DisplayFormat format;
    std::optional<Highlight> highlight;
};

struct LineObject : ObjectBase {
    bool diagonal = false;
};

enum class ShapeKind { Rectangle, RoundRectangle, Ellipse, Triangle, Diamond, Diagonal1, Diagonal2 };

struct ShapeObject : ObjectBase {
    ShapeKind kind = ShapeKind::Rectangle;
    int curve = 0;
};

struct PictureObject : ObjectBase {
    QImage image;  // embedded in the template
    QString dataSet;
    QString dataField;
    QString fileLink;
    bool center = false;
    bool stretched = true;
    bool keepAspectRatio = true;
    // A QR code of this memo text ([expressions] allowed) instead of an image; nothing for a picture.
    std::optional<QString> qrText;
    char qrLevel = 'M';  // error correction: L, M, Q, H
};

using ReportObject = std::variant<TextObject, LineObject, ShapeObject, PictureObject>;

enum class BandKind {
    ReportTitle, ReportSummary, PageHeader, PageFooter, ColumnHeader, ColumnFooter, Overlay,
    Data, Header, Footer, GroupHeader, GroupFooter, Child
};

struct Band {
    BandKind kind = BandKind::Data;
    int level = 1;  // data bands: 1 master, 2 detail, 3 sub-detail, …
    QString name;
    double top = 0;  // designer position: orders the bands, not where they print
    double height = 0;
    QString dataSet;  // name as written (DataSetName, else DataSet)
    int rowCount = 0;
    QString filter;
    QString condition;
    QString child;
    bool visible = true;
    bool stretched = false;
    bool startNewPage = false;
    bool keepTogether = false;
    bool reprintOnNewPage = false;
    bool printOnFirstPage = true;
    bool printOnLastPage = true;
    bool printIfDetailEmpty = false;
    bool printChildIfInvisible = false;
    FrameSpec frame;
    QColor fill;
    std::vector<ReportObject> objects;
};

struct ReportPage {
    QString name;
    double paperWidth = 210;  // mm, in the printed orientation
    double paperHeight = 297;
    double leftMargin = 10;
    double rightMargin = 10;
    double topMargin = 10;
    double bottomMargin = 10;
    bool titleBeforeHeader = true;
    QString dataSet;  // the page repeats once per record of it
    bool subreportOnly = false;  // printed only inside a sub-report object, which we skip
    std::vector<Band> bands;
    std::vector<ReportObject> objects;  // placed directly on the page, drawn on every sheet
};

struct DataSetRef {
    QString component;  // the host's component name, may be empty
    QString alias;      // the name expressions and bands use
};

struct VariableDef {
    QString name;
    QString expression;
};

struct ReportTemplate {
    QString version;
    QString name;
    QString author;
    QString description;
    std::vector<DataSetRef> dataSets;
    std::vector<VariableDef> variables;
    std::vector<ReportPage> pages;
    QStringList skipped;   // objects the engine does not draw, for diagnostics
    QStringList warnings;  // what could not be read and prints empty, in the user's words
};

}  // namespace velmora::report
