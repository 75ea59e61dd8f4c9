#pragma once

#include "Date.h"

#include <string>
#include <variant>

namespace velmora::db {

// A typed value handed to or taken from a field: null, whole number, real number, text or date.
using Value = std::variant<std::monostate, long long, double, std::string, Date>;

inline bool isNull(const Value& v) { return std::holds_alternative<std::monostate>(v); }

// The value as the server reads it in statement text without quotes (numbers) or inside them.
std::string toSqlText(const Value& v);

}  // namespace velmora::db
