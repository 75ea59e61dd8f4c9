#pragma once

#include "CellValue.h"
#include "Field.h"
#include "RowStore.h"
#include "Signal.h"
#include "Value.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace velmora::db {

class Connection;
class DataSource;
class MasterLink;
class RecordFilter;
struct ColumnValue;

enum class DataSetState { Inactive, Browse, Insert, Edit };

// What observers of a query hear, always once the query is consistent again (a handler may read,
// move or edit it):
//   StateChanged   the state changed (it comes first when an operation changes state and data);
//   RowsChanged    the visible rows were replaced, reordered, added to or removed from (a grid
//                  resets); while open it is always followed by RecordChanged;
//   RecordChanged  the current record moved, or its values changed as a whole (posted, cancelled);
//   FieldChanged   one field of the record being edited was assigned (the field is passed);
//   UpdateRecord   the record is about to be posted or left: controls holding typed text write it
//                  now (an exception from an observer stops the post).
//   RowsAppended   more rows of a list still being read arrived after the last visible one (a grid
//                  adds them); the current record and the rows before are as they were.
// In order, per operation:
//   open            StateChanged RowsChanged RecordChanged
//   close           StateChanged RowsChanged
//   refresh, following the master, sort, filter     RowsChanged RecordChanged
//   moving          RecordChanged (nothing when the record does not change)
//   append          StateChanged RowsChanged RecordChanged (link fields already pre-filled)
//   edit            StateChanged
//   post            UpdateRecord StateChanged RecordChanged
//   cancel          StateChanged RecordChanged (StateChanged RowsChanged RecordChanged after append)
//   remove          RowsChanged RecordChanged
// An operation that must leave the record being edited (moving, refresh, sort, filter, append, locate)
// posts it first if modified (discards it otherwise), with those events; if the post is refused
// nothing else happens.
enum class DataEvent { StateChanged, RecordChanged, FieldChanged, RowsChanged, UpdateRecord, RowsAppended };

// A dataset over one statement on the shared connection: fetched rows, a current record, record
// states, and posting of the current record to the one table its columns come from.
//
// Opening returns once the first page of rows is there; the rest are read as they are needed
// (moving past them, a grid scrolling to them, fetchMore) on a session of the connection's own, so
// the connection runs other statements meanwhile. What needs every row reads the rest first and
// waits: recordCount, last, in-memory sort, locate past the rows read, append, export. A list opened
// inside a transaction reads every row at once on the connection itself, as it must see what the
// transaction changed. A list read in part behaves in every other way as one read whole.
class Query {
public:
    using Hook = std::function<void(Query&)>;
    // Names a row until the rows are read again (open, refresh, following the master).
    using Bookmark = RowStore::RowId;

    explicit Query(Connection& connection, std::string name = {});
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;
    ~Query();

    Connection& connection() const { return connection_; }
    const std::string& name() const { return name_; }

    // The statement, kept as lines the way screens build it. Changing it leaves an open query as it
    // is; the new statement runs at the next open or refresh.
    const std::vector<std::string>& sql() const { return sql_; }
    void setSql(std::string_view text);  // one line per '\n'; "" leaves no line
    void clearSql();
    void addSql(std::string_view line);
    std::string sqlText() const;
    // The statement as sent: with the master link's condition for the master's current record.
    std::string effectiveSql() const;

    void open();
    // Discards a record being edited.
    void close();
    bool active() const { return state_ != DataSetState::Inactive; }
    // Reads the rows again and returns to the same record (by key, or by all its values when the
    // key is not read), or to the same position when the record is gone.
    void refresh();
    // Re-reads only the browsed record from the server, by its key, and stays on it, to show what
    // the server's triggers keep in it without re-reading a long list. A record being added or edited
    // keeps what was typed (nothing is read). A record that is gone leaves the list. Tells
    // RecordChanged (RowsChanged first when the record left).
    void refreshRecord();
    // The same for the record the user was told another PC changed (a Conflict error on post): a
    // record being edited is discarded first (a new one is simply dropped), then read again.
    void reloadRecord();
    void setReadOnly(bool readOnly) { readOnly_ = readOnly; }
    bool readOnly() const { return readOnly_; }

    // Fields of the open statement, in column order, then the calculated ones.
    int fieldCount() const { return static_cast<int>(fields_.size()); }
    Field& field(int index) const { return *fields_.at(index); }
    const std::vector<Field*>& fields() const { return fields_; }
    Field* findField(std::string_view name) const;
    Field& fieldByName(std::string_view name) const;  // throws when the statement lacks it
    // A field onCalcFields fills for every record read; usable in filters, sort and locate.
    Field& addCalculatedField(std::string name, FieldType type);

