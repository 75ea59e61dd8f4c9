/*
 * Parses a record-filter expression into a tree of nodes and judges one row at a time against it,
 * following how the database server evaluates the same condition. The text is tokenized first.
 * Then a recursive-descent Parser builds nodes, with OR binding loosest, then AND, then NOT, then
 * a single comparison, IS [NOT] NULL, or [NOT] LIKE. bind must run before matches: it resolves
 * field names to indexes, marks date fields, and refuses literals that cannot be read as dates
 * where a date field expects one. matches evaluates in three-valued logic and keeps a row only
 * when the result is true.
 */
#include "RecordFilter.h"

#include "DbError.h"
#include "InputParser.h"
#include "TextFold.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <optional>
#include <vector>

namespace velmora::db {

namespace {

enum class Tok { Name, Number, Text, Op, LParen, RParen, End };

struct Token {
    Tok kind;
    std::string text;
};

std::string lower(std::string_view s)
{
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

[[noreturn]] void bad(std::string_view expression, const std::string& why)
{
    throw DbError(0, "Filtro no válido (" + why + "): " + std::string(expression));
}

bool digit(char c)
{
    return c >= '0' && c <= '9';
}

bool nameChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || static_cast<unsigned char>(c) >= 0x80;
}

// Always ends with an End token, so the parser can peek past the last real token without a bounds
// check. A '-' or '.' starts a number only when a digit or '.' follows it, so "x > -5" holds the
// number -5, while the '-' in "a-b" is refused as a stray character.
std::vector<Token> tokenize(std::string_view s)
{
    std::vector<Token> out;
    for (std::size_t i = 0; i < s.size();) {
        const char c = s[i];
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
        } else if (digit(c) || ((c == '.' || c == '-') && i + 1 < s.size() && (digit(s[i + 1]) || s[i + 1] == '.'))) {
            // A number ends where a letter starts, so "15and" is 15 followed by "and".
            std::size_t j = i + 1;
            // A number token is any run of digits and dots, so "1.2.3" becomes one token and is
            // refused later when it is read as a value.
            while (j < s.size() && (digit(s[j]) || s[j] == '.'))
                ++j;
            out.push_back({Tok::Number, std::string(s.substr(i, j - i))});
            i = j;
        } else if (nameChar(c)) {
            std::size_t j = i;
            while (j < s.size() && nameChar(s[j]))
                ++j;
            out.push_back({Tok::Name, std::string(s.substr(i, j - i))});
            i = j;
        } else if (c == '[') {
            // A bracketed name may hold spaces or operator characters; it ends at the first ']',
            // with no escape for a ']' inside.
            const std::size_t end = s.find(']', i + 1);
            if (end == std::string_view::npos)
                bad(s, "falta cerrar un corchete");
            out.push_back({Tok::Name, std::string(s.substr(i + 1, end - i - 1))});
            i = end + 1;
        } else if (c == '\'' || c == '"') {
            std::string text;
            std::size_t j = i + 1;
            for (;; ++j) {
                if (j >= s.size())
                    bad(s, "falta cerrar una comilla");
                // Either quote kind opens a text, and only the same kind closes it. A doubled
                // quote stands for one, so 'it''s' gives it's.
                if (s[j] == c) {
                    if (j + 1 < s.size() && s[j + 1] == c) {
                        text += s[j++];
                        continue;
                    }
                    break;
                }
                text += s[j];
            }
            out.push_back({Tok::Text, text});
            i = j + 1;
        } else if (c == '(') {
            out.push_back({Tok::LParen, "("});
            ++i;
        } else if (c == ')') {
            out.push_back({Tok::RParen, ")"});
            ++i;
        } else if (c == '<' || c == '>' || c == '=' || c == '!') {
            std::string op(1, c);
            // Only '=' can follow any of the four characters, and only '>' can follow '<'. A lone
            // '!' therefore fails the check below, while "<>" and "!=" are both accepted.
            if (i + 1 < s.size() && (s[i + 1] == '=' || (c == '<' && s[i + 1] == '>')))
                op += s[++i];
            if (op != "<" && op != ">" && op != "=" && op != "<=" && op != ">=" && op != "<>" && op != "!=")
                bad(s, "operador '" + op + "'");
            out.push_back({Tok::Op, op});
            ++i;
        } else {
            bad(s, std::string("carácter '") + c + "'");
        }
    }
    out.push_back({Tok::End, ""});
    return out;
}

// Text as the server reads it where a date is expected: year, month and day with any punctuation
// between them (2026-01-05, 2026/1/5, 26.01.05) or packed (20260105, 260105), optionally followed by
// a time of day. A day-first date ("05/01/2026") is no date to the server.
std::optional<DateTime> serverDateTime(std::string_view s)
{
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    std::vector<std::string_view> parts;
    std::size_t yearDigits = 0;
    // An all-digit text is split by its length. 6 and 14 digits are YYMMDD and YYYYMMDDhhmmss; 12
    // has to be corrected to two year digits because 12 % 4 is 0. For example, 260105 gives 26,
    // 01, 05.
    if (!s.empty() && std::all_of(s.begin(), s.end(), digit)) {
        if (s.size() != 6 && s.size() != 8 && s.size() != 12 && s.size() != 14)
            return std::nullopt;
        yearDigits = s.size() % 4 == 0 ? 4 : 2;  // 8 and 12 are YYYYMMDD and YYMMDDhhmmss
        if (s.size() == 12)
            yearDigits = 2;
        parts.push_back(s.substr(0, yearDigits));
        for (std::size_t i = yearDigits; i < s.size(); i += 2)
            parts.push_back(s.substr(i, 2));
    } else {
        // Otherwise the text is digit runs joined by single non-alphanumeric separators: the first
        // run up to 4 digits, later runs up to 2. A 'T' is allowed only after the day. Two
        // separators in a row leave an empty run and fail.
        std::size_t i = 0;
        while (i < s.size()) {
            std::size_t j = i;
            while (j < s.size() && digit(s[j]))
                ++j;
            if (j == i || j - i > (parts.empty() ? 4 : 2))
                return std::nullopt;
            parts.push_back(s.substr(i, j - i));
            if (j == s.size())
                break;
            const char sep = s[j];
            if (std::isalnum(static_cast<unsigned char>(sep)) && !(parts.size() == 3 && sep == 'T'))
                return std::nullopt;
            i = j + 1;
        }
        yearDigits = parts.empty() ? 0 : parts[0].size();
        if (yearDigits != 2 && yearDigits != 4)
            return std::nullopt;
    }
    if (parts.size() < 3 || parts.size() > 6)
        return std::nullopt;
    int v[6] = {};
    for (std::size_t k = 0; k < parts.size(); ++k)
        std::from_chars(parts[k].data(), parts[k].data() + parts[k].size(), v[k]);
    // Two-digit years below 70 fall in the 2000s and the rest in the 1900s, so 26 gives 2026 and
    // 85 gives 1985.
    if (yearDigits == 2)
        v[0] += v[0] < 70 ? 2000 : 1900;
    DateTime out{Date{v[0], v[1], v[2]}, Time{v[3], v[4], v[5]}};
    // Date's own isValid decides the calendar. Beyond that, a month or day of zero is refused
    // unless the whole date is zero, and hours, minutes and seconds are bounded.
    if (!out.date.isValid() || (!out.date.isZero() && (v[1] == 0 || v[2] == 0)) || v[3] > 23 || v[4] > 59 ||
        v[5] > 59)
        return std::nullopt;
    return out;
}

std::optional<DateTime> serverDateTime(const Value& v)
{
    // A Date value is taken at midnight and text is parsed. Any other value is no date.
    if (const auto* d = std::get_if<Date>(&v))
        return DateTime{*d, Time{}};
    if (const auto* t = std::get_if<std::string>(&v))
        return serverDateTime(std::string_view(*t));
    return std::nullopt;
}

// A number as the server reads it: text by its leading number, 0 when it has none ('12abc' = 12,
// 'abc' = 0), as it does when text meets a number.
double numberOf(const Value& v)
{
    if (const auto* i = std::get_if<long long>(&v))
        return static_cast<double>(*i);
    if (const auto* d = std::get_if<double>(&v))
        return *d;
    const std::string text = toSqlText(v);
    const char* b = text.c_str();
    // Takes the longest leading stretch of sign, digits, fraction and exponent. A '+' is skipped
    // because from_chars does not accept it. An 'e' with no digits after it is left out, so "
    // 3.5e2kg" gives 350 and "12e" gives 12. An empty stretch leaves out at 0.
    while (*b == ' ' || *b == '\t' || *b == '\n')
        ++b;
    if (*b == '+')
        ++b;
    const char* e = b;
    if (*e == '-')
        ++e;
    while (digit(*e))
        ++e;
    if (*e == '.')
        for (++e; digit(*e);)
            ++e;
    if ((*e == 'e' || *e == 'E') && (digit(e[1]) || ((e[1] == '-' || e[1] == '+') && digit(e[2])))) {
        e += 2;
        while (digit(*e))
            ++e;
    }
    double out = 0;
    std::from_chars(b, e, out);
    return out;
}

bool isNumber(const Value& v)
{
    return std::holds_alternative<long long>(v) || std::holds_alternative<double>(v);
}

bool isDateType(FieldType t)
{
    return t == FieldType::Date || t == FieldType::DateTime;
}

int compare(const Value& x, const Value& y, bool asDates)
{
    // Callers that pass asDates have already checked that both values read as dates, so the
    // dereferences hold.
    if (asDates) {
        const auto dx = serverDateTime(x), dy = serverDateTime(y);
        return *dx < *dy ? -1 : (*dx > *dy ? 1 : 0);
    }
    // If either side is a number, both are read as numbers, so the text '12abc' equals 12.
    // Otherwise the texts are folded and trailing blanks dropped, so 'abc' and 'abc  ' compare
    // equal.
    if (isNumber(x) || isNumber(y)) {
        const double nx = numberOf(x), ny = numberOf(y);
        return nx < ny ? -1 : (nx > ny ? 1 : 0);
    }
    const int c = withoutTrailingBlanks(foldText(toSqlText(x))).compare(withoutTrailingBlanks(foldText(toSqlText(y))));
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

std::size_t characterLength(std::string_view s, std::size_t at)
{
    const unsigned char c = static_cast<unsigned char>(s[at]);
    // The byte length comes from the UTF-8 lead byte, for example 0xC3 gives 2. A stray
    // continuation byte counts as 1, and the result is cut at the end of s.
    const std::size_t n = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    return std::min(n, s.size() - at);
}

// % (or *) any run of characters, _ one character; backtracks only to the last %, so long text and
// many wildcards stay fast.
bool likeMatch(std::string_view text, std::string_view pattern)
{
    std::size_t t = 0, p = 0;
    // starP is the pattern index just after the last wildcard, and starT is the text position that
    // wildcard has reached. On a mismatch the wildcard absorbs one more character and matching
    // resumes from starP.
    std::size_t starP = std::string_view::npos, starT = 0;
    while (t < text.size()) {
        if (p < pattern.size() && (pattern[p] == '%' || pattern[p] == '*')) {
            starP = ++p;
            starT = t;
        } else if (p < pattern.size() && pattern[p] == '_') {
            // '_' steps over a whole UTF-8 character, while literal pattern characters are matched
            // byte by byte.
            t += characterLength(text, t);
            ++p;
        } else if (p < pattern.size() && pattern[p] == text[t]) {
            ++t;
            ++p;
        } else if (starP != std::string_view::npos) {
            p = starP;
            starT += characterLength(text, starT);
            t = starT;
        } else {
            return false;
        }
    }
    // Wildcards left at the end of the pattern match the empty rest of the text.
    while (p < pattern.size() && (pattern[p] == '%' || pattern[p] == '*'))
        ++p;
    return p == pattern.size();
}

}  // namespace

// The server's three-valued logic: a comparison with NULL is unknown, NOT unknown is unknown, and
// only rows whose condition is true are kept.
enum class Truth { False, Unknown, True };

// And, Or and Not use left (and right for the first two). The other kinds use operands a and b,
// and op holds the comparison operator as written.
struct RecordFilter::Node {
    enum Kind { And, Or, Not, Compare, IsNull, IsNotNull, Like } kind;
    std::unique_ptr<Node> left, right;
    std::string op;
    // Operands of a comparison: a field (name, then index and type once bound) or a literal.
    struct Operand {
        bool isField = false;
        std::string name;
        int index = -1;
        bool dateField = false;
        Value literal;
    } a, b;

