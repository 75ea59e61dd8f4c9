#include "RowStream.h"

#include "Connection.h"
#include "DbError.h"

#include <mysql.h>
#include <sys/socket.h>

namespace velmora::db {

RowStream::RowStream(Connection& session, std::shared_ptr<StreamSession> lease, st_mysql_res* res, std::string sql)
    : session_(session), lease_(std::move(lease)), result_(res), sql_(std::move(sql))
{
}

RowStream::~RowStream()
{
    if (!finished_)
        cut();
}

bool RowStream::next()
{
    if (finished_)
        return false;
    if (result_.next())
        return true;
    const unsigned int code = mysql_errno(session_.mysql_);
    if (code == 0) {
        finish();
        return false;
    }
    // The rows read so far stay; the session is of no more use for this statement.
    const std::string message = mysql_error(session_.mysql_);
    finished_ = true;
    result_ = Result(nullptr);
    if (lease_) {
        lease_->connection.reset();
        throw clientError(code, message, sql_);
    }
    session_.recover(sql_, true);  // throws unless the connection could be opened again
    throw DbError(code, notDoneMessage(), sql_, DbErrorKind::NotDone);
}

void RowStream::finish()
{
    finished_ = true;
    result_ = Result(nullptr);
    try {
        session_.discardMoreResults(sql_);
    } catch (...) {
        if (lease_)
            lease_->connection.reset();
        throw;
    }
    if (lease_)
        lease_->busy = false;
}

void RowStream::cut()
{
    finished_ = true;
    if (!lease_) {
        // The shared connection must stay usable: the rest is read and thrown away.
        result_ = Result(nullptr);
        return;
    }
    // Reading the rest of a long list only to throw it away would take as long as reading it: the
    // session is cut instead (the server stops at its next row) and the next list opens another.
    ::shutdown(mysql_get_socket(session_.mysql_), SHUT_RDWR);
    result_ = Result(nullptr);
    lease_->connection.reset();
}

}  // namespace velmora::db
