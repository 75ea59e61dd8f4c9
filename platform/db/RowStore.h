#pragma once

#include "Result.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::db {

// One value as text in the server's own notation (YYYY-MM-DD, a point in numbers); nullopt is NULL.
using Cell = std::optional<std::string>;
using Record = std::vector<Cell>;

struct CellView {
    bool null = true;
    std::string_view text;
};

// The rows of an open query. Rows fetched from the server stay in the client library's buffer and
// are read in place; a row changed or added on the client is kept as a record of its own. That keeps
// a large list close to the memory the bare result needs.
class RowStore {
public:
    using RowId = std::uint32_t;

    RowStore() = default;
    explicit RowStore(Result result);

    // Every row ever held, dropped ones included: row ids run from 0 to size() - 1.
    std::size_t size() const { return rows_.size(); }
    bool alive(RowId row) const { return !rows_[row].dropped; }
    const std::vector<ColumnInfo>& columns() const { return result_.columns(); }

    CellView cell(RowId row, int column) const;
    Record record(RowId row) const;
    void replace(RowId row, Record record);
    RowId add(Record record);
    // A deleted row, or one added and then discarded; its id is not reused.
    void drop(RowId row);

private:
    struct Row {
        Result::RowHandle server = nullptr;
        std::unique_ptr<Record> own;
        bool dropped = false;
    };

    Result result_{nullptr};
    std::vector<Row> rows_;
    mutable Result::RowHandle current_ = nullptr;
};

}  // namespace velmora::db
