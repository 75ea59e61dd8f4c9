#pragma once

#include "platform/db/Date.h"

#include <QChar>
#include <QString>

#include <optional>

namespace velmora::db {
class Field;
}

namespace velmora::ui {

// How field values look in controls and how typed text becomes a value. Numbers are shown with the
// system's decimal separator; dates as day/month/year.

// What a control shows while it is not being typed into; format as "#0.00", "dd/mm/yy" …
QString displayText(const db::Field& field, const QString& format = {});
// What a control holds while the user types: numbers in full, dates in the given date format.
QString editText(const db::Field& field, const QString& format = {});
// Writes typed text into the field: numbers with either separator, dates as d/m/yy, d/m/yyyy or
// yyyy-mm-dd, "" as null. A text that is not a value of the field's type is refused (db::DbError).
void setFieldText(db::Field& field, const QString& text);
// Whether a typed character can be part of a value of the field (digits and signs for numbers …).
bool acceptsChar(const db::Field& field, QChar c);

QString formatNumber(double value, const QString& format, QChar decimalSeparator);
QString formatDate(const db::Date& date, const QString& format);
// A two-digit year falls within fifty years either side of referenceYear.
std::optional<db::Date> parseDate(const QString& text, int referenceYear);

}  // namespace velmora::ui
