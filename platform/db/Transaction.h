#pragma once

namespace velmora::db {

class Connection;

// Several writing statements as one user action: rolled back unless commit() was reached.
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
};

}  // namespace velmora::db
