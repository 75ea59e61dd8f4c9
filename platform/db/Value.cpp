/*
 * Turns a typed Value into the text a statement carries, sending numbers through sqlNumber and
 * dates through their own SQL form.
 */
#include "Value.h"

#include "SqlNumber.h"

namespace velmora::db {

std::string toSqlText(const Value& v)
{
    struct Visitor {
        // A null value becomes empty text.
        std::string operator()(std::monostate) const { return {}; }
        std::string operator()(long long n) const { return sqlNumber(n); }
        std::string operator()(double d) const { return sqlNumber(d); }
        std::string operator()(const std::string& s) const { return s; }
        std::string operator()(const Date& d) const { return d.toSql(); }
    };
    return std::visit(Visitor{}, v);
}

}  // namespace velmora::db
