// Query: the statement, opening and re-reading, fields and their values, links.
#include "Query.h"

#include "Connection.h"
#include "DataSource.h"
#include "DbError.h"
#include "MasterLink.h"
#include "Names.h"
#include "RecordFilter.h"
#include "StatementText.h"

#include <algorithm>

namespace velmora::db {

Query::Query(Connection& connection, std::string name) : connection_(connection), name_(std::move(name)) {}

Query::~Query()
{
    // Sent before any member is destroyed, so listeners can still reach the query's name and
    // fields.
    destroyed_.send();
}

// ---- statement ------------------------------------------------------------------------------

void Query::setSql(std::string_view text)
{
    // Splits at '\n' and drops a '\r' before it, so "a\r\nb\n" stores "a" and "b". A final newline
    // adds no empty line, because the loop needs start < size.
    sql_.clear();
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        sql_.emplace_back(line);
        start = end + 1;
    }
}

void Query::clearSql()
{
    sql_.clear();
}

void Query::addSql(std::string_view line)
{
    sql_.emplace_back(line);
}

std::string Query::sqlText() const
{
    std::string out;
    for (std::size_t i = 0; i < sql_.size(); ++i) {
        if (i)
            out += '\n';
        out += sql_[i];
    }
    return out;
}

std::string Query::effectiveSql() const
{
    const std::string text = sqlText();
    // With a link, the master's condition is added to the statement; "1=0" leaves the detail with
    // no rows while the master has none.
    return link_ ? addCondition(text, link_->condition()) : text;
}

// ---- opening and re-reading -----------------------------------------------------------------

void Query::open()
{
    if (active())
        return;
    if (beforeOpen)
        beforeOpen(*this);
    const std::string statement = effectiveSql();
    store_ = readRows(statement);
    serverSorted_ = false;
    bindFields();
    try {
        compileFilter();
        // Only a first page that came back full and left the store incomplete is read again sorted
        // by the server. A shorter list is already whole and is sorted in memory.
        if (!sortField_.empty() && store_.fetch(firstPage) == firstPage && !store_.complete()) {
            // A long list kept sorted: the server sorts it (the field's place is known only now).
            const std::string sorted = sortedStatement(statement);
            if (!sorted.empty()) {
                store_ = readRows(sorted);
                bindFields();
                compileFilter();
                serverSorted_ = true;
            }
        }
    } catch (...) {
        // store_ is emptied before the error leaves, and state_ was not yet set to Browse.
        store_ = RowStore();
        throw;
    }
    // Records the master values these rows belong to, so the master reporting the same values
    // again does not re-read.
    if (link_)
        link_->followed();
    // The state is set before the notifications so that listeners see the query browsing;
    // afterOpen runs before afterScroll.
    state_ = DataSetState::Browse;
    rebuildView(false);
    notify(DataEvent::StateChanged);
    notify(DataEvent::RowsChanged);
    notify(DataEvent::RecordChanged);
    if (afterOpen)
        afterOpen(*this);
    if (afterScroll)
        afterScroll(*this);
}

void Query::close()
{
    if (!active())
        return;
    store_ = RowStore();
    serverSorted_ = false;
    view_.clear();
    cursor_ = -1;
    readRow_ = noRow;
    eof_ = bof_ = true;
    buffer_.clear();
    original_.clear();
    touched_.clear();
    modified_ = false;
    state_ = DataSetState::Inactive;
    notify(DataEvent::StateChanged);
    notify(DataEvent::RowsChanged);
    if (afterClose)
        afterClose(*this);
}

void Query::refresh()
{
    if (!active()) {
        open();
    } else {
        // The record in hand is left before its rows are replaced; reread(true) then tries to stay
        // on the same row.
        leaveRecord();
        reread(true);
    }
    if (afterRefresh)
        afterRefresh(*this);
}

std::vector<Field*> Query::identityFields() const
{
    // The one table the columns come from, also of a list that is only read: its rows are named by
    // the table's key all the same, so that a row changed since it was read is still found.
    std::string table;
    // Finds the single table all stored columns come from; columns from two different tables leave
    // table empty and fall back to every column.
    for (const Field* f : fields_) {
        if (f->calculated_ || f->originTable().empty())
            continue;
        if (table.empty()) {
            table = f->originTable();
        } else if (table != f->originTable()) {
            table.clear();
            break;
        }
    }
    if (!table.empty()) {
        std::vector<Field*> keys;
        // Every primary-key column of that table must be among the fields; one missing column
        // drops the key, and the row is then named by all stored fields.
        for (const std::string& column : connection_.primaryKey(table)) {
            const auto f = std::find_if(fields_.begin(), fields_.end(), [&](const Field* x) {
                return !x->calculated_ && x->originTable() == table && sameName(x->originName(), column);
            });
            if (f == fields_.end()) {
                keys.clear();
                break;
            }
            keys.push_back(*f);
        }
        if (!keys.empty())
            return keys;
    }
    std::vector<Field*> all;
    for (Field* f : fields_)
        if (!f->calculated_)
            all.push_back(f);
    return all;
}

