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

    std::size_t size() const { return rows_.size(); }
    const std::vector<ColumnInfo>& columns() const { return result_.columns(); }

    CellView cell(RowId row, int column) const;
    Record record(RowId row) const;
    void replace(RowId row, Record record);
    RowId add(Record record);

private:
    struct Row {
        Result::RowHandle server = nullptr;
        std::unique_ptr<Record> own;
    };

    Result result_{nullptr};
    std::vector<Row> rows_;
    mutable Result::RowHandle current_ = nullptr;
};

}  // namespace velmora::db
