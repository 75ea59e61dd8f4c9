#include "CostSpreading.h"

#include "platform/db/Connection.h"
#include "platform/db/SqlNumber.h"
#include "platform/db/Transaction.h"

#include <charconv>

namespace velmora::sales {

void spreadNoteCosts(db::Connection& c, long long company, const std::string& serie, long long note,
                     double transportCost, double commissionPercent)
{
    const std::string E = db::sqlNumber(company);
    const std::string lines = " idempresa=" + E + " and serie=" + c.quote(serie) + " and idalbaran=" + db::sqlNumber(note);
    const std::string notCostLines = " and idarticulo<>(select codcomision from empresas where id=" + E +
                                     ") and idarticulo<>(select codtransporte from empresas where id=" + E + ")";

    db::Transaction transaction(c);
    const auto quantity = c.scalar("select sum(cantidad),sum(total) from albaranes_detalles where lote is not null and" + lines);
    double q = 0;
    if (quantity)  // the server's notation, whatever the user's locale
        std::from_chars(quantity->data(), quantity->data() + quantity->size(), q);
    if (q > 0 && transportCost > 0)
        c.execute("update albaranes_detalles set coste_transporte=cantidad*" + db::sqlNumber(transportCost / q) +
                  " where lote is not null and" + lines + notCostLines);
    c.execute("update albaranes_detalles set coste_comision=total*" + db::sqlNumber(commissionPercent / 100) +
              " where" + lines + notCostLines);
    transaction.commit();
}

}  // namespace velmora::sales
