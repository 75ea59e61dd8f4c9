#pragma once

#include <string>
#include <string_view>

namespace velmora::verifactu {

// What the huella of an "alta" record covers, each value as the record holds it: the date as
// dd-mm-aaaa, amounts with a point and two decimals, the generation time with its offset.
struct AltaHuella {
    std::string idEmisorFactura;
    std::string numSerieFactura;
    std::string fechaExpedicionFactura;
    std::string tipoFactura;
    std::string cuotaTotal;
    std::string importeTotal;
    std::string huellaAnterior;  // empty for the first record of the chain
    std::string fechaHoraHusoGenRegistro;
};

// What the huella of an "anulación" record covers.
struct AnulacionHuella {
    std::string idEmisorFacturaAnulada;
    std::string numSerieFacturaAnulada;
    std::string fechaExpedicionFacturaAnulada;
    std::string huellaAnterior;
    std::string fechaHoraHusoGenRegistro;
};

// The exact text the agency's rules hash: name=value pairs joined by '&', each value
// without leading or trailing blanks.
std::string huellaText(const AltaHuella& r);
std::string huellaText(const AnulacionHuella& r);

// SHA-256 of the text's UTF-8 bytes, as 64 upper-case hex digits.
std::string sha256Upper(std::string_view text);

inline std::string huella(const AltaHuella& r) { return sha256Upper(huellaText(r)); }
inline std::string huella(const AnulacionHuella& r) { return sha256Upper(huellaText(r)); }

}  // namespace velmora::verifactu