    // Navigation over the visible rows (record filter and sort applied).
    void first();
    void last();
    void next();
    void prior();
    bool eof() const { return eof_; }
    bool bof() const { return bof_; }
    bool isEmpty() const { return view_.empty(); }
    // Every visible row: reads the rest of the list first.
    int recordCount() const;
    // The visible rows read so far, without reading more (what a grid shows).
    int fetchedCount() const { return static_cast<int>(view_.size()); }
    // Every row of the statement has been read.
    bool allFetched() const { return store_.complete(); }
    // Reads up to `rows` more rows of the statement; tells RowsAppended when visible ones arrived and
    // answers how many did. Nothing while the list is already being read (a nested event loop).
    int fetchMore(int rows);
    // Reads the rest, telling the wait to waitIndicator.
    void fetchAll();
    static constexpr int firstPage = 200;
    // A wait for rows, as told to waitIndicator with the statement's rows read so far: Started,
    // Reading after each chunk that brought rows, Finished (also when the reading failed).
    enum class Wait { Started, Reading, Finished };
    // Told while an action waits for rows (the rest of a list read whole, a record looked for past
    // the rows read, a first page), so the window can show it, repaint and count. It is called
    // between chunks, never in the middle of one; whatever it lets run meanwhile finds the list
    // being read: it may look at the rows read so far, but reads no more of them.
    static inline std::function<void(Wait, std::size_t rowsRead)> waitIndicator;
    // Rows read between two calls of waitIndicator, at most: some milliseconds' worth.
    static inline std::size_t readChunk = 4096;
    int recNo() const;  // 1-based; 0 when empty
    void setRecNo(int recNo);
    Bookmark bookmark() const;
    bool bookmarkValid(Bookmark b) const;
    void gotoBookmark(Bookmark b);
    // fields as "a;b;c"; values in the same order, compared by each field's type (see cellMatches).
    // Moves there and answers true when found; stays put otherwise.
    bool locate(std::string_view fields, const std::vector<Value>& values, LocateOptions options = {});

    DataSetState state() const { return state_; }
    bool editing() const { return state_ == DataSetState::Insert || state_ == DataSetState::Edit; }
    // A field was assigned since edit, or since append and its afterInsert hook began. Leaving a
    // record that is not modified discards it instead of posting it (an empty appended grid row).
    bool modified() const { return modified_; }
    // Fills fields of the record being added with proposed values (the next identifier, the company
    // in use): stored and shown like any assignment, but not the user's change, so modified() stays
    // as it was and a new record nobody typed into is still dropped when left.
    void propose(const std::function<void()>& fill);
    // Appends a record at the end; the master link's fields are already filled when observers hear.
    void append();
    void edit();
    // Writes the record (INSERT of the fields assigned since append, UPDATE of those changed since
    // edit), reads it back (defaults, auto-increment key, trigger values) and returns to browsing.
    // beforePost may cancel() the record instead. A refused post leaves state and values as they were.
    // The UPDATE also requires each changed field to still hold the value read: when another PC
    // changed one of them (or deleted the record) post throws DbError with kind() Conflict
    // (conflict() is true) and a message for the user; the typed values stay in the record, and
    // reloadRecord() shows the stored ones. Changes of other PCs to other fields are kept. A lost
    // connection gives NotDone (nothing stored; post again) — see DbErrorKind.
    void post();
    void cancel();
    // Leaves editing: posts a record with changes (text still in a control counts), discards one
    // without (a new row nobody typed into). Before reading every row, as an export does.
    void checkBrowseMode();
    // Deletes the current record by its key; a record being added is only discarded.
    void remove();
    // The table posting writes to; empty when the statement cannot be written (a join, an expression).
    std::string updateTable() const;

    // Master-detail: fields "a;b" of this query follow fields "x;y" of the master's current record.
    // The condition goes into the statement the server runs; a master without a record, or with a
    // NULL in a link field, gives no rows. A record being edited here is posted before the master
    // leaves its record. Setting a link on an open query re-reads it at its first record.
    void setMaster(DataSource& master, std::string_view masterFields, std::string_view detailFields);
    // The query then holds every row of its statement, still on the same record.
    void clearMaster();
    bool hasMaster() const { return link_ != nullptr; }

    void setFilter(std::string_view expression);
    const std::string& filter() const { return filterText_; }
    void setFiltered(bool on);
    bool filtered() const { return filtered_; }

