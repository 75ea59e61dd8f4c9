/*
 * Reads and advances a company's invoice series counter in series_numericas, and saves invoice
 * headers around it. nextInvoiceNumber only reads the counter. saveInvoiceHeader attaches two
 * hooks to the header's post. Before the post, it locks the series row and gives a new invoice
 * that still carries the proposed number the first free number from the counter. After the post,
 * it sets the counter to the highest stored number plus one. A duplicate-key failure of the post
 * is thrown again with a message that names the clashing number.
 */
#include "InvoiceNumbering.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/SqlNumber.h"
#include "platform/db/WriteHooks.h"

namespace velmora::sales {

namespace {

// Compared with the code of the DbError that the post throws; any other code is rethrown
// unchanged.
constexpr unsigned duplicateKey = 1062;

std::string seriesRow(db::Connection& c, long long company, const std::string& serie)
{
    return " from series_numericas where ide=" + db::sqlNumber(company) + " and id=" + c.quote(serie);
}

bool invoiceExists(db::Connection& c, long long company, const std::string& serie, long long id)
{
    return c.scalar("select 1 from facturas where idempresa=" + db::sqlNumber(company) + " and serie=" + c.quote(serie) +
                    " and id=" + db::sqlNumber(id))
        .has_value();
}

}  // namespace

std::optional<long long> nextInvoiceNumber(db::Connection& connection, long long company, const std::string& serie)
{
    const auto value = connection.scalar("select num_factura" + seriesRow(connection, company, serie));
    if (!value)
        return std::nullopt;
    return std::stoll(*value);
}

void saveInvoiceHeader(db::Query& facturas, std::optional<long long> proposedNumber)
{
    db::Connection& c = facturas.connection();
    const long long company = facturas.fieldByName("idempresa").asInteger();
    const std::string serie = facturas.fieldByName("serie").asString();
    const bool adding = facturas.state() == db::DataSetState::Insert;

    // Whoever holds the series row numbers next: a second PC waits here until the first commits.
    // Both steps run inside the record's own unit of work, so a retry (after a deadlock or a
    // cluster conflict) takes the number again rather than keeping one another PC got meanwhile.
    const db::WriteHooks hooks(
        facturas,
        [&](db::Query& q) {
            const auto counter = c.scalar("select num_factura" + seriesRow(c, company, serie) + " for update");
            db::Field& id = q.fieldByName("id");
            // The number is replaced only for a new record whose id still equals the proposed
            // number; a number the user typed, or an edit, is kept. For example, with the counter
            // at 41 and invoices 41 and 42 already stored, the invoice takes 43.
            if (!counter || !adding || !proposedNumber || id.isNull() || id.asInteger() != *proposedNumber)
                return;
            long long next = std::stoll(*counter);
            while (invoiceExists(c, company, serie, next))
                ++next;
            id.setInteger(next);
        },
        [&](db::Query&) {
            // Taken from the stored invoices, not from the counter plus one, so a typed number
            // above the counter moves the counter past it; with no invoices in the series,
            // coalesce gives 1.
            c.execute("update series_numericas set num_factura=(select coalesce(max(id),0)+1 from facturas where "
                      "idempresa=" + db::sqlNumber(company) + " and serie=" + c.quote(serie) + ")" +
                      " where ide=" + db::sqlNumber(company) + " and id=" + c.quote(serie));
        });
    try {
        facturas.post();
    } catch (const db::DbError& e) {
        if (e.code() != duplicateKey)
            throw;
        throw db::DbError(e.code(),
                          "Ya existe la factura " + serie + "/" + facturas.fieldByName("id").asString() +
                              " de esta empresa. Cambie el número o la serie y guarde de nuevo.",
                          e.statement());
    }
}

}  // namespace velmora::sales
