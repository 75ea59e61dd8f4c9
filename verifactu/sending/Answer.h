#pragma once

#include <optional>
#include <string>
#include <vector>

namespace velmora::verifactu::sending {

// The agency's word on one record of a message (RespuestaLinea).
struct LineAnswer {
    std::string idEmisor;
    std::string numSerie;
    std::string fecha;          // dd-mm-aaaa
    std::string tipoOperacion;  // Alta or Anulacion
    std::string estado;         // Correcto, AceptadoConErrores, Incorrecto
    std::optional<int> codigoError;
    std::string descripcionError;
    std::string estadoDuplicado;  // EstadoRegistroDuplicado, when the record was there already
};

// What came back for a message: the agency's answer, or a SOAP fault, or something unreadable.
struct Answer {
    enum class Kind { Answered, Fault, Unreadable } kind = Kind::Unreadable;
    std::string estadoEnvio;  // Correcto, ParcialmenteCorrecto, Incorrecto
    std::string csv;
    std::optional<int> tiempoEsperaEnvio;  // seconds
    std::vector<LineAnswer> lines;
    std::string fault;  // faultcode and faultstring, or why it could not be read
};

Answer parseAnswer(const std::string& body);

}  // namespace velmora::verifactu::sending
