#pragma once

#include "RowStore.h"

#include <string>
#include <string_view>
#include <vector>

namespace velmora::db {

class Connection;

// A column of the table being written and its value as text in the server's notation (NULL: none).
struct ColumnValue {
    std::string column;
    Cell value;
    // FLOAT/DOUBLE: compared by the text the server gives for the stored value, so a number read and
    // written back unchanged always matches although its text is not exactly the binary value.
    bool approximate = false;
    // In a WHERE: the column's schema default, for a key column an INSERT left to the server.
    bool serverDefault = false;
};

// The statements that store one record in its table. Every value goes through the connection's
// quoting; the row is found by its key as it was read (NULL-safe), so a changed key still finds it.
std::string quoteIdentifier(std::string_view name);
std::string insertStatement(const Connection& c, const std::string& table, const std::vector<ColumnValue>& values);
// `limitOne` for a table without a key, found by every value read.
std::string updateStatement(const Connection& c, const std::string& table, const std::vector<ColumnValue>& changed,
                            const std::vector<ColumnValue>& key, bool limitOne);
std::string deleteStatement(const Connection& c, const std::string& table, const std::vector<ColumnValue>& key,
                            bool limitOne);
std::string selectRowStatement(const Connection& c, const std::string& table, const std::vector<std::string>& columns,
                               const std::vector<ColumnValue>& key);

}  // namespace velmora::db
