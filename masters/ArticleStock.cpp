#include "ArticleStock.h"

#include "platform/db/Connection.h"

namespace velmora::masters {

const std::string& articleStockStatement()
{
    static const std::string statement =
        "update articulosf af set stock=(select sum(stock) as stock from entradas_detalle"
        " where id_propio=af.codigo and idempresa=af.idempresa group by id_propio )";
    return statement;
}

void recomputeArticleStock(db::Connection& connection)
{
    connection.execute(articleStockStatement());
}

}  // namespace velmora::masters
