#include "ArticleStock.h"

#include "platform/db/Connection.h"

namespace velmora::masters {

const std::string& articleStockStatement()
{
    static const std::string statement =
        // The index is named: with statistics gone stale after a large load the server has been
        // seen to take the receipt index and scan half the table for every article.
        "update articulosf af set stock=(select sum(stock) as stock from entradas_detalle"
        " force index (entradas_detalle_propio)"
        " where id_propio=af.codigo and idempresa=af.idempresa group by id_propio )";
    return statement;
}

void recomputeArticleStock(db::Connection& connection)
{
    connection.execute(articleStockStatement());
}

}  // namespace velmora::masters
