#pragma once

#include "TextMeasure.h"
#include <QString>

#include <vector>

namespace velmora::report {

struct BrokenLine {
    QString text;
    double width = 0;
};

// Breaks text into the lines a text object shows: at its line breaks, and when wrapping, at
// blanks before the width is exceeded; a word wider than the line is cut only with breakWords.
std::vector<BrokenLine> breakLines(const QString& text, const TextMeasure& measure, double width, bool wrap,
                                   bool breakWords = false);

}  // namespace velmora::report
