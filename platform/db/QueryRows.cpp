// Query: which fetched rows are visible and in what order (record filter, in-memory sort).
#include "Query.h"

#include "DbError.h"
#include "InputParser.h"
#include "MasterLink.h"
#include "RecordFilter.h"
#include "RowOrder.h"
#include "TextFold.h"

#include <algorithm>
#include <charconv>

namespace velmora::db {

// Parses filterText_ and binds each field name to its index in fields_, so evaluation reads fields
// by index. It resets first, so when filtering is off, the text is empty or parsing throws, no
// stale expression is left behind. Callers that must undo a failure keep their own copy.
void Query::compileFilter()
{
    filterExpr_.reset();
    if (!filtered_ || filterText_.empty())
        return;
    auto expression = std::make_unique<RecordFilter>(filterText_);
    expression->bind(
        [this](const std::string& name) {
            const Field* f = &fieldByName(name);
            return static_cast<int>(std::find(fields_.begin(), fields_.end(), f) - fields_.begin());
        },
        [this](int index) { return fields_[static_cast<std::size_t>(index)]->type(); });
    filterExpr_ = std::move(expression);
}

void Query::rebuildView(bool keepRecord)
{
    // The current row is captured before the view is cleared or rebuilt, so it can be found again
    // afterwards.
    const RowStore::RowId current = keepRecord ? currentRow() : noRow;
    if (!keepRecord) {
        // The rows may be new ones: nothing points into the old while the window repaints.
        view_.clear();
        cursor_ = -1;
        readRow_ = noRow;
    }
    // A sort the server did not do needs every row, since a row not yet fetched could belong
    // anywhere in the order.
    if (!sortField_.empty() && !serverSorted_)
        readAllQuietly();  // sorted in memory: every row first
    std::vector<RowStore::RowId> rows;
    rows.reserve(store_.size());
    const RowStore::RowId saved = readRow_;
    const auto fieldValue = [this](int index) {
        const Field& f = *fields_[static_cast<std::size_t>(index)];
        return typedValue(f.type(), read(f));
    };
    for (RowStore::RowId r = 0; r < store_.size(); ++r) {
        // alive() skips rows the store no longer holds. This keeps the ids stored in view_
        // pointing at live rows.
        if (!store_.alive(r))
            continue;
        if (filterExpr_) {
            // Each row is made the read row in turn, so the filter's field reads see that row. The
            // saved read row is put back after the loop.
            readRow_ = r;
            if (!filterExpr_->matches(fieldValue))
                continue;
        }
        rows.push_back(r);
    }
    readRow_ = saved;
    // Rows the server sorted are in order; once all are here they are sorted as a list read whole
    // is, which changes nothing but rows edited since.
    view_ = store_.complete() ? sortedRows(std::move(rows)) : std::move(rows);
    const auto place = [&] {
        cursor_ = view_.empty() ? -1 : 0;
        if (current != noRow) {
            const auto it = std::find(view_.begin(), view_.end(), current);
            if (it != view_.end())
                cursor_ = static_cast<int>(it - view_.begin());
        }
        readRow_ = currentRow();
    };
    // Placing the cursor twice keeps it valid while topUp reads and the window repaints, and then
    // settles it again once the rows have grown.
    place();  // before reading on: the window may repaint meanwhile
    topUp();
    place();
    bof_ = true;
    eof_ = view_.empty();
}

// Reads the sort field once per row into a key, then orders the rows by those keys; nulls are only
// marked. Text that from_chars cannot read whole, such as "12 ", falls back to InputParser, and to
// 0 if that fails as well. Other text has trailing blanks dropped and is folded before comparing.
std::vector<RowStore::RowId> Query::sortedRows(std::vector<RowStore::RowId> rows)
{
    const Field* f = sortField_.empty() ? nullptr : findField(sortField_);
    // An unknown sort field leaves the order unchanged.
    if (!f)
        return rows;
    const bool numeric = f->isNumeric();
    std::vector<SortKey> keys(rows.size());
    const RowStore::RowId saved = readRow_;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        readRow_ = rows[i];
        const CellView v = read(*f);
        SortKey& k = keys[i];
        k.null = v.null;
        if (v.null)
            continue;
        if (numeric) {
            auto [p, ec] = std::from_chars(v.text.data(), v.text.data() + v.text.size(), k.number);
            if (ec != std::errc() || p != v.text.data() + v.text.size())
                k.number = InputParser::number(v.text).value_or(0);
        } else {
            k.text = foldText(withoutTrailingBlanks(v.text));
        }
    }
    readRow_ = saved;
    orderRows(rows, std::move(keys), numeric, sortAscending_);
    return rows;
}

