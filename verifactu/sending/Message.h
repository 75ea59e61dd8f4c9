#pragma once

#include "verifactu/Registro.h"

#include <string>
#include <vector>

namespace velmora::verifactu::sending {

inline constexpr const char* lrNamespace =
    "https://www2.agenciatributaria.gob.es/static_files/common/internet/dep/aplicaciones/es/aeat/tike/cont/ws/SuministroLR.xsd";
inline constexpr const char* infoNamespace =
    "https://www2.agenciatributaria.gob.es/static_files/common/internet/dep/aplicaciones/es/aeat/tike/cont/ws/SuministroInformacion.xsd";
inline constexpr int maxRecordsPerMessage = 1000;

// A stored record as it travels: the record, and when it corrects an earlier one ("subsanación"),
// whether that one was rejected.
struct Outgoing {
    Registro registro;
    bool subsanacion = false;
    bool rechazoPrevio = false;
};

struct Header {
    std::string nombreRazon;  // ObligadoEmision
    std::string nif;
    bool multiplesOT = false;  // IndicadorMultiplesOT: this installation keeps several issuers
};

// RegFactuSistemaFacturacion alone, as a document of its own (what is checked against the schema).
std::string registrationDocument(const Header& header, const std::vector<Outgoing>& records);

// The same inside the SOAP envelope the agency's service takes.
std::string soapEnvelope(const Header& header, const std::vector<Outgoing>& records);

}  // namespace velmora::verifactu::sending
