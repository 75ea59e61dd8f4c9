#include "Query.h"

#include "Connection.h"
#include "DataSource.h"
#include "DbError.h"
#include "MasterLink.h"
#include "Names.h"
#include "RecordFilter.h"
#include "StatementText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace velmora::db {

namespace {

std::string identifier(std::string_view name)
{
    std::string out = "`";
    for (char c : name) {
        if (c == '`')
            out += '`';
        out += c;
    }
    return out + "`";
}

Value typedValue(FieldType type, const CellView& v)
{
    if (v.null)
        return {};
    const std::string_view t = v.text;
    if (type == FieldType::Integer) {
        long long n = 0;
        auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), n);
        if (ec == std::errc() && p == t.data() + t.size())
            return n;
    }
    if (type == FieldType::Integer || type == FieldType::Float) {
        double d = 0;
        auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), d);
        if (ec == std::errc() && p == t.data() + t.size())
            return d;
    }
    return std::string(t);
}

}  // namespace

Query::Query(Connection& connection, std::string name) : connection_(connection), name_(std::move(name)) {}

Query::~Query() = default;

// ---- statement ------------------------------------------------------------------------------

void Query::setSql(std::string_view text)
{
    sql_.clear();
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (!(line.empty() && end == text.size() && start == end && !sql_.empty()))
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
    return link_ ? addCondition(text, link_->condition()) : text;
}

// ---- opening and closing --------------------------------------------------------------------

void Query::open()
{
    if (active())
        return;
    if (beforeOpen)
        beforeOpen(*this);
    const std::string statement = effectiveSql();
    Result result = connection_.select(statement);
    if (result.columns().empty())
        throw DbError(0, "La consulta " + name_ + " no devuelve filas", statement);
    store_ = RowStore(std::move(result));
    bindFields();
    if (filtered_ && !filterText_.empty()) {
        try {
            filterExpr_ = std::make_unique<RecordFilter>(filterText_);
            filterExpr_->bind([this](const std::string& n) { return fieldByName(n).column_; });
        } catch (...) {
            store_ = RowStore();
            throw;
        }
    }
    state_ = DataSetState::Browse;
    rebuildView(false);
    readPosition_ = cursor_;
    notify(DataEvent::RowsChanged);
    notify(DataEvent::StateChanged);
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
    view_.clear();
    cursor_ = readPosition_ = insertedPosition_ = -1;
    eof_ = bof_ = true;
    buffer_.clear();
    calculatedFor_ = -2;
    state_ = DataSetState::Inactive;
    notify(DataEvent::RowsChanged);
    notify(DataEvent::StateChanged);
}

void Query::refresh()
{
    if (!active())
        return open();
    if (editing())
        post();
    const auto keys = updateTable().empty() ? std::vector<Field*>{} : keyFields();
    const auto values = isEmpty() ? std::vector<std::optional<std::string>>{} : keyValues(keys);
    const int oldPosition = cursor_;
    const std::string statement = effectiveSql();
    Result result = connection_.select(statement);
    store_ = RowStore(std::move(result));
    bindFields();
    rebuildView(false);
    int position = std::clamp(oldPosition, 0, std::max(0, recordCount() - 1));
    if (!keys.empty() && !values.empty()) {
        for (int p = 0; p < recordCount(); ++p) {
            Peek at(*this, p);
            if (keyValues(keys) == values) {
                position = p;
                break;
            }
        }
    }
    cursor_ = readPosition_ = isEmpty() ? -1 : position;
    eof_ = bof_ = isEmpty();
    calculatedFor_ = -2;
    notify(DataEvent::RowsChanged);
    notify(DataEvent::RecordChanged);
}

void Query::bindFields()
{
    const auto& columns = store_.columns();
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
    int calcIndex = 0;
    for (auto& f : ownedFields_)
        if (f->calculated_) {
            f->column_ = calcIndex++;
            fields_.push_back(f.get());
        }
    calculated_.assign(calcIndex, std::nullopt);
    calculatedFor_ = -2;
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
    throw DbError(0, name_ + ": no se encuentra el campo '" + std::string(name) + "'");
}

Field& Query::addCalculatedField(std::string name, FieldType type)
{
    ownedFields_.push_back(std::make_unique<Field>(*this, std::move(name), type, true));
    Field& f = *ownedFields_.back();
    if (active())
        bindFields();
    return f;
}

// ---- reading and writing values -------------------------------------------------------------

