/*
 * Builds the delivery-note bench database. fillMasters writes the company, series counter, VAT
 * types, payment method, 2,000 customers with one destination each, and 500 articles.
 * prepareNoteData then calls fillNotes for consecutive id ranges of at most slice notes. Each
 * fillNotes call writes headers, five lines per note with the kept values paused, and then sets
 * the header totals and inserts the VAT rows itself for just that range. The tables are analyzed
 * once at the end.
 */
#include "NoteData.h"

#include "bench/BenchDatabase.h"

#include "platform/db/Connection.h"

#include <algorithm>

namespace velmora::bench {

namespace {

// Notes are written a slice at a time, so no statement holds millions of rows' undo.
constexpr long slice = 100000;

void fillMasters(db::Connection& c, long notes)
{
    c.execute("insert into empresas (id, nombre, verifactu) values (1,'Empresa',0)");
    // num_albaran is notes+1, so a note created after filling follows the last filled one.
    c.execute("insert into series_numericas (ide, id, num_albaran, num_factura, activo) values (1,'A'," +
              std::to_string(notes + 1) + ",1,1)");
    c.execute("insert into tipos_iva (id, descripcion, tipo) values (1,'General',21),(2,'Reducido',10)");
    c.execute("insert into formas_pago (ide, id, descripcion) values (1,1,'Contado')");
    c.execute("insert into clientes (id, Idempresa, nombre, nombre_corto, nif, direccion, poblacion, provincia)"
              " select seq, 1, concat('Cliente ',seq), concat('CL',seq), concat('B',lpad(seq,8,'0')),"
              " concat('Calle ',seq%300,', ',seq%90), concat('Población ',seq%300), 'Valencia' from seq_1_to_2000");
    c.execute("insert into clientes_destinos (idempresa, idcliente, codigo, descripcion)"
              " select 1, seq, 'D1', concat('Destino ',seq) from seq_1_to_2000");
    c.execute("insert into articulosf (idempresa, id, codigo, descripcion, tipoiva, activo, facturable)"
              " select 1, seq, seq, concat('Artículo ',seq), 1+seq%2, 1, 1 from seq_1_to_500");
}

// Headers, lines, then the totals and VAT rows the triggers would have kept, summed once per note
// instead of once per line.
void fillNotes(db::Connection& c, long from, long to)
{
    // Names the sequence table for the inclusive range, for example seq_1_to_100000.
    const std::string range = "seq_" + std::to_string(from) + "_to_" + std::to_string(to);
    c.execute("insert into albaranes (idempresa, serie, id, fecha, idcliente, nomcliente, nif, direccion, poblacion,"
              " provincia, iddestino, nomdestino, idformapago, referencia, observaciones)"
              " select 1, 'A', seq, '2016-01-01' + interval seq%3650 day, 1+seq%2000, concat('Cliente ',1+seq%2000),"
              " concat('B',lpad(1+seq%2000,8,'0')), concat('Calle ',seq%300,', ',seq%90),"
              " concat('Población ',seq%300), 'Valencia', 'D1', concat('Destino ',1+seq%2000), 1,"
              " concat('PED-',seq), if(seq%7=0,'Entregar por la mañana','') from " + range);
    c.execute("set @velmora_keep_paused = 1");
    // Line l of note n has l packages, quantity 10*l and total 12.5*l. Even l is at 21%, odd at
    // 10%. For l=2: total 25, VAT 5.25. The article is 1+(n*7+l)%500.
    c.execute("insert into albaranes_detalles (idempresa, serie, idalbaran, idarticulo, descripcion, lote, bultos,"
              " cantidad, precio, descuento, base, totaldescuento, total, tipoiva, iva)"
              " select 1, 'A', n.seq, 1+(n.seq*7+l.seq)%500, concat('Artículo ',1+(n.seq*7+l.seq)%500),"
              " concat('L',n.seq%997), l.seq, l.seq*10, 1.25, 0, l.seq*12.5, 0, l.seq*12.5, if(l.seq%2=0,21,10),"
              " round(l.seq*12.5*if(l.seq%2=0,0.21,0.10),2)"
              " from " + range + " n join seq_1_to_5 l");
    c.execute("set @velmora_keep_paused = 0");
    // The between clause limits the sums to this slice's notes. Per note: neto 187.5, VAT
    // 1.25+3.75+6.25+5.25+10.5=27.00, total 214.5, packages 15.
    c.execute("update albaranes a join (select idalbaran, sum(total) neto, sum(iva) iva, sum(bultos) bultos"
              " from albaranes_detalles where idempresa=1 and serie='A' and idalbaran between " +
              std::to_string(from) + " and " + std::to_string(to) + " group by idalbaran) s"
              " on a.idempresa=1 and a.serie='A' and a.id=s.idalbaran"
              " set a.neto=s.neto, a.totaliva=s.iva, a.total=s.neto+s.iva, a.bultos=s.bultos");
    // Gives two rows per note: rate 10 with base 112.5 and VAT 11.25, and rate 21 with base 75 and
    // VAT 15.75.
    c.execute("insert into albaranes_iva (ide, serie, idalbaran, tipo, base, iva)"
              " select 1, 'A', idalbaran, tipoiva, sum(total), sum(iva) from albaranes_detalles"
              " where idempresa=1 and serie='A' and idalbaran between " + std::to_string(from) + " and " +
              std::to_string(to) + " group by idalbaran, tipoiva");
}

}  // namespace

std::string NoteScale::database() const
{
    return benchDatabaseName("_albaranes_" + std::to_string(notes));
}

NoteScale noteScale()
{
    // The note count feeds both the database name and the loop below, so a changed scale builds a
    // separate database.
    return NoteScale{scaled(200000, 100)};
}

db::ConnectionSettings noteSettings()
{
    return benchServer(noteScale().database());
}

void prepareNoteData()
{
    prepareSchemaDatabase(noteSettings(), "[0-9]*.sql", [](const db::ConnectionSettings& s) {
        db::Connection c(s);
        const long notes = noteScale().notes;
        fillMasters(c, notes);
        // With 250,000 notes, the slices are 1 to 100,000, 100,001 to 200,000 and 200,001 to
        // 250,000. The min clips the last slice to notes.
        for (long from = 1; from <= notes; from += slice)
            fillNotes(c, from, std::min(notes, from + slice - 1));
        // Runs once after all slices, so statistics cover every note rather than the first slice.
        c.execute("analyze table albaranes, albaranes_detalles, albaranes_iva");
    });
}

}  // namespace velmora::bench
