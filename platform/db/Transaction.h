#pragma once

namespace velmora::db {

class Connection;

// Several writing statements as one user action: rolled back unless commit() was reached.
// A guard opened inside another joins it: only the outermost one talks to the server, and if an inner
// one is left without commit the outer commit() rolls everything back and throws instead.
// A transaction whose connection was lost is gone: commit() throws DbError (kind NotDone).
class Transaction {
public:
    explicit Transaction(Connection& connection);
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    ~Transaction();

    void commit();

private:
    Connection& connection_;
    bool open_ = true;
    bool outermost_ = false;
    unsigned int generation_ = 0;  // of the connection it was opened on
};

}  // namespace velmora::db
