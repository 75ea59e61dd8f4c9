/*
 * Rewrites SELECT text by splicing at positions found in one lexical pass, not a full parse.
 * scan() skips quotes, comments and whatever sits inside parentheses, recording where a few clause
 * keywords and index hints of the statement's own level stand and where its code ends.
 * addCondition, locksRows and withLeadingOrder cut and insert at those positions.
 */
#include "StatementText.h"

#include <cctype>
#include <optional>
#include <vector>

namespace velmora::db {

namespace {

struct Keyword {
    std::size_t at;
    std::string word;  // lower case; "group", "order" stand for "group by", "order by"
};

// "force index for order by (k)": a table's index hint, from its first word to its ')'.
struct IndexHint {
    std::size_t at;
    std::size_t end;
    bool forOrder;  // "for order by": chosen for the statement's own ORDER BY
};

struct Scan {
    std::vector<Keyword> keywords;  // of the statement's own level, outside quotes, comments and hints
    std::vector<IndexHint> hints;   // of the statement's own level
    std::size_t codeEnd = 0;        // just after the last character that is not blank, comment or ';'
};

bool wordChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$';
}

bool lineComment(std::string_view s, std::size_t i)
{
    // '#' always opens a comment; '--' only before a blank or the end, so "5--3" stays arithmetic.
    if (s[i] == '#')
        return true;
    return s[i] == '-' && i + 1 < s.size() && s[i + 1] == '-' &&
           (i + 2 == s.size() || std::isspace(static_cast<unsigned char>(s[i + 2])));
}

Scan scan(std::string_view s)
{
    static const char* interesting[] = {"from", "where", "group", "having", "order", "limit", "for",
                                        "union", "into", "procedure", "window", "lock"};
    Scan out;
    // Count of open parentheses; words count only at zero, which is how sub-queries and function
    // arguments are stepped over.
    int depth = 0;
    // The words of an index hint ("for", "order by") are not the statement's own.
    std::optional<IndexHint> hint;
    std::string previous;
    std::size_t previousAt = 0;
    for (std::size_t i = 0; i < s.size();) {
        const char c = s[i];
        if (c == '\'' || c == '"' || c == '`') {
            for (++i; i < s.size(); ++i) {
                // Backslash escapes the next character except inside backtick names; a doubled
                // closing quote stands for itself.
                if (s[i] == '\\' && c != '`') {
                    ++i;
                } else if (s[i] == c) {
                    if (i + 1 < s.size() && s[i + 1] == c) {
                        ++i;
                        continue;
                    }
                    break;
                }
            }
            i = std::min(i + 1, s.size());
            out.codeEnd = i;
        } else if (lineComment(s, i)) {
            // Comments, blanks and ';' never move codeEnd, so text inserted there lands before a
            // trailing comment or semicolon.
            while (i < s.size() && s[i] != '\n')
                ++i;
        } else if (c == '/' && i + 1 < s.size() && s[i + 1] == '*') {
            const std::size_t end = s.find("*/", i + 2);
            i = end == std::string_view::npos ? s.size() : end + 2;
        } else if (std::isspace(static_cast<unsigned char>(c)) || c == ';') {
            ++i;
        } else if (wordChar(c)) {
            std::size_t j = i;
            while (j < s.size() && wordChar(s[j]))
                ++j;
            if (depth == 0) {
                std::string w;
                for (std::size_t k = i; k < j; ++k)
                    w += static_cast<char>(std::tolower(static_cast<unsigned char>(s[k])));
                // The hint starts at the use, force or ignore word that comes before index or key.
                if (!hint && (w == "index" || w == "key") &&
                    (previous == "use" || previous == "force" || previous == "ignore"))
                    hint = IndexHint{previousAt, 0, false};
                // Inside a hint nothing is recorded, so its for and order by are not taken as the
                // statement's.
                if (hint)
                    hint->forOrder = hint->forOrder || w == "order";
                else
                    for (const char* k : interesting)
                        if (w == k)
                            out.keywords.push_back({i, w});
                previous = std::move(w);
                previousAt = i;
            }
            i = j;
            out.codeEnd = i;
        } else {
            if (c == '(')
                ++depth;
            else if (c == ')')
                --depth;
            ++i;
            out.codeEnd = i;
            // The ')' that brings depth back to zero closes it: in "force index for order by (k)"
            // that is the only one.
            if (hint && c == ')' && depth == 0) {
                hint->end = i;
                out.hints.push_back(*hint);
                hint.reset();
            }
        }
    }
    return out;
}

bool isTail(const std::string& w)
{
    return w == "group" || w == "having" || w == "order" || w == "limit" || w == "for" || w == "lock" ||
           w == "procedure" || w == "window" || w == "into";
}

// "select * from (<union>) as linked where <condition> <order by … of the whole union>"
std::string wrapUnion(std::string_view statement, const Scan& sc, std::string_view condition)
{
    std::size_t lastUnion = 0;
    for (const Keyword& k : sc.keywords)
        if (k.word == "union")
            lastUnion = k.at;
    // The union's own ORDER BY or LIMIT, the first after the last union, stays outside the derived
    // table and orders the filtered rows.
    std::size_t tail = sc.codeEnd;
    for (const Keyword& k : sc.keywords)
        if (k.at > lastUnion && (k.word == "order" || k.word == "limit")) {
            tail = k.at;
            break;
        }
    // Example: "select a from t union select a from u order by a" with "a>0" becomes "select *
    // from (select a from t union select a from u ) as velmora_linked where a>0 order by a".
    std::string out = "select * from (";
    out.append(statement.substr(0, tail));
    out += ") as velmora_linked where ";
    out.append(condition);
    out += ' ';
    out.append(statement.substr(tail));
    return out;
}

}  // namespace