CellView Query::read(const Field& f) const
{
    if (!active() || readPosition_ < 0 || readPosition_ >= recordCount() || f.column_ < 0) {
        if (active() && f.column_ < 0)
            throw DbError(0, name_ + ": no se encuentra el campo '" + f.name() + "'");
        return {};
    }
    if (f.calculated_) {
        auto* self = const_cast<Query*>(this);
        if (!calculating_ && (calculatedFor_ != readPosition_ || (editing() && readPosition_ == cursor_))) {
            self->calculated_.assign(calculated_.size(), std::nullopt);
            self->calculatedFor_ = readPosition_;
            if (onCalcFields) {
                self->calculating_ = true;
                try {
                    self->onCalcFields(*self);
                } catch (...) {
                    self->calculating_ = false;
                    throw;
                }
                self->calculating_ = false;
            }
        }
        const Cell& c = calculated_[f.column_];
        return c ? CellView{false, *c} : CellView{};
    }
    if (editing() && readPosition_ == cursor_) {
        const Cell& c = buffer_[f.column_];
        return c ? CellView{false, *c} : CellView{};
    }
    return store_.cell(view_[readPosition_], f.column_);
}

void Query::write(Field& f, std::optional<std::string> text)
{
    if (f.calculated_) {
        if (!calculating_)
            throw DbError(0, name_ + ": el campo calculado '" + f.name() + "' sólo se asigna al calcular");
        calculated_[f.column_] = std::move(text);
        return;
    }
    if (!editing())
        throw DbError(0, name_ + ": el registro no está en edición; no se puede asignar '" + f.name() + "'");
    if (f.column_ < 0)
        throw DbError(0, name_ + ": no se encuentra el campo '" + f.name() + "'");
    Cell& cell = buffer_[f.column_];
    if (state_ == DataSetState::Edit && cell == text)
        return;
    cell = std::move(text);
    touched_[f.column_] = state_ == DataSetState::Insert || buffer_[f.column_] != original_[f.column_];
    notify(DataEvent::FieldChanged, &f);
}

// ---- the visible rows ------------------------------------------------------------------------

bool Query::matchesFilter(RowStore::RowId row)
{
    return filterExpr_->matches([&](int column) {
        return typedValue(store_.columns()[column].type, store_.cell(row, column));
    });
}

