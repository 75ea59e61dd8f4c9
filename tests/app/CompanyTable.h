#pragma once

#include <string>

namespace velmora::db {
class Connection;
}

namespace velmora::test {

// Empties the schema's companies table; addCompany fills it with the columns a company must have.
void resetCompanyTable(db::Connection& c);
void addCompany(db::Connection& c, int id, const std::string& name);

}  // namespace velmora::test