std::vector<Cell> Query::identity(const std::vector<Field*>& fields) const
{
    std::vector<Cell> out;
    out.reserve(fields.size());
    for (const Field* f : fields)
        out.push_back(f->sqlText());
    return out;
}

void Query::reread(bool stayOnRecord)
{
    std::vector<Field*> idFields;
    std::vector<Cell> id;
    // The current row's identity is taken before store_ is replaced, while its values can still be
    // read.
    if (stayOnRecord && !isEmpty()) {
        idFields = identityFields();
        id = identity(idFields);
    }
    const int oldPosition = cursor_;
    const std::string statement = effectiveSql();
    // A sorted list is read again in its order, so that what shows first is there at once.
    const std::string sorted = sortedStatement(statement);
    const Field* sortedBy = sorted.empty() ? nullptr : findField(sortField_);
    // The sort field's column is remembered before the rebind. The server's order is trusted only
    // if the field keeps that column afterwards.
    const int sortColumn = sortedBy ? sortedBy->column_ : -1;
    RowStore rows = readRows(sorted.empty() ? statement : sorted);

    // The old rows are gone from here on; a filter the new columns cannot serve closes the query.
    store_ = std::move(rows);
    bindFields();
    sortedBy = sorted.empty() ? nullptr : findField(sortField_);
    serverSorted_ = sortedBy && sortedBy->column_ == sortColumn;  // otherwise sorted in memory
    try {
        compileFilter();
    } catch (...) {
        close();
        throw;
    }
    if (link_)
        link_->followed();
    rebuildView(false);

    int position = -1;
    // A key field that lost its column in the new rows cannot be compared, so the search is
    // skipped.
    const bool searchable = std::all_of(idFields.begin(), idFields.end(), [](const Field* f) { return f->column_ >= 0; });
    if (!id.empty() && searchable) {
        // Rows are read only as far as the record is, in one wait.
        int p = 0;
        readOn(firstPage, [&] {
            // p lives outside the predicate, so each call resumes with the rows fetched since the
            // last one; returning true once found lets readOn stop there.
            for (; position < 0 && p < fetchedCount(); ++p) {
                Peek at(*this, p);
                if (identity(idFields) == id)
                    position = p;
            }
            return position >= 0;
        });
    }
    if (position < 0 && stayOnRecord) {
        reach(oldPosition);
        // Failing that, the old position is kept within the rows fetched: position 10 with 4 rows
        // reached gives 3.
        position = std::clamp(oldPosition, 0, std::max(0, fetchedCount() - 1));
    }
    // An empty result leaves the cursor at -1 with both eof_ and bof_ set.
    cursor_ = isEmpty() ? -1 : std::max(position, 0);
    readRow_ = currentRow();
    eof_ = bof_ = isEmpty();
    notify(DataEvent::RowsChanged);
    notify(DataEvent::RecordChanged);
}

// ---- fields ----------------------------------------------------------------------------------

void Query::bindFields()
{
    const auto& columns = store_.columns();
    // Field objects are kept and only unbound, so Field pointers held elsewhere stay usable;
    // fields whose names no longer appear keep column -1.
    for (auto& f : ownedFields_)
        if (!f->calculated_)
            f->column_ = -1;
    fields_.clear();
    std::vector<std::string> names;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        // A repeated name gets _1, _2 …, as the export layouts read them.
        std::string n = columns[i].name;
        auto taken = [&](const std::string& candidate) {
            return std::any_of(names.begin(), names.end(), [&](const std::string& x) { return sameName(x, candidate); });
        };
        // Repeated names are numbered from 1: columns "id", "id", "ID" become "id", "id_1",
        // "id_2", compared without case.
        for (int k = 1; taken(n); ++k)
            n = columns[i].name + "_" + std::to_string(k);
        names.push_back(n);

        Field* field = nullptr;
        for (auto& f : ownedFields_)
            if (!f->calculated_ && sameName(f->name_, n))
                field = f.get();
        if (!field) {
            ownedFields_.push_back(std::make_unique<Field>(*this, n, columns[i].type, false));
            field = ownedFields_.back().get();
        }
        field->bind(static_cast<int>(i), &columns[i]);
        fields_.push_back(field);
    }
    // Calculated fields are numbered after the stored ones and placed last in fields_. Their
    // cached values are dropped, since the rows they belong to changed.
    calculatedCount_ = 0;
    for (auto& f : ownedFields_)
        if (f->calculated_) {
            f->column_ = calculatedCount_++;
            fields_.push_back(f.get());
        }
    calculated_.clear();
}

