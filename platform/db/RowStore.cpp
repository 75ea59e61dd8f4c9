#include "RowStore.h"

namespace velmora::db {

RowStore::RowStore(Result result) : result_(std::move(result))
{
    rows_.reserve(result_.rowCount());
    for (;;) {
        const Result::RowHandle handle = result_.tell();
        if (!result_.skip())
            break;
        rows_.push_back(Row{handle, nullptr, false});
    }
    current_ = nullptr;
}

CellView RowStore::cell(RowId row, int column) const
{
    const Row& r = rows_[row];
    if (r.own) {
        const Cell& c = (*r.own)[column];
        return c ? CellView{false, *c} : CellView{};
    }
    if (current_ != r.server) {
        const_cast<Result&>(result_).readAt(r.server);
        current_ = r.server;
    }
    if (result_.isNull(column))
        return {};
    return {false, result_.text(column)};
}

Record RowStore::record(RowId row) const
{
    const std::size_t count = columns().size();
    Record out(count);
    for (std::size_t c = 0; c < count; ++c) {
        const CellView v = cell(row, static_cast<int>(c));
        if (!v.null)
            out[c] = std::string(v.text);
    }
    return out;
}

void RowStore::replace(RowId row, Record record)
{
    rows_[row].own = std::make_unique<Record>(std::move(record));
}

RowStore::RowId RowStore::add(Record record)
{
    rows_.push_back(Row{nullptr, std::make_unique<Record>(std::move(record)), false});
    return static_cast<RowId>(rows_.size() - 1);
}

void RowStore::drop(RowId row)
{
    rows_[row].own.reset();
    rows_[row].dropped = true;
}

}  // namespace velmora::db
