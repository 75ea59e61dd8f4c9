#include "SystemInfo.h"

#include <QString>
#include <QSysInfo>

namespace velmora::verifactu {

SystemInfo systemInfo()
{
    std::string host = QSysInfo::machineHostName().left(100).toStdString();
    if (host.empty())
        host = "1";
    return {"Velmora", "VM", VELMORA_VERSION, host};
}

}  // namespace velmora::verifactu