void Query::rebuildView(bool keepRecord)
{
    const bool had = keepRecord && cursor_ >= 0 && cursor_ < recordCount();
    const RowStore::RowId current = had ? view_[cursor_] : 0;
    view_.clear();
    view_.reserve(store_.size());
    const bool filtering = filtered_ && filterExpr_;
    for (RowStore::RowId r = 0; r < store_.size(); ++r)
        if (!filtering || matchesFilter(r))
            view_.push_back(r);

    if (Field* f = sortField_.empty() ? nullptr : findField(sortField_); f && !f->calculated_ && f->column_ >= 0) {
        const int column = f->column_;
        if (f->isNumeric()) {
            std::vector<std::pair<double, RowStore::RowId>> keys;
            keys.reserve(view_.size());
            for (RowStore::RowId r : view_) {
                const CellView v = store_.cell(r, column);
                double d = -std::numeric_limits<double>::infinity();
                if (!v.null)
                    std::from_chars(v.text.data(), v.text.data() + v.text.size(), d);
                keys.emplace_back(d, r);
            }
            std::stable_sort(keys.begin(), keys.end(), [&](const auto& a, const auto& b) {
                return sortAscending_ ? a.first < b.first : a.first > b.first;
            });
            for (std::size_t i = 0; i < keys.size(); ++i)
                view_[i] = keys[i].second;
        } else {
            std::vector<std::pair<std::string, RowStore::RowId>> keys;
            keys.reserve(view_.size());
            for (RowStore::RowId r : view_) {
                std::string text(store_.cell(r, column).text);
                std::transform(text.begin(), text.end(), text.begin(),
                               [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
                keys.emplace_back(std::move(text), r);
            }
            std::stable_sort(keys.begin(), keys.end(), [&](const auto& a, const auto& b) {
                return sortAscending_ ? a.first < b.first : a.first > b.first;
            });
            for (std::size_t i = 0; i < keys.size(); ++i)
                view_[i] = keys[i].second;
        }
    }

    cursor_ = view_.empty() ? -1 : 0;
    if (had) {
        auto it = std::find(view_.begin(), view_.end(), current);
        if (it != view_.end())
            cursor_ = static_cast<int>(it - view_.begin());
    }
    readPosition_ = cursor_;
    bof_ = true;
    eof_ = view_.empty();
    calculatedFor_ = -2;
}

void Query::setFilter(std::string_view expression)
{
    filterText_ = expression;
    if (filtered_)
        setFiltered(true);
}

void Query::setFiltered(bool on)
{
    if (active() && editing())
        post();
    std::unique_ptr<RecordFilter> compiled;
    if (on && !filterText_.empty()) {
        compiled = std::make_unique<RecordFilter>(filterText_);
        if (active())
            compiled->bind([this](const std::string& n) { return fieldByName(n).column_; });
    }
    filtered_ = on;
    filterExpr_ = active() ? std::move(compiled) : nullptr;
    if (!active())
        return;
    rebuildView(true);
    notify(DataEvent::RowsChanged);
    notify(DataEvent::RecordChanged);
}

void Query::sortBy(std::string_view field, bool ascending)
{
    if (active() && editing())
        post();
    if (active())
        fieldByName(field);
    sortField_ = field;
    sortAscending_ = ascending;
    if (!active())
        return;
    rebuildView(true);
    notify(DataEvent::RowsChanged);
    notify(DataEvent::RecordChanged);
}

void Query::clearSort()
{
    sortField_.clear();
    sortAscending_ = true;
    if (!active())
        return;
    rebuildView(true);
    notify(DataEvent::RowsChanged);
}

// ---- navigation ------------------------------------------------------------------------------

void Query::moveTo(int position)
{
    if (editing())
        post();
    if (isEmpty()) {
        eof_ = bof_ = true;
        return;
    }
    position = std::clamp(position, 0, recordCount() - 1);
    const bool moved = position != cursor_;
    cursor_ = readPosition_ = position;
    if (moved) {
        notify(DataEvent::RecordChanged);
        if (afterScroll)
            afterScroll(*this);
    }
}

void Query::first()
{
    moveTo(0);
    bof_ = true;
    eof_ = isEmpty();
}

void Query::last()
{
    moveTo(recordCount() - 1);
    eof_ = true;
    bof_ = isEmpty();
}

void Query::next()
{
    if (cursor_ + 1 < recordCount()) {
        moveTo(cursor_ + 1);
        bof_ = false;
        eof_ = false;
    } else {
        if (editing())
            post();
        eof_ = true;
    }
}

void Query::prior()
{
    if (cursor_ > 0) {
        moveTo(cursor_ - 1);
        bof_ = false;
        eof_ = false;
    } else {
        if (editing())
            post();
        bof_ = true;
    }
}

int Query::recNo() const
{
    return cursor_ + 1;
}

void Query::setRecNo(int recNo)
{
    moveTo(recNo - 1);
    bof_ = eof_ = false;
}

Query::Bookmark Query::bookmark() const
{
    if (isEmpty())
        throw DbError(0, name_ + ": no hay registro actual");
    return view_[cursor_];
}

bool Query::bookmarkValid(Bookmark b) const
{
    return std::find(view_.begin(), view_.end(), b) != view_.end();
}

void Query::gotoBookmark(Bookmark b)
{
    auto it = std::find(view_.begin(), view_.end(), b);
    if (it == view_.end())
        throw DbError(0, name_ + ": el registro marcado ya no está en la lista");
    moveTo(static_cast<int>(it - view_.begin()));
    bof_ = eof_ = false;
}

bool Query::locate(std::string_view fieldList, const std::vector<Value>& values, LocateOptions options)
{
    const std::vector<std::string> names = splitFieldList(fieldList);
    if (names.size() != values.size())
        throw DbError(0, name_ + ": locate con " + std::to_string(names.size()) + " campos y " +
                             std::to_string(values.size()) + " valores");
    std::vector<Field*> fs;
    for (const std::string& n : names)
        fs.push_back(&fieldByName(n));
    auto fold = [&](std::string s) {
        if (options.caseInsensitive)
            std::transform(s.begin(), s.end(), s.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        return s;
    };
    auto equal = [&](const Field& f, const Value& wanted) {
        const CellView v = read(f);
        if (isNull(wanted))
            return v.null;
        if (v.null)
            return false;
        if (f.isNumeric() && (std::holds_alternative<long long>(wanted) || std::holds_alternative<double>(wanted))) {
            const double w = std::holds_alternative<long long>(wanted) ? static_cast<double>(std::get<long long>(wanted))
                                                                        : std::get<double>(wanted);
            double d = 0;
            auto [p, ec] = std::from_chars(v.text.data(), v.text.data() + v.text.size(), d);
            return ec == std::errc() && d == w;
        }
        const std::string have = fold(std::string(v.text));
        const std::string want = fold(toSqlText(wanted));
        return options.partialKey ? have.compare(0, want.size(), want) == 0 : have == want;
    };
    int found = -1;
    {
        Peek keep(*this, cursor_);
        for (int p = 0; p < recordCount() && found < 0; ++p) {
            readPosition_ = p;
            bool all = true;
            for (std::size_t i = 0; i < fs.size() && all; ++i)
                all = equal(*fs[i], values[i]);
            if (all)
                found = p;
        }
    }
    if (found < 0)
        return false;
    moveTo(found);
    bof_ = eof_ = false;
    return true;
}

Query::Peek::Peek(Query& q, int position) : query_(q), saved_(q.readPosition_)
{
    query_.readPosition_ = position;
}

Query::Peek::~Peek()
{
    query_.readPosition_ = saved_;
}

// ---- states and posting ----------------------------------------------------------------------

void Query::setState(DataSetState s)
{
    if (state_ == s)
        return;
    state_ = s;
    notify(DataEvent::StateChanged);
}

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
            throw DbError(0, name_ + ": no se puede guardar en " + table + " porque la consulta no lee su clave '" +
                                 column + "'");
        keys.push_back(found);
    }
    if (keys.empty())  // a table without key: the row is found by every value read
        for (Field* f : fields_)
            if (!f->calculated_ && f->originTable() == table)
                keys.push_back(f);
    return keys;
}

std::vector<std::optional<std::string>> Query::keyValues(const std::vector<Field*>& keys) const
{
    std::vector<std::optional<std::string>> out;
    for (const Field* f : keys)
        out.push_back(f->sqlText());
    return out;
}

void Query::append()
{
    if (!active())
        throw DbError(0, name_ + ": la consulta está cerrada");
    if (editing())
        post();
    const std::size_t columns = store_.columns().size();
    buffer_.assign(columns, std::nullopt);
    original_ = buffer_;
    touched_.assign(columns, false);
    const RowStore::RowId row = store_.add(buffer_);
    view_.push_back(row);
    insertedPosition_ = recordCount() - 1;
    previousPosition_ = cursor_;
    cursor_ = readPosition_ = insertedPosition_;
    eof_ = bof_ = false;
    state_ = DataSetState::Insert;
    calculatedFor_ = -2;
    notify(DataEvent::RowsChanged);
    notify(DataEvent::StateChanged);
    notify(DataEvent::RecordChanged);
    if (link_)
        link_->fillDetail();
    if (afterInsert)
        afterInsert(*this);
}

void Query::edit()
{
    if (!active())
        throw DbError(0, name_ + ": la consulta está cerrada");
    if (editing())
        return;
    if (readOnly_)
        throw DbError(0, name_ + ": la consulta es de sólo lectura");
    if (isEmpty())
        return append();
    buffer_ = store_.record(view_[cursor_]);
    original_ = buffer_;
    touched_.assign(buffer_.size(), false);
    setState(DataSetState::Edit);
}

void Query::post()
{
    if (!editing())
        return;
    notify(DataEvent::UpdateRecord);
    if (beforePost)
        beforePost(*this);
    const std::string table = updateTable();
    if (table.empty())
        throw DbError(0, name_ + ": no se puede guardar; la consulta reúne varias tablas o es de sólo lectura",
                      sqlText());
    const std::vector<Field*> keys = keyFields();

    std::vector<Field*> written;
    for (Field* f : fields_)
        if (!f->calculated_ && f->originTable() == table && touched_[f->column_])
            written.push_back(f);

    auto valueText = [&](const Cell& c) { return connection_.quoteOrNull(c); };
    auto whereOriginal = [&] {
        std::string w;
        for (std::size_t i = 0; i < keys.size(); ++i) {
            if (i)
                w += " and ";
            w += identifier(keys[i]->originName()) + "<=>" + valueText(original_[keys[i]->column_]);
        }
        return w;
    };

    if (state_ == DataSetState::Insert) {
        std::string columns, values;
        for (std::size_t i = 0; i < written.size(); ++i) {
            if (i) {
                columns += ',';
                values += ',';
            }
            columns += identifier(written[i]->originName());
            values += valueText(buffer_[written[i]->column_]);
        }
        connection_.execute("insert into " + identifier(table) + " (" + columns + ") values (" + values + ")");
        const std::uint64_t id = connection_.lastInsertId();
        for (Field* f : fields_)
            if (f->autoIncrement() && f->originTable() == table && !touched_[f->column_] && id != 0)
                buffer_[f->column_] = std::to_string(id);
    } else if (!written.empty()) {
        std::string set;
        for (std::size_t i = 0; i < written.size(); ++i) {
            if (i)
                set += ',';
            set += identifier(written[i]->originName()) + "=" + valueText(buffer_[written[i]->column_]);
        }
        const bool keyless = connection_.primaryKey(table).empty();
        connection_.execute("update " + identifier(table) + " set " + set + " where " + whereOriginal() +
                            (keyless ? " limit 1" : ""));
    }
    if (!connection_.primaryKey(table).empty())
        rereadPostedRecord(keys);

    store_.replace(view_[cursor_], buffer_);
    buffer_.clear();
    insertedPosition_ = -1;
    calculatedFor_ = -2;
    state_ = DataSetState::Browse;
    notify(DataEvent::StateChanged);
    notify(DataEvent::RowsChanged);
    notify(DataEvent::RecordChanged);
    if (afterPost)
        afterPost(*this);
}

void Query::rereadPostedRecord(const std::vector<Field*>& keys)
{
    // Defaults and what the server's triggers computed become visible at once.
    const std::string table = updateTable();
    std::vector<Field*> columns;
    for (Field* f : fields_)
        if (!f->calculated_ && f->originTable() == table)
            columns.push_back(f);
    std::string list, where;
    for (std::size_t i = 0; i < columns.size(); ++i)
        list += (i ? "," : "") + identifier(columns[i]->originName());
    for (std::size_t i = 0; i < keys.size(); ++i)
        where += (i ? " and " : "") + identifier(keys[i]->originName()) + "<=>" +
                 connection_.quoteOrNull(buffer_[keys[i]->column_]);
    Result r = connection_.select("select " + list + " from " + identifier(table) + " where " + where + " limit 1");
    if (!r.next())
        return;
    for (std::size_t i = 0; i < columns.size(); ++i)
        buffer_[columns[i]->column_] = r.isNull(static_cast<int>(i)) ? Cell{} : Cell{std::string(r.text(static_cast<int>(i)))};
}

void Query::cancel()
{
    if (state_ == DataSetState::Insert) {
        view_.erase(view_.begin() + insertedPosition_);
        cursor_ = readPosition_ = view_.empty() ? -1 : std::clamp(previousPosition_, 0, recordCount() - 1);
        insertedPosition_ = -1;
        buffer_.clear();
        calculatedFor_ = -2;
        eof_ = bof_ = view_.empty();
        state_ = DataSetState::Browse;
        notify(DataEvent::RowsChanged);
        notify(DataEvent::StateChanged);
        notify(DataEvent::RecordChanged);
    } else if (state_ == DataSetState::Edit) {
        buffer_.clear();
        calculatedFor_ = -2;
        state_ = DataSetState::Browse;
        notify(DataEvent::StateChanged);
        notify(DataEvent::RecordChanged);
    }
}

void Query::remove()
{
    if (state_ == DataSetState::Insert)
        return cancel();
    if (!active() || isEmpty())
        throw DbError(0, name_ + ": no hay registro que borrar");
    if (state_ == DataSetState::Edit)
        cancel();
    if (beforeDelete)
        beforeDelete(*this);
    const std::string table = updateTable();
    if (table.empty())
        throw DbError(0, name_ + ": no se puede borrar; la consulta reúne varias tablas o es de sólo lectura",
                      sqlText());
    const std::vector<Field*> keys = keyFields();
    std::string where;
    for (std::size_t i = 0; i < keys.size(); ++i)
        where += (i ? " and " : "") + identifier(keys[i]->originName()) + "<=>" +
                 connection_.quoteOrNull(keys[i]->sqlText());
    const bool keyless = connection_.primaryKey(table).empty();
    connection_.execute("delete from " + identifier(table) + " where " + where + (keyless ? " limit 1" : ""));
    view_.erase(view_.begin() + cursor_);
    cursor_ = readPosition_ = view_.empty() ? -1 : std::min(cursor_, recordCount() - 1);
    eof_ = bof_ = view_.empty();
    calculatedFor_ = -2;
    notify(DataEvent::RowsChanged);
    notify(DataEvent::RecordChanged);
    if (afterDelete)
        afterDelete(*this);
}

// ---- links -----------------------------------------------------------------------------------

void Query::setMaster(DataSource& master, std::string_view masterFields, std::string_view detailFields)
{
    link_ = std::make_unique<MasterLink>(*this, master, masterFields, detailFields);
    if (active()) {
        close();
        open();
    }
}

void Query::clearMaster()
{
    if (!link_)
        return;
    link_.reset();
    if (active())
        refresh();
}

}  // namespace velmora::db