// While the list is closed or unfiltered, only the text is stored, after a parse check if
// filtering is on. Otherwise the text is applied through setFiltered and put back if that throws,
// so a rejected expression leaves the old filter in force.
void Query::setFilter(std::string_view expression)
{
    if (!active() || !filtered_) {
        if (filtered_ && !expression.empty())
            RecordFilter check(expression);  // a bad expression is told now, not at open
        filterText_ = expression;
        return;
    }
    std::string previous = std::exchange(filterText_, std::string(expression));
    try {
        setFiltered(true);
    } catch (...) {
        filterText_ = std::move(previous);
        throw;
    }
}

void Query::setFiltered(bool on)
{
    if (!active()) {
        if (on && !filterText_.empty())
            RecordFilter check(filterText_);  // a bad expression is told now, not at open
        filtered_ = on;
        return;
    }
    // The edit is settled under the old filter before anything changes. A compile failure restores
    // both filtered_ and the previous compiled expression, so the view stays exactly as it was.
    leaveRecord();
    const bool was = filtered_;
    auto previous = std::move(filterExpr_);
    filtered_ = on;
    try {
        compileFilter();
    } catch (...) {
        filtered_ = was;
        filterExpr_ = std::move(previous);
        throw;
    }
    rebuildView(true);
    notify(DataEvent::RowsChanged);
    notify(DataEvent::RecordChanged);
}

// The name is checked before anything changes, so an unknown field throws with the sort untouched.
// If some rows are still unfetched and the field has a result column, the statement is run again,
// ordered by that column. Otherwise the remaining rows are read and sorted in memory.
void Query::sortBy(std::string_view field, bool ascending)
{
    if (!active()) {
        sortField_ = field;
        sortAscending_ = ascending;
        return;
    }
    fieldByName(field);
    leaveRecord();
    const std::string previousField = std::exchange(sortField_, std::string(field));
    const bool previousAscending = std::exchange(sortAscending_, ascending);
    if (!store_.complete()) {
        const std::string sorted = sortedStatement(effectiveSql());
        if (!sorted.empty()) {
            RowStore rows;
            // The store is replaced only after readRows succeeds. A failed read restores the
            // previous sort settings and rethrows.
            try {
                rows = readRows(sorted);
            } catch (...) {
                sortField_ = previousField;
                sortAscending_ = previousAscending;
                throw;
            }
            store_ = std::move(rows);
            // The new store needs its fields bound and the filter compiled against it again. The
            // view starts over because the old row ids mean nothing in the new store.
            bindFields();
            compileFilter();
            serverSorted_ = true;
            if (link_)
                link_->followed();
            rebuildView(false);
            notify(DataEvent::RowsChanged);
            notify(DataEvent::RecordChanged);
            if (afterScroll)
                afterScroll(*this);
            return;
        }
        readAllQuietly();
    }
    serverSorted_ = false;
    rebuildView(true);
    notify(DataEvent::RowsChanged);
    notify(DataEvent::RecordChanged);
}

// A store in the server's order must be read again to get back the statement's own order. An
// in-memory sort needs only a rebuilt view, since sortedRows changes nothing once sortField_ is
// empty.
void Query::clearSort()
{
    if (active())
        leaveRecord();
    sortField_.clear();
    sortAscending_ = true;
    if (!active())
        return;
    if (serverSorted_) {
        // The rows are in the server's sorted order: read again in the statement's own.
        serverSorted_ = false;
        reread(true);
        return;
    }
    rebuildView(true);
    notify(DataEvent::RowsChanged);
    notify(DataEvent::RecordChanged);
}

}  // namespace velmora::db
