/*
 * Locks an invoice's row with "for update" inside the caller's transaction, and throws a DbError
 * with a message for the user when no row matches, so a change to a deleted or renumbered invoice
 * stops before it writes anything.
 */
#include "InvoiceLock.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlNumber.h"

namespace velmora::sales {

void lockInvoiceForChange(db::Connection& c, long long company, const std::string& serie, long long invoice)
{
    const std::string sql = "select id from facturas where idempresa=" + db::sqlNumber(company) +
                            " and serie=" + c.quote(serie) + " and id=" + db::sqlNumber(invoice) + " for update";
    if (!c.scalar(sql))
        throw db::DbError(0,
                          "La factura " + serie + "/" + std::to_string(invoice) +
                              " ya no existe: otro usuario la ha borrado o renumerado. No se ha cambiado nada.",
                          {});
}

}  // namespace velmora::sales
