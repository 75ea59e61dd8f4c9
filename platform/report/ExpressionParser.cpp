/*
 * Turns the text of a report expression into an ExprNode tree by recursive descent. There are
 * three levels of binary operator: comparisons bind weakest, then + - or xor, then * / and div
 * mod, all applied to factors such as literals, references, lists, calls and signs. A Parser moves
 * one cursor, pos_, through the string and skips blanks before each peek; an operator is consumed
 * only after a rule accepts it. Every rule reached below the top goes through guarded, which
 * limits nesting. Each syntax error throws ReportError, quoting the text and a 1-based position,
 * and Expression::parse demands that the whole text be consumed.
 */
#include "Expression.h"

#include "ReportError.h"

#include <QSet>

namespace velmora::report {
namespace {

using Node = std::unique_ptr<ExprNode>;

// Words that act as operators rather than names; identifier refuses them as operands (except not)
// and checks them so that text like not ds."f" is not read as a data set called "not ds".
const QSet<QString>& keywords()
{
    static const QSet<QString> k = {QStringLiteral("and"), QStringLiteral("or"), QStringLiteral("not"),
                                    QStringLiteral("xor"), QStringLiteral("div"), QStringLiteral("mod")};
    return k;
}

bool identStart(QChar c)
{
    return c.isLetter() || c == u'_';
}

bool identChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

// s_ is a reference to the text, so the string must outlive the Parser; Expression::parse hands it
// e.text_, which lasts through the parse.
class Parser {
public:
    explicit Parser(const QString& text) : s_(text) {}

    // After one full expression only blanks may remain; for "1 2" parsing stops after 1 and fails,
    // quoting up to 10 leftover characters: «2».
    Node parseAll()
    {
        Node n = expression();
        skipSpace();
        if (pos_ < s_.size())
            fail(QStringLiteral("sobra «%1»").arg(s_.mid(pos_, 10)));
        return n;
    }

private:
    // The position reported is pos_ + 1, the 1-based index of the character the cursor was on when
    // the error was found.
    [[noreturn]] void fail(const QString& why) const
    {
        throw ReportError(QStringLiteral("Expresión «%1»: %2 (posición %3).").arg(s_, why).arg(pos_ + 1));
    }

    void skipSpace()
    {
        while (pos_ < s_.size() && s_[pos_].isSpace())
            ++pos_;
    }

    // Skips blanks as a side effect, so a caller that gets true can consume the character with a
    // plain ++pos_.
    bool peekChar(QChar c)
    {
        skipSpace();
        return pos_ < s_.size() && s_[pos_] == c;
    }

    // The keyword operator at the cursor (and, or, …) without consuming it; empty if none.
    QString peekWord()
    {
        skipSpace();
        // The whole run of identifier characters is read and lowered, so AND and And both match
        // while andx comes back as andx and matches no operator; the caller advances pos_ by the
        // word's length.
        int j = pos_;
        while (j < s_.size() && identChar(s_[j]))
            ++j;
        return s_.mid(pos_, j - pos_).toLower();
    }

    QString peekSymbol()
    {
        skipSpace();
        if (pos_ >= s_.size())
            return {};
        // Two-character operators are tried first so <= is not split into < and =; here, after an
        // operand, < is a comparison, while factor reads a < in operand position as a <reference>.
        const QString two = s_.mid(pos_, 2);
        if (two == u"<>" || two == u"<=" || two == u">=")
            return two;
        const QChar c = s_[pos_];
        if (QStringLiteral("=<>+-*/").contains(c))
            return QString(c);
        return {};
    }

    // The operator text goes in name, with the left operand as args[0] and the right as args[1].
    Node binary(const QString& op, Node l, Node r)
    {
        auto n = std::make_unique<ExprNode>();
        n->kind = ExprNode::Kind::Binary;
        n->name = op;
        n->args.push_back(std::move(l));
        n->args.push_back(std::move(r));
        return n;
    }

    // Counts open rule calls and throws past 200. Each parenthesis adds four levels (expression,
    // simple, term, factor) on top of the three at the start, so 49 nested parentheses parse and
    // the 50th fails. depth_ goes back down only on a normal return, because a throw ends the
    // whole parse.
    Node guarded(Node (Parser::*rule)())
    {
        if (++depth_ > 200)
            fail(QStringLiteral("anidamiento excesivo"));
        Node n = (this->*rule)();
        --depth_;
        return n;
    }

