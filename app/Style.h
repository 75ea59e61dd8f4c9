#pragma once

#include <QString>

class QApplication;

namespace velmora::app {

// The program's look: a graphite palette over Qt's Fusion style with rounded, gel-like buttons.
// When the base style is missing the user is told and the program keeps the default look.
bool applyGraphiteStyle(QApplication& app, const QString& baseStyle = QStringLiteral("Fusion"));

// The windows name the fonts they were drawn with; metric-compatible free fonts stand in for them
// so that text keeps its size and place.
void substituteFonts();

}  // namespace velmora::app
