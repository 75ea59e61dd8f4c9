/*
 * Creates a draft rectifying invoice from an issued one inside a single database unit of work. It
 * checks the type against the R1-R4 table and checks that the original exists, is issued and is
 * not cancelled. It then takes the next number of the target series under a row lock, copies the
 * header and lines with insert-select statements and advances the series counter. Each refusal is
 * a DbError whose message names the invoice or series.
 */
#include "Rectifying.h"

#include "Formats.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlNumber.h"
#include "platform/db/UnitOfWork.h"

#include <algorithm>

namespace velmora::verifactu {

namespace {

// Header columns a rectifying invoice repeats from the invoice it rectifies.
constexpr const char* copiedHeader =
    "idcliente, nomcliente, nif, direccion, poblacion, provincia, codpost, paiscliente, iddestino, nomdestino, "
    "direcciondestino, poblaciondestino, codpostdestino, provinciadestino, paisdestino, referencia, telefono, "
    "idformapago, comision, ccid, cccuentabancaria";

}  // namespace

InvoiceKey createRectifying(db::Connection& c, const InvoiceKey& original, const std::string& type,
                            RectifyingMethod method, const std::string& serie)
{
    // An unknown code is refused before any database work.
    bool known = false;
    for (const RectifyingType& t : rectifyingTypes)
        known = known || type == t.code;
    if (!known)
        throw db::DbError(0, "Tipo de factura rectificativa no válido: " + type + ".");

    const std::string e = db::sqlNumber(original.empresa);
    const std::string origin = " where idempresa=" + e + " and serie=" + c.quote(original.serie) +
                               " and id=" + db::sqlNumber(original.id);
    InvoiceKey made{original.empresa, serie, 0};
    db::runUnit(c, [&] {
        // The shared lock keeps the original's row from being changed by another connection, as a
        // concurrent cancellation would, until the unit ends.
        db::Result inv = c.select("select emitida, anulada from facturas" + origin + " lock in share mode");
        if (!inv.next())
            throw db::DbError(0, "No existe la factura " + numSerie(original.serie, original.id) + ".");
        // emitida and anulada are read as text, where "0" means false.
        if (inv.text(0) == "0")
            throw db::DbError(0, "Solo se rectifica una factura emitida: emita antes la factura " +
                                     numSerie(original.serie, original.id) + ".");
        if (inv.text(1) != "0")
            throw db::DbError(0, "La factura " + numSerie(original.serie, original.id) +
                                     " está anulada: no se puede rectificar.");
        // The series row numbers: a second PC waits here, as when saving an invoice.
        const std::string series = " from series_numericas where ide=" + e + " and id=" + c.quote(serie);
        // No series row for this company and code means the series does not exist.
        const auto counter = c.scalar("select num_factura" + series + " for update");
        if (!counter)
            throw db::DbError(0, "La empresa no tiene la serie " + serie + ".");
        const auto highest = c.scalar("select max(id) from facturas where idempresa=" + e + " and serie=" + c.quote(serie));
        // The counter and the highest stored number can disagree, and the larger wins so no number
        // is reused: counter 40 with invoice 42 already stored gives 43; with no invoices in the
        // series the floor is 1.
        made.id = std::max(std::stoll(*counter), highest ? std::stoll(*highest) + 1 : 1);

        const std::string key = e + ", " + c.quote(serie) + ", " + db::sqlNumber(made.id);
        c.execute(std::string("insert into facturas (idempresa, serie, id, fecha, tipo_factura, tipo_rectificativa, "
                              "rect_serie, rect_id, observaciones, ") +
                  copiedHeader + ") select " + key + ", curdate(), " + c.quote(type) + ", " +
                  c.quote(method == RectifyingMethod::Substitution ? "S" : "I") + ", " + c.quote(original.serie) +
                  ", " + db::sqlNumber(original.id) + ", " +
                  c.quote("Rectifica la factura " + numSerie(original.serie, original.id)) + ", " + copiedHeader +
                  " from facturas" + origin);
        // By differences, quantities and amounts are negated while price, discount rate and VAT
        // rate are kept, so a line totalling 100 becomes -100. By substitution the lines are
        // copied unchanged.
        const char* sign = method == RectifyingMethod::Substitution ? "" : "-";
        c.execute(std::string("insert into facturas_detalles (idempresa, serie, idfactura, idarticulo, descripcion, cal, "
                              "lote, bultos, cantidad, precio, descuento, base, totaldescuento, total, tipoiva, iva) "
                              "select ") +
                  key + ", idarticulo, descripcion, cal, lote, " + sign + "bultos, " + sign + "cantidad, precio, "
                  "descuento, " + sign + "base, " + sign + "totaldescuento, " + sign + "total, tipoiva, " + sign +
                  "iva from facturas_detalles where idempresa=" + e + " and serie=" + c.quote(original.serie) +
                  " and idfactura=" + db::sqlNumber(original.id) + " order by id");
        // Moves the counter past the new number only when it is not already further on, so it
        // never goes backwards: number 43 sets it to 44, but a counter already at 45 is left
        // alone.
        c.execute("update series_numericas set num_factura=" + db::sqlNumber(made.id + 1) + " where ide=" + e +
                  " and id=" + c.quote(serie) + " and num_factura<=" + db::sqlNumber(made.id));
    });
    return made;
}

}  // namespace velmora::verifactu