    // The loop makes comparisons left-associative: a = b = c parses as (a = b) = c.
    Node expression()
    {
        Node l = guarded(&Parser::simple);
        for (;;) {
            const QString op = peekSymbol();
            if (op != u"=" && op != u"<>" && op != u"<" && op != u">" && op != u"<=" && op != u">=")
                return l;
            // Consumes one or two characters, depending on the operator peeked.
            pos_ += op.size();
            l = binary(op, std::move(l), guarded(&Parser::simple));
        }
    }

    // or and xor share this level with + and -, so they bind tighter than comparisons: a = 1 or b
    // parses as a = (1 or b).
    Node simple()
    {
        Node l = guarded(&Parser::term);
        for (;;) {
            // Symbols are checked first; for anything other than + or -, the word at the cursor is
            // tried. A symbol such as * yields an empty word and ends the level.
            QString op = peekSymbol();
            if (op == u"+" || op == u"-") {
                ++pos_;
            } else {
                op = peekWord();
                if (op != u"or" && op != u"xor")
                    return l;
                pos_ += op.size();
            }
            l = binary(op, std::move(l), guarded(&Parser::term));
        }
    }

    // and, div and mod bind like * and /, above or: a or b and c parses as a or (b and c).
    Node term()
    {
        Node l = guarded(&Parser::factor);
        for (;;) {
            QString op = peekSymbol();
            if (op == u"*" || op == u"/") {
                ++pos_;
            } else {
                op = peekWord();
                if (op != u"and" && op != u"div" && op != u"mod")
                    return l;
                pos_ += op.size();
            }
            l = binary(op, std::move(l), guarded(&Parser::factor));
        }
    }

    // The operand is a single factor, so a sign or not binds tighter than any binary operator: -2
    // * 3 is (-2) * 3 and not a = b is (not a) = b.
    Node unary(const QString& op)
    {
        auto n = std::make_unique<ExprNode>();
        n->kind = ExprNode::Kind::Unary;
        n->name = op;
        n->args.push_back(guarded(&Parser::factor));
        return n;
    }

    static Node literal(QVariant v)
    {
        auto n = std::make_unique<ExprNode>();
        n->kind = ExprNode::Kind::Literal;
        n->value = std::move(v);
        return n;
    }

    // Only the data set name is trimmed; the field name keeps any blanks it had inside the quotes.
    static Node fieldRef(const QString& dataSet, const QString& field)
    {
        auto n = std::make_unique<ExprNode>();
        n->kind = ExprNode::Kind::Field;
        n->name = dataSet.trimmed();
        n->field = field;
        return n;
    }

    static Node variable(const QString& name)
    {
        auto n = std::make_unique<ExprNode>();
        n->kind = ExprNode::Kind::Variable;
        n->name = name.trimmed();
        return n;
    }

    // Dispatches on the first non-blank character; reaching the end of the text here means an
    // operator had no right operand, as in 1 +.
    Node factor()
    {
        skipSpace();
        if (pos_ >= s_.size())
            fail(QStringLiteral("falta un operando"));
        const QChar c = s_[pos_];
        if (c == u'(') {
            ++pos_;
            Node n = guarded(&Parser::expression);
            if (!peekChar(u')'))
                fail(QStringLiteral("falta «)»"));
            ++pos_;
            return n;
        }
        if (c == u'-' || c == u'+') {
            ++pos_;
            return unary(QString(c));
        }
        // A string may begin with a quote or with #; stringLiteral then joins the adjacent pieces.
        if (c == u'\'' || c == u'#')
            return stringLiteral();
        // A leading dot starts a number only when a digit follows it, so .5 is a number and a lone
        // dot is an unexpected character.
        if (c.isDigit() || (c == u'.' && pos_ + 1 < s_.size() && s_[pos_ + 1].isDigit()))
            return number();
        if (c == u'$')
            return hexNumber();
        if (c == u'<')
            return reference();
        if (c == u'[')
            return list();
        if (identStart(c))
            return identifier();
        fail(QStringLiteral("carácter inesperado «%1»").arg(c));
    }

