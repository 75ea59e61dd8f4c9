#include "Connection.h"

#include "DbError.h"

#include <mysql.h>

#include <string_view>
#include <utility>

namespace velmora::db {

Connection::Connection(const ConnectionSettings& settings) : settings_(settings)
{
    mysql_ = mysql_init(nullptr);
    if (!mysql_)
        throw DbError(0, "No hay memoria para abrir la conexión con la base de datos");
    if (mysql_options(mysql_, MYSQL_SET_CHARSET_NAME, "utf8mb4") != 0) {
        mysql_close(std::exchange(mysql_, nullptr));
        throw DbError(0, "La biblioteca cliente de la base de datos no admite el juego de caracteres utf8mb4");
    }
    const char* socket = settings_.socket.empty() ? nullptr : settings_.socket.c_str();
    if (!mysql_real_connect(mysql_, settings_.host.c_str(), settings_.user.c_str(),
                            settings_.password.c_str(),
                            settings_.database.empty() ? nullptr : settings_.database.c_str(),
                            settings_.port, socket, CLIENT_MULTI_RESULTS | CLIENT_FOUND_ROWS)) {
        DbError error(mysql_errno(mysql_), mysql_error(mysql_));
        mysql_close(mysql_);
        mysql_ = nullptr;
        throw error;
    }
    try {
        // Bad values are refused instead of silently mangled; grouped statements with bare columns run.
        execute("set session sql_mode='STRICT_TRANS_TABLES,NO_ENGINE_SUBSTITUTION'");
    } catch (...) {
        mysql_close(mysql_);
        mysql_ = nullptr;
        throw;
    }
    // The server's own messages reach the user, so they should be in the user's language. A server
    // that cannot say them in Spanish still works and says them in its own.
    constexpr std::string_view spanish = "set session lc_messages='es_ES'";
    mysql_real_query(mysql_, spanish.data(), spanish.size());
}

Connection::~Connection()
{
    if (mysql_)
        mysql_close(mysql_);
}

void Connection::fail(std::string_view sql) const
{
    throw DbError(mysql_errno(mysql_), mysql_error(mysql_), std::string(sql));
}

void Connection::send(std::string_view sql)
{
    if (mysql_real_query(mysql_, sql.data(), sql.size()) != 0)
        fail(sql);
}

void Connection::discardMoreResults(std::string_view sql)
{
    // A procedure call answers with more than one result; the session is unusable until all are read.
    while (mysql_more_results(mysql_)) {
        if (mysql_next_result(mysql_) > 0)
            fail(sql);
        if (MYSQL_RES* res = mysql_store_result(mysql_))
            mysql_free_result(res);
        else if (mysql_field_count(mysql_) != 0)
            fail(sql);
    }
}

std::uint64_t Connection::execute(std::string_view sql)
{
    send(sql);
    if (MYSQL_RES* res = mysql_store_result(mysql_))
        mysql_free_result(res);
    else if (mysql_field_count(mysql_) != 0)
        fail(sql);
    const my_ulonglong affected = mysql_affected_rows(mysql_);
    discardMoreResults(sql);
    return affected == static_cast<my_ulonglong>(-1) ? 0 : affected;
}

Result Connection::select(std::string_view sql)
{
    send(sql);
    MYSQL_RES* res = mysql_store_result(mysql_);
    if (!res && mysql_field_count(mysql_) != 0)
        fail(sql);
    Result result(res);
    discardMoreResults(sql);
    return result;
}

std::optional<std::string> Connection::scalar(std::string_view sql)
{
    Result result = select(sql);
    if (result.columns().empty() || !result.next() || result.isNull(0))
        return std::nullopt;
    return std::string(result.text(0));
}

std::uint64_t Connection::lastInsertId() const
{
    return mysql_insert_id(mysql_);
}

const Connection::TableKeys& Connection::tableKeys(const std::string& table)
{
    auto it = tableKeys_.find(table);
    if (it != tableKeys_.end())
        return it->second;
    TableKeys keys;
    bool invisibleKey = false;
    // Field, Type, Null, Key, Default, Extra; the key's columns in the table's order.
    Result r = select("show columns from " + quoteName(table));
    while (r.next()) {
        const std::string_view extra = r.text(5);
        if (r.text(3) == "PRI") {
            keys.primaryKey.emplace_back(r.text(0));
            invisibleKey = invisibleKey || extra.find("INVISIBLE") != std::string_view::npos;
        }
        if (extra.find("auto_increment") != std::string_view::npos)
            keys.autoIncrement = r.text(0);
    }
    if (invisibleKey)
        keys.primaryKey.clear();
    return tableKeys_.emplace(table, std::move(keys)).first->second;
}

const std::vector<std::string>& Connection::primaryKey(const std::string& table)
{
    return tableKeys(table).primaryKey;
}

const std::string& Connection::autoIncrementColumn(const std::string& table)
{
    return tableKeys(table).autoIncrement;
}

std::string Connection::quote(std::string_view text) const
{
    std::string out(text.size() * 2 + 3, '\0');
    out[0] = '\'';
    const unsigned long n = mysql_real_escape_string(mysql_, out.data() + 1, text.data(), text.size());
    if (n == static_cast<unsigned long>(-1))
        throw DbError(0, "No se puede escribir un texto en la consulta: la conexión no admite su juego de caracteres");
    out.resize(n + 1);
    out += '\'';
    return out;
}

std::string Connection::quoteName(std::string_view name)
{
    std::string out = "`";
    for (char c : name) {
        if (c == '`')
            out += '`';
        out += c;
    }
    return out + "`";
}

std::string Connection::quoteOrNull(const std::optional<std::string>& text) const
{
    return text ? quote(std::string_view(*text)) : std::string("NULL");
}

std::string Connection::quoteContaining(std::string_view text) const
{
    std::string pattern = "%";
    for (char c : text) {
        if (c == '%' || c == '_' || c == '\\')
            pattern += '\\';
        pattern += c;
    }
    pattern += '%';
    return quote(pattern);
}

}  // namespace velmora::db
