/*
 * Keeps fetched rows packed in blocks of 32-bit words: each row is one end offset per column
 * followed by its bytes. Rows replaced or added are kept instead as a Record in records_ and
 * flagged own, and cell() reads whichever form a row has. RowId indexes rows_ and flags_, which
 * grow together. fetch() pulls up to count rows from the stream and releases it once it ends or
 * fails.
 */
#include "RowStore.h"

#include "RowStream.h"

#include <algorithm>
#include <cstring>

namespace velmora::db {

namespace {
constexpr std::size_t blockWords = 256 * 1024;  // 1 MiB
}

RowStore::RowStore() = default;
RowStore::RowStore(RowStore&&) noexcept = default;
RowStore& RowStore::operator=(RowStore&&) noexcept = default;
RowStore::~RowStore() = default;

RowStore::RowStore(std::unique_ptr<RowStream> stream) : columns_(stream->columns()), stream_(std::move(stream)) {}

std::size_t RowStore::fetch(std::size_t count)
{
    std::size_t arrived = 0;
    while (stream_ && arrived < count) {
        bool more = false;
        try {
            more = stream_->next();
        } catch (...) {
            // A failed stream is released before rethrowing, so later fetch() calls return 0
            // instead of reading it again.
            stream_.reset();
            throw;
        }
        if (!more) {
            stream_.reset();
            break;
        }
        pack();
        ++arrived;
        ++fetched_;
    }
    return arrived;
}

void RowStore::pack()
{
    const std::size_t n = columns_.size();
    std::size_t bytes = 0;
    for (std::size_t c = 0; c < n; ++c)
        bytes += stream_->text(static_cast<int>(c)).size();
    // One offset word per column plus the bytes rounded up to whole words: three columns holding
    // five bytes take 3 + 2 = 5 words.
    const std::size_t words = n + (bytes + 3) / 4;
    if (!blocks_.size() || blockUsed_ + words > blockSize_) {
        // A row larger than a block gets a block of exactly its size.
        blockSize_ = std::max(blockWords, words);
        blocks_.push_back(std::make_unique_for_overwrite<std::uint32_t[]>(blockSize_));
        blockUsed_ = 0;
    }
    std::uint32_t* row = blocks_.back().get() + blockUsed_;
    blockUsed_ += words;
    char* data = reinterpret_cast<char*>(row + n);
    std::uint32_t end = 0;
    for (std::size_t c = 0; c < n; ++c) {
        const int column = static_cast<int>(c);
        if (stream_->isNull(column)) {
            // A NULL keeps the running end with nullMark set, so the next column can still take
            // its start from it: "ab", NULL, "c" store 2, 2|nullMark, 3.
            row[c] = end | nullMark;
            continue;
        }
        const std::string_view v = stream_->text(column);
        std::memcpy(data + end, v.data(), v.size());
        end += static_cast<std::uint32_t>(v.size());
        row[c] = end;
    }
    rows_.push_back(row);
    flags_.push_back(0);
}

CellView RowStore::cell(RowId row, int column) const
{
    if (flags_[row] & own) {
        const Cell& c = records_.find(row)->second[static_cast<std::size_t>(column)];
        return c ? CellView{false, *c} : CellView{};
    }
    const std::uint32_t* r = rows_[row];
    const std::uint32_t end = r[column];
    if (end & nullMark)
        return {};
    const std::uint32_t start = column == 0 ? 0 : r[column - 1] & ~nullMark;
    const char* data = reinterpret_cast<const char*>(r + columns_.size());
    return {false, std::string_view(data + start, end - start)};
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
    records_[row] = std::move(record);
    flags_[row] |= own;
}

RowStore::RowId RowStore::add(Record record)
{
    const auto id = static_cast<RowId>(rows_.size());
    // An added row has no packed data; the null slot keeps its id equal to its index in flags_.
    rows_.push_back(nullptr);
    flags_.push_back(own);
    records_.emplace(id, std::move(record));
    return id;
}

void RowStore::drop(RowId row)
{
    records_.erase(row);
    flags_[row] = dropped;
}

}  // namespace velmora::db
