/*
 * Builds and runs the article lookup of the document screens: one function writes qarticulos'
 * statement from the typed text, and the other reopens that query and copies the first match into
 * a line.
 */
#include "ArticleLookup.h"

#include "platform/db/Connection.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"

namespace velmora::sales {

void articleFilter(db::Query& qarticulos, const std::string& filtro)
{
    const std::string pattern = qarticulos.connection().quoteContaining(filtro);
    qarticulos.clearSql();
    qarticulos.addSql("select * from articulosf where activo=1 and facturable=1");
    qarticulos.addSql(" and (descripcion like " + pattern + " or codigo like " + pattern + ")");
    qarticulos.addSql(" order by descripcion");
}

bool fillFromTypedArticle(db::Query& line, db::Query& qarticulos, db::Query& qtipos_iva, bool customerExempt)
{
    // Reopened so that the statement rebuilt before opening uses the text just typed.
    qarticulos.close();
    qarticulos.open();
    if (qarticulos.isEmpty())
        return false;
    // Opened only once; because it is tied to qarticulos, it then follows that query's first row.
    if (!qtipos_iva.active())
        qtipos_iva.open();
    line.fieldByName("descripcion").setString(qarticulos.fieldByName("descripcion").asString());
    if (customerExempt)
        line.fieldByName("tipoiva").setFloat(0);
    else
        line.fieldByName("tipoiva").setFloat(qtipos_iva.isEmpty() ? 0 : qtipos_iva.fieldByName("tipo").asFloat());
    return true;
}

}  // namespace velmora::sales
