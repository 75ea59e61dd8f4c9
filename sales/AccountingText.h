#pragma once

// The fixed-width fields of the accounting files. The package reads Windows-1252, one byte per
// character, so text is first brought to characters that code page has; widths then count bytes.

#include <QByteArray>
#include <QString>

#include <string>

namespace velmora::sales {

// Every character Windows-1252 has stays; a letter with a mark it lacks loses the mark ("ő" → "o");
// anything else becomes "?".
QString toWindows1252Characters(const QString& text);
// The bytes of text made of such characters.
QByteArray windows1252(const QString& text);

// Fixed-width fields, cut to the width when longer (the first characters kept).
QString leftBlanks(const QString& text, int width);
QString rightBlanks(const QString& text, int width);
QString rightZeros(const QString& text, int width);
// Two decimals with a point, a minus when negative, right-aligned in blanks.
QString amountField(double value, int width);

}  // namespace velmora::sales
