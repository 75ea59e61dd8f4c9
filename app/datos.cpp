/*
 * Opens the connection from the settings and ties the sorted, read-only company query and its data
 * source to it.
 */
#include "datos.h"

namespace velmora::app {

Tdm* dm = nullptr;

Tdm::Tdm(const db::ConnectionSettings& settings)
    : DBvelmora(settings), qempresas(DBvelmora, "qempresas"), dsqempresas(&qempresas)
{
    qempresas.setSql("select * from empresas order by nombre");
    qempresas.setReadOnly(true);
}

}  // namespace velmora::app
