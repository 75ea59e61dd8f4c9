#pragma once

#include <optional>
#include <string>

namespace velmora::db {
class Connection;
}

namespace velmora::verifactu {

struct ChainCheck {
    long long checked = 0;              // records read
    std::optional<std::string> broken;  // the first break found, in words; nothing when whole
};

// Recomputes every huella of the issuer's chain and checks every link: each record names the one
// before it (its huella, number, date), positions run 1, 2, 3… without a gap, the chain's head is
// its last record, and each breakdown adds up to the record's totals.
ChainCheck verifyChain(db::Connection& connection, const std::string& idEmisor);

// The same for the chain of a company's tax id.
ChainCheck verifyCompanyChain(db::Connection& connection, long long empresa);

}  // namespace velmora::verifactu
