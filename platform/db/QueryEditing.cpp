// Query: record states and writing the current record to its table.
#include "Query.h"

#include "Connection.h"
#include "DbError.h"
#include "MasterLink.h"
#include "Names.h"
#include "RecordStatements.h"
#include "StatementText.h"
#include "UnitOfWork.h"

#include <algorithm>
#include <exception>

namespace velmora::db {

// Tells StateChanged only when the state really changes. append, finishPost and cancel set state_
// directly instead, so that StateChanged reaches observers only once the record is consistent, in
// the order the header lists.
void Query::setState(DataSetState s)
{
    if (state_ == s)
        return;
    state_ = s;
    notify(DataEvent::StateChanged);
}

// Finds the one table that every non-calculated field with an origin comes from. Fields without an
// origin table are skipped. A read-only or closed query gives empty. Example: origins "a", "a",
// "b" set table to "a" at the first field, and "b" then differs, so the answer is empty.
std::string Query::updateTable() const
{
    if (readOnly_ || !active())
        return {};
    std::string table;
    for (const Field* f : fields_) {
        if (f->calculated_ || f->originTable().empty())
            continue;
        if (table.empty())
            table = f->originTable();
        else if (table != f->originTable())
            return {};
    }
    return table;
}

// Lists the non-calculated fields read from `table`, in field order. writeRecord,
// rereadPostedRecord and rowHolds all walk this same list.
std::vector<Field*> Query::tableFields(const std::string& table) const
{
    std::vector<Field*> out;
    for (Field* f : fields_)
        if (!f->calculated_ && f->originTable() == table)
            out.push_back(f);
    return out;
}

// Pairs each primary-key column of the update table with the field reading it, matched by sameName
// on the origin name. If two fields read the same column, the later one wins. A key column the
// statement does not read throws, since the row could not be addressed.
std::vector<Field*> Query::keyFields() const
{
    const std::string table = updateTable();
    std::vector<Field*> keys;
    for (const std::string& column : connection_.primaryKey(table)) {
        Field* found = nullptr;
        for (Field* f : fields_)
            if (!f->calculated_ && f->originTable() == table && sameName(f->originName(), column))
                found = f;
        if (!found)
            throw internalError(name_, "No se puede guardar en " + table + " porque la consulta no lee su clave '" +
                                 column + "'");
        keys.push_back(found);
    }
    if (keys.empty())  // a table without key: the row is found by every value read
        keys = tableFields(table);
    return keys;
}

// Adds an all-NULL row at the end of the store and the view and makes it current before the master
// link fills it. The three events are told only afterwards, so observers already see the link
// fields filled.
void Query::append()
{
    if (!active())
        throw internalError(name_, "La lista no está abierta; cierre la pantalla y vuelva a abrirla");
    if (readOnly_)
        throw internalError(name_, "Esta lista sólo se puede consultar, no modificar");
    leaveRecord();
    readAllQuietly();  // a new record goes after the last one, as in a list read whole
    const std::size_t columns = store_.columns().size();
    // Sized by the store's columns rather than by the fields, because fields index the record by
    // column_. original_ is all NULL because nothing was read.
    buffer_.assign(columns, std::nullopt);
    original_ = buffer_;
    touched_.assign(columns, false);
    // cancel returns here. It is -1 when the list was empty.
    previousPosition_ = cursor_;
    const RowStore::RowId row = store_.add(buffer_);
    view_.push_back(row);
    cursor_ = fetchedCount() - 1;
    readRow_ = row;
    state_ = DataSetState::Insert;
    if (link_) {
        // Keeps the link's assignments from telling FieldChanged before the record is announced at
        // all.
        quiet_ = true;
        try {
            link_->fillDetail();
        } catch (...) {
            // A failing fill undoes every step above in reverse: the row leaves the view and the
            // store, and the cursor and reading row return. The state is set back to Browse
            // without events, as none has been told yet.
            quiet_ = false;
            view_.pop_back();
            store_.drop(row);
            cursor_ = previousPosition_;
            readRow_ = currentRow();
            buffer_.clear();
            state_ = DataSetState::Browse;
            throw;
        }
        quiet_ = false;
    }
    // Cleared after the fill, so link values are not the user's change and a row nobody typed into
    // is dropped when left.
    modified_ = false;
    eof_ = bof_ = false;
    notify(DataEvent::StateChanged);
    notify(DataEvent::RowsChanged);
    notify(DataEvent::RecordChanged);
    if (afterInsert)
        afterInsert(*this);
}

// Saves modified_ and puts it back whether `fill` returns or throws. The values it assigns stay in
// the record but never make it count as changed.
void Query::propose(const std::function<void()>& fill)
{
    const bool wasModified = modified_;
    try {
        fill();
    } catch (...) {
        modified_ = wasModified;
        throw;
    }
    modified_ = wasModified;
}

// Returns at once when already editing, and appends when the list is empty. Otherwise both buffer_
// and original_ copy the stored row, so writeRecord can put the values read into the UPDATE's
// WHERE.
void Query::edit()
{
    if (!active())
        throw internalError(name_, "La lista no está abierta; cierre la pantalla y vuelva a abrirla");
    if (editing())
        return;
    if (readOnly_)
        throw internalError(name_, "Esta lista sólo se puede consultar, no modificar");
    if (isEmpty())
        return append();
    buffer_ = store_.record(currentRow());
    original_ = buffer_;
    touched_.assign(buffer_.size(), false);
    modified_ = false;
    setState(DataSetState::Edit);
}

// UpdateRecord lets controls write their typed text, then beforePost runs. Either may leave
// editing (cancel), which ends post without writing.
void Query::post()
{
    if (!editing())
        return;
    notify(DataEvent::UpdateRecord);
    if (!editing())
        return;
    if (beforePost) {
        beforePost(*this);
        if (!editing())  // the hook discarded the record
            return;
    }
    const std::string table = updateTable();
    if (table.empty())
        throw internalError(name_, "Esta lista no se puede guardar: reúne datos de varias tablas o sólo se puede consultar",
                      sqlText());
    // May throw when the statement does not read a key column. This happens before anything is
    // written.
    const std::vector<Field*> keys = keyFields();
    // Example: edit with no field assigned gives false, so writeRecord returns nothing and no
    // read-back is tried. An insert is always true.
    const bool wrote = state_ == DataSetState::Insert || std::find(touched_.begin(), touched_.end(), true) != touched_.end();
    // One unit: a write cut by a lost connection is undone by the server and reported as not done;
    // if only the commit's answer was lost, the row is looked for before saying so.
    const Record typed = buffer_;
    // The record as written, before the read-back replaces values; rowHolds compares the table
    // against it.
    Record written;
    std::vector<ColumnValue> found;
    std::exception_ptr rereadError;
    try {
        // The first function is the unit's work and may run again. The second answers true only
        // when writeRecord returned a way to the row and rowHolds finds it holding the written
        // values.
        runUnit(
            connection_,
            [&] {
                // Each run starts from the typed record and forgets the previous run's results, so
                // beforeWrite takes its numbers afresh.
                buffer_ = typed;
                rereadError = nullptr;
                found.clear();
                if (beforeWrite)
                    beforeWrite(*this);
                written = buffer_;
                found = writeRecord(table, keys);
                if (afterWrite)
                    afterWrite(*this);
                // The row is in the table now: the record leaves editing even if reading it back fails.
                if (wrote && !found.empty()) {
                    try {
                        rereadPostedRecord(table, found);
                    } catch (const DbError& e) {
                        // A deadlock here has undone the write too: the unit must run again.
                        if (e.kind() != DbErrorKind::General || e.code() == 1213 || e.code() == 1205)
                            throw;
                        // Other read-back errors are kept and rethrown only after finishPost, so
                        // the record is stored and leaves editing first.
                        rereadError = std::current_exception();
                    }
                }
            },
            [&] { return !found.empty() && rowHolds(table, found, written); });
    } catch (...) {
        // Any failure of the unit restores the typed values. The state is untouched, so the record
        // stays in editing as before post.
        buffer_ = typed;
        throw;
    }
    finishPost();
    if (rereadError)
        std::rethrow_exception(rereadError);
    if (afterPost)
        afterPost(*this);
}

// Collects the touched columns. An insert writes them and locates the row through insertedRow. An
// update with none touched writes nothing and returns nothing.
std::vector<ColumnValue> Query::writeRecord(const std::string& table, const std::vector<Field*>& keys)
{
    const std::vector<Field*> columns = tableFields(table);
    std::vector<ColumnValue> written;
    for (const Field* f : columns)
        if (touched_[f->column_])
            written.push_back({f->originName(), buffer_[f->column_]});

    if (state_ == DataSetState::Insert) {
        connection_.execute(insertStatement(connection_, table, written));
        return insertedRow(table, columns);
    }
    if (written.empty())
        return {};
    std::vector<ColumnValue> where;
    for (const Field* k : keys)
        where.push_back({k->originName(), original_[k->column_], k->approximate()});
    const std::size_t keyCount = where.size();
    // Each changed field must still hold what this PC read: another PC's change to it is refused,
    // never overwritten (changes to other fields are kept, as the UPDATE names only these).
    for (const Field* f : columns)
        if (touched_[f->column_] && std::find(keys.begin(), keys.end(), f) == keys.end())
            where.push_back({f->originName(), original_[f->column_], f->approximate()});
    const bool keyless = connection_.primaryKey(table).empty();
    const std::string statement = updateStatement(connection_, table, written, where, keyless);
    // Example: key id=7 and price read as 10, typed 12. The UPDATE sets price 12 where id is 7 and
    // price is 10. If another PC stored 11, no row matches, the select by id still finds the row,
    // and the changed-by-other message is given.
    if (connection_.execute(statement) == 0) {
        const std::vector<ColumnValue> key(where.begin(), where.begin() + static_cast<std::ptrdiff_t>(keyCount));
        const bool there =
            !keyless && connection_.select(selectRowStatement(connection_, table, {key[0].column}, key)).rowCount() > 0;
        throw DbError(0, there || keyless ? changedByOtherMessage() : deletedByOtherMessage(), statement,
                      DbErrorKind::Conflict);
    }
    where.resize(keyCount);
    if (keyless)
        return {};
    // The key takes its newly typed value, so a record whose key was changed is read back under
    // the new one.
    for (ColumnValue& k : where)
        for (const Field* f : keys)
            if (sameName(f->originName(), k.column))
                k.value = buffer_[f->column_];
    return where;
}

std::vector<ColumnValue> Query::insertedRow(const std::string& table, const std::vector<Field*>& columns)
{
    // The server numbered the row (also when its auto-increment key was assigned NULL or 0, or is an
    // invisible column the statement does not read): that number finds it.
    const std::uint64_t id = connection_.lastInsertId();
    const std::string& numbered = connection_.autoIncrementColumn(table);
    // Needs both a nonzero id and an auto-increment column on the table. The number is also put
    // into the field reading that column, so the record shows it even if the read-back finds
    // nothing.
    if (id != 0 && !numbered.empty()) {
        for (const Field* f : columns)
            if (sameName(f->originName(), numbered))
                buffer_[f->column_] = std::to_string(id);
        return {{numbered, std::to_string(id)}};
    }
    // Otherwise by its key: what the record assigned, and the schema default for a key column the
    // INSERT left to the server.
    std::vector<ColumnValue> where;
    for (const std::string& column : connection_.primaryKey(table)) {
        const auto f = std::find_if(columns.begin(), columns.end(),
                                    [&](const Field* x) { return sameName(x->originName(), column); });
        if (f != columns.end() && touched_[(*f)->column_] && buffer_[(*f)->column_])
            where.push_back({column, buffer_[(*f)->column_]});
        else
            where.push_back({column, std::nullopt, false, true});
    }
    return where;
}

// Selects the table's fields by `where` and copies them into buffer_ by position, since the column
// names came from the same list. No matching row leaves buffer_ as typed.
void Query::rereadPostedRecord(const std::string& table, const std::vector<ColumnValue>& where)
{
    // Defaults, the auto-increment key and what the server's triggers computed become visible at once.
    const std::vector<Field*> columns = tableFields(table);
    std::vector<std::string> names;
    for (const Field* f : columns)
        names.push_back(f->originName());
    Result r = connection_.select(selectRowStatement(connection_, table, names, where));
    if (!r.next())
        return;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const int c = static_cast<int>(i);
        buffer_[columns[i]->column_] = r.isNull(c) ? Cell{} : Cell{std::string(r.text(c))};
    }
}

