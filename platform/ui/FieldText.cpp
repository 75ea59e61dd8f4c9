#include "FieldText.h"

#include "SystemLocale.h"

#include "platform/db/DbError.h"
#include "platform/db/Field.h"

#include <QDate>
#include <QRegularExpression>

#include <cmath>

namespace velmora::ui {

namespace {

const QString defaultDateFormat = QStringLiteral("dd/mm/yy");

struct Moment {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

// "YYYY-MM-DD", "YYYY-MM-DD hh:mm:ss" or "hh:mm:ss" as the server writes them.
Moment parseServerText(const QString& text, db::FieldType type)
{
    Moment m;
    QString rest = text;
    if (type != db::FieldType::Time) {
        if (auto d = db::Date::parse(text.toStdString())) {
            m.year = d->year;
            m.month = d->month;
            m.day = d->day;
        }
        rest = text.mid(11);
    }
    const QStringList t = rest.split(':');
    if (t.size() >= 2) {
        m.hour = t[0].toInt();
        m.minute = t[1].toInt();
        if (t.size() >= 3)
            m.second = t[2].left(2).toInt();
    }
    return m;
}

// Day, month and year letters as the format names them (d, dd, m, mm, yy, yyyy; h, hh, n, nn, s,
// ss for time); anything else is copied.
QString formatMoment(const Moment& m, const QString& format)
{
    QString out;
    for (int i = 0; i < format.size();) {
        const QChar c = format[i].toLower();
        int run = 1;
        while (i + run < format.size() && format[i + run].toLower() == c)
            ++run;
        auto two = [](int v) { return QStringLiteral("%1").arg(v, 2, 10, QChar('0')); };
        if (c == 'd')
            out += run >= 2 ? two(m.day) : QString::number(m.day);
        else if (c == 'm')
            out += run >= 2 ? two(m.month) : QString::number(m.month);
        else if (c == 'y')
            out += run >= 3 ? QStringLiteral("%1").arg(m.year, 4, 10, QChar('0')) : two(m.year % 100);
        else if (c == 'h')
            out += run >= 2 ? two(m.hour) : QString::number(m.hour);
        else if (c == 'n')
            out += run >= 2 ? two(m.minute) : QString::number(m.minute);
        else if (c == 's')
            out += run >= 2 ? two(m.second) : QString::number(m.second);
        else
            out += format.mid(i, run);
        i += run;
    }
    return out;
}

bool isDateFormat(const QString& format)
{
    return format.contains('d', Qt::CaseInsensitive) || format.contains('y', Qt::CaseInsensitive);
}

bool isNumberFormat(const QString& format)
{
    return format.contains('0') || format.contains('#');
}

QString numberText(const db::Field& field, const QString& serverText)
{
    QString text = serverText;
    if (field.type() == db::FieldType::Float)
        text.replace('.', systemDecimalSeparator());
    return text;
}

[[noreturn]] void refuse(const db::Field& field, const QString& text, const char* what)
{
    throw db::DbError(0, "'" + text.toStdString() + "' no es " + what + " válida para el campo " + field.name());
}

}  // namespace

QString formatNumber(double value, const QString& format, QChar decimalSeparator)
{
    const QString section = format.section(';', 0, 0);
    const int first = section.indexOf(QRegularExpression(QStringLiteral("[0#]")));
    if (first < 0)
        return section;
    int last = first;
    for (int i = first; i < section.size(); ++i)
        if (QStringLiteral("0#.,").contains(section[i]))
            last = i;
    const QString prefix = section.left(first);
    const QString suffix = section.mid(last + 1);
    const QString body = section.mid(first, last - first + 1);
    const int point = body.indexOf('.');
    const QString whole = point < 0 ? body : body.left(point);
    const QString fraction = point < 0 ? QString() : body.mid(point + 1);
    const int maxDecimals = static_cast<int>(fraction.count('0') + fraction.count('#'));
    int minDecimals = 0;
    while (minDecimals < fraction.size() && fraction[minDecimals] == '0')
        ++minDecimals;
    const int minWhole = static_cast<int>(whole.count('0'));
    const bool thousands = whole.contains(',');

    QString digits = QString::number(std::fabs(value), 'f', maxDecimals);
    QString intPart = digits.section('.', 0, 0);
    QString decPart = digits.section('.', 1, 1);
    while (decPart.size() > minDecimals && decPart.endsWith('0'))
        decPart.chop(1);
    if (intPart == QStringLiteral("0") && minWhole == 0 && !decPart.isEmpty())
        intPart.clear();
    while (intPart.size() < minWhole)
        intPart.prepend('0');
    if (thousands) {
        const QChar mark = decimalSeparator == ',' ? QChar('.') : QChar(',');
        for (int i = static_cast<int>(intPart.size()) - 3; i > 0; i -= 3)
            intPart.insert(i, mark);
    }
    const bool zero = !(intPart + decPart).contains(QRegularExpression(QStringLiteral("[1-9]")));
    QString out = intPart;
    if (!decPart.isEmpty())
        out += decimalSeparator + decPart;
    return (value < 0 && !zero ? QStringLiteral("-") : QString()) + prefix + out + suffix;
}

QString formatDate(const db::Date& date, const QString& format)
{
    Moment m;
    m.year = date.year;
    m.month = date.month;
    m.day = date.day;
    return formatMoment(m, format.isEmpty() ? defaultDateFormat : format);
}

std::optional<db::Date> parseDate(const QString& text, int referenceYear)
{
    const QString t = text.trimmed();
    if (auto iso = db::Date::parse(t.toStdString()); iso && t.size() >= 10 && t[4] == '-')
        return QDate(iso->year, iso->month, iso->day).isValid() ? iso : std::nullopt;
    static const QRegularExpression dmy(QStringLiteral("^(\\d{1,2})[/.\\-](\\d{1,2})[/.\\-](\\d{2}|\\d{4})$"));
    const auto match = dmy.match(t);
    if (!match.hasMatch())
        return std::nullopt;
    const int day = match.captured(1).toInt();
    const int month = match.captured(2).toInt();
    int year = match.captured(3).toInt();
    if (match.captured(3).size() == 2) {
        const int pivot = referenceYear - 50;
        year += pivot - pivot % 100;
        if (year < pivot)
            year += 100;
    }
    if (!QDate(year, month, day).isValid())
        return std::nullopt;
    return db::Date{year, month, day};
}

QString displayText(const db::Field& field, const QString& format)
{
    if (field.isNull())
        return {};
    const QString server = QString::fromStdString(field.asString());
    const QString fmt = format.isEmpty() ? QString::fromStdString(field.displayFormat) : format;
    switch (field.type()) {
    case db::FieldType::Integer:
    case db::FieldType::Float:
        if (isNumberFormat(fmt))
            return formatNumber(field.asFloat(), fmt, systemDecimalSeparator());
        return numberText(field, server);
    case db::FieldType::Date:
        return formatMoment(parseServerText(server, field.type()), fmt.isEmpty() ? defaultDateFormat : fmt);
    case db::FieldType::DateTime:
        return formatMoment(parseServerText(server, field.type()),
                            fmt.isEmpty() ? defaultDateFormat + QStringLiteral(" hh:nn:ss") : fmt);
    default:
        return server;
    }
}

QString editText(const db::Field& field, const QString& format)
{
    if (field.isNull())
        return {};
    const QString server = QString::fromStdString(field.asString());
    switch (field.type()) {
    case db::FieldType::Integer:
    case db::FieldType::Float:
        return numberText(field, server);
    case db::FieldType::Date:
        return formatMoment(parseServerText(server, field.type()),
                            isDateFormat(format) ? format : defaultDateFormat);
    case db::FieldType::DateTime:
        return formatMoment(parseServerText(server, field.type()),
                            (isDateFormat(format) ? format : defaultDateFormat) + QStringLiteral(" hh:nn:ss"));
    default:
        return server;
    }
}

void setFieldText(db::Field& field, const QString& text)
{
    switch (field.type()) {
    case db::FieldType::Date:
    case db::FieldType::DateTime: {
        const QString t = text.trimmed();
        if (!t.contains(QRegularExpression(QStringLiteral("\\d"))))
            return field.setNull();
        QString datePart = t.section(' ', 0, 0);
        QString timePart = t.section(' ', 1).trimmed();
        const auto date = parseDate(datePart, QDate::currentDate().year());
        if (!date)
            refuse(field, text, "una fecha");
        if (field.type() == db::FieldType::Date)
            return field.setDate(*date);
        static const QRegularExpression hms(QStringLiteral("^(\\d{1,2}):(\\d{2})(?::(\\d{2}))?$"));
        Moment m{date->year, date->month, date->day, 0, 0, 0};
        if (!timePart.isEmpty()) {
            const auto match = hms.match(timePart);
            if (!match.hasMatch())
                refuse(field, text, "una fecha");
            m.hour = match.captured(1).toInt();
            m.minute = match.captured(2).toInt();
            m.second = match.captured(3).toInt();
        }
        return field.setString(formatMoment(m, QStringLiteral("yyyy-mm-dd hh:nn:ss")).toStdString());
    }
    default:
        field.setString(text.toStdString());
    }
}

bool acceptsChar(const db::Field& field, QChar c)
{
    if (c.unicode() < 32)
        return true;
    switch (field.type()) {
    case db::FieldType::Integer:
        return c.isDigit() || c == '+' || c == '-';
    case db::FieldType::Float:
        return c.isDigit() || c == '+' || c == '-' || c == 'e' || c == 'E' || c == '.' || c == ',';
    case db::FieldType::Date:
    case db::FieldType::DateTime:
    case db::FieldType::Time:
        return c.isDigit() || c == '/' || c == '-' || c == '.' || c == ':' || c == ' ';
    default:
        return true;
    }
}

}  // namespace velmora::ui
