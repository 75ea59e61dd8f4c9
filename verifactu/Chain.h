#pragma once

#include "Registro.h"

#include <QDateTime>

#include <functional>

namespace velmora::db {
class Connection;
}

namespace velmora::verifactu {

// The moment a record is generated; tests give their own.
using Clock = std::function<QDateTime()>;

// Appends the record to its issuer's chain: takes the chain's head under a row lock (a second PC
// waits here until the first commits), links the record to the previous one, stamps the time,
// computes the huella and stores the record with its breakdown. Runs inside the caller's
// transaction, which must be open; nothing is kept unless it commits.
void appendRecord(db::Connection& connection, Registro& record, const Clock& clock = {});

// The stored record `id`, breakdown included.
Registro readRecord(db::Connection& connection, long long id);

}  // namespace velmora::verifactu

namespace velmora::verifactu {
// Every record of an issuer's chain in chain order, breakdowns included.
std::vector<Registro> readChain(db::Connection& connection, const std::string& idEmisor);
}  // namespace velmora::verifactu
