/*
 * Evaluates parsed expression trees over QVariant values with loose typing. Text that parses as a
 * number takes part in arithmetic and comparison, nulls act as zero or empty, dates and times work
 * as day serials, and integers stay integral where possible. evaluate walks the tree, asking the
 * context for fields, variables, aggregates and named functions, and hands operators to the
 * comparison, arithmetic and logical helpers. Failures are raised as ReportError.
 */
#include "ExpressionEvaluator.h"

#include "ReportError.h"
#include "ValueFormat.h"

#include <cmath>

namespace velmora::report {
namespace {

bool isIntegral(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Long: case QMetaType::Short: case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

bool isText(const QVariant& v)
{
    return v.typeId() == QMetaType::QString;
}

// Accepts a decimal comma: " 12,5 " counts as 12.5.
bool parsesAsNumber(const QVariant& v)
{
    if (!isText(v))
        return false;
    QString s = v.toString().trimmed();
    s.replace(u',', u'.');
    bool ok = false;
    s.toDouble(&ok);
    return ok;
}

[[noreturn]] void cannot(const QString& op, const QVariant& a, const QVariant& b)
{
    throw ReportError(QStringLiteral("no se puede aplicar «%1» a «%2» y «%3»")
                          .arg(op, a.toString().left(30), b.toString().left(30)));
}

QVariant numeric(double d)
{
    return QVariant(d);
}

// Delphi TDateTime: days since 30/12/1899 with the time as the fraction.
double serial(const QVariant& v)
{
    const QDateTime dt = toDateTime(v);
    const QDateTime epoch(QDate(1899, 12, 30), QTime(0, 0));
    return double(epoch.msecsTo(dt)) / 86400000.0;
}

QVariant fromSerial(double d, bool dateOnly)
{
    const QDateTime dt = toDateTime(QVariant(d));
    // Keeps a date type only when no time part results; a date plus 1.5 gives a date-time at noon.
    if (dateOnly && dt.time() == QTime(0, 0))
        return dt.date();
    return dt;
}

// Both null are equal, and any date or time compares as serials. Numbers compare numerically, also
// against text that parses as a number; anything else compares as strings, with null as empty. 10
// vs "9,5" gives 1, but "10" vs "9" compares as text and gives -1.
int compareValues(const QVariant& a, const QVariant& b)
{
    const bool an = isNullValue(a), bn = isNullValue(b);
    if (an && bn)
        return 0;
    if (isTemporal(a) || isTemporal(b)) {
        const double x = isTemporal(a) ? serial(a) : toNumber(a);
        const double y = isTemporal(b) ? serial(b) : toNumber(b);
        return x < y ? -1 : x > y ? 1 : 0;
    }
    // A null counts as a number unless the other side is text; null vs "abc" compares "" with
    // "abc".
    const bool aNum = isNumeric(a) || (an && !isText(b)), bNum = isNumeric(b) || (bn && !isText(a));
    if ((aNum && bNum) || (aNum && parsesAsNumber(b)) || (bNum && parsesAsNumber(a))) {
        const double x = toNumber(a), y = toNumber(b);
        return x < y ? -1 : x > y ? 1 : 0;
    }
    const QString x = an ? QString() : a.toString(), y = bn ? QString() : b.toString();
    const int c = x.compare(y);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

QVariant arithmetic(const QString& op, const QVariant& a, const QVariant& b, const FormatSettings& fs)
{
    // Two texts concatenate, so "1" + "2" gives "12". Non-numeric text joins with the other value
    // formatted as text. A date shifts by days. "5" + 3 falls through to numeric addition and
    // gives 8.0.
    if (op == u"+") {
        if (isText(a) && isText(b))
            return a.toString() + b.toString();
        if ((isText(a) && !parsesAsNumber(a) && !isNullValue(a)) || (isText(b) && !parsesAsNumber(b) && !isNullValue(b)))
            return plainText(a, fs) + plainText(b, fs);
        if (isTemporal(a) && !isTemporal(b))
            return fromSerial(serial(a) + toNumber(b), a.typeId() == QMetaType::QDate);
        if (isTemporal(b) && !isTemporal(a))
            return fromSerial(serial(b) + toNumber(a), b.typeId() == QMetaType::QDate);
        // A null beside numeric-looking text returns the text unchanged.
        if (isNullValue(a) && isText(b))
            return b;
        if (isNullValue(b) && isText(a))
            return a;
    }
    // Date minus date gives a day count as a double; date minus number shifts the date back.
    if (op == u"-" && isTemporal(a)) {
        if (isTemporal(b))
            return numeric(serial(a) - serial(b));
        return fromSerial(serial(a) - toNumber(b), a.typeId() == QMetaType::QDate);
    }
    // Decided before conversion: integers, Booleans or nulls on both sides keep +, - and * as
    // 64-bit integers, so 7 * 3 gives integer 21 while 7 * 3.0 gives 21.0.
    const bool ints = (isIntegral(a) || isNullValue(a)) && (isIntegral(b) || isNullValue(b));
    if ((!isNumeric(a) && !isNullValue(a) && !parsesAsNumber(a)) || (!isNumeric(b) && !isNullValue(b) && !parsesAsNumber(b)))
        cannot(op, a, b);
    const double x = toNumber(a), y = toNumber(b);
    // Division always yields a double: 7 / 2 gives 3.5.
    if (op == u"/") {
        if (y == 0)
            throw ReportError(QStringLiteral("división por cero"));
        return numeric(x / y);
    }
    if (op == u"div" || op == u"mod") {
        // Both sides are truncated toward zero first: 7.9 div 2 gives 3, and -7 mod 2 gives -1.
        const qlonglong p = qlonglong(std::trunc(x)), q = qlonglong(std::trunc(y));
        if (q == 0)
            throw ReportError(QStringLiteral("división por cero"));
        return op == u"div" ? QVariant(p / q) : QVariant(p % q);
    }
    if (ints) {
        const qlonglong p = a.toLongLong(), q = b.toLongLong();
        if (op == u"+") return p + q;
        if (op == u"-") return p - q;
        if (op == u"*") return p * q;
    }
    if (op == u"+") return numeric(x + y);
    if (op == u"-") return numeric(x - y);
    return numeric(x * y);
}

QVariant logical(const QString& op, const QVariant& a, const QVariant& b)
{
    // Bitwise only when both are non-Boolean integers, so 6 and 3 gives 2; otherwise both sides
    // become truth values, and xor is inequality.
    if (a.typeId() == QMetaType::Bool || b.typeId() == QMetaType::Bool || !(isIntegral(a) && isIntegral(b))) {
        const bool x = toBoolean(a), y = toBoolean(b);
        if (op == u"and") return x && y;
        if (op == u"or") return x || y;
        return x != y;
    }
    const qlonglong x = a.toLongLong(), y = b.toLongLong();
    if (op == u"and") return x & y;
    if (op == u"or") return x | y;
    return x ^ y;
}

}  // namespace

bool isNullValue(const QVariant& v)
{
    return !v.isValid() || v.isNull();
}

bool isNumeric(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Long: case QMetaType::Short:
        return true;
    default:
        return false;
    }
}

// Null gives 0, dates give their serial, Booleans give 1 or 0, blank text gives 0; text that fails
// to parse throws.
double toNumber(const QVariant& v)
{
    if (isNullValue(v))
        return 0;
    if (isTemporal(v))
        return serial(v);
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? 1 : 0;
    if (isText(v)) {
        QString s = v.toString().trimmed();
        if (s.isEmpty())
            return 0;
        s.replace(u',', u'.');
        bool ok = false;
        const double d = s.toDouble(&ok);
        if (!ok)
            throw ReportError(QStringLiteral("«%1» no es un número").arg(v.toString().left(30)));
        return d;
    }
    return v.toDouble();
}

// Text "true" or "false" in any case, or blank, is decided here; other text goes through toNumber,
// so "1" is true and "abc" throws.
bool toBoolean(const QVariant& v)
{
    if (isNullValue(v))
        return false;
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    if (isText(v)) {
        const QString s = v.toString().trimmed();
        if (s.compare(u"true", Qt::CaseInsensitive) == 0)
            return true;
        if (s.compare(u"false", Qt::CaseInsensitive) == 0 || s.isEmpty())
            return false;
    }
    return toNumber(v) != 0;
}

QVariant evaluate(const ExprNode& node, ExpressionContext& context)
{
    switch (node.kind) {
    case ExprNode::Kind::Literal:
        return node.value;
    case ExprNode::Kind::Field:
        return context.field(node);
    case ExprNode::Kind::Variable:
        return context.variable(node.name);
    case ExprNode::Kind::List: {
        QVariantList items;
        for (const auto& a : node.args)
            items.append(evaluate(*a, context));
        return items;
    }
    case ExprNode::Kind::Unary: {
        const QVariant v = evaluate(*node.args[0], context);
        // An integer gets a bitwise complement (not 0 gives -1); anything else gets a logical
        // negation.
        if (node.name == u"not")
            return isIntegral(v) && v.typeId() != QMetaType::Bool ? QVariant(~v.toLongLong()) : QVariant(!toBoolean(v));
        if (node.name == u"-")
            return isIntegral(v) ? QVariant(-v.toLongLong()) : QVariant(-toNumber(v));
        // Unary plus leaves numbers as they are and converts anything else.
        return isNumeric(v) ? v : QVariant(toNumber(v));
    }
    case ExprNode::Kind::Binary: {
        const QString& op = node.name;
        // Both operands are evaluated before the operator is chosen, so and/or do not
        // short-circuit and an error on the right still raises.
        const QVariant a = evaluate(*node.args[0], context);
        const QVariant b = evaluate(*node.args[1], context);
        if (op == u"and" || op == u"or" || op == u"xor")
            return logical(op, a, b);
        if (op == u"=") return compareValues(a, b) == 0;
        if (op == u"<>") return compareValues(a, b) != 0;
        if (op == u"<") return compareValues(a, b) < 0;
        if (op == u">") return compareValues(a, b) > 0;
        if (op == u"<=") return compareValues(a, b) <= 0;
        if (op == u">=") return compareValues(a, b) >= 0;
        return arithmetic(op, a, b, context.formatSettings());
    }
    case ExprNode::Kind::Call: {
        if (node.isAggregate())
            return context.aggregate(node);
        // IIF evaluates only the chosen branch, unlike other calls, whose arguments are all
        // evaluated first.
        if (node.name == u"IIF") {
            if (node.args.size() != 3)
                throw ReportError(QStringLiteral("IIF necesita 3 argumentos"));
            return evaluate(*node.args[toBoolean(evaluate(*node.args[0], context)) ? 1 : 2], context);
        }
        std::vector<QVariant> args;
        args.reserve(node.args.size());
        for (const auto& a : node.args)
            args.push_back(evaluate(*a, context));
        return callFunction(node.name, args, context);
    }
    }
    // Reached only for a kind outside the enum; gives an invalid QVariant.
    return {};
}

}  // namespace velmora::report
