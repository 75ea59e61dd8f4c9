#pragma once

// A report laid out once: pages of absolutely positioned drawing commands in 96-dpi pixels,
// drawn the same way to the preview, the printer and PDF.

#include "TemplateModel.h"

#include <QFont>
#include <QImage>
#include <QLineF>
#include <QPen>
#include <QSizeF>

#include <variant>
#include <vector>

namespace velmora::report {

struct FillCommand {
    QRectF rect;
    QColor color;
};

struct LineCommand {
    QLineF line;
    QPen pen;
};

struct ShapeCommand {
    ShapeKind kind = ShapeKind::Rectangle;
    QRectF rect;
    double radius = 0;
    QPen pen;
    QColor fill;  // invalid = none
};

struct TextLine {
    QString text;
    QPointF origin;  // start of the baseline, in the text's own frame
};

struct TextCommand {
    QRectF rect;  // the object: the clip when asked, and the rotation frame
    QFont font;
    QColor color;
    std::vector<TextLine> lines;
    int rotation = 0;  // 0, 90 or 270 degrees counter-clockwise
    bool clip = false;
    // Kept so lines can be realigned when a page-count macro is filled in after layout.
    HAlign align = HAlign::Left;
    double textLeft = 0;
    double textWidth = 0;
};

struct ImageCommand {
    QRectF rect;
    QRectF clip;
    QImage image;
};

using DrawCommand = std::variant<FillCommand, LineCommand, ShapeCommand, TextCommand, ImageCommand>;

struct LaidOutPage {
    QSizeF size;  // pixels at 96 dpi
    std::vector<DrawCommand> commands;
};

struct LaidOutDocument {
    QString title;
    std::vector<LaidOutPage> pages;

    // Every text line of a page in drawing order, for checks and searches.
    QStringList pageTexts(int page) const;
};

void translate(DrawCommand& command, QPointF by);

}  // namespace velmora::report
