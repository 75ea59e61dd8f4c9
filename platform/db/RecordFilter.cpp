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
            if (i + 1 < s.size() && (s[i + 1] == '=' || (c == '<' && s[i + 1] == '>')))
                op += s[++i];
            if (op == "!")
                bad(s, "operador '!'");
            out.push_back({Tok::Op, op});
            ++i;
        } else {
            bad(s, std::string("carácter '") + c + "'");
        }
    }
    out.push_back({Tok::End, ""});
    return out;
}

std::optional<double> numberOf(const Value& v)
{
    if (const auto* i = std::get_if<long long>(&v))
        return static_cast<double>(*i);
    if (const auto* d = std::get_if<double>(&v))
        return *d;
    if (const auto* s = std::get_if<std::string>(&v)) {
        double out = 0;
        const char* b = s->data();
        const char* e = b + s->size();
        while (b < e && *b == ' ')
            ++b;
        auto [p, ec] = std::from_chars(b, e, out);
        if (ec == std::errc() && p == e && b != e)
            return out;
    }
    return std::nullopt;
}

std::optional<Date> dateOf(const Value& v)
{
    if (const auto* d = std::get_if<Date>(&v))
        return *d;
    if (const auto* s = std::get_if<std::string>(&v))
        return InputParser().date(*s);
    return std::nullopt;
}

bool isNumber(const Value& v)
{
    return std::holds_alternative<long long>(v) || std::holds_alternative<double>(v);
}

int compare(const Value& x, const Value& y)
{
    if (isNumber(x) || isNumber(y)) {
        const auto nx = numberOf(x), ny = numberOf(y);
        if (nx && ny)
            return *nx < *ny ? -1 : (*nx > *ny ? 1 : 0);
    }
    if (std::holds_alternative<Date>(x) || std::holds_alternative<Date>(y)) {
        const auto dx = dateOf(x), dy = dateOf(y);
        if (dx && dy)
            return *dx < *dy ? -1 : (*dx > *dy ? 1 : 0);
    }
    const int c = foldText(toSqlText(x)).compare(foldText(toSqlText(y)));
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

std::size_t characterLength(std::string_view s, std::size_t at)
{
    const unsigned char c = static_cast<unsigned char>(s[at]);
    const std::size_t n = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    return std::min(n, s.size() - at);
}

// % (or *) any run of characters, _ one character; backtracks only to the last %, so long text and
// many wildcards stay fast.
bool likeMatch(std::string_view text, std::string_view pattern)
{
    std::size_t t = 0, p = 0;
    std::size_t starP = std::string_view::npos, starT = 0;
    while (t < text.size()) {
        if (p < pattern.size() && (pattern[p] == '%' || pattern[p] == '*')) {
            starP = ++p;
            starT = t;
        } else if (p < pattern.size() && pattern[p] == '_') {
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
    while (p < pattern.size() && (pattern[p] == '%' || pattern[p] == '*'))
        ++p;
    return p == pattern.size();
}

}  // namespace

struct RecordFilter::Node {
    enum Kind { And, Or, Not, Compare, IsNull, IsNotNull, Like } kind;
    std::unique_ptr<Node> left, right;
    std::string op;
    // Operands of a comparison: a field (name, then index once bound) or a literal.
    struct Operand {
        bool isField = false;
        std::string name;
        int index = -1;
        Value literal;
    } a, b;

    Value valueOf(const Operand& o, const std::function<Value(int)>& fieldValue) const
    {
        return o.isField ? fieldValue(o.index) : o.literal;
    }

    bool eval(const std::function<Value(int)>& fv) const
    {
        switch (kind) {
        case And: return left->eval(fv) && right->eval(fv);
        case Or: return left->eval(fv) || right->eval(fv);
        case Not: return !left->eval(fv);
        case IsNull: return isNull(valueOf(a, fv));
        case IsNotNull: return !isNull(valueOf(a, fv));
        case Like: {
            const Value x = valueOf(a, fv), y = valueOf(b, fv);
            return !isNull(x) && !isNull(y) && likeMatch(foldText(toSqlText(x)), foldText(toSqlText(y)));
        }
        case Compare: {
            const Value x = valueOf(a, fv), y = valueOf(b, fv);
            if (isNull(x) || isNull(y))
                return false;
            const int cmp = compare(x, y);
            if (op == "=") return cmp == 0;
            if (op == "<>" || op == "!=") return cmp != 0;
            if (op == "<") return cmp < 0;
            if (op == ">") return cmp > 0;
            if (op == "<=") return cmp <= 0;
            return cmp >= 0;
        }
        }
        return false;
    }

    void bind(const std::function<int(const std::string&)>& idx)
    {
        if (left)
            left->bind(idx);
        if (right)
            right->bind(idx);
        for (Operand* o : {&a, &b})
            if (o->isField)
                o->index = idx(o->name);
    }
};

namespace {

class Parser {
public:
    explicit Parser(std::string_view text) : text_(text), tokens_(tokenize(text)) {}

    std::unique_ptr<RecordFilter::Node> parse()
    {
        if (peek().kind == Tok::End)
            bad(text_, "está vacío");
        auto n = orExpr();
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
            if (lower(t.text) == "null")
                return o;
            o.isField = true;
            o.name = t.text;
            return o;
        case Tok::Number: {
            const char* b = t.text.data();
            const char* e = b + t.text.size();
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
            bad(text_, t.kind == Tok::End ? std::string("termina antes de tiempo")
                                          : "falta un valor antes de '" + t.text + "'");
        }
    }

    std::unique_ptr<Node> comparison()
    {
        auto n = std::make_unique<Node>();
        n->a = operand();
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

RecordFilter::RecordFilter(std::string_view expression) : root_(Parser(expression).parse()) {}

RecordFilter::~RecordFilter() = default;

void RecordFilter::bind(const std::function<int(const std::string&)>& fieldIndex)
{
    root_->bind(fieldIndex);
}

bool RecordFilter::matches(const std::function<Value(int)>& fieldValue) const
{
    return root_->eval(fieldValue);
}

std::string RecordFilter::quote(std::string_view text)
{
    std::string out = "'";
    for (char c : text) {
        if (c == '\'')
            out += '\'';
        out += c;
    }
    return out + "'";
}

}  // namespace velmora::db
