#pragma once

#include "Expression.h"
#include "TemplateModel.h"

#include <optional>
#include <vector>

namespace velmora::report {

// A text object's content split into literal text and [expressions], each expression with the
// format tag written after it ("[<x> #n%2.2f]"), if any.
struct MemoSegment {
    QString literal;
    Expression expression;  // empty for literal text
    std::optional<DisplayFormat> format;
};

std::vector<MemoSegment> splitMemoText(const TextObject& object);

// Removes the simple HTML tags (<b>, <font …>, …) of a text that allows them, decoding entities.
QString stripHtmlTags(const QString& text);

}  // namespace velmora::report
