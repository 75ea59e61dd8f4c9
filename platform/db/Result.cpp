/*
 * Wraps a client library result set. The field metadata is turned into ColumnInfo once, in the
 * constructor. Rows are then read one at a time with next() or stepped over with skip(), and
 * tell()/readAt() return to a row. row_ and lengths_ point into the library's buffer for the
 * current row. Moves hand that buffer on and null the source, so only one object frees it. A null
 * result gives no columns, zero rows and next() false.
 */
#include "Result.h"

#include <mysql.h>

#include <utility>

namespace velmora::db {

namespace {
constexpr unsigned int binaryCharset = 63;
// Text columns arrive in the connection's character set, utf8mb4: four bytes per character.
constexpr unsigned long bytesPerCharacter = 4;

// The client library reports TEXT columns with the BLOB types, and only those in the binary
// character set count as Blob. Types not listed, such as VARCHAR, are read as Text.
FieldType typeOf(const MYSQL_FIELD& f)
{
    switch (f.type) {
    case MYSQL_TYPE_TINY:
    case MYSQL_TYPE_SHORT:
    case MYSQL_TYPE_LONG:
    case MYSQL_TYPE_INT24:
    case MYSQL_TYPE_LONGLONG:
    case MYSQL_TYPE_YEAR:
    case MYSQL_TYPE_BIT:
        return FieldType::Integer;
    case MYSQL_TYPE_FLOAT:
    case MYSQL_TYPE_DOUBLE:
    case MYSQL_TYPE_DECIMAL:
    case MYSQL_TYPE_NEWDECIMAL:
        return FieldType::Float;
    case MYSQL_TYPE_DATE:
    case MYSQL_TYPE_NEWDATE:
        return FieldType::Date;
    case MYSQL_TYPE_TIME:
        return FieldType::Time;
    case MYSQL_TYPE_DATETIME:
    case MYSQL_TYPE_TIMESTAMP:
        return FieldType::DateTime;
    case MYSQL_TYPE_TINY_BLOB:
    case MYSQL_TYPE_MEDIUM_BLOB:
    case MYSQL_TYPE_LONG_BLOB:
    case MYSQL_TYPE_BLOB:
        return f.charsetnr == binaryCharset ? FieldType::Blob : FieldType::Text;
    default:
        return FieldType::Text;
    }
}
}  // namespace

Result::Result(st_mysql_res* res) : res_(res)
{
    if (!res_)
        return;
    const unsigned int count = mysql_num_fields(res_);
    const MYSQL_FIELD* fields = mysql_fetch_fields(res_);
    columns_.reserve(count);
    for (unsigned int i = 0; i < count; ++i) {
        const MYSQL_FIELD& f = fields[i];
        ColumnInfo c;
        c.name = f.name ? f.name : "";
        c.table = f.table ? f.table : "";
        c.orgTable = f.org_table ? f.org_table : "";
        c.orgName = f.org_name ? f.org_name : "";
        c.type = typeOf(f);
        // The server gives text widths in bytes: a VARCHAR(10) column reports 40 and is recorded
        // as 10 characters.
        c.length = c.type == FieldType::Text ? f.length / bytesPerCharacter : f.length;
        c.decimals = f.decimals;
        c.primaryKey = (f.flags & PRI_KEY_FLAG) != 0;
        c.autoIncrement = (f.flags & AUTO_INCREMENT_FLAG) != 0;
        // DECIMAL is exact and stays out of this flag.
        c.approximate = f.type == MYSQL_TYPE_FLOAT || f.type == MYSQL_TYPE_DOUBLE;
        c.notNull = (f.flags & NOT_NULL_FLAG) != 0;
        columns_.push_back(std::move(c));
    }
}

Result::Result(Result&& other) noexcept
    : res_(std::exchange(other.res_, nullptr)),
      columns_(std::move(other.columns_)),
      row_(std::exchange(other.row_, nullptr)),
      lengths_(std::exchange(other.lengths_, nullptr))
{
}

Result& Result::operator=(Result&& other) noexcept
{
    if (this != &other) {
        if (res_)
            mysql_free_result(res_);
        res_ = std::exchange(other.res_, nullptr);
        columns_ = std::move(other.columns_);
        row_ = std::exchange(other.row_, nullptr);
        lengths_ = std::exchange(other.lengths_, nullptr);
    }
    return *this;
}

Result::~Result()
{
    if (res_)
        mysql_free_result(res_);
}

std::uint64_t Result::rowCount() const
{
    return res_ ? mysql_num_rows(res_) : 0;
}

bool Result::next()
{
    if (!res_)
        return false;
    row_ = mysql_fetch_row(res_);
    // Lengths are kept because a value may hold zero bytes, so its end cannot be found by
    // scanning.
    lengths_ = row_ ? mysql_fetch_lengths(res_) : nullptr;
    return row_ != nullptr;
}

bool Result::skip()
{
    if (!res_)
        return false;
    // Clearing the current row makes isNull() true and text() empty until the next next().
    row_ = nullptr;
    lengths_ = nullptr;
    return mysql_fetch_row(res_) != nullptr;
}

Result::RowHandle Result::tell() const
{
    return res_ ? mysql_row_tell(res_) : nullptr;
}

void Result::readAt(RowHandle row)
{
    mysql_row_seek(res_, static_cast<MYSQL_ROW_OFFSET>(const_cast<void*>(row)));
    next();
}

bool Result::isNull(int column) const
{
    return !row_ || !row_[column];
}

std::string_view Result::text(int column) const
{
    if (!row_ || !row_[column])
        return {};
    return {row_[column], lengths_[column]};
}

}  // namespace velmora::db
