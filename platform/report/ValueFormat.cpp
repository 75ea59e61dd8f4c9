/*
 * Turns report values into text. plainText gives the default rendering, formatValue applies a
 * field's display format, delphiFormat expands %-directives, and formatDateTime expands runs of
 * date and time letters, recursing for the c, ddddd and t shorthands. Numbers are read through
 * numberOf, which also accepts booleans and numeric strings. Fixed-point output goes through the
 * shared db::Formatter mask with the settings' separators, and day and month names always come
 * from the Spanish locale.
 */
#include "ValueFormat.h"

#include <QLocale>

#include <cmath>

namespace velmora::report {
namespace {

// Day zero for numeric dates: 0 is this date at midnight, and 1.5 is the next day at noon.
const QDate kDelphiEpoch(1899, 12, 30);

// Only the numeric types listed count; Bool and strings are handled separately by numberOf.
bool isNumber(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Long: case QMetaType::Short:
        return true;
    default:
        return false;
    }
}

// Strings are trimmed and a comma is read as the decimal point, so ' 3,5 ' gives 3.5; '1.234,5'
// becomes '1.234.5' and fails. Other types return false.
bool numberOf(const QVariant& v, double& out)
{
    if (isNumber(v)) {
        out = v.toDouble();
        return true;
    }
    if (v.typeId() == QMetaType::Bool) {
        out = v.toBool() ? 1 : 0;
        return true;
    }
    if (v.typeId() == QMetaType::QString) {
        QString s = v.toString().trimmed();
        s.replace(u',', u'.');
        bool ok = false;
        out = s.toDouble(&ok);
        return ok;
    }
    return false;
}

QString maskedNumber(const QString& mask, double value, const FormatSettings& fs)
{
    return QString::fromStdString(numberFormatter(fs).number(value, mask.toStdString()));
}

// Builds a mask for a fixed number of decimals: 2 decimals with a thousands mark gives '#,##0.00'.
// Decimals are capped at 18, and an absent thousands mark is passed as a null QChar.
QString fixed(double v, int decimals, QChar dec, std::optional<QChar> thousands)
{
    FormatSettings fs;
    fs.decimalSeparator = dec;
    fs.thousandSeparator = thousands.value_or(QChar());
    const QString fraction = decimals > 0 ? u'.' + QString(qBound(0, decimals, 18), u'0') : QString();
    return maskedNumber((thousands ? QStringLiteral("#,##0") : QStringLiteral("0")) + fraction, v, fs);
}

// Shortest 'g' form with at most precision significant digits, with the exponent written
// Delphi-style: 1.5e+20 becomes 1.5E20, and 1e-05 becomes 1E-05.
QString general(double v, int precision, QChar dec)
{
    QString s = QString::number(v, 'g', qBound(1, precision, 17));
    s.replace(QStringLiteral("e+"), QStringLiteral("E"));
    s.replace(QStringLiteral("e-"), QStringLiteral("E-"));
    s.replace(u'.', dec);
    return s;
}

// The mantissa keeps precision-1 decimals, and the exponent always shows its sign and three
// digits: 12345 at precision 3 comes out as 1.23e+04 and is returned as 1.23E+004.
QString scientific(double v, int precision, QChar dec)
{
    QString s = QString::number(v, 'e', qBound(1, precision, 17) - 1);
    const int e = s.indexOf(u'e');
    QString mantissa = s.left(e);
    QString exp = s.mid(e + 1);
    const QChar sign = exp[0];
    exp = exp.mid(1).rightJustified(3, u'0');
    mantissa.replace(u'.', dec);
    return mantissa + u'E' + sign + exp;
}

// dayOfWeek follows QDate's numbering, where 1 is Monday.
QString dayName(int dayOfWeek, bool longName)
{
    return QLocale(QLocale::Spanish).dayName(dayOfWeek, longName ? QLocale::LongFormat : QLocale::ShortFormat);
}

QString monthName(int month, bool longName)
{
    return QLocale(QLocale::Spanish).monthName(month, longName ? QLocale::LongFormat : QLocale::ShortFormat);
}

}  // namespace

// The formatter takes single bytes, so each separator is narrowed with QChar::toLatin1.
db::Formatter numberFormatter(const FormatSettings& fs)
{
    return db::Formatter(fs.decimalSeparator.toLatin1(), fs.thousandSeparator.toLatin1());
}

bool isTemporal(const QVariant& v)
{
    const int t = v.typeId();
    return t == QMetaType::QDate || t == QMetaType::QDateTime || t == QMetaType::QTime;
}

