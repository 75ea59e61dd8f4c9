/*
 * Builds the invoice listing's where clause and its full statement from an InvoiceSelection. Texts
 * are quoted through the connection and the company is written as a number. An optional with no
 * value adds no condition.
 */
#include "InvoiceSelection.h"

#include "platform/db/Connection.h"
#include "platform/db/SqlNumber.h"

namespace velmora::sales {

namespace {
std::string day(db::Connection& c, const db::Date& d)
{
    return c.quote(std::to_string(d.year) + "/" + std::to_string(d.month) + "/" + std::to_string(d.day));
}
}  // namespace

std::string selectionClause(db::Connection& c, const InvoiceSelection& s)
{
    std::string w = " where fecha>=" + day(c, s.from) + " and fecha<=" + day(c, s.to);
    if (s.nif)
        w += " and nif=" + c.quote(*s.nif);
    if (s.destination)
        w += " and nomdestino=" + c.quote(*s.destination);
    if (s.company)
        w += " and idempresa=" + db::sqlNumber(*s.company);
    return w;
}

std::string invoiceListStatement(db::Connection& c, const InvoiceSelection& s)
{
    return "select * from facturas " + selectionClause(c, s) + " order by serie desc,id desc";
}

}  // namespace velmora::sales
