/*
 * Reads two per-company settings from empresas. companyMode is false when the company has no row
 * or its verifactu value is "0". companyTaxId throws for a missing company. Otherwise it drops
 * blanks, hyphens and dots and upper-cases the rest, so " b-12.345.674" gives "B12345674", and it
 * throws again when nothing is left.
 */
#include "Company.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlNumber.h"

#include <cctype>

namespace velmora::verifactu {

bool companyMode(db::Connection& c, long long empresa)
{
    const auto on = c.scalar("select verifactu from empresas where id=" + db::sqlNumber(empresa));
    return on && *on != "0";
}

std::string companyTaxId(db::Connection& c, long long empresa)
{
    const auto cif = c.scalar("select cif from empresas where id=" + db::sqlNumber(empresa));
    if (!cif)
        throw db::DbError(0, "No existe la empresa " + std::to_string(empresa) + ".");
    std::string id;
    for (const char ch : *cif)
        if (ch != ' ' && ch != '-' && ch != '.')
            id += static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    if (id.empty())
        throw db::DbError(0, "La empresa " + std::to_string(empresa) +
                                 " no tiene CIF/NIF: los registros de facturación lo necesitan. Anótelo en "
                                 "\"Datos de empresas\".");
    return id;
}

}  // namespace velmora::verifactu