// Date-kind values convert directly: a date becomes midnight, and a bare time lands on the epoch
// day. Numbers and numeric strings are read as day counts. Anything else, any non-finite number,
// and any count of three million days or more from the epoch gives an invalid QDateTime.
QDateTime toDateTime(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::QDate: return QDateTime(v.toDate(), QTime(0, 0));
    case QMetaType::QTime: return QDateTime(kDelphiEpoch, v.toTime());
    case QMetaType::QDateTime: return v.toDateTime();
    default: break;
    }
    double d = 0;
    if (numberOf(v, d) && std::isfinite(d) && std::fabs(d) < 3.0e6) {
        const double days = std::floor(d);
        // The fraction is rounded to whole milliseconds and added after the floored day: -0.25
        // gives day -1 plus 0.75, which is 29/12/1899 18:00.
        const auto ms = qint64(std::llround((d - days) * 86400000.0));
        return QDateTime(kDelphiEpoch.addDays(qint64(days)), QTime(0, 0)).addMSecs(ms);
    }
    return {};
}

// Null and invalid values print as nothing, and so do byte arrays. Doubles use 15 significant
// digits, and a date-time adds its long time only when the time is not midnight.
QString plainText(const QVariant& value, const FormatSettings& fs)
{
    if (!value.isValid() || value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::Bool: return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double: case QMetaType::Float: return general(value.toDouble(), 15, fs.decimalSeparator);
    case QMetaType::QDate: return formatDateTime(fs.shortDateFormat, toDateTime(value), fs);
    case QMetaType::QTime: return formatDateTime(fs.longTimeFormat, toDateTime(value), fs);
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        QString s = formatDateTime(fs.shortDateFormat, dt, fs);
        if (dt.time() != QTime(0, 0))
            s += u' ' + formatDateTime(fs.longTimeFormat, dt, fs);
        return s;
    }
    case QMetaType::QByteArray: return {};
    default: return value.toString();
    }
}

// The display format's own separators override the report's for this call only; a value the chosen
// kind cannot handle falls back to plainText.
QString formatValue(const QVariant& value, const DisplayFormat& format, const FormatSettings& base)
{
    if (!value.isValid() || value.isNull())
        return {};
    FormatSettings fs = base;
    if (format.decimalSeparator)
        fs.decimalSeparator = *format.decimalSeparator;
    if (format.thousandSeparator)
        fs.thousandSeparator = *format.thousandSeparator;
    switch (format.kind) {
    case FormatKind::Numeric: {
        double d = 0;
        if (format.format.isEmpty() || !numberOf(value, d))
            return plainText(value, fs);
        // A mask containing % is a Format string. The original value is passed when it is already
        // numeric, and otherwise the parsed number, so a numeric string still prints as a number.
        if (format.format.contains(u'%'))
            return delphiFormat(format.format, {isNumber(value) ? value : QVariant(d)}, fs);
        return maskedNumber(format.format, d, fs);
    }
    case FormatKind::DateTime:
        if (!isTemporal(value) || format.format.isEmpty())
            return plainText(value, fs);
        return formatDateTime(format.format, toDateTime(value), fs);
    case FormatKind::Boolean: {
        // The format holds the false text, then the true text: 'off,on' prints 'on' for true.
        // Anything other than exactly two parts falls back to plainText, and a non-Bool value is
        // true when it is numeric and non-zero.
        const QStringList parts = format.format.split(u',');
        if (parts.size() != 2)
            return plainText(value, fs);
        double d = 0;
        const bool truth = value.typeId() == QMetaType::Bool ? value.toBool() : (numberOf(value, d) && d != 0);
        return parts[truth ? 1 : 0];
    }
    case FormatKind::Text:
        break;
    }
    return plainText(value, fs);
}

