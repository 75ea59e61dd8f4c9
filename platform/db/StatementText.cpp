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

bool wordChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$';
}

// Keywords of the statement's own level, outside quotes, comments and parentheses.
std::vector<Keyword> topLevelKeywords(std::string_view s)
{
    static const char* interesting[] = {"where", "group", "having", "order", "limit", "for", "union",
                                        "into", "procedure", "window", "lock"};
    std::vector<Keyword> out;
    int depth = 0;
    for (std::size_t i = 0; i < s.size();) {
        const char c = s[i];
        if (c == '\'' || c == '"' || c == '`') {
            for (++i; i < s.size(); ++i) {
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
            ++i;
        } else if (c == '#' || (c == '-' && i + 2 < s.size() && s[i + 1] == '-' && std::isspace(static_cast<unsigned char>(s[i + 2])))) {
            while (i < s.size() && s[i] != '\n')
                ++i;
        } else if (c == '/' && i + 1 < s.size() && s[i + 1] == '*') {
            const std::size_t end = s.find("*/", i + 2);
            i = end == std::string_view::npos ? s.size() : end + 2;
        } else if (c == '(') {
            ++depth;
            ++i;
        } else if (c == ')') {
            --depth;
            ++i;
        } else if (wordChar(c)) {
            std::size_t j = i;
            while (j < s.size() && wordChar(s[j]))
                ++j;
            if (depth == 0) {
                std::string w;
                for (std::size_t k = i; k < j; ++k)
                    w += static_cast<char>(std::tolower(static_cast<unsigned char>(s[k])));
                for (const char* k : interesting)
                    if (w == k)
                        out.push_back({i, w});
            }
            i = j;
        } else {
            ++i;
        }
    }
    return out;
}

}  // namespace

std::string addCondition(std::string_view statement, std::string_view condition)
{
    const std::vector<Keyword> keywords = topLevelKeywords(statement);
    std::optional<std::size_t> where;
    std::size_t tail = statement.size();
    for (const Keyword& k : keywords) {
        if (k.word == "where" && !where) {
            where = k.at;
        } else if (k.word != "where" && (!where || k.at > *where)) {
            tail = k.at;
            break;
        }
    }
    // Trailing blanks and semicolons stay after the condition.
    std::size_t end = tail;
    while (end > 0 && (std::isspace(static_cast<unsigned char>(statement[end - 1])) || statement[end - 1] == ';'))
        --end;
    if (tail < statement.size())
        end = tail;

    std::string out;
    if (where) {
        const std::size_t from = *where + 5;
        out.append(statement.substr(0, from));
        out += " (";
        out.append(statement.substr(from, end - from));
        out += ") and (";
        out.append(condition);
        out += ") ";
    } else {
        out.append(statement.substr(0, end));
        out += " where ";
        out.append(condition);
        out += ' ';
    }
    out.append(statement.substr(end));
    return out;
}

}  // namespace velmora::db
