/*
 * Converts between field values and the text controls show and take, and checks typed characters
 * against the field's type. Each call builds a fresh db::Formatter with the system's decimal
 * separator, so a change of that separator shows at the next call. A refused character produces a
 * Spanish sentence naming the field, shown as a hint beside the control after a beep.
 */
#include "FieldText.h"

#include "SystemLocale.h"
#include "UserDialogs.h"

#include "platform/db/Field.h"
#include "platform/db/Formatter.h"

#include <QApplication>

namespace velmora::ui {

namespace {
db::Formatter formatter()
{
    // QChar::toLatin1 gives the null character for a separator outside Latin-1.
    return db::Formatter(systemDecimalSeparator().toLatin1());
}
}  // namespace

QString displayText(const db::Field& field, const QString& format)
{
    // An empty format falls back to the field's own displayFormat; editText passes its format on
    // as given, even when it is empty.
    const std::string fmt = format.isEmpty() ? field.displayFormat : format.toStdString();
    return QString::fromStdString(formatter().shown(field, fmt));
}

QString editText(const db::Field& field, const QString& format)
{
    return QString::fromStdString(formatter().edited(field, format.toStdString()));
}

void setFieldText(db::Field& field, const QString& text)
{
    field.setString(text.toStdString());
}

bool acceptsChar(const db::Field& field, QChar c)
{
    // Control characters (Backspace, Tab, Enter, all below 32) always pass, so editing keys are
    // never refused whatever the field's type.
    if (c.unicode() < 32)
        return true;
    switch (field.type()) {
    case db::FieldType::Integer:
        return c.isDigit() || c == '+' || c == '-';
    case db::FieldType::Float:
        // Both '.' and ',' pass whatever the system's separator is.
        return c.isDigit() || c == '+' || c == '-' || c == 'e' || c == 'E' || c == '.' || c == ',';
    case db::FieldType::Date:
    case db::FieldType::DateTime:
    case db::FieldType::Time:
        return c.isDigit() || c == '/' || c == '-' || c == '.' || c == ':' || c == ' ';
    default:
        return true;
    }
}

QString refusedCharText(const db::Field& field, QChar c, const QString& title)
{
    // With no title, the field's own name is quoted between the guillemets.
    const QString name = QStringLiteral("«%1»").arg(title.isEmpty() ? QString::fromStdString(field.name()) : title);
    QString only;
    switch (field.type()) {
    case db::FieldType::Integer:
        only = QStringLiteral("admite sólo números enteros (sin decimales)");
        break;
    case db::FieldType::Float:
        only = QStringLiteral("admite sólo números");
        break;
    case db::FieldType::Date:
        only = QStringLiteral("admite sólo fechas (dd/mm/aa)");
        break;
    case db::FieldType::DateTime:
        only = QStringLiteral("admite sólo fechas y horas");
        break;
    case db::FieldType::Time:
        only = QStringLiteral("admite sólo horas (hh:mm)");
        break;
    default:
        only = QStringLiteral("no admite ese carácter");
        break;
    }
    return QStringLiteral("%1 %2: no se puede escribir «%3».").arg(name, only, QString(c));
}

void tellRefusedChar(QWidget* control, const db::Field& field, QChar c, const QString& title)
{
    QApplication::beep();
    UserDialogs::current().hint(control, refusedCharText(field, c, title));
}

}  // namespace velmora::ui