// Copies the format, expanding each directive laid out as %[index:][-][width][.precision]type,
// where index, width and precision may each be * to take the next argument. Arguments are consumed
// in order unless an index moves the position, and a missing argument reads as an invalid
// QVariant.
QString delphiFormat(const QString& format, const QVariantList& args, const FormatSettings& fs)
{
    QString out;
    int argIndex = 0;
    const int n = format.size();
    for (int i = 0; i < n; ++i) {
        const QChar c = format[i];
        if (c != u'%') {
            out += c;
            continue;
        }
        // %% prints one percent sign without using an argument.
        if (i + 1 < n && format[i + 1] == u'%') {
            out += u'%';
            ++i;
            continue;
        }
        int j = i + 1;
        auto readInt = [&](int fallback) {
            if (j < n && format[j] == u'*') {
                ++j;
                return argIndex < args.size() ? args[argIndex++].toInt() : fallback;
            }
            int v = 0;
            bool any = false;
            // Reading stops once the value reaches 1000, so at most four digits are taken for one
            // number.
            while (j < n && format[j].isDigit() && v < 1000) {
                v = v * 10 + format[j++].digitValue();
                any = true;
            }
            return any ? v : fallback;
        };
        int width = readInt(-1);
        // A number before ':' is an argument index, not a width: '%1:s' prints the second
        // argument, and later directives continue from the argument after it.
        if (j < n && format[j] == u':') {  // explicit argument index
            argIndex = qMax(0, width);
            ++j;
            width = -1;
        }
        bool left = false;
        if (j < n && format[j] == u'-') {
            left = true;
            ++j;
        }
        if (width < 0)
            width = readInt(0);
        int precision = -1;
        QChar dec = fs.decimalSeparator;
        // A comma before the precision also makes the decimal separator a comma for this
        // directive.
        if (j < n && (format[j] == u'.' || format[j] == u',')) {
            if (format[j] == u',')
                dec = u',';
            ++j;
            precision = readInt(0);
        }
        // A directive cut off by the end of the format ends the output there without printing it.
        if (j >= n)
            break;
        const QChar type = format[j].toLower();
        i = j;
        const QVariant arg = argIndex < args.size() ? args[argIndex++] : QVariant();
        double d = 0;
        const bool numeric = numberOf(arg, d);
        QString piece;
        switch (type.unicode()) {
        case 'd': case 'u': {
            // The number is rounded, and its digits (not the sign) are padded to the precision: -7
            // with '%.3d' gives -007. Values that are not numbers count as 0.
            const qint64 v = numeric ? qint64(std::llround(d)) : 0;
            piece = QString::number(v < 0 ? -v : v);
            if (precision > 0)
                piece = piece.rightJustified(precision, u'0');
            if (v < 0)
                piece.prepend(u'-');
            break;
        }
        // f, n and m default to two decimals. n and m add the thousands mark, and m puts the
        // currency symbol in front, or after the amount with a space when currencyAfter is set.
        case 'f': piece = fixed(d, precision < 0 ? 2 : precision, dec, std::nullopt); break;
        case 'n': piece = fixed(d, precision < 0 ? 2 : precision, dec, fs.thousandSeparator); break;
        case 'm': {
            const QString amount = fixed(d, precision < 0 ? 2 : precision, dec, fs.thousandSeparator);
            piece = fs.currencyAfter ? amount + u' ' + fs.currencySymbol : fs.currencySymbol + amount;
            break;
        }
        case 'g': piece = general(d, precision < 0 ? 15 : precision, dec); break;
        case 'e': piece = scientific(d, precision < 0 ? 15 : precision, dec); break;
        // Prints the rounded value in upper-case hex, keeping the minus sign of a negative value:
        // -255 gives -FF.
        case 'x': piece = QString::number(numeric ? qint64(std::llround(d)) : 0, 16).toUpper(); break;
        case 's':
            piece = plainText(arg, fs);
            if (precision >= 0)
                piece = piece.left(precision);
            break;
        // An unknown type letter is printed as itself and still uses up an argument.
        default: piece = format.mid(i, 1); break;
        }
        // A numeric directive given a value that is not a number, such as 'abc' or a date, prints
        // the value's plain text instead of zero.
        if (!numeric && type != u's' && arg.isValid() && !arg.isNull() && !isNumber(arg))
            piece = plainText(arg, fs);
        // Width pads with blanks and never truncates; '-' pads on the right.
        out += left ? piece.leftJustified(width) : piece.rightJustified(width);
    }
    return out;
}

