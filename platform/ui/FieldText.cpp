#include "FieldText.h"

#include "SystemLocale.h"

#include "platform/db/Field.h"
#include "platform/db/Formatter.h"

namespace velmora::ui {

namespace {
db::Formatter formatter()
{
    return db::Formatter(systemDecimalSeparator().toLatin1());
}
}  // namespace

QString displayText(const db::Field& field, const QString& format)
{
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
