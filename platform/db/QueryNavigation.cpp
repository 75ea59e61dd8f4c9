// Query: moving over the visible rows, bookmarks, locate, peeking at other rows.
#include "Query.h"

#include "DbError.h"
#include "Names.h"

#include <algorithm>
#include <climits>

namespace velmora::db {

// Ends any edit before the cursor moves. UpdateRecord is sent first so bound controls can write
// their pending text into the fields. Only after that is modified_ read to choose between post and
// cancel, so a change that is still only in a control is posted rather than dropped.
void Query::checkBrowseMode()
{
    if (!editing())
        return;
    // Text still sitting in a control counts as typed.
    notify(DataEvent::UpdateRecord);
    if (modified_)
        post();
    else
        cancel();
}

// The edit is settled before leaving_ fires, so listeners never see a record that is still being
// edited.
void Query::leaveRecord()
{
    checkBrowseMode();
    leaving_.send();
}

void Query::moveTo(int position)
{
    if (!active())
        throw internalError(name_, "La lista no está abierta; cierre la pantalla y vuelva a abrirla");
    // Returns without settling anything when the clamped position equals the cursor or the list is
    // empty. While editing it goes on, so the edit is settled even if the row stays put. For
    // example, with 10 fetched rows and cursor_ at 9, moveTo(INT_MAX) clamps to 9 and does
    // nothing.
    if (!editing() && (isEmpty() || std::clamp(position, 0, fetchedCount() - 1) == cursor_))
        return;
    leaveRecord();
    // Posting or cancelling may have emptied the list or changed how many rows are fetched, so
    // emptiness is checked and the position is clamped again.
    if (isEmpty())
        return;
    position = std::clamp(position, 0, fetchedCount() - 1);
    if (position == cursor_)
        return;
    cursor_ = position;
    // readRow_ follows the cursor, so field reads now come from the new current row.
    readRow_ = currentRow();
    notify(DataEvent::RecordChanged);
    if (afterScroll)
        afterScroll(*this);
}

void Query::first()
{
    moveTo(0);
    // moveTo leaves bof_ and eof_ alone, so they are set here. An empty list counts as being at
    // both ends.
    bof_ = true;
    eof_ = isEmpty();
}

void Query::last()
{
    // Every row is read first, so INT_MAX, clamped to fetchedCount() - 1, lands on the result's
    // real last row and not just on the last row fetched so far.
    if (active())
        fetchAll();
    moveTo(INT_MAX);
    eof_ = true;
    bof_ = isEmpty();
}

void Query::next()
{
    if (!active())
        throw internalError(name_, "La lista no está abierta; cierre la pantalla y vuelva a abrirla");
    // reachTelling reads more rows when the cursor is on the last fetched one. eof_ is therefore
    // set only once the result truly has no further row, and the edit is still settled in that
    // case.
    if (reachTelling(cursor_ + 1)) {
        moveTo(cursor_ + 1);
        bof_ = false;
        eof_ = false;
    } else {
        checkBrowseMode();
        eof_ = true;
    }
}

void Query::prior()
{
    if (!active())
        throw internalError(name_, "La lista no está abierta; cierre la pantalla y vuelva a abrirla");
    // Rows before the cursor are always fetched already, so nothing needs to be read here.
    if (cursor_ > 0) {
        moveTo(cursor_ - 1);
        bof_ = false;
        eof_ = false;
    } else {
        checkBrowseMode();
        bof_ = true;
    }
}

// Wraps reach so that views hear about rows appended while looking for the position; reach itself
// sends nothing.
bool Query::reachTelling(int position)
{
    const int before = fetchedCount();
    const bool there = reach(position);
    if (fetchedCount() != before)
        notify(DataEvent::RowsAppended);
    return there;
}

int Query::recNo() const
{
    // Positions are one-based. An empty list has cursor_ at -1, so this gives 0.
    return cursor_ + 1;
}

void Query::setRecNo(int recNo)
{
    // Rows are read up to the target first, because moveTo clamps to the fetched rows and would
    // otherwise stop short.
    if (active())
        reachTelling(recNo - 1);
    moveTo(recNo - 1);
    bof_ = eof_ = isEmpty();
}

Query::Bookmark Query::bookmark() const
{
    if (isEmpty())
        throw DbError(0, "No hay ningún registro seleccionado.", "consulta " + name_);
    // The bookmark is the store's row id, not the position. It still finds the row after
    // re-sorting, as long as the row stays in view_.
    return currentRow();
}

bool Query::bookmarkValid(Bookmark b) const
{
    // Searches the visible rows one by one, so a row that the filter currently hides counts as
    // invalid.
    return std::find(view_.begin(), view_.end(), b) != view_.end();
}

void Query::gotoBookmark(Bookmark b)
{
    auto it = std::find(view_.begin(), view_.end(), b);
    if (it == view_.end())
        throw internalError(name_, "El registro marcado ya no está en la lista");
    moveTo(static_cast<int>(it - view_.begin()));
    bof_ = eof_ = false;
}

bool Query::locate(std::string_view fieldList, const std::vector<Value>& values, LocateOptions options)
{
    const std::vector<std::string> names = splitFieldList(fieldList);
    if (names.empty() || names.size() != values.size())
        throw internalError(name_, "Locate con " + std::to_string(names.size()) + " campos y " +
                             std::to_string(values.size()) + " valores");
    std::vector<Field*> fs;
    for (const std::string& n : names)
        fs.push_back(&fieldByName(n));
    // The edit is settled before the search, so the comparisons see posted values.
    checkBrowseMode();
    int found = -1;
    const int before = fetchedCount();
    int p = 0;
    // p is kept between calls, so each check during readOn tests only the rows fetched since the
    // last check. The scan stops at the first row where every listed field matches.
    const auto seen = [&] {
        for (; found < 0 && p < fetchedCount(); ++p) {
            Peek at(*this, p);
            bool all = true;
            for (std::size_t i = 0; i < fs.size() && all; ++i)
                all = cellMatches(fs[i]->type(), read(*fs[i]), values[i], options);
            if (all)
                found = p;
        }
        return found >= 0;
    };
    // Rows not read yet are read only as far as the record is, in one wait.
    readOn(firstPage, seen);
    if (fetchedCount() != before)
        notify(DataEvent::RowsAppended);
    if (found < 0)
        return false;
    moveTo(found);
    bof_ = eof_ = false;
    return true;
}

// Points readRow_ at the row shown at position, or at noRow when position lies outside the fetched
// rows. The destructor puts back the saved value, so peeks can nest and leave the current row as
// it was.
Query::Peek::Peek(Query& q, int position) : query_(q), saved_(q.readRow_)
{
    const bool inside = position >= 0 && position < q.fetchedCount();
    query_.readRow_ = inside ? q.view_[static_cast<std::size_t>(position)] : noRow;
}

Query::Peek::~Peek()
{
    query_.readRow_ = saved_;
}

}  // namespace velmora::db
