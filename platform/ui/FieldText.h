#pragma once

#include <QChar>
#include <QString>

class QWidget;

namespace velmora::db {
class Field;
}

namespace velmora::ui {

// How field values look in controls and how typed text becomes a value: db::Formatter and
// db::InputParser under the system's decimal mark.

// What a control shows while it is not being typed into; format as "#0.00", "dd/mm/yy" …
QString displayText(const db::Field& field, const QString& format = {});
// What a control holds while the user types: numbers in full, dates in the format's date part.
QString editText(const db::Field& field, const QString& format = {});
// Writes typed text into the field: numbers with either mark, dates as d/m/yy, d/m/yyyy or
// yyyy-mm-dd, a blank or empty date box as null. A text that is no value of the field's type is
// refused (db::DbError).
void setFieldText(db::Field& field, const QString& text);
// Whether a typed character can be part of a value of the field (digits and signs for numbers …).
bool acceptsChar(const db::Field& field, QChar c);
// Why the field refuses that character, naming the field by `title` ("«Iva» admite sólo números
// enteros…").
QString refusedCharText(const db::Field& field, QChar c, const QString& title);
// A refused character is not only a beep: the user is told why, beside the control, without a box
// that would interrupt the typing.
void tellRefusedChar(QWidget* control, const db::Field& field, QChar c, const QString& title);

}  // namespace velmora::ui