// Looks for a row matching the key plus every touched column at its written value. where[0] exists
// because the caller only asks when `where` is non-empty.
bool Query::rowHolds(const std::string& table, const std::vector<ColumnValue>& where, const Record& values)
{
    std::vector<ColumnValue> all = where;
    for (const Field* f : tableFields(table))
        if (touched_[f->column_])
            all.push_back({f->originName(), values[f->column_], f->approximate()});
    return connection_.select(selectRowStatement(connection_, table, {where[0].column}, all)).rowCount() > 0;
}

// Only a browsed record is read again; one being added or edited keeps what was typed.
void Query::refreshRecord()
{
    if (state_ == DataSetState::Browse)
        reloadRecord();
}

// A new record is simply dropped. An edited one is discarded first, and then the stored row is
// read again below.
void Query::reloadRecord()
{
    if (!active() || isEmpty())
        return;
    if (state_ == DataSetState::Insert)
        return cancel();
    if (state_ == DataSetState::Edit)
        cancel();
    std::string condition;
    const auto& columns = store_.columns();
    // Each identity field with an origin column gives one condition, qualified by its table.
    // Approximate values compare as text through a cast. Others use the null-safe <=>, so a NULL
    // matches NULL.
    for (const Field* f : identityFields()) {
        const ColumnInfo& info = columns[static_cast<std::size_t>(f->column_)];
        if (info.orgName.empty())
            continue;
        const std::string column = (info.table.empty() ? std::string() : quoteIdentifier(info.table) + ".") +
                                   quoteIdentifier(info.orgName);
        const Cell value = f->sqlText();
        if (!condition.empty())
            condition += " and ";
        condition += f->approximate() && value ? "cast(" + column + " as char)=" + connection_.quote(*value)
                                               : column + "<=>" + connection_.quoteOrNull(value);
    }
    // No column could be named, so the whole list is read again instead.
    if (condition.empty())
        return refresh();
    // Added to the effective statement, so a row that is still in the table but no longer among
    // the statement's rows (or the master's) counts as gone.
    Result r = connection_.select(addCondition(effectiveSql(), condition));
    const RowStore::RowId row = currentRow();
    if (!r.next()) {  // gone, or no longer one of the statement's rows
        const int at = cursor_;
        view_.erase(view_.begin() + at);
        store_.drop(row);
        // Example: three rows read whole, the last (index 2) gone. reach(2) finds no more, and the
        // cursor becomes min(2, 1) = 1.
        cursor_ = -1;  // nothing current while the next row is read
        readRow_ = noRow;
        reach(at);  // the next row, when not read yet
        cursor_ = view_.empty() ? -1 : std::min(at, fetchedCount() - 1);
        readRow_ = currentRow();
        eof_ = bof_ = view_.empty();
        notify(DataEvent::RowsChanged);
        notify(DataEvent::RecordChanged);
        return;
    }
    // Cells are taken by position, since the same statement gives the store's columns.
    Record record(columns.size());
    for (std::size_t c = 0; c < columns.size(); ++c)
        if (!r.isNull(static_cast<int>(c)))
            record[c] = std::string(r.text(static_cast<int>(c)));
    store_.replace(row, std::move(record));
    notify(DataEvent::RecordChanged);
}

