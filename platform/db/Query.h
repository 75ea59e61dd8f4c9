#pragma once

#include "Field.h"
#include "RowStore.h"
#include "Signal.h"
#include "Value.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::db {

class Connection;
class DataSource;
class MasterLink;
class RecordFilter;

enum class DataSetState { Inactive, Browse, Insert, Edit };

// What observers of a query hear: its state changed; the current record moved; one field of the
// current record changed; the rows themselves changed (opened, closed, sorted, filtered, added,
// removed, posted); the record is about to be posted, so controls holding typed text write it now
// (an exception from an observer stops the post).
enum class DataEvent { StateChanged, RecordChanged, FieldChanged, RowsChanged, UpdateRecord };

struct LocateOptions {
    bool caseInsensitive = false;
    bool partialKey = false;
};

// A dataset over one statement on the shared connection: fetched rows, a current record, record
// states, and posting of the current record to the one table its columns come from.
class Query {
public:
    using Hook = std::function<void(Query&)>;
    using Bookmark = RowStore::RowId;

    explicit Query(Connection& connection, std::string name = {});
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;
    ~Query();

    Connection& connection() const { return connection_; }
    const std::string& name() const { return name_; }

    // The statement, kept as lines the way screens build it.
    const std::vector<std::string>& sql() const { return sql_; }
    void setSql(std::string_view text);
    void clearSql();
    void addSql(std::string_view line);
    std::string sqlText() const;
    // The statement as sent: with the master link's condition.
    std::string effectiveSql() const;

    void open();
    void close();
    bool active() const { return state_ != DataSetState::Inactive; }
    // Reads the rows again and returns to the same record (by key), or as near as it can.
    void refresh();
    void setReadOnly(bool readOnly) { readOnly_ = readOnly; }
    bool readOnly() const { return readOnly_; }

    // Fields of the open statement, in column order, then the calculated ones.
    int fieldCount() const { return static_cast<int>(fields_.size()); }
    Field& field(int index) const { return *fields_.at(index); }
    const std::vector<Field*>& fields() const { return fields_; }
    Field* findField(std::string_view name) const;
    Field& fieldByName(std::string_view name) const;  // throws when the statement lacks it
    Field& addCalculatedField(std::string name, FieldType type);

    // Navigation over the visible rows (record filter and sort applied).
    void first();
    void last();
    void next();
    void prior();
    bool eof() const { return eof_; }
    bool bof() const { return bof_; }
    bool isEmpty() const { return view_.empty(); }
    int recordCount() const { return static_cast<int>(view_.size()); }
    int recNo() const;  // 1-based; 0 when empty
    void setRecNo(int recNo);
    Bookmark bookmark() const;
    bool bookmarkValid(Bookmark b) const;
    void gotoBookmark(Bookmark b);
    // fields as "a;b;c"; values in the same order. Moves there and answers true when found.
    bool locate(std::string_view fields, const std::vector<Value>& values, LocateOptions options = {});

    DataSetState state() const { return state_; }
    bool editing() const { return state_ == DataSetState::Insert || state_ == DataSetState::Edit; }
    void append();
    void edit();
    void post();
    void cancel();
    void remove();
    // The table posting writes to; empty when the statement cannot be written (a join, an expression).
    std::string updateTable() const;

    // Master-detail: fields "a;b" of this query follow fields "x;y" of the master's current record.
    void setMaster(DataSource& master, std::string_view masterFields, std::string_view detailFields);
    void clearMaster();
    bool hasMaster() const { return link_ != nullptr; }

    void setFilter(std::string_view expression);
    const std::string& filter() const { return filterText_; }
    void setFiltered(bool on);
    bool filtered() const { return filtered_; }

    // In-memory sort of the fetched rows; no statement is sent. Kept across re-opening.
    void sortBy(std::string_view field, bool ascending);
    void clearSort();
    const std::string& sortField() const { return sortField_; }
    bool sortAscending() const { return sortAscending_; }

    // Reads another visible row through the fields without moving the current record or telling
    // anyone (grids paint with it). Ends when the returned object goes out of scope.
    class Peek {
    public:
        Peek(Query& q, int position);
        Peek(const Peek&) = delete;
        Peek& operator=(const Peek&) = delete;
        ~Peek();

    private:
        Query& query_;
        int saved_;
    };
    Peek peek(int position) { return Peek(*this, position); }
    int position() const { return cursor_; }  // 0-based visible position of the current record

    Signal<DataEvent, Field*>& changed() { return changed_; }

    Hook beforeOpen, afterOpen, beforePost, afterPost, afterInsert, beforeDelete, afterDelete,
        onCalcFields, afterScroll;

private:
    friend class Field;
    friend class MasterLink;

    CellView read(const Field& f) const;
    void write(Field& f, std::optional<std::string> text);
    void bindFields();
    void rebuildView(bool keepRecord);
    void moveTo(int position);
    void notify(DataEvent e, Field* f = nullptr) { changed_.emit(e, f); }
    void setState(DataSetState s);
    std::vector<Field*> keyFields() const;
    std::vector<std::optional<std::string>> keyValues(const std::vector<Field*>& keys) const;
    bool matchesFilter(RowStore::RowId row);
    void rereadPostedRecord(const std::vector<Field*>& keys);

    Connection& connection_;
    std::string name_;
    std::vector<std::string> sql_;
    DataSetState state_ = DataSetState::Inactive;
    bool readOnly_ = false;

    std::vector<std::unique_ptr<Field>> ownedFields_;  // every field ever made; references stay valid
    std::vector<Field*> fields_;                        // those of the open statement, then calculated
    RowStore store_;
    std::vector<RowStore::RowId> view_;  // visible rows in order
    int cursor_ = -1;
    int readPosition_ = -1;  // the row fields read: the cursor, or a peeked row
    bool eof_ = true;
    bool bof_ = true;

    Record buffer_;             // the record being added or edited
    Record original_;           // its values as read, for the WHERE of an update
    std::vector<bool> touched_;  // assigned since append / changed since edit
    int insertedPosition_ = -1;
    int previousPosition_ = -1;

    Record calculated_;
    int calculatedFor_ = -2;
    bool calculating_ = false;

    std::unique_ptr<MasterLink> link_;
    std::string filterText_;
    bool filtered_ = false;
    std::unique_ptr<RecordFilter> filterExpr_;
    std::string sortField_;
    bool sortAscending_ = true;

    Signal<DataEvent, Field*> changed_;
};

}  // namespace velmora::db
