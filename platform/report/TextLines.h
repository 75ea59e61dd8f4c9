#pragma once

#include <QFontMetricsF>
#include <QString>

#include <vector>

namespace velmora::report {

struct BrokenLine {
    QString text;
    double width = 0;
};

// Breaks text into the lines a text object shows: at its line breaks, and when wrapping, at
// blanks before the width is exceeded (inside a word only when the word alone is too wide).
std::vector<BrokenLine> breakLines(const QString& text, const QFontMetricsF& metrics, double width, bool wrap);

}  // namespace velmora::report