// Stores the edited record into the current row and clears every trace of editing. StateChanged
// comes before RecordChanged, as the header lists for post.
void Query::finishPost()
{
    store_.replace(currentRow(), std::move(buffer_));
    buffer_.clear();
    original_.clear();
    touched_.clear();
    modified_ = false;
    previousPosition_ = -1;
    state_ = DataSetState::Browse;
    notify(DataEvent::StateChanged);
    notify(DataEvent::RecordChanged);
}

// In Browse nothing happens. Example: five rows at position 2, append puts the new row at 5, and
// cancel erases it and clamps 2 into 0..4. An append on an empty list (previousPosition_ -1)
// leaves no current row.
void Query::cancel()
{
    if (state_ == DataSetState::Insert) {
        const RowStore::RowId row = currentRow();
        view_.erase(view_.begin() + cursor_);
        store_.drop(row);
        cursor_ = view_.empty() ? -1 : std::clamp(previousPosition_, 0, fetchedCount() - 1);
        readRow_ = currentRow();
        buffer_.clear();
        modified_ = false;
        eof_ = bof_ = view_.empty();
        state_ = DataSetState::Browse;
        notify(DataEvent::StateChanged);
        notify(DataEvent::RowsChanged);
        notify(DataEvent::RecordChanged);
    } else if (state_ == DataSetState::Edit) {
        buffer_.clear();
        modified_ = false;
        state_ = DataSetState::Browse;
        notify(DataEvent::StateChanged);
        notify(DataEvent::RecordChanged);
    }
}