std::string addCondition(std::string_view statement, std::string_view condition)
{
    const Scan sc = scan(statement);
    std::optional<std::size_t> from, where;
    std::size_t tail = sc.codeEnd;
    // Only the first FROM counts, a WHERE only after it, and the first clause keyword after FROM
    // ends what the condition joins.
    for (const Keyword& k : sc.keywords) {
        if (k.word == "union")
            return wrapUnion(statement, sc, condition);
        if (k.word == "from" && !from) {
            from = k.at;
        } else if (k.word == "where" && !where && from) {
            where = k.at;
        } else if (from && isTail(k.word) && tail == sc.codeEnd) {
            tail = k.at;
        }
    }

    std::string out;
    if (where) {
        // Just past "where". Example: "select a from t where x=1 or y=2 order by a" with "z=3"
        // gives "... where ( x=1 or y=2 ) and (z=3) order by a"; the parentheses stop the OR from
        // taking in the new term.
        const std::size_t after = *where + 5;
        out.append(statement.substr(0, after));
        out += " (";
        out.append(statement.substr(after, tail - after));
        out += ") and (";
        out.append(condition);
        out += ") ";
    } else {
        out.append(statement.substr(0, tail));
        if (tail == 0 || !std::isspace(static_cast<unsigned char>(statement[tail - 1])))
            out += ' ';
        out += "where ";
        out.append(condition);
        out += ' ';
    }
    out.append(statement.substr(tail));
    return out;
}

bool locksRows(std::string_view statement)
{
    const Scan sc = scan(statement);
    bool from = false;
    for (const Keyword& k : sc.keywords) {
        from = from || k.word == "from";
        // A for or lock after FROM is FOR UPDATE, FOR SHARE or LOCK IN SHARE MODE; a hint's for is
        // never among the keywords.
        if (from && (k.word == "for" || k.word == "lock"))
            return true;
    }
    return false;
}

std::string withLeadingOrder(std::string_view text, std::string_view term)
{
    // An index named for the statement's own order cannot serve another: forced, it would have the
    // server walk the index and sort after all, slower than reading the table.
    std::string unhinted(text);
    const std::vector<IndexHint> hints = scan(text).hints;
    // Hints are cut from the last backwards so earlier offsets stay valid; the text is then
    // scanned again for the shifted positions.
    for (auto h = hints.rbegin(); h != hints.rend(); ++h)
        if (h->forOrder)
            unhinted.erase(h->at, h->end - h->at);
    const std::string_view statement = unhinted;
    const Scan sc = scan(statement);
    std::optional<std::size_t> from, order;
    std::size_t tail = sc.codeEnd;
    for (const Keyword& k : sc.keywords) {
        // A union, or a LIMIT after FROM, gives empty text.
        if (k.word == "union" || (from && k.word == "limit"))
            return {};
        if (k.word == "from" && !from)
            from = k.at;
        else if (from && k.word == "order" && !order)
            order = k.at;
        else if (from && (k.word == "for" || k.word == "lock" || k.word == "into" || k.word == "procedure") &&
                 tail == sc.codeEnd)
            tail = k.at;
    }
    if (!from)
        return {};
    std::string out;
    if (order) {
        // "order" [blanks] "by": the terms start after it.
        std::size_t by = *order + 5;
        while (by < statement.size() && std::isspace(static_cast<unsigned char>(statement[by])))
            ++by;
        // Anything but "by" after "order" also gives empty text.
        if (by + 2 > statement.size() || std::tolower(static_cast<unsigned char>(statement[by])) != 'b' ||
            std::tolower(static_cast<unsigned char>(statement[by + 1])) != 'y')
            return {};
        out.append(statement.substr(0, *order));
        out += "order by ";
        out.append(term);
        out += ',';
        // Example: "select * from t order by b" with "3 desc" gives "select * from t order by 3
        // desc, b".
        out.append(statement.substr(by + 2));
        return out;
    }
    // Without its own ORDER BY the clause goes before FOR, LOCK, INTO or PROCEDURE, else at
    // codeEnd.
    out.append(statement.substr(0, tail));
    if (tail == 0 || !std::isspace(static_cast<unsigned char>(statement[tail - 1])))
        out += ' ';
    out += "order by ";
    out.append(term);
    out += ' ';
    out.append(statement.substr(tail));
    return out;
}

}  // namespace velmora::db
