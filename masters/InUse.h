#pragma once

#include <QString>

#include "platform/db/Value.h"

#include <string>
#include <vector>

namespace velmora::db {
class Connection;
}

namespace velmora::masters {

// A table whose rows name a record through some of their columns, and how a count of them reads.
struct Referrer {
    std::string table;
    std::vector<std::string> columns;  // in the order of the record's key values
    QString one;                       // "serie numérica"
    QString many;                      // "series numéricas"
};

// Everything that names a company: its own master data and its documents.
const std::vector<Referrer>& companyReferrers();
// The documents that name a customer.
const std::vector<Referrer>& customerDocuments();
// The customer's own parts: deleted with it, and keeping its code from changing.
const std::vector<Referrer>& customerParts();
// The documents that name a customer's destination (company, customer, destination code).
const std::vector<Referrer>& destinationDocuments();

// Counts the rows of each referrer that name `key`, each count under a shared lock that keeps other
// PCs from adding such rows until the caller's transaction ends. Answers them as a Spanish list
// ("2 series numéricas, 1 cliente y 12 albaranes"), empty when nothing names the record.
QString rowsNaming(db::Connection& connection, const std::vector<Referrer>& referrers,
                   const std::vector<db::Value>& key);

// Thrown when a record cannot be deleted or renumbered because other rows still name it.
void refuseWhileNamed(const QString& what, const QString& naming);

}  // namespace velmora::masters
