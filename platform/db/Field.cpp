#include "Field.h"

#include "DbError.h"
#include "Query.h"
#include "Result.h"
#include "SqlNumber.h"

#include <charconv>
#include <cmath>

namespace velmora::db {

namespace {

std::string trimmed(const std::string& s)
{
    const auto b = s.find_first_not_of(" \t");
    if (b == std::string::npos)
        return {};
    return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

[[noreturn]] void badValue(const Field& f, const std::string& text, const char* what)
{
    throw DbError(0, "'" + text + "' no es " + what + " válido para el campo " + f.name());
}

std::optional<double> parseNumber(std::string text)
{
    // Either decimal separator is read as one; a text with both has a thousands mark we do not guess.
    const auto comma = text.find(',');
    if (comma != std::string::npos) {
        if (text.find('.') != std::string::npos || text.find(',', comma + 1) != std::string::npos)
            return std::nullopt;
        text[comma] = '.';
    }
    double v = 0;
    const char* b = text.data();
    const char* e = b + text.size();
    if (b != e && *b == '+')
        ++b;
    auto [p, ec] = std::from_chars(b, e, v);
    if (ec != std::errc() || p != e || !std::isfinite(v))
        return std::nullopt;
    return v;
}

std::optional<long long> parseInteger(const std::string& text)
{
    long long v = 0;
    const char* b = text.data();
    const char* e = b + text.size();
    if (b != e && *b == '+')
        ++b;
    auto [p, ec] = std::from_chars(b, e, v);
    if (ec != std::errc() || p != e)
        return std::nullopt;
    return v;
}

}  // namespace

Field::Field(Query& query, std::string name, FieldType type, bool calculated)
    : query_(query), name_(std::move(name)), type_(type), calculated_(calculated)
{
}

void Field::bind(int column, const ColumnInfo* info)
{
    column_ = column;
    if (!info)
        return;
    type_ = info->type;
    originTable_ = info->orgTable;
    originName_ = info->orgName;
    size_ = info->length;
    notNull_ = info->notNull;
    autoIncrement_ = info->autoIncrement;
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
    if (v.null || v.text.empty())
        return 0;
    const std::string text(v.text);
    if (auto i = parseInteger(text))
        return *i;
    if (auto d = parseNumber(text))
        return std::llround(*d);
    badValue(*this, text, "un número entero");
}

double Field::asFloat() const
{
    const CellView v = query_.read(*this);
    if (v.null || v.text.empty())
        return 0;
    const std::string text(v.text);
    if (auto d = parseNumber(text))
        return *d;
    badValue(*this, text, "un número");
}

std::optional<Date> Field::asDate() const
{
    const CellView v = query_.read(*this);
    if (v.null)
        return std::nullopt;
    return Date::parse(v.text);
}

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
    switch (type_) {
    case FieldType::Integer: {
        const std::string t = trimmed(text);
        if (t.empty())
            return setNull();
        if (auto i = parseInteger(t))
            return store(std::to_string(*i));
        badValue(*this, text, "un número entero");
    }
    case FieldType::Float: {
        const std::string t = trimmed(text);
        if (t.empty())
            return setNull();
        if (auto d = parseNumber(t))
            return store(sqlNumber(*d));
        badValue(*this, text, "un número");
    }
    case FieldType::Date: {
        const std::string t = trimmed(text);
        if (t.empty())
            return setNull();
        if (Date::parse(t))
            return store(t.substr(0, 10));
        badValue(*this, text, "una fecha");
    }
    default:
        store(text);
    }
}

void Field::setInteger(long long v)
{
    store(type_ == FieldType::Float ? sqlNumber(static_cast<double>(v)) : std::to_string(v));
}

void Field::setFloat(double v)
{
    if (type_ == FieldType::Integer)
        return store(std::to_string(std::llround(v)));
    store(sqlNumber(v));
}

void Field::setDate(const Date& d)
{
    store(d.toSql());
}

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
