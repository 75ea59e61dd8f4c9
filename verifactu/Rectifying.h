#pragma once

#include "Issuing.h"

#include <string>

namespace velmora::db {
class Connection;
}

namespace velmora::verifactu {

// How a rectifying invoice corrects the one it rectifies: by substitution it says again what the
// corrected invoice should have said; by differences it says only the change.
enum class RectifyingMethod { Differences, Substitution };

// Types R1-R4 of the agency's catalogue, as the choice lists them.
struct RectifyingType {
    const char* code;
    const char* description;
};
inline constexpr RectifyingType rectifyingTypes[] = {
    {"R1", "R1 - Error fundado en derecho y art. 80 Uno, Dos y Seis LIVA"},
    {"R2", "R2 - Concurso de acreedores (art. 80 Tres LIVA)"},
    {"R3", "R3 - Créditos incobrables (art. 80 Cuatro LIVA)"},
    {"R4", "R4 - Resto de causas"},
};

// Writes a draft rectifying invoice of an issued, not cancelled invoice: the next number of the
// chosen series of its company, the header copied, linked to the original with its type and
// method, and the lines copied (by differences, with their amounts reversed, so the draft starts as
// a full credit the user trims to the real difference). One unit of work; the draft is issued later
// like any invoice. Answers the new invoice.
InvoiceKey createRectifying(db::Connection& connection, const InvoiceKey& original, const std::string& type,
                            RectifyingMethod method, const std::string& serie);

}  // namespace velmora::verifactu