    Value valueOf(const Operand& o, const std::function<Value(int)>& fieldValue) const
    {
        return o.isField ? fieldValue(o.index) : o.literal;
    }

    static Truth of(bool v) { return v ? Truth::True : Truth::False; }

    // And stops at False and Or stops at True, so Unknown AND False is False and Unknown OR True
    // is True. A NULL field then hides a row only when the rest of the condition leaves the
    // outcome open.
    Truth eval(const std::function<Value(int)>& fv) const
    {
        switch (kind) {
        case And: {
            const Truth l = left->eval(fv);
            if (l == Truth::False)
                return l;
            const Truth r = right->eval(fv);
            return r == Truth::False ? r : (l == Truth::Unknown || r == Truth::Unknown ? Truth::Unknown : Truth::True);
        }
        case Or: {
            const Truth l = left->eval(fv);
            if (l == Truth::True)
                return l;
            const Truth r = right->eval(fv);
            return r == Truth::True ? r : (l == Truth::Unknown || r == Truth::Unknown ? Truth::Unknown : Truth::False);
        }
        case Not: {
            const Truth t = left->eval(fv);
            return t == Truth::Unknown ? t : of(t == Truth::False);
        }
        case IsNull: return of(isNull(valueOf(a, fv)));
        case IsNotNull: return of(!isNull(valueOf(a, fv)));
        case Like: {
            const Value x = valueOf(a, fv), y = valueOf(b, fv);
            if (isNull(x) || isNull(y))
                return Truth::Unknown;
            return of(likeMatch(foldText(toSqlText(x)), foldText(toSqlText(y))));
        }
        case Compare: {
            const Value x = valueOf(a, fv), y = valueOf(b, fv);
            if (isNull(x) || isNull(y))
                return Truth::Unknown;
            // Values are compared as dates when either operand is a bound date field or a Date
            // value. Both must then read as dates, or the result is Unknown.
            const bool asDates = a.dateField || b.dateField || std::holds_alternative<Date>(x) ||
                                 std::holds_alternative<Date>(y);
            // A value that is no date where one is expected: the server's comparison gives NULL.
            if (asDates && (!serverDateTime(x) || !serverDateTime(y)))
                return Truth::Unknown;
            const int cmp = compare(x, y, asDates);
            if (op == "=") return of(cmp == 0);
            if (op == "<>" || op == "!=") return of(cmp != 0);
            if (op == "<") return of(cmp < 0);
            if (op == ">") return of(cmp > 0);
            if (op == "<=") return of(cmp <= 0);
            // Only ">=" is left here, since the tokenizer admits no other operators than the seven
            // tested.
            return of(cmp >= 0);
        }
        }
        return Truth::False;
    }

