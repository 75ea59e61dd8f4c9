/*
 * Splits text into display lines with their measured widths. breakLines cuts at CR, LF or CRLF,
 * and wrapParagraph fills each paragraph greedily, word by word, against the width. With
 * breakWords it can also cut a word wider than the line character by character. Wrapped lines lose
 * their trailing blanks, and every width comes from TextMeasure.
 */
#include "TextLines.h"

#include <QStringList>

namespace velmora::report {
namespace {

void wrapParagraph(const QString& para, const TextMeasure& fm, double width, bool breakWords,
                   std::vector<BrokenLine>& out)
{
    const double whole = fm.width(para);
    if (whole <= width) {
        out.push_back({para, whole});
        return;
    }
    auto pushLine = [&](const QString& s) {
        QString t = s;
        while (t.endsWith(u' '))
            t.chop(1);
        out.push_back({t, fm.width(t)});
    };
    QString line;
    int i = 0;
    const int n = para.size();
    while (i < n) {
        // The next word with the blanks before it.
        int j = i;
        while (j < n && para[j] == u' ')
            ++j;
        while (j < n && para[j] != u' ')
            ++j;
        const QString piece = para.mid(i, j - i);
        i = j;
        const QString candidate = line + piece;
        // A first piece always goes in, even when too wide, so every wrapped line holds at least
        // one word; a word carried to a new line loses the blanks that preceded it.
        if (line.isEmpty() || fm.width(candidate) <= width) {
            line = candidate;
        } else {
            pushLine(line);
            line = piece;
            while (line.startsWith(u' '))
                line.remove(0, 1);
        }
        // A word wider than the whole line is cut where it stops fitting.
        while (breakWords && line.size() > 1 && fm.width(line) > width) {
            // k is the longest prefix that still fits, at least one character so the loop always
            // advances. With width 10 and characters 4 wide, 'abcde' gives 'ab', then 'cd', then
            // 'e' stays as the current line.
            int k = 1;
            while (k < line.size() && fm.width(line.left(k + 1)) <= width)
                ++k;
            pushLine(line.left(k));
            line = line.mid(k);
        }
    }
    if (!line.isEmpty())
        pushLine(line);
}

}  // namespace

std::vector<BrokenLine> breakLines(const QString& text, const TextMeasure& metrics, double width, bool wrap,
                                   bool breakWords)
{
    std::vector<BrokenLine> out;
    if (!text.contains(u'\n') && !text.contains(u'\r')) {
        if (wrap && width > 0)
            wrapParagraph(text, metrics, width, breakWords, out);
        else
            out.push_back({text, metrics.width(text)});
        return out;
    }
    QString normal = text;
    normal.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    normal.replace(u'\r', u'\n');
    for (const QString& p : normal.split(u'\n')) {
        if (wrap && width > 0)
            wrapParagraph(p, metrics, width, breakWords, out);
        else
            out.push_back({p, metrics.width(p)});
    }
    return out;
}

}  // namespace velmora::report
