// The functions templates call, with Delphi's meaning.
#include "ExpressionEvaluator.h"

#include "ReportError.h"
#include "ValueFormat.h"

#include <QHash>

#include <cmath>
#include <functional>

namespace velmora::report {
namespace {

using Args = std::vector<QVariant>;
using Fn = std::function<QVariant(const Args&, ExpressionContext&)>;

// Inclusive range for the argument count, which callFunction checks before fn runs. A lambda reads
// only indexes below the count it received, which is why FORMAT (1 to 2) checks a.size() before
// reading a[1].
struct Function {
    int minArgs;
    int maxArgs;
    Fn fn;
};

// Turns any value into text with the context's regional settings; the string functions below use
// it on their arguments.
QString text(const QVariant& v, ExpressionContext& c)
{
    return plainText(v, c.formatSettings());
}

// std::nearbyint uses the current rounding mode, which by default rounds halves to even: 2.5 gives
// 2 and 3.5 gives 4. Values that are not finite or are beyond 9e18, just under the qlonglong limit
// of about 9.22e18, throw rather than overflow the cast.
qlonglong toInteger(const QVariant& v)
{
    const double d = toNumber(v);
    if (!std::isfinite(d) || std::fabs(d) > 9.0e18)
        throw ReportError(QStringLiteral("número fuera de rango"));
    return qlonglong(std::nearbyint(d));
}

// Each comma becomes a dot, so '3,5' gives 3.5. Thousand separators are not removed, so '1.234,5'
// becomes '1.234.5' and throws; the message quotes at most 30 characters of the input.
QVariant strToNumber(const QVariant& v, bool integer)
{
    QString s = v.toString().trimmed();
    s.replace(u',', u'.');
    bool ok = false;
    if (integer) {
        const qlonglong i = s.toLongLong(&ok);
        if (ok)
            return i;
    } else {
        const double d = s.toDouble(&ok);
        if (ok)
            return d;
    }
    throw ReportError(QStringLiteral("«%1» no es un número válido").arg(v.toString().left(30)));
}

const QHash<QString, Function>& functions()
{
    // Built once on first use as a function-local static; lookups are case-sensitive against these
    // upper-case names.
    static const QHash<QString, Function> table = {
        {QStringLiteral("FORMATFLOAT"), {2, 2, [](const Args& a, ExpressionContext& c) -> QVariant {
             // The format string comes first and the number second, the reverse of
             // FORMATDATETIME's date argument, which comes second after its format.
             return QString::fromStdString(
                 numberFormatter(c.formatSettings()).number(toNumber(a[1]), a[0].toString().toStdString()));
         }}},
        {QStringLiteral("FORMATDATETIME"), {2, 2, [](const Args& a, ExpressionContext& c) -> QVariant {
             return formatDateTime(a[0].toString(), toDateTime(a[1]), c.formatSettings());
         }}},
        {QStringLiteral("FORMAT"), {1, 2, [](const Args& a, ExpressionContext& c) -> QVariant {
             QVariantList list;
             // A list as the second argument becomes the argument list, and any other value is
             // wrapped in a one-element list; with one argument the list stays empty.
             if (a.size() > 1)
                 list = a[1].typeId() == QMetaType::QVariantList ? a[1].toList() : QVariantList{a[1]};
             return delphiFormat(a[0].toString(), list, c.formatSettings());
         }}},
        {QStringLiteral("INTTOSTR"), {1, 1, [](const Args& a, ExpressionContext&) -> QVariant {
             return QString::number(toInteger(a[0]));
         }}},
        {QStringLiteral("FLOATTOSTR"), {1, 1, [](const Args& a, ExpressionContext& c) -> QVariant {
             return plainText(QVariant(toNumber(a[0])), c.formatSettings());
         }}},
        {QStringLiteral("STRTOINT"), {1, 1, [](const Args& a, ExpressionContext&) { return strToNumber(a[0], true); }}},
        {QStringLiteral("STRTOFLOAT"), {1, 1, [](const Args& a, ExpressionContext&) { return strToNumber(a[0], false); }}},
        {QStringLiteral("DATETOSTR"), {1, 1, [](const Args& a, ExpressionContext& c) -> QVariant {
             // DATETOSTR and TIMETOSTR take their format strings from the regional settings, while
             // DATETIMETOSTR passes the fixed specifier c.
             return formatDateTime(c.formatSettings().shortDateFormat, toDateTime(a[0]), c.formatSettings());
         }}},
        {QStringLiteral("TIMETOSTR"), {1, 1, [](const Args& a, ExpressionContext& c) -> QVariant {
             return formatDateTime(c.formatSettings().longTimeFormat, toDateTime(a[0]), c.formatSettings());
         }}},
        {QStringLiteral("DATETIMETOSTR"), {1, 1, [](const Args& a, ExpressionContext& c) -> QVariant {
             return formatDateTime(QStringLiteral("c"), toDateTime(a[0]), c.formatSettings());
         }}},
        {QStringLiteral("VARTOSTR"), {1, 1, [](const Args& a, ExpressionContext& c) -> QVariant { return text(a[0], c); }}},
        {QStringLiteral("COPY"), {3, 3, [](const Args& a, ExpressionContext& c) -> QVariant {
             const QString s = text(a[0], c);
             // Positions are 1-based: a start below 1 is raised to 1, and the result is empty when
             // count is 0 or less or start is past the end. COPY('abcdef', 2, 3) runs mid(1, 3)
             // and gives bcd.
             const qlonglong start = qMax<qlonglong>(1, toInteger(a[1]));
             const qlonglong count = toInteger(a[2]);
             if (count <= 0 || start > s.size())
                 return QString();
             return s.mid(start - 1, qMin<qlonglong>(count, s.size()));
         }}},
        {QStringLiteral("POS"), {2, 2, [](const Args& a, ExpressionContext& c) -> QVariant {
             // The substring comes first and the text second. indexOf's -1 for not found becomes
             // 0, and a match becomes its 1-based position: POS('c', 'abc') gives 3.
             return qlonglong(text(a[1], c).indexOf(text(a[0], c)) + 1);
         }}},
        {QStringLiteral("LENGTH"), {1, 1, [](const Args& a, ExpressionContext& c) -> QVariant {
             return qlonglong(text(a[0], c).size());
         }}},
        {QStringLiteral("TRIM"), {1, 1, [](const Args& a, ExpressionContext& c) -> QVariant { return text(a[0], c).trimmed(); }}},
        {QStringLiteral("TRIMLEFT"), {1, 1, [](const Args& a, ExpressionContext& c) -> QVariant {
             QString s = text(a[0], c);
             int i = 0;
             // Counts leading characters for which QChar::isSpace is true, which includes tabs and
             // line breaks as well as blanks.
             while (i < s.size() && s[i].isSpace())
                 ++i;
             return s.mid(i);
         }}},
        {QStringLiteral("TRIMRIGHT"), {1, 1, [](const Args& a, ExpressionContext& c) -> QVariant {
             QString s = text(a[0], c);
             while (!s.isEmpty() && s.back().isSpace())
                 s.chop(1);
             return s;
         }}},
        {QStringLiteral("UPPERCASE"), {1, 1, [](const Args& a, ExpressionContext& c) -> QVariant { return text(a[0], c).toUpper(); }}},
        {QStringLiteral("LOWERCASE"), {1, 1, [](const Args& a, ExpressionContext& c) -> QVariant { return text(a[0], c).toLower(); }}},
        {QStringLiteral("ROUND"), {1, 1, [](const Args& a, ExpressionContext&) -> QVariant { return toInteger(a[0]); }}},
        {QStringLiteral("TRUNC"), {1, 1, [](const Args& a, ExpressionContext&) -> QVariant {
             // Truncates toward zero into an integer, so -2.7 gives -2, with the same range check
             // as toInteger; INT below also truncates but returns a double with no range check.
             const double d = toNumber(a[0]);
             if (!std::isfinite(d) || std::fabs(d) > 9.0e18)
                 throw ReportError(QStringLiteral("número fuera de rango"));
             return qlonglong(std::trunc(d));
         }}},
        {QStringLiteral("INT"), {1, 1, [](const Args& a, ExpressionContext&) -> QVariant { return std::trunc(toNumber(a[0])); }}},
        {QStringLiteral("FRAC"), {1, 1, [](const Args& a, ExpressionContext&) -> QVariant {
             const double d = toNumber(a[0]);
             // The sign of the input is kept: -2.75 gives -0.75.
             return d - std::trunc(d);
         }}},
        {QStringLiteral("ABS"), {1, 1, [](const Args& a, ExpressionContext&) -> QVariant {
             // Numeric values that are not doubles stay integers through qAbs; doubles, and every
             // non-numeric value through toNumber, come back as doubles.
             return isNumeric(a[0]) && a[0].typeId() != QMetaType::Double ? QVariant(qAbs(a[0].toLongLong()))
                                                                          : QVariant(std::fabs(toNumber(a[0])));
         }}},
        {QStringLiteral("DATE"), {0, 0, [](const Args&, ExpressionContext& c) -> QVariant { return c.now().date(); }}},
        {QStringLiteral("TIME"), {0, 0, [](const Args&, ExpressionContext& c) -> QVariant { return c.now().time(); }}},
        {QStringLiteral("NOW"), {0, 0, [](const Args&, ExpressionContext& c) -> QVariant { return c.now(); }}},
        {QStringLiteral("ENCODEDATE"), {3, 3, [](const Args& a, ExpressionContext&) -> QVariant {
             // Arguments are year, month and day; an impossible date such as month 13 or 30
             // February makes QDate invalid and throws.
             const QDate d(int(toInteger(a[0])), int(toInteger(a[1])), int(toInteger(a[2])));
             if (!d.isValid())
                 throw ReportError(QStringLiteral("fecha no válida"));
             return d;
         }}},
        {QStringLiteral("YEAROF"), {1, 1, [](const Args& a, ExpressionContext&) -> QVariant { return qlonglong(toDateTime(a[0]).date().year()); }}},
        {QStringLiteral("MONTHOF"), {1, 1, [](const Args& a, ExpressionContext&) -> QVariant { return qlonglong(toDateTime(a[0]).date().month()); }}},
        {QStringLiteral("DAYOF"), {1, 1, [](const Args& a, ExpressionContext&) -> QVariant { return qlonglong(toDateTime(a[0]).date().day()); }}},
    };
    return table;
}

}  // namespace

// Looks up the name exactly as given, then checks the argument count. An unknown name, or a count
// outside the entry's range, throws ReportError naming the function.
QVariant callFunction(const QString& name, const std::vector<QVariant>& args, ExpressionContext& context)
{
    auto it = functions().constFind(name);
    if (it == functions().cend())
        throw ReportError(QStringLiteral("función desconocida «%1»").arg(name));
    const int n = int(args.size());
    if (n < it->minArgs || n > it->maxArgs)
        throw ReportError(QStringLiteral("la función %1 no admite %2 argumentos").arg(name).arg(n));
    return it->fn(args, context);
}

}  // namespace velmora::report
