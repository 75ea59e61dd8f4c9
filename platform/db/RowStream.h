#pragma once

#include "Result.h"

#include <memory>
#include <string>
#include <string_view>

namespace velmora::db {

class Connection;

// A session of a connection's own for reading lists, shared by its pool and the stream reading on
// it: busy while rows remain; without a connection once cut.
struct StreamSession {
    std::unique_ptr<Connection> connection;
    bool busy = false;
};

// The rows of one statement read one at a time as the server sends them (the client library's
// unbuffered mode), so the first can be shown before the last has left the server. Until the last
// row is read the session it runs on can run nothing else; leaving it earlier (destroying it) cuts
// that session, which is then opened afresh for the next list.
class RowStream {
public:
    // `session` is a session of its own (Connection::stream) or the connection itself
    // (Connection::streamHere); `lease` keeps the former alive and busy while rows remain.
    RowStream(Connection& session, std::shared_ptr<StreamSession> lease, st_mysql_res* res, std::string sql);
    RowStream(const RowStream&) = delete;
    RowStream& operator=(const RowStream&) = delete;
    ~RowStream();

    const std::vector<ColumnInfo>& columns() const { return result_.columns(); }
    // Moves to the next row; false after the last. A failure half-way (the connection lost) throws
    // DbError; the rows already read stay valid for the caller.
    bool next();
    bool isNull(int column) const { return result_.isNull(column); }
    std::string_view text(int column) const { return result_.text(column); }
    bool finished() const { return finished_; }

private:
    void finish();
    void cut();

    Connection& session_;
    std::shared_ptr<StreamSession> lease_;
    Result result_;
    std::string sql_;
    bool finished_ = false;
};

}  // namespace velmora::db
