#include "InvoiceNumbering.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/SqlNumber.h"
#include "platform/db/WriteHooks.h"

namespace velmora::sales {

namespace {

constexpr unsigned duplicateKey = 1062;

std::string seriesRow(db::Connection& c, long long company, const std::string& serie)
{
    return " from series_numericas where ide=" + db::sqlNumber(company) + " and id=" + c.quote(serie);
}

}  // namespace

std::optional<long long> nextInvoiceNumber(db::Connection& connection, long long company, const std::string& serie)
{
    const auto value = connection.scalar("select num_factura" + seriesRow(connection, company, serie));
    if (!value)
        return std::nullopt;
    return std::stoll(*value);
}

void saveInvoiceHeader(db::Query& facturas)
{
    db::Connection& c = facturas.connection();
    const long long company = facturas.fieldByName("idempresa").asInteger();
    const std::string serie = facturas.fieldByName("serie").asString();

    // Whoever holds the series row numbers next: a second PC waits here until the first commits.
    // Both steps run inside the record's own unit of work, so a retry repeats them with the insert.
    const db::WriteHooks hooks(
        facturas, [&](db::Query&) { c.select("select num_factura" + seriesRow(c, company, serie) + " for update"); },
        [&](db::Query&) {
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