    // Joins quoted pieces and #code characters that follow each other with no blanks between them;
    // a blank ends the literal, so 'a' 'b' leaves 'b' as leftover text and fails.
    Node stringLiteral()
    {
        QString out;
        for (;;) {
            if (pos_ < s_.size() && s_[pos_] == u'\'') {
                ++pos_;
                for (;;) {
                    if (pos_ >= s_.size())
                        fail(QStringLiteral("texto sin cerrar"));
                    if (s_[pos_] == u'\'') {
                        // A doubled quote inside a quoted piece stands for one quote: 'ab''c'
                        // gives ab'c.
                        if (pos_ + 1 < s_.size() && s_[pos_ + 1] == u'\'') {
                            out += u'\'';
                            pos_ += 2;
                            continue;
                        }
                        ++pos_;
                        break;
                    }
                    out += s_[pos_++];
                }
            } else if (pos_ < s_.size() && s_[pos_] == u'#') {
                ++pos_;
                int code = 0;
                int digits = 0;
                // Reads at most six decimal digits, so any further digits stay in the text as
                // following input. A code above 0xFFFF fails because it cannot fit in one QChar;
                // #65536, for example, is rejected.
                while (pos_ < s_.size() && s_[pos_].isDigit() && digits < 6) {
                    code = code * 10 + s_[pos_++].digitValue();
                    ++digits;
                }
                if (digits == 0 || code > 0xFFFF)
                    fail(QStringLiteral("código de carácter no válido"));
                out += QChar(code);
            } else {
                // Any character other than ' or # ends the literal.
                break;
            }
        }
        return literal(out);
    }

    // The fraction is read only when a digit follows the dot, so 1. leaves the dot in the text.
    // The exponent is read only when digits follow e and an optional sign, so in 2e the e is left
    // for the next rule.
    Node number()
    {
        const int start = pos_;
        while (pos_ < s_.size() && s_[pos_].isDigit())
            ++pos_;
        bool isFloat = false;
        if (pos_ < s_.size() && s_[pos_] == u'.' && pos_ + 1 < s_.size() && s_[pos_ + 1].isDigit()) {
            isFloat = true;
            ++pos_;
            while (pos_ < s_.size() && s_[pos_].isDigit())
                ++pos_;
        }
        if (pos_ < s_.size() && (s_[pos_] == u'e' || s_[pos_] == u'E')) {
            int j = pos_ + 1;
            if (j < s_.size() && (s_[j] == u'+' || s_[j] == u'-'))
                ++j;
            if (j < s_.size() && s_[j].isDigit()) {
                isFloat = true;
                pos_ = j;
                while (pos_ < s_.size() && s_[pos_].isDigit())
                    ++pos_;
            }
        }
        const QString text = s_.mid(start, pos_ - start);
        bool ok = false;
        // Text with no dot or exponent that still overflows qlonglong, such as a 20-digit number,
        // falls back to a double.
        if (!isFloat) {
            const qlonglong v = text.toLongLong(&ok);
            if (ok)
                return literal(v);
        }
        const double d = text.toDouble(&ok);
        // Finite values only: 1e999 converts to infinity and is rejected.
        if (!ok || !qIsFinite(d))
            fail(QStringLiteral("número no válido «%1»").arg(text));
        return literal(d);
    }

    Node hexNumber()
    {
        // Skips the $ and reads hex digits; a bare $, or a value past the signed 64-bit range such
        // as $FFFFFFFFFFFFFFFF, fails toLongLong and throws.
        const int start = ++pos_;
        while (pos_ < s_.size() && isxdigit(s_[pos_].toLatin1()))
            ++pos_;
        bool ok = false;
        const qlonglong v = s_.mid(start, pos_ - start).toLongLong(&ok, 16);
        if (!ok)
            fail(QStringLiteral("número hexadecimal no válido"));
        return literal(v);
    }

    // <ds."field"> or <Variable>; names may hold blanks.
    Node reference()
    {
        const int start = ++pos_;
        bool inQuote = false;
        // A double quote switches a quoted state in which > does not end the reference, so
        // <ds."a>b"> keeps a>b as the field name.
        while (pos_ < s_.size() && (inQuote || s_[pos_] != u'>')) {
            if (s_[pos_] == u'"')
                inQuote = !inQuote;
            ++pos_;
        }
        if (pos_ >= s_.size())
            fail(QStringLiteral("falta «>»"));
        const QString inner = s_.mid(start, pos_ - start);
        ++pos_;
        // The split is at the first ." and needs a non-empty data set and a closing quote. For
        // <Clientes."Nombre">, dot is 8 and the field is mid(10, 17 - 8 - 3 = 6), which is Nombre.
        // Anything else becomes a variable named by the trimmed inner text.
        const int dot = inner.indexOf(QStringLiteral(".\""));
        if (dot > 0 && inner.endsWith(u'"') && inner.size() > dot + 2)
            return fieldRef(inner.left(dot), inner.mid(dot + 2, inner.size() - dot - 3));
        if (inner.trimmed().isEmpty())
            fail(QStringLiteral("referencia vacía"));
        return variable(inner);
    }

