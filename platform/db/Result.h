#pragma once

#include "FieldType.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct st_mysql_res;

namespace velmora::db {

struct ColumnInfo {
    std::string name;       // as the server returns it (alias or column)
    std::string table;      // table or alias the column comes from; empty for expressions
    std::string orgTable;   // the real table
    std::string orgName;    // the real column
    FieldType type = FieldType::Text;
    unsigned long length = 0;  // declared width in characters for text
    unsigned int decimals = 0;
    bool primaryKey = false;
    bool autoIncrement = false;
    bool approximate = false;  // FLOAT or DOUBLE: its text is the shortest form of a binary value
    bool notNull = false;
};

// A whole result set as the server sent it, read row by row. Owns the client library's buffer.
class Result {
public:
    explicit Result(st_mysql_res* res);
    Result(Result&& other) noexcept;
    Result& operator=(Result&& other) noexcept;
    Result(const Result&) = delete;
    Result& operator=(const Result&) = delete;
    ~Result();

    const std::vector<ColumnInfo>& columns() const { return columns_; }
    std::uint64_t rowCount() const;

    // Moves to the next row; false after the last.
    bool next();
    // Steps over the next row without reading it; false after the last.
    bool skip();
    // Where the next row of next() is; readAt() makes that row current again, in constant time.
    using RowHandle = const void*;
    RowHandle tell() const;
    void readAt(RowHandle row);
    bool isNull(int column) const;
    std::string_view text(int column) const;

private:
    st_mysql_res* res_ = nullptr;
    std::vector<ColumnInfo> columns_;
    char** row_ = nullptr;
    unsigned long* lengths_ = nullptr;
};

}  // namespace velmora::db
