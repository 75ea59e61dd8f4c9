#pragma once

#include <string>

namespace velmora::verifactu::sending {

// Who produces the invoicing system and what it can do, as the records' SistemaInformatico and the
// producer's statement ("declaración responsable") give them. Set when the program is built
// (VELMORA_PRODUCER_NAME, VELMORA_PRODUCER_NIF).
struct Producer {
    std::string nombre;
    std::string nif;
    bool soloVerifactu = true;  // TipoUsoPosibleSoloVerifactu: the system has no NO VERI*FACTU mode
    bool multiOT = true;        // TipoUsoPosibleMultiOT: one installation keeps several companies
};

Producer producer();

}  // namespace velmora::verifactu::sending
