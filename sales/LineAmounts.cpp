/*
 * Computes a line's base, discount, net total and VAT. As a line's step before saving, it fills an
 * empty rate or discount with zero, refuses a rate outside 0 to 100, and writes the series and the
 * four amounts into the line.
 */
#include "LineAmounts.h"

#include "platform/db/DbError.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/Formatter.h"

namespace velmora::sales {

LineAmounts lineAmounts(double cantidad, double precio, double descuento, double tipoiva, LineRounding rounding)
{
    // With Cents, each step rounds half-even to two decimals and feeds the next. For example,
    // quantity 2, price 12.5, discount 10 and rate 21 give base 25, discount 2.5, total 22.5 and
    // VAT 4.725, kept as 4.72.
    const auto r = [rounding](double x) { return rounding == LineRounding::Cents ? db::roundHalfEven(x, 2) : x; };
    LineAmounts a;
    a.base = r(precio * cantidad);
    a.totaldescuento = r(descuento / 100 * a.base);
    a.total = r(a.base - a.totaldescuento);
    a.iva = r(tipoiva / 100 * a.total);
    return a;
}

void computeLine(db::Query& line, const std::string& serie, LineRounding rounding)
{
    db::Field& tipoiva = line.fieldByName("tipoiva");
    db::Field& descuento = line.fieldByName("descuento");
    if (tipoiva.isNull())
        tipoiva.setFloat(0);
    if (descuento.isNull())
        descuento.setFloat(0);
    // A rate typed wrong (1005 for 10,5) would be saved, totalled and refused only when issuing.
    if (tipoiva.asFloat() < 0 || tipoiva.asFloat() > 100) {
        // Shows the rate with a decimal comma, as the user typed it.
        std::string shown = db::Formatter(',').edited(tipoiva, "");
        throw db::DbError(0, "El «% Iva» de la línea (" + shown + ") no es válido: escriba un porcentaje entre 0 y 100.");
    }
    line.fieldByName("serie").setString(serie);
    const LineAmounts a = lineAmounts(line.fieldByName("cantidad").asFloat(), line.fieldByName("precio").asFloat(),
                                      descuento.asFloat(), tipoiva.asFloat(), rounding);
    line.fieldByName("base").setFloat(a.base);
    line.fieldByName("totaldescuento").setFloat(a.totaldescuento);
    line.fieldByName("total").setFloat(a.total);
    line.fieldByName("iva").setFloat(a.iva);
}

}  // namespace velmora::sales
