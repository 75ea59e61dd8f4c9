/*
 * Reads and writes a field's cell in its query's current record: each read fetches the cell
 * through Query::read and converts its text, and each write passes server-notation text or NULL to
 * Query::write. Readers try the server's notation first, then the forms users type, and throw
 * DbError when neither fits. Setters check and normalise their input by field type, so the query
 * receives plain numbers, dates, times or NULL. bind copies the column metadata Query supplies.
 */
#include "Field.h"

#include "DbError.h"
#include "InputParser.h"
#include "Query.h"
#include "Result.h"
#include "SqlNumber.h"

#include <charconv>
#include <cmath>

namespace velmora::db {

namespace {

// Throws a code-0 DbError naming the rejected text and the field, tied to the field's column
// through about(). [[noreturn]] lets the cases in setString end with it and no break.
[[noreturn]] void badValue(const Field& f, std::string_view text, const char* what)
{
    throw DbError(0, "'" + std::string(text) + "' no es " + what + " para el campo " + f.name()).about(f.name());
}

// Empty text, or text of only spaces and tabs; other whitespace is not blank.
bool blank(std::string_view text)
{
    return text.find_first_not_of(" \t") == std::string_view::npos;
}

}  // namespace

Field::Field(Query& query, std::string name, FieldType type, bool calculated)
    : query_(query), name_(std::move(name)), type_(type), calculated_(calculated)
{
}

// The column index is always replaced; without metadata, the type and origin details stay as they
// were.
void Field::bind(int column, const ColumnInfo* info)
{
    column_ = column;
    if (!info)
        return;
    // The server's type replaces the one given at construction.
    type_ = info->type;
    originTable_ = info->orgTable;
    originName_ = info->orgName;
    size_ = info->length;
    notNull_ = info->notNull;
    autoIncrement_ = info->autoIncrement;
    approximate_ = info->approximate;
}

bool Field::isNull() const
{
    return query_.read(*this).null;
}

std::string Field::asString() const
{
    const CellView v = query_.read(*this);
    return v.null ? std::string() : std::string(v.text);
}

// Unlike asString, keeps NULL apart from the empty string.
std::optional<std::string> Field::sqlText() const
{
    const CellView v = query_.read(*this);
    if (v.null)
        return std::nullopt;
    return std::string(v.text);
}

long long Field::asInteger() const
{
    const CellView v = query_.read(*this);
    if (v.null)
        return 0;
    // The server's own notation first: it is what nearly every read sees.
    long long n = 0;
    // from_chars must consume the whole non-empty text; a '+' sign, spaces or decimals move on to
    // the typed-input readers.
    auto [p, ec] = std::from_chars(v.text.data(), v.text.data() + v.text.size(), n);
    if (ec == std::errc() && p == v.text.data() + v.text.size() && !v.text.empty())
        return n;
    if (blank(v.text))
        return 0;
    if (const auto i = InputParser::wholeNumber(v.text))
        return *i;
    // A real number read here is rounded half away from zero by llround, 2.5 giving 3.
    if (const auto d = InputParser::number(v.text))
        return std::llround(*d);
    badValue(*this, v.text, "un número entero válido");
}

double Field::asFloat() const
{
    const CellView v = query_.read(*this);
    if (v.null)
        return 0;
    double d = 0;
    auto [p, ec] = std::from_chars(v.text.data(), v.text.data() + v.text.size(), d);
    if (ec == std::errc() && p == v.text.data() + v.text.size() && !v.text.empty())
        return d;
    if (blank(v.text))
        return 0;
    if (const auto typed = InputParser::number(v.text))
        return *typed;
    badValue(*this, v.text, "un número válido");
}

std::optional<Date> Field::asDate() const
{
    const CellView v = query_.read(*this);
    if (v.null)
        return std::nullopt;
    return Date::parse(v.text);
}

std::optional<Time> Field::asTime() const
{
    const CellView v = query_.read(*this);
    if (v.null)
        return std::nullopt;
    // A date-time text is tried first so its time of day is returned; plain time text comes next.
    if (const auto d = DateTime::parse(v.text))
        return d->time;
    return Time::parse(v.text);
}

std::optional<DateTime> Field::asDateTime() const
{
    const CellView v = query_.read(*this);
    if (v.null)
        return std::nullopt;
    return DateTime::parse(v.text);
}

// The cell is read here for its NULL flag and its Date text; integers and floats are read again
// through their typed readers and can throw on bad text.
Value Field::value() const
{
    const CellView v = query_.read(*this);
    if (v.null)
        return {};
    switch (type_) {
    case FieldType::Integer:
        return asInteger();
    case FieldType::Float:
        return asFloat();
    case FieldType::Date:
        if (auto d = Date::parse(v.text))
            return *d;
        return std::string(v.text);
    default:
        return std::string(v.text);
    }
}

void Field::store(std::optional<std::string> text)
{
    query_.write(*this, std::move(text));
}

void Field::setNull()
{
    store(std::nullopt);
}

void Field::setString(const std::string& text)
{
    // Each case stores, sets NULL or throws. Text and Blob fields store the text unchanged, blank
    // text included.
    switch (type_) {
    case FieldType::Integer:
        if (blank(text))
            return setNull();
        if (const auto i = InputParser::wholeNumber(text))
            return store(std::to_string(*i));
        badValue(*this, text, "un número entero válido");
    case FieldType::Float:
        if (blank(text))
            return setNull();
        if (const auto d = InputParser::number(text))
            return store(sqlNumber(*d));
        badValue(*this, text, "un número válido");
    case FieldType::Date:
        // Blank date input includes the empty mask, so a cleared date editor becomes NULL.
        if (InputParser::isBlankDate(text))
            return setNull();
        if (const auto d = InputParser().date(text))
            return store(d->toSql());
        if (const auto dt = DateTime::parse(text))  // a date-time's day
            return store(dt->date.toSql());
        badValue(*this, text, "una fecha válida");
    case FieldType::DateTime:
        if (InputParser::isBlankDate(text))
            return setNull();
        if (const auto d = InputParser().dateTime(text))
            return store(d->toSql());
        badValue(*this, text, "una fecha y hora válida");
    case FieldType::Time:
        if (InputParser::isBlankDate(text))
            return setNull();
        if (const auto t = InputParser::time(text))
            return store(t->toSql());
        badValue(*this, text, "una hora válida");
    default:
        store(text);
    }
}

void Field::setInteger(long long v)
{
    // A float column gets sqlNumber's notation; any other type, text included, gets plain decimal
    // digits.
    store(type_ == FieldType::Float ? sqlNumber(static_cast<double>(v)) : std::to_string(v));
}

void Field::setFloat(double v)
{
    // NaN and infinities have no SQL text, so they are refused before any conversion.
    if (!std::isfinite(v))
        throw DbError(0, "El campo " + name_ + " no admite un número infinito o indeterminado").about(name_);
    // An integer column rounds half away from zero: 2.5 stores "3" and -2.5 stores "-3".
    if (type_ == FieldType::Integer)
        return store(std::to_string(std::llround(v)));
    store(sqlNumber(v));
}

void Field::setDate(const Date& d)
{
    // The rejected date's own SQL text goes into the message.
    if (!d.isValid())
        badValue(*this, d.toSql(), "una fecha válida");
    // A date-time column stores the date paired with a default-constructed time.
    store(type_ == FieldType::DateTime ? DateTime{d, {}}.toSql() : d.toSql());
}

void Field::setTime(const Time& t)
{
    store(t.toSql());
}

void Field::setDateTime(const DateTime& d)
{
    if (!d.date.isValid())
        badValue(*this, d.toSql(), "una fecha y hora válida");
    // A date column keeps only the day.
    store(type_ == FieldType::Date ? d.date.toSql() : d.toSql());
}

// Each alternative of Value goes to its typed setter, so setValue applies the same conversions and
// checks.
void Field::setValue(const Value& v)
{
    struct Visitor {
        Field& f;
        void operator()(std::monostate) const { f.setNull(); }
        void operator()(long long n) const { f.setInteger(n); }
        void operator()(double d) const { f.setFloat(d); }
        void operator()(const std::string& s) const { f.setString(s); }
        void operator()(const Date& d) const { f.setDate(d); }
    };
    std::visit(Visitor{*this}, v);
}

}  // namespace velmora::db
