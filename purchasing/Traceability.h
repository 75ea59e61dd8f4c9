#pragma once

#include <string>

namespace velmora::db {
class Connection;
}

namespace velmora::purchasing {

// What a receipt line's traceability starts from: the receipt's company, supplier short name and
// document, and the line's own article code and supplier lot.
struct ReceivedLot {
    long long idempresa = 0;
    std::string proveedor;
    std::string documento;
    std::string codigo;
    std::string lote;
};

// A delivery note: where backward traceability starts.
struct DeliveryNote {
    long long idempresa = 0;
    std::string serie;
    long long id = 0;
};

// The two lines of the weighings that used a received lot, with their order, customer, destination
// and delivery note, by weighing id. Every row repeats the receipt's four values. The article is
// looked for in the receipt's company only, and so are the weighings.
std::string forwardStatementHead(const db::Connection& connection, const ReceivedLot& lot);
std::string forwardStatementWhere(const db::Connection& connection, const ReceivedLot& lot);

// The weighings that name a delivery note, one row per received lot of the materials they used
// (supplier short name, document, own article code, lot), in the columns of the forward list. A
// material without a receipt of its lot still shows, with the supplier and document empty, and so
// does a weighing whose order or customer is missing.
std::string backwardStatement(const db::Connection& connection, const DeliveryNote& note);

}  // namespace velmora::purchasing