    // Sorts the rows; kept across re-opening. Text sorts as the server does (no regard to case or
    // accents), NULL first ascending; rows that tie keep the statement's order. A list read whole is
    // sorted in memory, no statement sent, staying on the record. A list still being read is read
    // again in that order by the server (the statement's ORDER BY gets the field first) and is on its
    // first record; when the server cannot (a calculated field, a LIMIT or UNION) the rest is read
    // and sorted in memory.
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
        RowStore::RowId saved_;
    };
    Peek peek(int position) { return Peek(*this, position); }
    int position() const { return cursor_; }  // 0-based visible position of the current record

    Signal<DataEvent, Field*>& changed() { return changed_; }

    // onCalcFields runs for each record whose calculated fields are read, at most once until the
    // query moves or its data changes; it assigns the calculated fields.
    // afterRefresh runs once refresh() has read the rows again (or opened the query).
    Hook beforeOpen, afterOpen, afterClose, afterRefresh, beforePost, afterPost, afterInsert, beforeDelete,
        afterDelete, onCalcFields, afterScroll;
    // Run inside the unit of work that writes the record, just before and just after the row is
    // written. When the unit is run again (a deadlock, or a cluster's certification conflict) they
    // run again with it, on the record as typed: a number taken here under a row lock is taken
    // afresh, and the record leaves editing only once everything is committed.
    Hook beforeWrite, afterWrite;

private:
    friend class DataSource;
    friend class Field;
    friend class MasterLink;
    static constexpr RowStore::RowId noRow = static_cast<RowStore::RowId>(-1);

    // reading and writing values
    CellView read(const Field& f) const;
    CellView calculatedCell(const Field& f) const;
    void write(Field& f, std::optional<std::string> text);
    RowStore::RowId currentRow() const { return cursor_ >= 0 ? view_[cursor_] : noRow; }

    // statement and rows
    void bindFields();
    void compileFilter();
    void reread(bool stayOnRecord);
    std::vector<Cell> identity(const std::vector<Field*>& fields) const;
    std::vector<Field*> identityFields() const;
    void rebuildView(bool keepRecord);
    // reading rows as they are needed (QueryFetching.cpp)
    RowStore readRows(const std::string& statement);
    std::string sortedStatement(const std::string& statement) const;
    void startRows(bool sortByServer);
    std::size_t pull(std::size_t rows);  // appends what arrives to the view, telling no one
    std::size_t pullBusy(std::size_t rows);  // the same, once fetching_ is set
    bool reach(int position);            // reads until the position is visible or the list is whole
    // Asks `enough` about the rows read so far, and while it answers no reads on, `first` rows and
    // then twice as many each time up to readChunk, until the list is whole, telling waitIndicator.
    // Nothing else reads meanwhile.
    void readOn(std::size_t first, const std::function<bool()>& enough);
    bool reachTelling(int position);     // the same, telling RowsAppended
    void topUp() { reach(firstPage - 1); }
    void readAllQuietly();
    std::vector<RowStore::RowId> sortedRows(std::vector<RowStore::RowId> rows);

    // moving and states
    void leaveRecord();      // checkBrowseMode, then details save theirs
    void moveTo(int position);
    void notify(DataEvent e, Field* f = nullptr);
    void setState(DataSetState s);

    // posting
    std::vector<Field*> keyFields() const;
    std::vector<Field*> tableFields(const std::string& table) const;
    // Writes the record; answers how to find the row written again (nothing when it cannot be).
    std::vector<ColumnValue> writeRecord(const std::string& table, const std::vector<Field*>& keys);
    std::vector<ColumnValue> insertedRow(const std::string& table, const std::vector<Field*>& columns);
    void rereadPostedRecord(const std::string& table, const std::vector<ColumnValue>& where);
    bool rowHolds(const std::string& table, const std::vector<ColumnValue>& where, const Record& values);
    void finishPost();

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
    RowStore::RowId readRow_ = noRow;  // the row fields read: the current one, or a peeked one
    bool eof_ = true;
    bool bof_ = true;

    Record buffer_;             // the record being added or edited
    Record original_;           // its values as read, for the WHERE of an update
    std::vector<bool> touched_;  // assigned since append / changed since edit
    bool modified_ = false;
    bool quiet_ = false;         // pre-filling a new record: no FieldChanged yet
    int previousPosition_ = -1;  // where append came from, for cancel

    mutable std::unordered_map<RowStore::RowId, Record> calculated_;  // per row read since the last change
    mutable Record calculating_;                                      // filled by onCalcFields
    mutable bool inCalcFields_ = false;
    int calculatedCount_ = 0;

    std::unique_ptr<MasterLink> link_;
    std::string filterText_;
    bool filtered_ = false;
    std::unique_ptr<RecordFilter> filterExpr_;
    std::string sortField_;
    bool sortAscending_ = true;
    bool serverSorted_ = false;  // the rows arrive in the sort's order
    bool fetching_ = false;

    Signal<DataEvent, Field*> changed_;
    Signal<> leaving_;     // the current record is about to be left; details post their edits
    Signal<> destroyed_;   // data sources forget the query
};

}  // namespace velmora::db