    // [] gives an empty list. Items are full expressions separated by commas, so [1,] fails with a
    // missing operand.
    Node list()
    {
        ++pos_;
        auto n = std::make_unique<ExprNode>();
        n->kind = ExprNode::Kind::List;
        if (peekChar(u']')) {
            ++pos_;
            return n;
        }
        for (;;) {
            n->args.push_back(guarded(&Parser::expression));
            if (peekChar(u',')) {
                ++pos_;
                continue;
            }
            if (!peekChar(u']'))
                fail(QStringLiteral("falta «]»"));
            ++pos_;
            return n;
        }
    }

    Node identifier()
    {
        // ds."field" written without angle brackets; the data set name may hold blanks.
        int j = pos_;
        // Scans letters, digits, underscores and spaces, then drops trailing spaces, to find a
        // name that may hold several words and is followed directly by .", such as Mis
        // Clientes."Nombre".
        while (j < s_.size() && (identChar(s_[j]) || s_[j] == u' '))
            ++j;
        int end = j;
        while (end > pos_ && s_[end - 1] == u' ')
            --end;
        if (end < s_.size() && s_.mid(end, 2) == u".\"") {
            const QString name = s_.mid(pos_, end - pos_);
            const QString firstWord = name.section(u' ', 0, 0).toLower();
            // A name of one word is always taken as a data set. A name of several words is taken
            // only when its first word is not an operator keyword.
            if (!name.contains(u' ') || !keywords().contains(firstWord)) {
                const int close = s_.indexOf(u'"', end + 2);
                // There is no closing quote after ." anywhere in the rest of the text.
                if (close < 0)
                    fail(QStringLiteral("nombre de campo sin cerrar"));
                const QString field = s_.mid(end + 2, close - end - 2);
                pos_ = close + 1;
                return fieldRef(name, field);
            }
        }
        const int start = pos_;
        // A plain word may contain dots and end in # marks, and these are read as part of one
        // name.
        while (pos_ < s_.size() && (identChar(s_[pos_]) || s_[pos_] == u'.'))
            ++pos_;
        while (pos_ < s_.size() && s_[pos_] == u'#')
            ++pos_;
        const QString word = s_.mid(start, pos_ - start);
        const QString lower = word.toLower();
        // not becomes a unary operator on the next factor; every other keyword in operand position
        // fails, as in 1 + and.
        if (lower == u"not")
            return unary(lower);
        if (keywords().contains(lower))
            fail(QStringLiteral("«%1» fuera de lugar").arg(word));
        // true, false, null and nil are matched without regard to case; null and nil give an
        // invalid QVariant.
        if (lower == u"true" || lower == u"false")
            return literal(lower == u"true");
        if (lower == u"null" || lower == u"nil")
            return literal(QVariant());
        // A word followed, after any blanks, by ( is a call. Its name is upper-cased to match
        // isAggregate and the upper-case keys of the function table, so sum(x) and SUM(x) are the
        // same call.
        if (peekChar(u'(')) {
            ++pos_;
            auto n = std::make_unique<ExprNode>();
            n->kind = ExprNode::Kind::Call;
            n->name = word.toUpper();
            if (peekChar(u')')) {
                ++pos_;
                return n;
            }
            for (;;) {
                n->args.push_back(guarded(&Parser::expression));
                if (peekChar(u',')) {
                    ++pos_;
                    continue;
                }
                if (!peekChar(u')'))
                    fail(QStringLiteral("falta «)»"));
                ++pos_;
                return n;
            }
        }
        // Any other word is a variable and keeps its case as written.
        return variable(word);
    }

    const QString& s_;
    int pos_ = 0;
    int depth_ = 0;
};

}  // namespace

// Works only on names the parser has already upper-cased, so sum(x) in a template counts as an
// aggregate.
bool ExprNode::isAggregate() const
{
    return kind == Kind::Call
        && (name == u"SUM" || name == u"COUNT" || name == u"MIN" || name == u"MAX" || name == u"AVG");
}

// Blank text gives an Expression that keeps the text but has no root_, and it never throws; other
// text goes through parseAll, which throws ReportError on bad syntax.
Expression Expression::parse(const QString& text)
{
    Expression e;
    e.text_ = text;
    if (text.trimmed().isEmpty())
        return e;
    Parser p(e.text_);
    e.root_ = p.parseAll();
    return e;
}

}  // namespace velmora::report