    // Children are bound first. Each field operand then gets its index and whether its type is a
    // date or datetime; with no type function, no field counts as a date.
    void bind(const std::function<int(const std::string&)>& idx, const std::function<FieldType(int)>& type,
              std::string_view expression)
    {
        if (left)
            left->bind(idx, type, expression);
        if (right)
            right->bind(idx, type, expression);
        for (Operand* o : {&a, &b})
            if (o->isField) {
                o->index = idx(o->name);
                o->dateField = type && isDateType(type(o->index));
            }
        if (kind != Compare)
            return;
        // The server reads a literal against a date as a date; one it cannot read would silently
        // keep no rows there, so the filter is refused instead.
        for (auto [field, other] : {std::pair{&a, &b}, std::pair{&b, &a}})
            if (field->dateField && !other->isField && !isNull(other->literal) &&
                !serverDateTime(other->literal))
                bad(expression, "'" + toSqlText(other->literal) + "' no es una fecha; escríbala aaaa-mm-dd");
    }
};

namespace {

// Each precedence level has its own method, from orExpr down to comparison, and pos_ only moves
// forward through the tokens.
class Parser {
public:
    explicit Parser(std::string_view text) : text_(text), tokens_(tokenize(text)) {}

    std::unique_ptr<RecordFilter::Node> parse()
    {
        if (peek().kind == Tok::End)
            bad(text_, "está vacío");
        auto n = orExpr();
        // Tokens left after a whole expression, as in "a = 1 b", are refused rather than ignored.
        if (peek().kind != Tok::End)
            bad(text_, "sobra '" + peek().text + "'");
        return n;
    }

private:
    using Node = RecordFilter::Node;

