/*
 * Builds the invoice bench database: one company, two VAT types, one payment method, 2,000
 * customers with one destination each, 500 articles, and invoices of five lines each. The filler
 * is handed to prepareSchemaDatabase with the numbered-script pattern, not a single tables script.
 * Lines go in before their headers, while the session variable is set, so the header insert is
 * what sums them.
 */
#include "InvoiceData.h"

#include "bench/BenchDatabase.h"

#include "platform/db/Connection.h"

namespace velmora::bench {

namespace {

void fill(db::Connection& c, long invoices)
{
    const std::string n = std::to_string(invoices);
    c.execute("insert into empresas (id, nombre, verifactu) values (1,'Empresa',0)");
    // Each series holds invoices/2 invoices, so its counter is the next free number. At 200,000
    // invoices, that is 100,000 per series and a counter of 100,001.
    c.execute("insert into series_numericas (ide, id, num_factura) values (1,'A'," + std::to_string(invoices / 2 + 1) +
              "),(1,'B'," + std::to_string(invoices / 2 + 1) + ")");
    c.execute("insert into tipos_iva (id, descripcion, tipo) values (1,'General',21),(2,'Reducido',10)");
    c.execute("insert into formas_pago (ide, id, descripcion) values (1,1,'Contado')");
    c.execute("insert into clientes (id, Idempresa, nombre, nombre_corto, nif) select seq, 1,"
              " concat('Cliente ',seq), concat('CL',seq), concat('B',lpad(seq,8,'0')) from seq_1_to_2000");
    c.execute("insert into clientes_destinos (idempresa, idcliente, codigo, descripcion)"
              " select 1, seq, 'D1', concat('Destino ',seq) from seq_1_to_2000");
    c.execute("insert into articulosf (idempresa, id, codigo, descripcion, tipoiva, activo, facturable)"
              " select 1, seq, seq, concat('Artículo ',seq), 1+seq%2, 1, 1 from seq_1_to_500");
    // Lines first, with the kept values paused; the invoices' insert then sums them.
    c.execute("set @velmora_keep_paused = 1");
    // f.seq even goes to series A and odd to B, numbered (f.seq+1) div 2: f=1 gives B1, f=2 gives
    // A1. For l=4: quantity 4, base and total 5.00, rate 21, VAT 1.05.
    c.execute("insert into facturas_detalles (idempresa, serie, idfactura, idarticulo, descripcion, cantidad, precio,"
              " descuento, tipoiva, base, totaldescuento, total, iva)"
              " select 1, if(f.seq%2=0,'A','B'), (f.seq+1) div 2, 1+(f.seq*7+l.seq)%500, 'Artículo', l.seq, 1.25,"
              " 0, if(l.seq%2=0,21,10), l.seq*1.25, 0, l.seq*1.25, round(l.seq*1.25*if(l.seq%2=0,0.21,0.10),2)"
              " from seq_1_to_" + n + " f join seq_1_to_5 l");
    c.execute("set @velmora_keep_paused = 0");
    // Must come after the lines so the headers find them. The customer is 1+seq%2000, which
    // invoice_bench recomputes from the invoice number.
    c.execute("insert into facturas (idempresa, serie, id, fecha, idcliente, nomcliente, iddestino)"
              " select 1, if(seq%2=0,'A','B'), (seq+1) div 2, '2020-01-01' + interval seq%2000 day, 1+seq%2000,"
              " concat('Cliente ',1+seq%2000), 'D1' from seq_1_to_" + n);
}

}  // namespace

std::string InvoiceScale::database() const
{
    return benchDatabaseName("_facturas_" + std::to_string(invoices));
}

InvoiceScale invoiceScale()
{
    // The scale is derived from the invoice count only. It feeds both the database name and the
    // number of rows filled.
    return InvoiceScale{scaled(200000, 2)};
}

db::ConnectionSettings invoiceSettings()
{
    return benchServer(invoiceScale().database());
}

void prepareInvoiceData()
{
    prepareSchemaDatabase(invoiceSettings(), "[0-9]*.sql", [](const db::ConnectionSettings& s) {
        db::Connection c(s);
        fill(c, invoiceScale().invoices);
    });
}

}  // namespace velmora::bench