Field* Query::findField(std::string_view name) const
{
    for (Field* f : fields_)
        if (sameName(f->name(), name))
            return f;
    return nullptr;
}

Field& Query::fieldByName(std::string_view name) const
{
    if (Field* f = findField(name))
        return *f;
    throw internalError(name_, "No se encuentra el campo '" + std::string(name) + "'");
}

Field& Query::addCalculatedField(std::string name, FieldType type)
{
    ownedFields_.push_back(std::make_unique<Field>(*this, std::move(name), type, true));
    Field& f = *ownedFields_.back();
    // While open, rebinding renumbers every calculated field; while closed, the new one simply
    // takes the next number.
    if (active())
        bindFields();
    else
        f.column_ = calculatedCount_++;
    return f;
}

// ---- reading and writing values -------------------------------------------------------------

CellView Query::read(const Field& f) const
{
    if (!active())
        return {};
    if (f.column_ < 0)
        throw internalError(name_, "No se encuentra el campo '" + f.name() + "'");
    if (f.calculated_)
        return calculatedCell(f);
    if (readRow_ == noRow)
        return {};
    // The row being edited reads from the edit buffer, where a NULL cell shows as an empty view.
    if (editing() && readRow_ == currentRow()) {
        const Cell& c = buffer_[f.column_];
        return c ? CellView{false, *c} : CellView{};
    }
    return store_.cell(readRow_, f.column_);
}

CellView Query::calculatedCell(const Field& f) const
{
    // Inside onCalcFields, values come from the record being filled, so a handler can read fields
    // it has already set.
    const Record* values = &calculating_;
    if (!inCalcFields_) {
        if (readRow_ == noRow)
            return {};
        auto it = calculated_.find(readRow_);
        if (it == calculated_.end()) {
            // Values are computed once per row and cached until a write or a notification clears
            // them. Reset clears the flag even when the handler throws.
            calculating_.assign(static_cast<std::size_t>(calculatedCount_), std::nullopt);
            if (onCalcFields) {
                inCalcFields_ = true;
                struct Reset {
                    bool& flag;
                    ~Reset() { flag = false; }
                } reset{inCalcFields_};
                onCalcFields(const_cast<Query&>(*this));
            }
            it = calculated_.emplace(readRow_, std::move(calculating_)).first;
        }
        values = &it->second;
    }
    // A calculated field added after this row's values were cached reads as NULL.
    if (f.column_ >= static_cast<int>(values->size()))
        return {};
    const Cell& c = (*values)[f.column_];
    return c ? CellView{false, *c} : CellView{};
}

void Query::write(Field& f, std::optional<std::string> text)
{
    if (f.calculated_) {
        if (!inCalcFields_)
            throw internalError(name_, "El campo calculado '" + f.name() + "' sólo se asigna al calcular");
        if (f.column_ < static_cast<int>(calculating_.size()))
            calculating_[f.column_] = std::move(text);
        return;
    }
    if (!editing())
        throw internalError(name_, "El registro no está en edición; no se puede asignar '" + f.name() + "'");
    if (f.column_ < 0)
        throw internalError(name_, "No se encuentra el campo '" + f.name() + "'");
    Cell& cell = buffer_[f.column_];
    // Assigning the value a field already holds while editing changes nothing and sends no
    // notification.
    if (state_ == DataSetState::Edit && cell == text)
        return;
    cell = std::move(text);
    // In Insert every assigned field counts as touched; in Edit only one that now differs from the
    // value read.
    touched_[f.column_] = state_ == DataSetState::Insert || buffer_[f.column_] != original_[f.column_];
    modified_ = true;
    calculated_.erase(currentRow());
    if (!quiet_)
        notify(DataEvent::FieldChanged, &f);
}

void Query::notify(DataEvent e, Field* f)
{
    // Any event other than a field change can change which rows or values are shown, so the whole
    // calculated cache is dropped.
    if (e != DataEvent::FieldChanged)
        calculated_.clear();
    changed_.send(e, f);
}

// ---- links -----------------------------------------------------------------------------------

void Query::setMaster(DataSource& master, std::string_view masterFields, std::string_view detailFields)
{
    // The link is built first, so a bad field list throws before the edit in hand is saved or the
    // rows change.
    auto link = std::make_unique<MasterLink>(*this, master, masterFields, detailFields);
    if (active())
        checkBrowseMode();
    link_ = std::move(link);
    if (active())
        reread(false);
}

void Query::clearMaster()
{
    if (!link_)
        return;
    if (active())
        checkBrowseMode();
    link_.reset();
    // Without the condition, the rows are read again staying on the current record where it can be
    // found.
    if (active())
        reread(true);
}

}  // namespace velmora::db
