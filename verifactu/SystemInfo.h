#pragma once

#include <string>

namespace velmora::verifactu {

// The information system that generates the records (SistemaInformatico).
struct SystemInfo {
    std::string nombre;
    std::string id;           // IdSistemaInformatico, two characters
    std::string version;
    std::string instalacion;  // NumeroInstalacion: the PC that generated the record
};

SystemInfo systemInfo();

}  // namespace velmora::verifactu