    const Token& peek() const { return tokens_[pos_]; }
    bool keyword(const char* w) const { return peek().kind == Tok::Name && lower(peek().text) == w; }

    std::unique_ptr<Node> binary(Node::Kind k, std::unique_ptr<Node> l, std::unique_ptr<Node> r)
    {
        auto n = std::make_unique<Node>();
        n->kind = k;
        n->left = std::move(l);
        n->right = std::move(r);
        return n;
    }

    std::unique_ptr<Node> orExpr()
    {
        auto l = andExpr();
        // Repeated ORs and ANDs group from the left: a or b or c is (a or b) or c.
        while (keyword("or")) {
            ++pos_;
            l = binary(Node::Or, std::move(l), andExpr());
        }
        return l;
    }

    std::unique_ptr<Node> andExpr()
    {
        auto l = notExpr();
        while (keyword("and")) {
            ++pos_;
            l = binary(Node::And, std::move(l), notExpr());
        }
        return l;
    }

    std::unique_ptr<Node> notExpr()
    {
        // NOT calls itself, so "not not x" nests two Not nodes; a parenthesis starts a full
        // expression again.
        if (keyword("not")) {
            ++pos_;
            return binary(Node::Not, notExpr(), nullptr);
        }
        if (peek().kind == Tok::LParen) {
            ++pos_;
            auto n = orExpr();
            if (peek().kind != Tok::RParen)
                bad(text_, "falta ')'");
            ++pos_;
            return n;
        }
        return comparison();
    }

