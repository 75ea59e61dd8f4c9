#pragma once

// Companies and invoices for the billing-record tests, written as the screens leave them.
#include "TestDatabase.h"

#include "platform/db/Connection.h"
#include "platform/db/SqlNumber.h"
#include "verifactu/Issuing.h"

#include <QDateTime>
#include <QTimeZone>

#include <cmath>
#include <memory>

#include <string>
#include <utility>
#include <vector>

namespace velmora::test {

struct Line {
    double tipo;
    double total;  // net amount; its VAT is computed here as the screen does
};

inline void resetVerifactuTables(db::Connection& c)
{
    // Only a fresh database may lose its records: the tests' own start.
    for (const char* t : {"facturas_detalles", "facturas_iva", "albaranes", "empresas", "clientes"})
        c.execute(std::string("delete from ") + t + " where 1=1");
}

inline void addCompany(db::Connection& c, long long id, const std::string& cif, bool mode = true)
{
    c.execute("insert into empresas (id, nombre, cif, verifactu) values (" + db::sqlNumber(id) + ", " +
              c.quote("EMPRESA " + std::to_string(id) + " SL") + ", " + c.quote(cif) + ", " + (mode ? "1" : "0") + ")");
}

inline void addInvoice(db::Connection& c, const verifactu::InvoiceKey& k, const std::vector<Line>& lines,
                       const std::string& fecha = "2027-01-04")
{
    c.execute("insert into facturas (idempresa, serie, id, fecha, idcliente, nomcliente, nif) values (" +
              db::sqlNumber(k.empresa) + ", " + c.quote(k.serie) + ", " + db::sqlNumber(k.id) + ", " + c.quote(fecha) +
              ", 1, 'FRUTAS DEL SUR SA', 'A12345678')");
    for (const Line& l : lines) {
        const double iva = static_cast<double>(std::llround(l.tipo * l.total)) / 100;
        c.execute("insert into facturas_detalles (idempresa, serie, idfactura, idarticulo, descripcion, cantidad, precio, "
                  "base, totaldescuento, total, tipoiva, iva) values (" +
                  db::sqlNumber(k.empresa) + ", " + c.quote(k.serie) + ", " + db::sqlNumber(k.id) +
                  ", '1001', 'TOMATE', 1, " + db::sqlNumber(l.total) + ", " + db::sqlNumber(l.total) + ", 0, " +
                  db::sqlNumber(l.total) + ", " + db::sqlNumber(l.tipo) + ", " + db::sqlNumber(iva) + ")");
    }
}

// A clock that ticks one second a call from 2027-01-04 10:00:00 +01:00.
inline verifactu::Clock tickingClock()
{
    auto next = std::make_shared<QDateTime>(QDate(2027, 1, 4), QTime(10, 0, 0), QTimeZone(3600));
    return [next] {
        const QDateTime now = *next;
        *next = next->addSecs(1);
        return now;
    };
}

}  // namespace velmora::test
