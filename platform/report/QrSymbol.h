#pragma once

#include "LaidOutDocument.h"

#include <QString>

#include <vector>

namespace velmora::report {

// A QR code (ISO/IEC 18004) of `text` as fills: white over `rect`, the dark modules in black,
// four modules of quiet zone inside the rect, so every output draws it sharp. `level` is the error
// correction: 'L', 'M', 'Q' or 'H'. Throws ReportError when the text does not fit in a QR code.
std::vector<FillCommand> qrSymbol(const QString& text, const QRectF& rect, char level);

}  // namespace velmora::report
