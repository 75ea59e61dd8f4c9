#pragma once

#include "Result.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace velmora::db {

class RowStream;

// One value as text in the server's own notation (YYYY-MM-DD, a point in numbers); nullopt is NULL.
using Cell = std::optional<std::string>;
using Record = std::vector<Cell>;

struct CellView {
    bool null = true;
    std::string_view text;
};

// The rows of an open query, read from the server as far as they are asked for. Each row fetched is
// packed once into large blocks (its values' ends, then its bytes), less than the client library's
// own buffer takes for the same rows; a row changed or added on the client is kept as a record of
// its own.
class RowStore {
public:
    using RowId = std::uint32_t;

    RowStore();
    // Reads nothing yet: rows arrive with fetch().
    explicit RowStore(std::unique_ptr<RowStream> stream);
    RowStore(RowStore&&) noexcept;
    RowStore& operator=(RowStore&&) noexcept;
    ~RowStore();

    // Every row ever held, dropped ones included: row ids run from 0 to size() - 1.
    std::size_t size() const { return rows_.size(); }
    bool alive(RowId row) const { return !(flags_[row] & dropped); }
    const std::vector<ColumnInfo>& columns() const { return columns_; }

    // Every row of the statement is here.
    bool complete() const { return !stream_; }
    // Reads up to `count` more rows of the statement; answers how many arrived.
    std::size_t fetch(std::size_t count);
    // Rows of the statement read so far (those added here not counted).
    std::size_t fetched() const { return fetched_; }

    CellView cell(RowId row, int column) const;
    Record record(RowId row) const;
    void replace(RowId row, Record record);
    RowId add(Record record);
    // A deleted row, or one added and then discarded; its id is not reused.
    void drop(RowId row);

private:
    static constexpr std::uint8_t own = 1, dropped = 2;
    static constexpr std::uint32_t nullMark = 0x80000000u;
    void pack();

    std::vector<ColumnInfo> columns_;
    std::unique_ptr<RowStream> stream_;
    // Per fetched row: the end of each value within the row's bytes (nullMark set for NULL), then
    // the bytes. Added rows have none.
    std::vector<const std::uint32_t*> rows_;
    std::vector<std::uint8_t> flags_;
    std::unordered_map<RowId, Record> records_;  // rows changed or added here
    std::vector<std::unique_ptr<std::uint32_t[]>> blocks_;
    std::size_t fetched_ = 0;
    std::size_t blockUsed_ = 0;  // in 4-byte words
    std::size_t blockSize_ = 0;
};

}  // namespace velmora::db
