/*
 * Test helpers that empty the empresas table and insert a company with its name quoted and every
 * other required text column empty.
 */
#include "CompanyTable.h"

#include "platform/db/Connection.h"

namespace velmora::test {

void resetCompanyTable(db::Connection& c)
{
    c.execute("delete from empresas");
}

void addCompany(db::Connection& c, int id, const std::string& name)
{
    c.execute("insert into empresas (id, nombre, cif, direccion, codpost, poblacion, provincia) values (" +
              std::to_string(id) + ", " + c.quote(name) + ", '', '', '', '', '')");
}

}  // namespace velmora::test
