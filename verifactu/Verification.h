#pragma once

#include "Registro.h"

#include <optional>
#include <string>
#include <unordered_map>

namespace velmora::db {
class Connection;
}

namespace velmora::verifactu {

struct ChainCheck {
    long long checked = 0;              // records read
    std::optional<std::string> broken;  // the first break found, in words; nothing when whole
};

// What is wrong with one record, seen with the record before it in its chain.
enum class RecordFault { None, MissingBefore, FalseFirst, Unlinked, Altered, BreakdownSum };

struct RecordCheck {
    RecordFault fault = RecordFault::None;
    std::string text;  // the fault in a sentence naming the record; empty when none
};

// Checks a record against the one before it (none for the first) at the position it should hold.
RecordCheck checkRecord(const Registro& record, const Registro* previous, long long expectedOrden);

// A few words for a grid cell: "Correcto", "Falta el anterior", "Huella alterada"...
const char* faultCaption(RecordFault fault);


// Recomputes every huella of the issuer's chain and checks every link: each record names the one
// before it (its huella, number, date), positions run 1, 2, 3… without a gap, the chain's head is
// its last record, and each breakdown adds up to the record's totals.
ChainCheck verifyChain(db::Connection& connection, const std::string& idEmisor);

// The whole chain as verifyChain checks it, and every record checked on its own against the one
// before it, by record id: a record altered or missing shows where it is, and the records after it
// that still link correctly show as correct. The chain is read once.
struct ChainRecordsCheck {
    ChainCheck chain;
    std::unordered_map<long long, RecordCheck> records;
};
ChainRecordsCheck checkChainRecords(db::Connection& connection, const std::string& idEmisor);

// The same for the chain of a company's tax id.
ChainCheck verifyCompanyChain(db::Connection& connection, long long empresa);

}  // namespace velmora::verifactu
