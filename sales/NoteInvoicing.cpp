#include "NoteInvoicing.h"

#include "InvoiceLock.h"

#include "platform/db/Connection.h"
#include "platform/db/Date.h"
#include "platform/db/DbError.h"
#include "platform/db/Formatter.h"
#include "platform/db/SqlNumber.h"
#include "platform/db/UnitOfWork.h"

#include <optional>

namespace velmora::sales {

namespace {

constexpr std::size_t observationsWidth = 510;  // facturas.observaciones

[[noreturn]] void refuse(const std::string& message)
{
    throw db::DbError(0, message, {});
}

// The column's width counts characters, not the bytes of their UTF-8.
std::size_t characters(const std::string& utf8)
{
    std::size_t n = 0;
    for (unsigned char ch : utf8)
        n += (ch & 0xC0) != 0x80;
    return n;
}

std::string noteName(const NoteKey& n)
{
    return n.serie + "/" + std::to_string(n.id);
}

std::string noteRow(db::Connection& c, const NoteKey& n)
{
    return " where idempresa=" + db::sqlNumber(n.company) + " and serie=" + c.quote(n.serie) +
           " and id=" + db::sqlNumber(n.id);
}

std::string invoiceRow(db::Connection& c, const NoteKey& n, long long invoice)
{
    return " where idempresa=" + db::sqlNumber(n.company) + " and serie=" + c.quote(n.serie) +
           " and id=" + db::sqlNumber(invoice);
}

struct LockedNote {
    std::optional<long long> invoice;  // the invoice it is in, if any
    std::string fecha;                 // as the server writes it
    std::string observaciones;
};

// The note as it is now, its row held until the transaction ends.
LockedNote lockNote(db::Connection& c, const NoteKey& n)
{
    db::Result r = c.select("select idfactura, coalesce(facturado,0), fecha, coalesce(observaciones,'') from albaranes" +
                            noteRow(c, n) + " for update");
    if (!r.next())
        refuse("El albarán " + noteName(n) + " ya no existe: otro usuario lo ha borrado. No se ha cambiado nada.");
    LockedNote note;
    if (!r.isNull(0))
        note.invoice = std::stoll(std::string(r.text(0)));
    else if (r.text(1) != "0")
        note.invoice = 0;  // marked without a number: treated as invoiced all the same
    note.fecha = std::string(r.text(2));
    note.observaciones = std::string(r.text(3));
    return note;
}

void refuseIfInvoiced(const NoteKey& n, const LockedNote& note)
{
    if (!note.invoice)
        return;
    std::string which = *note.invoice ? " en la factura " + n.serie + "/" + std::to_string(*note.invoice) : "";
    refuse("El albarán " + noteName(n) + " ya está facturado" + which +
           " (quizá desde otro puesto). No se ha cambiado nada.");
}

// The note is marked by the statement itself only while it is still free, so a mark made by
// another PC in between is never overwritten.
void markNote(db::Connection& c, const NoteKey& n, long long invoice)
{
    const std::string number = db::sqlNumber(invoice);
    const auto marked = c.execute("update albaranes set idfactura=" + number + ",facturado=1,documento=" +
                                  c.quote("Factura Nº: " + number) + noteRow(c, n) +
                                  " and idfactura is null and coalesce(facturado,0)<>1");
    if (marked != 1)
        refuse("El albarán " + noteName(n) + " ya está facturado (quizá desde otro puesto). No se ha cambiado nada.");
}

std::string headingText(const NoteKey& n, const LockedNote& note)
{
    return noteHeading(n.id, note.fecha);
}

// The note's lines as stored (unrounded), in their order, each carrying the note's number so that
// taking the note out again finds exactly them.
void copyLines(db::Connection& c, const NoteKey& n, long long invoice)
{
    const std::string E = db::sqlNumber(n.company), S = c.quote(n.serie);
    c.execute("insert into facturas_detalles (idempresa,serie,idfactura,idarticulo,descripcion,cal,lote,bultos,cantidad,"
              "precio,descuento,totaldescuento,base,tipoiva,iva,total,idalbaran)"
              " select idempresa,serie," + db::sqlNumber(invoice) +
              ",idarticulo,descripcion,cal,lote,bultos,cantidad,precio,descuento,totaldescuento,base,tipoiva,iva,total,"
              "idalbaran from albaranes_detalles where idempresa=" + E + " and serie=" + S +
              " and idalbaran=" + db::sqlNumber(n.id) + " order by id");
}

}  // namespace

std::string noteHeading(long long note, const std::string& sqlDate)
{
    const auto date = db::Date::parse(sqlDate);
    return "Albaran " + std::to_string(note) + " de fecha:" + (date ? db::Formatter::date(*date, "dd/mm/yyyy") : "");
}

long long invoiceNote(db::Connection& c, const NoteKey& n)
{
    long long number = 0;
    db::runUnit(c, [&] {
        const std::string E = db::sqlNumber(n.company), S = c.quote(n.serie);
        const std::string counterRow = " from series_numericas where ide=" + E + " and id=" + S;
        // Whoever holds the counter's row numbers next; a second PC waits here and then sees the
        // counter and the note as the first left them.
        const auto counter = c.scalar("select num_factura" + counterRow + " for update");
        if (!counter)
            refuse("La serie " + n.serie + " no tiene contador de facturas en la empresa " + E +
                   ": créelo en Empresas y vuelva a facturar. No se ha creado ninguna factura.");
        const LockedNote note = lockNote(c, n);
        refuseIfInvoiced(n, note);

        long long next = std::stoll(*counter);
        // A counter set back by hand must not give an invoice a number another one holds.
        while (c.scalar("select 1 from facturas" + invoiceRow(c, n, next)))
            ++next;
        const std::string N = db::sqlNumber(next);

        c.execute("insert into facturas (idempresa,serie,id,iddestino,idcliente,nif,direccion,poblacion,provincia,codpost,"
                  "fecha,referencia,telefono,nomcliente,paiscliente,nomdestino,direcciondestino,poblaciondestino,"
                  "codpostdestino,provinciadestino,paisdestino,observaciones)"
                  " select idempresa,serie," + N + ",iddestino,idcliente,nif,direccion,poblacion,provincia,codpost," +
                  c.quote(db::Date::today().toSql()) +
                  ",referencia,telefono,nomcliente,paiscliente,nomdestino,direcciondestino,poblaciondestino,"
                  "codpostdestino,provinciadestino,paisdestino,observaciones from albaranes" + noteRow(c, n));
        markNote(c, n, next);
        c.execute("update series_numericas set num_factura=" + db::sqlNumber(next + 1) + " where ide=" + E +
                  " and id=" + S);
        c.execute("insert into facturas_detalles (idempresa,serie,idfactura,descripcion,tipoiva) values (" + E + "," + S +
                  "," + N + "," + c.quote(headingText(n, note)) + ",0)");
        copyLines(c, n, next);
        number = next;
    });
    return number;
}

void addNoteToInvoice(db::Connection& c, const NoteKey& n, long long invoice)
{
    db::runUnit(c, [&] {
        lockInvoiceForChange(c, n.company, n.serie, invoice);
        const LockedNote note = lockNote(c, n);
        refuseIfInvoiced(n, note);

        const std::string E = db::sqlNumber(n.company), S = c.quote(n.serie), F = db::sqlNumber(invoice);
        std::string observaciones =
            c.scalar("select coalesce(observaciones,'') from facturas" + invoiceRow(c, n, invoice)).value_or("");
        if (!note.observaciones.empty())  // a note without any adds no lone blank
            observaciones += " " + note.observaciones;
        if (characters(observaciones) > observationsWidth)
            refuse("Las observaciones del albarán " + noteName(n) + " no caben en las de la factura (" +
                   std::to_string(observationsWidth) + " caracteres como máximo): acórtelas y vuelva a añadirlo. "
                   "No se ha cambiado nada.");
        c.execute("update facturas set observaciones=" + c.quote(observaciones) + invoiceRow(c, n, invoice));
        markNote(c, n, invoice);
        c.execute("insert into facturas_detalles (idempresa,serie,idfactura,descripcion,tipoiva,descuento,base,"
                  "totaldescuento,total,iva) values (" + E + "," + S + "," + F + "," +
                  c.quote(headingText(n, note)) + ",0,0,0,0,0,0)");
        copyLines(c, n, invoice);
    });
}

void takeNoteOutOfInvoice(db::Connection& c, const NoteKey& n)
{
    db::runUnit(c, [&] {
        const auto before = c.scalar("select idfactura from albaranes" + noteRow(c, n));
        if (!before)
            refuse("El albarán " + noteName(n) + " no está en ninguna factura. No se ha cambiado nada.");
        const long long invoice = std::stoll(*before);
        // The invoice first, as adding does, so the two never wait for each other crosswise.
        lockInvoiceForChange(c, n.company, n.serie, invoice);
        const LockedNote note = lockNote(c, n);
        if (note.invoice != invoice)
            refuse("El albarán " + noteName(n) + " ya no está en la factura " + n.serie + "/" + std::to_string(invoice) +
                   " (quizá lo ha cambiado otro puesto). No se ha cambiado nada.");

        // What adding the note appended to the observations goes with it, when they still end with
        // exactly that; anything else in them may be the user's and stays.
        if (!note.observaciones.empty()) {
            const std::string appended = " " + note.observaciones;
            const std::string observaciones =
                c.scalar("select coalesce(observaciones,'') from facturas" + invoiceRow(c, n, invoice)).value_or("");
            if (observaciones.size() >= appended.size() &&
                observaciones.compare(observaciones.size() - appended.size(), appended.size(), appended) == 0)
                c.execute("update facturas set observaciones=" +
                          c.quote(observaciones.substr(0, observaciones.size() - appended.size())) +
                          invoiceRow(c, n, invoice));
        }
        const std::string A = db::sqlNumber(n.id);
        c.execute("delete from facturas_detalles where idempresa=" + db::sqlNumber(n.company) +
                  " and serie=" + c.quote(n.serie) + " and idfactura=" + db::sqlNumber(invoice) +
                  " and (idalbaran=" + A + " or (idalbaran is null and idarticulo is null and descripcion like " +
                  c.quote("Albaran " + A + " de fecha:%") + "))");
        c.execute("update albaranes set idfactura=null,facturado=0,documento=null" + noteRow(c, n) +
                  " and idfactura=" + db::sqlNumber(invoice));
    });
}

}  // namespace velmora::sales
