/*
 * Builds the SQL text that writes or rereads one record of a table. Table and column names pass
 * through quoteIdentifier and values through the connection's quoting. whereKey builds the
 * condition that finds the row, shared by the update, delete and select builders, with one term
 * per key column joined by and.
 */
#include "RecordStatements.h"

#include "Connection.h"

namespace velmora::db {

namespace {

// Each key column gets one of three tests. A server-default column is compared with
// default(column). A non-NULL approximate value is compared with the server's text of the stored
// number. Anything else uses <=>, the null-safe equality, so a key read as NULL still matches its
// row where = would match none. A NULL approximate value falls through to <=>.
std::string whereKey(const Connection& c, const std::vector<ColumnValue>& key)
{
    std::string out;
    for (std::size_t i = 0; i < key.size(); ++i) {
        if (i)
            out += " and ";
        const std::string column = quoteIdentifier(key[i].column);
        if (key[i].serverDefault)
            out += column + "<=>default(" + column + ")";
        else if (key[i].approximate && key[i].value)
            out += "cast(" + column + " as char)=" + c.quote(*key[i].value);
        else
            out += column + "<=>" + c.quoteOrNull(key[i].value);
    }
    return out;
}

}  // namespace

std::string quoteIdentifier(std::string_view name)
{
    std::string out = "`";
    for (char ch : name) {
        // Backticks inside the name are doubled: a`b becomes `a``b`.
        if (ch == '`')
            out += '`';
        out += ch;
    }
    return out + "`";
}

std::string insertStatement(const Connection& c, const std::string& table, const std::vector<ColumnValue>& values)
{
    std::string columns, list;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i) {
            columns += ',';
            list += ',';
        }
        columns += quoteIdentifier(values[i].column);
        // Columns and values are built in step, so the nth value lands in the nth column.
        list += c.quoteOrNull(values[i].value);
    }
    return "insert into " + quoteIdentifier(table) + " (" + columns + ") values (" + list + ")";
}

std::string updateStatement(const Connection& c, const std::string& table, const std::vector<ColumnValue>& changed,
                            const std::vector<ColumnValue>& key, bool limitOne)
{
    std::string set;
    for (std::size_t i = 0; i < changed.size(); ++i) {
        if (i)
            set += ',';
        set += quoteIdentifier(changed[i].column) + "=" + c.quoteOrNull(changed[i].value);
    }
    return "update " + quoteIdentifier(table) + " set " + set + " where " + whereKey(c, key) +
           (limitOne ? " limit 1" : "");
}

std::string deleteStatement(const Connection& c, const std::string& table, const std::vector<ColumnValue>& key,
                            bool limitOne)
{
    return "delete from " + quoteIdentifier(table) + " where " + whereKey(c, key) + (limitOne ? " limit 1" : "");
}

std::string selectRowStatement(const Connection& c, const std::string& table, const std::vector<std::string>& columns,
                               const std::vector<ColumnValue>& key)
{
    std::string list;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (i)
            list += ',';
        list += quoteIdentifier(columns[i]);
    }
    return "select " + list + " from " + quoteIdentifier(table) + " where " + whereKey(c, key) + " limit 1";
}

}  // namespace velmora::db
