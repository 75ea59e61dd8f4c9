#pragma once

namespace velmora::db {
class Connection;
class DataSource;
class Query;
}  // namespace velmora::db

namespace velmora::common {

// What every screen takes from the data module: the one connection and the shared company list,
// whose current row is the company in use.
struct Session {
    db::Connection& connection;
    db::Query& qempresas;
    db::DataSource& dsqempresas;
};

// The id of the company in use. The list is opened first when it is closed (it opens on its first
// company); with no company at all the answer is 0.
long long companyInUse(db::Query& qempresas);

}  // namespace velmora::common
