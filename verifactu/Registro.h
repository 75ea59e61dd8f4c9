#pragma once

#include "platform/db/Date.h"

#include <optional>
#include <string>
#include <vector>

namespace velmora::verifactu {

inline constexpr const char* altaRecord = "alta";
inline constexpr const char* anulacionRecord = "anulacion";

// One VAT rate of an "alta" record; amounts in cents, the rate in hundredths of a percent.
struct Desglose {
    long long tipo = 0;
    long long base = 0;
    long long cuota = 0;
};

// A billing record as the agency's record design has it. The chaining fields, the generation
// time and the huella are filled when it is appended to its issuer's chain.
struct Registro {
    std::string tipoRegistro = altaRecord;
    std::string idVersion = "1.0";
    std::string idEmisor;      // IDEmisorFactura: the issuing company's tax id, the chain's key
    std::string nombreEmisor;  // NombreRazonEmisor
    long long idempresa = 0;
    std::string serie;
    long long idfactura = 0;
    std::string numSerie;  // NumSerieFactura
    db::Date fechaExpedicion;

    // "alta" only
    std::string tipoFactura;         // F1, R1-R4
    std::string tipoRectificativa;   // S or I for R1-R4
    std::string rectNumSerie;        // the invoice rectified
    std::optional<db::Date> rectFecha;
    std::optional<long long> baseRectificada;   // substitution: what the rectified invoice said
    std::optional<long long> cuotaRectificada;
    std::string descripcionOperacion;
    std::string destinatarioNif;
    std::string destinatarioNombre;
    std::vector<Desglose> desglose;
    long long cuotaTotal = 0;
    long long importeTotal = 0;

    // Filled by the chain.
    long long id = 0;
    long long orden = 0;
    bool primerRegistro = true;
    long long anteriorId = 0;
    std::string anteriorIdEmisor;
    std::string anteriorNumSerie;
    std::optional<db::Date> anteriorFecha;
    std::string anteriorHuella;
    std::string sistemaNombre;
    std::string sistemaId;
    std::string sistemaVersion;
    std::string sistemaInstalacion;
    std::string fechaHoraHuso;  // FechaHoraHusoGenRegistro
    std::string tipoHuella = "01";
    std::string huella;
};

// The huella the record's own fields give.
std::string computedHuella(const Registro& r);

}  // namespace velmora::verifactu
