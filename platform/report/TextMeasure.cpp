/*
 * Sums per-character advances. Latin-1 advances are cached in a table filled lazily, where -1
 * marks a code not yet measured. A surrogate pair is measured as one character, and every other
 * character asks the font metrics each time.
 */
#include "TextMeasure.h"

namespace velmora::report {

TextMeasure::TextMeasure(const QFont& font) : metrics_(font)
{
    advances_.fill(-1);
}

double TextMeasure::width(QStringView text) const
{
    double w = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < 256) {
            float& a = advances_[c];
            if (a < 0)
                a = float(metrics_.horizontalAdvance(QChar(c)));
            w += a;
        } else if (QChar::isHighSurrogate(c) && i + 1 < text.size()) {
            w += metrics_.horizontalAdvance(text.mid(i, 2).toString());
            ++i;
        } else {
            w += metrics_.horizontalAdvance(QChar(c));
        }
    }
    return w;
}

}  // namespace velmora::report
