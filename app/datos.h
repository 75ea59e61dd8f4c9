#pragma once

#include "common/Session.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"

namespace velmora::app {

// The data module: the one database session every screen shares, and the company list whose
// current row is the company in use. It connects as soon as it is created; a failure throws.
class Tdm {
public:
    explicit Tdm(const db::ConnectionSettings& settings);
    Tdm(const Tdm&) = delete;
    Tdm& operator=(const Tdm&) = delete;

    // What screens are opened with: the connection and the company list, whose current row is the
    // company in use (common::companyInUse).
    common::Session session() { return {DBvelmora, qempresas, dsqempresas}; }

    db::Connection DBvelmora;
    db::Query qempresas;       // read-only; closed until a screen needs it
    db::DataSource dsqempresas;  // master of the company-bound lists
};

// The program's data module, from start-up to the end; null before and after.
extern Tdm* dm;

}  // namespace velmora::app
