/*
 * Encodes text with libqrencode and turns the symbol's dark modules into black fill rectangles
 * drawn over a white square.
 */
#include "QrSymbol.h"

#include "ReportError.h"

#include <qrencode.h>

#include <memory>

namespace velmora::report {

namespace {

constexpr int quietZone = 4;

QRecLevel levelOf(char level)
{
    // Letters other than L, Q and H, including M, give level M.
    switch (level) {
    case 'L': return QR_ECLEVEL_L;
    case 'Q': return QR_ECLEVEL_Q;
    case 'H': return QR_ECLEVEL_H;
    default: return QR_ECLEVEL_M;
    }
}

}  // namespace

std::vector<FillCommand> qrSymbol(const QString& text, const QRectF& rect, char level)
{
    const QByteArray bytes = text.toUtf8();
    const std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeString8bit(bytes.constData(), 0, levelOf(level)), &QRcode_free);
    // Version 0 lets the library choose the smallest symbol that fits; a null result from the
    // encoder throws.
    if (!code)
        throw ReportError(QStringLiteral("El texto del código QR no cabe en un código QR (%1 caracteres).")
                              .arg(bytes.size()));
    const int n = code->width;
    const double side = qMin(rect.width(), rect.height());
    // The square uses the shorter side of rect, placed at its top-left. E.g. 21 modules in a rect
    // 58 wide give 58/29 = 2 per module, with the symbol starting 8 in from the edges.
    const double module = side / (n + 2 * quietZone);
    const QPointF origin = rect.topLeft() + QPointF(quietZone * module, quietZone * module);

    std::vector<FillCommand> fills{{QRectF(rect.topLeft(), QSizeF(side, side)), Qt::white}};
    for (int y = 0; y < n; ++y) {
        const unsigned char* row = code->data + static_cast<std::size_t>(y) * n;
        // One fill per run of dark modules: no seams inside a run, fewer commands.
        for (int x = 0; x < n;) {
            // The low bit of each module byte marks it dark.
            if (!(row[x] & 1)) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < n && (row[x] & 1))
                ++x;
            // E.g. dark modules 3 to 5 make one rectangle that starts at 3·module and is 3·module
            // wide.
            fills.push_back({QRectF(origin.x() + start * module, origin.y() + y * module, (x - start) * module, module),
                             Qt::black});
        }
    }
    return fills;
}

}  // namespace velmora::report
