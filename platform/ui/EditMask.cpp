/*
 * Translates the screens' mask into a Qt input mask, one character at a time: mask letters become
 * Qt's, Qt special characters are escaped as literals, and the blank character is appended after
 * ';'.
 */
#include "EditMask.h"

#include <QStringList>

namespace velmora::ui {

QString qtInputMask(const QString& mask)
{
    if (mask.isEmpty())
        return {};
    const QStringList parts = mask.split(';');
    const QString body = parts.value(0);
    // The blank is the first character of the third part, or '_' when that part is missing or
    // empty.
    const QString blank = parts.size() >= 3 && !parts[2].isEmpty() ? parts[2].left(1) : QStringLiteral("_");
    static const QString qtSpecial = QStringLiteral("AaNnXx90Dd#HhBb><!{}[]\\");
    QString out;
    for (int i = 0; i < body.size(); ++i) {
        const QChar c = body[i];
        if (c == '\\' && i + 1 < body.size()) {
            out += '\\';
            out += body[++i];
            continue;
        }
        // "<>" (no case change) becomes Qt's '!' which turns case conversion off.
        if (c == '<' && i + 1 < body.size() && body[i + 1] == '>') {
            out += '!';
            ++i;
            continue;
        }
        switch (c.unicode()) {
        case '!':  // keeps leading blanks: Qt trims nothing anyway
            break;
        // Required and optional digits swap letters: "!99/99/00;1;_" becomes "00/00/99;_".
        case '0': out += '9'; break;
        case '9': out += '0'; break;
        case 'L': out += 'A'; break;
        case 'l': out += 'a'; break;
        case 'A': out += 'N'; break;
        case 'a': out += 'n'; break;
        case 'C': out += 'X'; break;
        case 'c': out += 'x'; break;
        case '#': out += '#'; break;
        case '>': out += '>'; break;
        case '<': out += '<'; break;
        default:
            // Any other Qt mask character is escaped so Qt keeps it as a literal.
            if (qtSpecial.contains(c))
                out += '\\';
            out += c;
        }
    }
    return out + ';' + blank;
}

}  // namespace velmora::ui
