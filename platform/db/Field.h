#pragma once

#include "Date.h"
#include "FieldType.h"
#include "Value.h"

#include <optional>
#include <string>

namespace velmora::db {

class Query;

// A column of a query, read and written through the query's current record. Field objects live as
// long as their query: a screen may keep a reference across closing and re-opening.
class Field {
public:
    Field(Query& query, std::string name, FieldType type, bool calculated);

    Query& query() const { return query_; }
    const std::string& name() const { return name_; }
    FieldType type() const { return type_; }
    bool isCalculated() const { return calculated_; }
    bool isNumeric() const { return type_ == FieldType::Integer || type_ == FieldType::Float; }

    // Where the column comes from; empty for expressions.
    const std::string& originTable() const { return originTable_; }
    const std::string& originName() const { return originName_; }
    unsigned long size() const { return size_; }  // declared characters of a text column
    bool notNull() const { return notNull_; }
    bool autoIncrement() const { return autoIncrement_; }
    bool approximate() const { return approximate_; }  // a FLOAT or DOUBLE column

    // What screens declare about showing it.
    std::string displayLabel;
    std::string displayFormat;  // "#0.00", "dd/mm/yy" …
    bool visible = true;
    bool readOnly = false;

    // Reading the current record (or a peeked one). asString is the server's notation (a point in
    // numbers, YYYY-MM-DD dates): right for statements and files; Formatter (Formatter.h) writes
    // what users see. asInteger/asFloat of text that is no number throw DbError.
    bool isNull() const;
    std::string asString() const;  // NULL reads as ""
    long long asInteger() const;   // NULL reads as 0; a real number is rounded
    double asFloat() const;        // NULL reads as 0
    std::optional<Date> asDate() const;          // also the day of a date-time
    std::optional<Time> asTime() const;          // also the time of day of a date-time
    std::optional<DateTime> asDateTime() const;  // a date reads as its midnight
    Value value() const;           // typed by the field's type (date-times and times as their text)
    // The value as the server would read it back: what posting writes and links compare.
    std::optional<std::string> sqlText() const;

    // Writing needs the query to be adding or editing. Text for a number, date or time field is
    // checked and converted here, as typed or as the server writes it: "1,5", "1.5" and "1.234,5" are
    // numbers with either decimal mark; "05/01/26", "5/1/2026" and "2026-01-05" the same day; blank
    // text (or an empty date mask "  /  /  ") means NULL. What cannot be read throws DbError.
    void setNull();
    void setString(const std::string& text);
    void setInteger(long long v);
    void setFloat(double v);
    void setDate(const Date& d);
    void setTime(const Time& t);
    void setDateTime(const DateTime& d);
    void setValue(const Value& v);

private:
    friend class Query;
    void bind(int column, const struct ColumnInfo* info);
    void store(std::optional<std::string> text);

    Query& query_;
    std::string name_;
    FieldType type_;
    bool calculated_;
    int column_ = -1;  // index in the current record; -1 when the open statement lacks it
    std::string originTable_;
    std::string originName_;
    unsigned long size_ = 0;
    bool notNull_ = false;
    bool autoIncrement_ = false;
    bool approximate_ = false;
};

}  // namespace velmora::db
