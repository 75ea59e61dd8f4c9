/*
 * Splits a text object's content into literal runs and parsed expressions. splitMemoText scans for
 * the open delimiter and uses findClose to find the matching close delimiter. It takes any format
 * tag off with takeFormatTag and parses the rest of the expression. Literal runs pass through
 * stripHtmlTags when the object allows HTML, and adjacent literal runs merge into one segment.
 */
#include "MemoText.h"

#include "ReportError.h"

#include <QRegularExpression>

namespace velmora::report {
namespace {

// Index just past the expression that starts at `from`, or -1 when it is not closed.
int findClose(const QString& text, int from, const QString& open, const QString& close)
{
    // Returns the index where the matching close delimiter begins, and the caller adds the
    // delimiter's length. Nesting is counted only when the open delimiter is "[", and delimiters
    // inside single or double quotes are ignored.
    int depth = 1;
    QChar quote;
    for (int i = from; i < text.size(); ++i) {
        const QChar c = text[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == u'\'' || c == u'"') {
            quote = c;
            continue;
        }
        if (text.mid(i, close.size()) == close) {
            if (--depth == 0)
                return i;
            // Skips the rest of a multi-character close delimiter so its characters are not
            // scanned again.
            i += int(close.size()) - 1;
            continue;
        }
        if (open == u"[" && c == u'[')
            ++depth;
    }
    return -1;
}

// Splits "expr #n%2.2f" into the expression and its format tag.
std::optional<DisplayFormat> takeFormatTag(QString& expr)
{
    QChar quote;
    for (int i = 0; i + 2 < expr.size(); ++i) {
        const QChar c = expr[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == u'\'' || c == u'"') {
            quote = c;
            continue;
        }
        // A tag is whitespace, then '#', then n, d or b in either case, outside quotes, and
        // everything after the letter is the format. Example: in "Total #n%2.2f" the space at 5
        // matches, giving a numeric format "%2.2f" and leaving expr as "Total".
        if (c.isSpace() && expr[i + 1] == u'#') {
            const QChar kind = expr[i + 2].toLower();
            if (kind != u'n' && kind != u'd' && kind != u'b')
                continue;
            DisplayFormat f;
            f.kind = kind == u'n' ? FormatKind::Numeric : kind == u'd' ? FormatKind::DateTime : FormatKind::Boolean;
            f.format = expr.mid(i + 3);
            expr.truncate(i);
            return f;
        }
    }
    return std::nullopt;
}

}  // namespace

QString stripHtmlTags(const QString& text)
{
    static const QRegularExpression tags(QStringLiteral("</?(b|i|u|s|sub|sup|font|br)(\\s[^>]*)?/?>"),
                                         QRegularExpression::CaseInsensitiveOption);
    QString s = text;
    // Line breaks become newlines before the general pattern, which also matches br, removes them.
    s.replace(QRegularExpression(QStringLiteral("<br\\s*/?>"), QRegularExpression::CaseInsensitiveOption),
              QStringLiteral("\n"));
    s.remove(tags);
    s.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    s.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    s.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    s.replace(QStringLiteral("&nbsp;"), QStringLiteral(" "));
    // "&amp;" is decoded last so "&amp;lt;" yields the text "&lt;" and not "<".
    s.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return s;
}

std::vector<MemoSegment> splitMemoText(const TextObject& object)
{
    std::vector<MemoSegment> out;
    QString text = object.text;
    // An empty text bound to a data field becomes a field expression written with square brackets,
    // whatever delimiters the object uses.
    if (text.isEmpty() && !object.dataField.isEmpty() && !object.dataSet.isEmpty())
        text = QStringLiteral("[%1.\"%2\"]").arg(object.dataSet, object.dataField);
    auto addLiteral = [&](const QString& s) {
        if (s.isEmpty())
            return;
        const QString shown = object.htmlTags ? stripHtmlTags(s) : s;
        if (!out.empty() && out.back().expression.isEmpty())
            out.back().literal += shown;
        else
            out.push_back({shown, {}, std::nullopt});
    };
    if (!object.allowExpressions || object.openDelimiter.isEmpty() || object.closeDelimiter.isEmpty()) {
        addLiteral(text);
        return out;
    }
    const QString& open = object.openDelimiter;
    const QString& close = object.closeDelimiter;
    QString literal;
    int i = 0;
    while (i < text.size()) {
        if (text.mid(i, open.size()) != open) {
            literal += text[i++];
            continue;
        }
        const int start = i + int(open.size());
        const int end = findClose(text, start, open, close);
        // An open delimiter with no close keeps the rest of the text, delimiter included, as
        // literal text.
        if (end < 0) {
            literal += text.mid(i);
            break;
        }
        QString expr = text.mid(start, end - start);
        i = end + int(close.size());
        // Blank expressions such as "[ ]" stay in the literal text together with their delimiters.
        if (expr.trimmed().isEmpty()) {
            literal += open + expr + close;
            continue;
        }
        addLiteral(literal);
        literal.clear();
        MemoSegment seg;
        // The format tag is taken off first so the parser sees only the expression.
        seg.format = takeFormatTag(expr);
        try {
            seg.expression = Expression::parse(expr);
        } catch (const ReportError& e) {
            // Parse errors are rethrown with the object's name as a prefix, so the failing object
            // can be found.
            throw ReportError(QStringLiteral("Objeto %1: %2").arg(object.name, e.message()));
        }
        out.push_back(std::move(seg));
    }
    addLiteral(literal);
    return out;
}

}  // namespace velmora::report
