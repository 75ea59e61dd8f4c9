/*
 * Builds the select for one document's print data: every column of the given table, joined to its
 * company's row in empresas. Each company column is renamed, and ifnull turns it into an empty
 * text when it is null or the row is missing. The document is found by company, series and number.
 */
#include "IssuerFields.h"

#include "platform/db/Connection.h"
#include "platform/db/SqlNumber.h"

namespace velmora::sales {

std::string documentWithIssuerStatement(db::Connection& c, const std::string& table, const DocumentKey& key)
{
    // A left join: a document whose company row is gone still prints, with an empty letterhead.
    return "select d.*, ifnull(e.nombre,'') as nomempresa, ifnull(e.cif,'') as cifempresa, "
           "ifnull(e.direccion,'') as direccionempresa, ifnull(e.codpost,'') as codpostempresa, "
           "ifnull(e.poblacion,'') as poblacionempresa, ifnull(e.provincia,'') as provinciaempresa, "
           "ifnull(e.telefono1,'') as telefonoempresa, ifnull(e.telefono2,'') as faxempresa, "
           "ifnull(e.email,'') as emailempresa, ifnull(e.registro_sanitario,'') as rsanitarioempresa from " +
           table + " d left join empresas e on e.id=d.idempresa where d.idempresa=" + db::sqlNumber(key.company) +
           " and d.serie=" + c.quote(key.series) + " and d.id=" + db::sqlNumber(key.number);
}

}  // namespace velmora::sales
