#pragma once

#include "ConnectionSettings.h"
#include "Result.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct st_mysql;
struct st_mysql_res;

namespace velmora::db {

class RowStream;
struct StreamSession;

// The one session with the server. Every failing call throws DbError.
// A connection lost (server restarted, or silent past a bound of ConnectionSettings) is opened once
// again from the same settings with the same session settings. A statement that changes nothing
// stored then simply runs again; anything else is reported (DbErrorKind NotDone, or Uncertain when
// the answer to a write outside a transaction, or to a commit, was lost); a transaction open on the
// lost connection is gone with it. When the server cannot be reached again: DbErrorKind Unreachable.
class Connection {
public:
    explicit Connection(const ConnectionSettings& settings);
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection();

    const ConnectionSettings& settings() const { return settings_; }

    // Runs a statement that returns no rows; answers the rows it affected (for an UPDATE, the rows it
    // found, changed or not).
    std::uint64_t execute(std::string_view sql);
    // Runs a statement that returns rows, all of them fetched.
    Result select(std::string_view sql);
    // Runs a statement that returns rows on a session of its own (opened the first time, from the
    // same settings, with the same session settings), handing the rows over as the server sends
    // them: the first can be shown before the rest have arrived, and this connection goes on with
    // other statements meanwhile. That session sees what is committed, so a statement that must see
    // this connection's open transaction (or its temporary tables, or its user variables) is read
    // with streamHere or select. Nothing when every such
    // session is busy with another list (or none can be opened).
    std::unique_ptr<RowStream> stream(std::string_view sql);
    // The same on this connection: every row must be read before it runs anything else.
    std::unique_ptr<RowStream> streamHere(std::string_view sql);
    // The first column of the first row, or nothing when there is no row or it is NULL.
    std::optional<std::string> scalar(std::string_view sql);
    std::uint64_t lastInsertId() const;
    // The primary-key columns of a table of the current database, in key order (cached). Empty when
    // the table has none, or when its key is an invisible column (`select *` does not read it): its
    // rows are then found by every value read.
    const std::vector<std::string>& primaryKey(const std::string& table);
    // The table's auto-increment column, invisible or not; empty when it has none (cached).
    const std::string& autoIncrementColumn(const std::string& table);

    // The only way text reaches statement text: escaped for the connection and in single quotes.
    std::string quote(std::string_view text) const;
    std::string quoteOrNull(const std::optional<std::string>& text) const;
    // A table or column name in backquotes.
    static std::string quoteName(std::string_view name);
    // A LIKE pattern that finds `text` anywhere, its own % _ and \ taken literally, quoted.
    std::string quoteContaining(std::string_view text) const;

    // Whether a Transaction guard is open on this connection.
    bool inTransaction() const { return transactionDepth_ > 0; }
    // Whether what travels to and from the server is encrypted (TLS).
    bool encrypted() const;
    // Counts the times the connection was opened again after being lost.
    unsigned int generation() const { return generation_; }
    // Whether the session lost last is known to be over, so that its commit has happened or never
    // will: only then does the new session tell what is stored. Not so when it could not be ended
    // on its server, or lingered there past the read bound.
    bool lostSessionEnded() const { return lostSessionEnded_; }

private:
    friend class Transaction;
    friend class RowStream;
    Connection(const ConnectionSettings& settings, bool streamSession);
    void open();
    st_mysql* connectTo(const std::string& host) const;
    [[noreturn]] void fail(std::string_view sql) const;
    // After a failed call: opens the connection again if it was lost and answers when `sql` may simply
    // run again; throws otherwise.
    void recover(std::string_view sql, bool repeatable);
    // Ends the lost session `id` on the server it was on (this one again) and waits until it is gone.
    bool endLostSession(unsigned long id);
    st_mysql_res* run(std::string_view sql, bool unbuffered = false);
    void discardMoreResults(std::string_view sql);

    ConnectionSettings settings_;
    st_mysql* mysql_ = nullptr;
    std::vector<st_mysql*> retired_;  // lost connections: results read from them stay valid
    unsigned int generation_ = 0;
    std::string host_;  // of the host list, the one this session is on
    bool lostSessionEnded_ = false;
    bool reopening_ = false;
    struct TableKeys {
        std::vector<std::string> primaryKey;
        std::string autoIncrement;
    };
    const TableKeys& tableKeys(const std::string& table);
    std::unordered_map<std::string, TableKeys> tableKeys_;
    bool streamSession_ = false;
    std::vector<std::shared_ptr<StreamSession>> streamSessions_;
    int transactionDepth_ = 0;
    bool transactionFailed_ = false;  // an inner guard was left without commit
};

}  // namespace velmora::db
