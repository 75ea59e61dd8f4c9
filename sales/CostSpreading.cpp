/*
 * Writes the transport and commission shares of a delivery note's or invoice's lines, and saves an
 * edited note together with them. spreadCosts picks the detail table and key column from the
 * document kind and runs one sum and up to two updates under one transaction. postEditedNote wraps
 * both the post of the note and that spreading in an outer transaction, so a failure in either
 * leaves neither.
 */
#include "CostSpreading.h"

#include "platform/db/Connection.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/SqlNumber.h"
#include "platform/db/Transaction.h"

#include <charconv>

namespace velmora::sales {

void spreadCosts(db::Connection& c, CostDocument document, long long company, const std::string& serie,
                 long long number, double transportCost, double commissionPercent)
{
    const bool note = document == CostDocument::Note;
    const std::string table = note ? "albaranes_detalles" : "facturas_detalles";
    const std::string E = db::sqlNumber(company);
    const std::string lines = " idempresa=" + E + " and serie=" + c.quote(serie) +
                              (note ? " and idalbaran=" : " and idfactura=") + db::sqlNumber(number);
    // Null-safe: a company with no commission or transport article must not stop every line
    // from getting its costs.
    const std::string notCostLines = " and idarticulo is not null"
                                     " and not (idarticulo<=>(select codcomision from empresas where id=" + E + "))"
                                     " and not (idarticulo<=>(select codtransporte from empresas where id=" + E + "))";

    db::Transaction transaction(c);
    const auto quantity = c.scalar("select sum(cantidad) from " + table + " where lote is not null and" + lines);
    double q = 0;
    if (quantity)  // the server's notation, whatever the user's locale
        std::from_chars(quantity->data(), quantity->data() + quantity->size(), q);
    // With a transport cost of 30 and 60 units on lot lines, each unit costs 30/60 = 0.5, so a lot
    // line of 10 units gets 5. A null sum, as when no line has a lot, leaves q at 0 and skips this
    // update.
    if (q > 0 && transportCost > 0)
        c.execute("update " + table + " set coste_transporte=cantidad*" + db::sqlNumber(transportCost / q) +
                  " where lote is not null and" + lines + notCostLines);
    // A commission of 3 becomes the factor 0.03, so a line totalling 200 gets 6.
    c.execute("update " + table + " set coste_comision=total*" + db::sqlNumber(commissionPercent / 100) + " where" +
              lines + notCostLines);
    transaction.commit();
}

void postEditedNote(db::Query& albaranes)
{
    // Set only once post has succeeded, so a failure inside post itself skips the refresh below.
    bool posted = false;
    try {
        db::Transaction transaction(albaranes.connection());
        albaranes.post();
        posted = true;
        spreadNoteCosts(albaranes.connection(), albaranes.fieldByName("idempresa").asInteger(),
                        albaranes.fieldByName("serie").asString(), albaranes.fieldByName("id").asInteger(),
                        albaranes.fieldByName("coste_transporte").asFloat(), albaranes.fieldByName("comision").asFloat());
        transaction.commit();
    } catch (...) {
        if (posted) {
            try {
                albaranes.refresh();  // the record shows what was posted; the database no longer holds it
            } catch (...) {
                // The first error is the one to read.
            }
        }
        throw;
    }
}

}  // namespace velmora::sales
