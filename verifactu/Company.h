#pragma once

#include <string>

namespace velmora::db {
class Connection;
}

namespace velmora::verifactu {

// Whether the company issues its invoices under VERI*FACTU ("Sistema VERI*FACTU").
bool companyMode(db::Connection& connection, long long empresa);

// The company's tax id as its records carry it (upper case, no blanks); refuses a company without one.
std::string companyTaxId(db::Connection& connection, long long empresa);

}  // namespace velmora::verifactu
