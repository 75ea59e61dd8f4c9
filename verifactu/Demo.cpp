/*
 * Fills the demo company's billing records by calling the program's own issuing, cancelling and
 * rectifying code inside one unit of work, so the chain is built as in normal use.
 */
#include "Demo.h"

#include "Company.h"
#include "Issuing.h"
#include "Rectifying.h"

#include "platform/db/Connection.h"
#include "platform/db/UnitOfWork.h"

namespace velmora::verifactu {

void prepareDemoRecords(db::Connection& c)
{
    // Runs once: skipped when company 1 is not in the mode or already has a record.
    if (!companyMode(c, 1) || c.scalar("select count(*) from registros_facturacion where idempresa=1") != "0")
        return;
    db::runUnit(c, [&] {
        for (long long n = 1; n <= 3; ++n)
            issueInvoice(c, {1, "A", n});
        // A/2 is cancelled after it is issued, so the chain holds an anulación between the altas.
        cancelInvoice(c, {1, "A", 2});
        const InvoiceKey rectifying = createRectifying(c, {1, "A", 1}, "R4", RectifyingMethod::Differences, "R");
        // The draft credits the whole invoice; the demo keeps only its first line, the real difference.
        c.execute("delete from facturas_detalles where idempresa=1 and serie='R' and idfactura=" +
                  std::to_string(rectifying.id) + " and id > (select m from (select min(id) m from facturas_detalles "
                  "where idempresa=1 and serie='R' and idfactura=" + std::to_string(rectifying.id) + ") f)");
        issueInvoice(c, rectifying);
    });
}

}  // namespace velmora::verifactu
