#pragma once

#include <string>

namespace velmora::db {
class Query;
}

namespace velmora::sales {

// How a document line's amounts are kept: invoices to the cent, each step on the rounded value
// of the one before; delivery notes unrounded.
enum class LineRounding { Cents, None };

struct LineAmounts {
    double base = 0;            // price × quantity
    double totaldescuento = 0;  // the discount on the base
    double total = 0;           // net, before VAT
    double iva = 0;
};

LineAmounts lineAmounts(double cantidad, double precio, double descuento, double tipoiva, LineRounding rounding);

// A line's BeforePost: empty VAT rate and discount become 0, the line takes the document's series,
// and its amounts are computed from what it holds.
void computeLine(db::Query& line, const std::string& serie, LineRounding rounding);

}  // namespace velmora::sales
