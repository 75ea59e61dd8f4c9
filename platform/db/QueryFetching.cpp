// Query: reading a list's rows as they are needed.
#include "Query.h"

#include "Connection.h"
#include "DbError.h"
#include "RecordFilter.h"
#include "RowStream.h"
#include "StatementText.h"

#include <algorithm>
#include <exception>
#include <limits>

namespace velmora::db {

namespace {
constexpr std::size_t everyRow = std::numeric_limits<std::size_t>::max();
constexpr unsigned int noSuchTable = 1146;

class Flag {
public:
    explicit Flag(bool& f) : f_(f) { f_ = true; }
    ~Flag() { f_ = false; }

private:
    bool& f_;
};
}  // namespace

RowStore Query::readRows(const std::string& statement)
{
    // Inside a transaction only this connection sees what the transaction changed; rows locked by
    // the statement stay locked until it ends, so it must end at once, where the locks are wanted.
    const bool here = connection_.inTransaction() || locksRows(statement);
    std::unique_ptr<RowStream> stream;
    try {
        if (!here)
            stream = connection_.stream(statement);
    } catch (const DbError& e) {
        // A temporary table exists only on the connection that made it.
        if (e.code() != noSuchTable)
            throw;
    }
    if (stream)
        return RowStore(std::move(stream));
    RowStore store(connection_.streamHere(statement));
    store.fetch(everyRow);  // the connection runs nothing else until every row is read
    return store;
}

std::string Query::sortedStatement(const std::string& statement) const
{
    const Field* f = sortField_.empty() ? nullptr : findField(sortField_);
    if (!f || f->calculated_ || f->column_ < 0)
        return {};
    // By position: an alias, an expression and a repeated name all have one.
    const std::string term = std::to_string(f->column_ + 1) + (sortAscending_ ? " asc" : " desc");
    return withLeadingOrder(statement, term);
}

std::size_t Query::pull(std::size_t rows)
{
    if (store_.complete() || fetching_)
        return 0;
    Flag busy(fetching_);
    return pullBusy(rows);
}

std::size_t Query::pullBusy(std::size_t rows)
{
    const std::size_t first = store_.size();
    std::exception_ptr failure;
    try {
        store_.fetch(rows);
    } catch (...) {
        failure = std::current_exception();  // the rows that did arrive are shown all the same
    }
    const RowStore::RowId saved = readRow_;
    const auto fieldValue = [this](int index) {
        const Field& f = *fields_[static_cast<std::size_t>(index)];
        return typedValue(f.type(), read(f));
    };
    std::size_t added = 0;
    for (auto r = static_cast<RowStore::RowId>(first); r < store_.size(); ++r) {
        if (filterExpr_) {
            readRow_ = r;
            if (!filterExpr_->matches(fieldValue))
                continue;
        }
        view_.push_back(r);
        ++added;
    }
    readRow_ = saved;
    if (failure)
        std::rethrow_exception(failure);
    return added;
}

bool Query::reach(int position)
{
    const auto there = [&] { return static_cast<int>(view_.size()) > position; };
    if (!there())
        readOn(std::max<std::size_t>(firstPage, static_cast<std::size_t>(position) + 1 - view_.size()), there);
    return position >= 0 && there();
}

void Query::readAllQuietly()
{
    readOn(readChunk, [] { return false; });
}

void Query::readOn(std::size_t first, const std::function<bool()>& enough)
{
    if (enough() || store_.complete() || fetching_)
        return;
    // Busy for the whole wait, not per chunk: the window may repaint between chunks, and a grid's
    // slice or a painted cell must not read on from under this reading.
    Flag busy(fetching_);
    const auto tell = [this](Wait stage) {
        if (waitIndicator)
            waitIndicator(stage, store_.fetched());
    };
    // Growing chunks: what is looked for near the rows read costs little more than reading it.
    const std::size_t chunk = std::max<std::size_t>(readChunk, 1);
    std::exception_ptr failure;
    try {
        tell(Wait::Started);
        for (std::size_t rows = std::clamp<std::size_t>(first, 1, chunk); !enough() && !store_.complete();
             rows = std::min(rows * 2, chunk)) {
            const std::size_t before = store_.fetched();
            pullBusy(rows);
            if (store_.fetched() != before)
                tell(Wait::Reading);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    tell(Wait::Finished);
    if (failure)
        std::rethrow_exception(failure);
}

int Query::fetchMore(int rows)
{
    if (!active() || rows <= 0)
        return 0;
    const std::size_t added = pull(static_cast<std::size_t>(rows));
    if (added)
        notify(DataEvent::RowsAppended);
    return static_cast<int>(added);
}

void Query::fetchAll()
{
    if (!active())
        return;
    const std::size_t before = view_.size();
    readAllQuietly();
    if (view_.size() != before)
        notify(DataEvent::RowsAppended);
}

int Query::recordCount() const
{
    // Asking how many there are is asking for every row; the query itself is never a constant.
    const_cast<Query*>(this)->fetchAll();
    return static_cast<int>(view_.size());
}

}  // namespace velmora::db
