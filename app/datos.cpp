#include "datos.h"

namespace velmora::app {

Tdm* dm = nullptr;

Tdm::Tdm(const db::ConnectionSettings& settings)
    : DBvelmora(settings), qempresas(DBvelmora, "qempresas"), dsqempresas(&qempresas)
{
    qempresas.setSql("select * from empresas order by nombre");
    qempresas.setReadOnly(true);
}

long long Tdm::companyId()
{
    qempresas.open();  // an open list keeps its current row
    if (qempresas.isEmpty())
        return 0;
    return qempresas.fieldByName("id").asInteger();
}

}  // namespace velmora::app