// Reads the format as runs of one letter, ignoring case, and each run prints one date or time
// part. Quoted text is copied as it stands, other characters pass through, and '/' and ':' become
// the settings' separators.
QString formatDateTime(const QString& format, const QDateTime& dt, const FormatSettings& fs)
{
    const QDate date = dt.date();
    const QTime time = dt.time();
    QString out;
    const int n = format.size();
    // Set after an hour run and kept through ':' and blanks, so a following m or mm means minutes:
    // 'hh:mm' prints minutes, while 'dd/mm' prints the month.
    bool lastWasHour = false;
    auto run = [&](int i) {
        int j = i;
        while (j < n && format[j].toLower() == format[i].toLower())
            ++j;
        return j - i;
    };
    for (int i = 0; i < n;) {
        const QChar c = format[i];
        const QChar lc = c.toLower();
        // An unclosed quote copies the rest of the format.
        if (c == u'\'' || c == u'"') {
            int j = i + 1;
            while (j < n && format[j] != c)
                out += format[j++];
            i = j + 1;
            continue;
        }
        // am/pm and a/p are matched before letter runs, so their letters are not read as codes;
        // the output is always lower case.
        if (format.mid(i, 5).compare(u"am/pm", Qt::CaseInsensitive) == 0) {
            out += time.hour() < 12 ? QStringLiteral("am") : QStringLiteral("pm");
            i += 5;
            continue;
        }
        if (format.mid(i, 3).compare(u"a/p", Qt::CaseInsensitive) == 0) {
            out += time.hour() < 12 ? QStringLiteral("a") : QStringLiteral("p");
            i += 3;
            continue;
        }
        const int len = run(i);
        switch (lc.unicode()) {
        // Prints the short date and, unless the time is midnight, the long time. Only one
        // character is consumed, so 'cc' prints it twice.
        case 'c':
            out += formatDateTime(fs.shortDateFormat, dt, fs);
            if (time != QTime(0, 0))
                out += u' ' + formatDateTime(fs.longTimeFormat, dt, fs);
            i += 1;
            continue;
        case 'd':
            // ddddd and any longer run of d print the short date and consume the whole run.
            if (len >= 5) {
                out += formatDateTime(fs.shortDateFormat, dt, fs);
                i += len;
            } else {
                if (len == 1) out += QString::number(date.day());
                else if (len == 2) out += QString::number(date.day()).rightJustified(2, u'0');
                else if (len == 3) out += dayName(date.dayOfWeek(), false);
                else out += dayName(date.dayOfWeek(), true);
                i += len;
            }
            lastWasHour = false;
            continue;
        case 'm': {
            // Runs of m are taken at most four at a time, so 'mmmmm' prints the long month name
            // followed by the month number.
            const int l = qMin(len, 4);
            if (lastWasHour && l <= 2)
                out += l == 1 ? QString::number(time.minute()) : QString::number(time.minute()).rightJustified(2, u'0');
            else if (l == 1) out += QString::number(date.month());
            else if (l == 2) out += QString::number(date.month()).rightJustified(2, u'0');
            else if (l == 3) out += monthName(date.month(), false);
            else out += monthName(date.month(), true);
            i += l;
            lastWasHour = false;
            continue;
        }
        case 'y':
            // y and yy print two digits, and three or more print four, zero-padded: 1999 gives
            // '99' or '1999'.
            out += len <= 2 ? QString::number(date.year() % 100).rightJustified(2, u'0')
                            : QString::number(date.year()).rightJustified(4, u'0');
            i += len;
            lastWasHour = false;
            continue;
        case 'h': {
            const int l = qMin(len, 2);
            out += l == 1 ? QString::number(time.hour()) : QString::number(time.hour()).rightJustified(2, u'0');
            i += l;
            lastWasHour = true;
            continue;
        }
        case 'n': {
            const int l = qMin(len, 2);
            out += l == 1 ? QString::number(time.minute()) : QString::number(time.minute()).rightJustified(2, u'0');
            i += l;
            lastWasHour = false;
            continue;
        }
        case 's': {
            const int l = qMin(len, 2);
            out += l == 1 ? QString::number(time.second()) : QString::number(time.second()).rightJustified(2, u'0');
            i += l;
            lastWasHour = false;
            continue;
        }
        case 'z': {
            // z prints milliseconds unpadded, and zzz or longer pads them to three digits; the
            // whole run is consumed either way.
            const int l = len >= 3 ? 3 : 1;
            out += l == 1 ? QString::number(time.msec()) : QString::number(time.msec()).rightJustified(3, u'0');
            i += len;
            continue;
        }
        case 't':
            // t prints the time as hh:nn, and tt the long time format; a longer run of t goes
            // round again for the rest.
            out += formatDateTime(len >= 2 ? fs.longTimeFormat : QStringLiteral("hh:nn"), dt, fs);
            i += qMin(len, 2);
            continue;
        case '/': out += fs.dateSeparator; ++i; continue;
        case ':': out += fs.timeSeparator; ++i; continue;
        default:
            out += c;
            ++i;
            // Any other character except a blank cancels a preceding hour, so in 'h-m' the m
            // prints the month.
            if (c != u' ')
                lastWasHour = lastWasHour && c == u':';
            continue;
        }
    }
    return out;
}

}  // namespace velmora::report