    Node::Operand operand()
    {
        Node::Operand o;
        const Token t = peek();
        ++pos_;
        switch (t.kind) {
        case Tok::Name:
            // The name null, in any letter case, is never taken as a field; it yields an operand
            // with no field and a default literal.
            if (lower(t.text) == "null")
                return o;
            o.isField = true;
            o.name = t.text;
            return o;
        case Tok::Number: {
            const char* b = t.text.data();
            const char* e = b + t.text.size();
            // Text without a '.' is tried as a long long first. One that overflows, such as twenty
            // nines, falls through and is read as a double.
            if (t.text.find('.') == std::string::npos) {
                long long v = 0;
                auto [p, ec] = std::from_chars(b, e, v);
                if (ec == std::errc() && p == e) {
                    o.literal = v;
                    return o;
                }
            }
            double d = 0;
            auto [p, ec] = std::from_chars(b, e, d);
            if (ec != std::errc() || p != e)
                bad(text_, "número '" + t.text + "'");
            o.literal = d;
            return o;
        }
        case Tok::Text:
            o.literal = t.text;
            return o;
        default:
            // Operators, parentheses and the end of input cannot be values, so reaching them here
            // is refused.
            bad(text_, t.kind == Tok::End ? std::string("termina antes de tiempo")
                                          : "falta un valor antes de '" + t.text + "'");
        }
    }

    std::unique_ptr<Node> comparison()
    {
        auto n = std::make_unique<Node>();
        n->a = operand();
        // IS must be followed by NULL, optionally with NOT in between. NOT before LIKE wraps the
        // Like node in a Not node, so a NULL operand still yields Unknown.
        if (keyword("is")) {
            ++pos_;
            n->kind = Node::IsNull;
            if (keyword("not")) {
                ++pos_;
                n->kind = Node::IsNotNull;
            }
            if (!keyword("null"))
                bad(text_, "se esperaba null");
            ++pos_;
            return n;
        }
        bool negated = false;
        if (keyword("not")) {
            ++pos_;
            negated = true;
            if (!keyword("like"))
                bad(text_, "se esperaba like");
        }
        if (keyword("like")) {
            ++pos_;
            n->kind = Node::Like;
            n->b = operand();
            return negated ? binary(Node::Not, std::move(n), nullptr) : std::move(n);
        }
        if (peek().kind != Tok::Op)
            bad(text_, "se esperaba una comparación");
        n->kind = Node::Compare;
        n->op = peek().text;
        ++pos_;
        n->b = operand();
        return n;
    }

    std::string_view text_;
    std::vector<Token> tokens_;
    std::size_t pos_ = 0;
};

}  // namespace

// Parsing happens in the constructor, so constructing a filter, as setFilter does, is enough to
// check an expression.
RecordFilter::RecordFilter(std::string_view expression) : expression_(expression), root_(Parser(expression).parse()) {}

RecordFilter::~RecordFilter() = default;

void RecordFilter::bind(const std::function<int(const std::string&)>& fieldIndex,
                        const std::function<FieldType(int)>& fieldType)
{
    root_->bind(fieldIndex, fieldType, expression_);
}

bool RecordFilter::matches(const std::function<Value(int)>& fieldValue) const
{
    // Only True keeps a row; both False and Unknown drop it.
    return root_->eval(fieldValue) == Truth::True;
}

std::string RecordFilter::quote(std::string_view text)
{
    // Wraps the text in single quotes and doubles each inner quote, the form that tokenize reads
    // back: it's becomes 'it''s'.
    std::string out = "'";
    for (char c : text) {
        if (c == '\'')
            out += '\'';
        out += c;
    }
    return out + "'";
}

}  // namespace velmora::db