// A new record is only discarded. An edited one is discarded first, so the DELETE names the key
// values as stored, not as typed.
void Query::remove()
{
    if (state_ == DataSetState::Insert)
        return cancel();
    if (!active() || isEmpty())
        throw DbError(0, "No hay ningún registro que borrar.", "consulta " + name_);
    if (state_ == DataSetState::Edit)
        cancel();
    if (beforeDelete)
        beforeDelete(*this);
    const std::string table = updateTable();
    if (table.empty())
        throw internalError(name_, "En esta lista no se puede borrar: reúne datos de varias tablas o sólo se puede consultar",
                      sqlText());
    const std::vector<Field*> keys = keyFields();
    // Details post their own edits before the master row goes.
    leaving_.send();
    std::vector<ColumnValue> where;
    for (const Field* k : keys)
        where.push_back({k->originName(), k->sqlText(), k->approximate()});
    const bool keyless = connection_.primaryKey(table).empty();
    const std::string statement = deleteStatement(connection_, table, where, keyless);
    // The check treats the delete as done when no row matches the key any longer.
    runUnit(
        connection_,
        [&] {
            if (connection_.execute(statement) == 0)
                throw DbError(0, "Este registro ya no está: otro usuario lo ha borrado o ha cambiado su clave.",
                              statement, DbErrorKind::Conflict);
        },
        [&] { return connection_.select(selectRowStatement(connection_, table, {where[0].column}, where)).rowCount() == 0; });
    // The same index now holds the next row. The cursor is cleared while reach reads on, then
    // clamped to the last row when the removed one was last.
    const RowStore::RowId row = currentRow();
    const int at = cursor_;
    view_.erase(view_.begin() + at);
    store_.drop(row);
    cursor_ = -1;  // nothing current while the next row is read
    readRow_ = noRow;
    reach(at);  // the next row, when not read yet
    cursor_ = view_.empty() ? -1 : std::min(at, fetchedCount() - 1);
    readRow_ = currentRow();
    eof_ = bof_ = view_.empty();
    notify(DataEvent::RowsChanged);
    notify(DataEvent::RecordChanged);
    if (afterDelete)
        afterDelete(*this);
    if (afterScroll)
        afterScroll(*this);
}

}  // namespace velmora::db
