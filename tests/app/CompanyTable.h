#pragma once

#include <string>

namespace velmora::db {
class Connection;
}

namespace velmora::test {

// The companies table as the program reads it, made when the database does not have it yet, and
// emptied. A database made from the full schema keeps its own definition.
void resetCompanyTable(db::Connection& c);
void addCompany(db::Connection& c, int id, const std::string& name);

}  // namespace velmora::test
