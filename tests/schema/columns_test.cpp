// What the tables accept: rows written with only the columns a screen sets get the defaults,
// missing required values are refused, and the accounting fillers put every exported line on the
// accounting package's layout.
#include "SchemaTesting.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace velmora;
using namespace velmora::test::schema;

namespace {

// One connection opened on first use and shared by every test in this file, so rows written by one
// test stay visible to the next; several checks below read whole tables and expect exactly one row
// or none.
db::Connection& conn()
{
    static db::Connection c(velmora::test::TestDatabase::settings());
    return c;
}

// Every table of the current schema must use InnoDB and a collation starting with utf8mb4, and the
// set of tables must match exactly.
TEST(Tables, AllExistAsInnoDbInUtf8mb4)
{
    const std::vector<Row> tables = rows(conn(),
        "select table_name, engine, table_collation from information_schema.tables "
        "where table_schema=database() order by table_name");
    std::vector<std::string> names;
    for (const Row& t : tables) {
        names.push_back(*t[0]);
        EXPECT_EQ(t[1], "InnoDB") << *t[0];
        // rfind at position 0 is a starts-with test; a missing collation becomes "" and fails.
        EXPECT_EQ(t[2].value_or("").rfind("utf8mb4", 0), 0u) << *t[0];
    }
    // Listed in the order "order by table_name" returns, so any added, dropped or renamed table
    // fails.
    EXPECT_EQ(names, (std::vector<std::string>{
        "albaranes", "albaranes_detalles", "albaranes_iva", "articulosf", "clientes", "clientes_articulos",
        "clientes_destinos", "clientes_formatoarticulos", "conta_diario", "conta_subcta", "cuentas_bancarias",
        "ea_materiales", "ea_pesadas", "empresas", "entradas", "entradas_detalle", "facturas",
        "facturas_detalles", "facturas_iva", "familias", "formas_pago", "grupos", "lotes", "pedidos",
        "pedidosdetalle", "proveedores", "proveedores_articulos", "registros_cadenas", "registros_facturacion",
        "registros_facturacion_desglose", "registros_subsanacion", "series_numericas", "tipos_iva", "verifactu_envios",
        "verifactu_envios_registros", "verifactu_turnos"}));
}

// One statement that must be refused, with the table that must stay empty afterwards.
struct Refused {
    std::string what;
    std::string sql;
    std::string table;
};

// Each insert omits or nulls one required column and must throw, leaving its table without rows.
TEST(Tables, RefuseRowsWithoutTheirRequiredValues)
{
    const std::vector<Refused> cases = {
        {"delivery note without series", "insert into albaranes (idempresa,id,idcliente) values (1,1,1)", "albaranes"},
        {"delivery note without customer", "insert into albaranes (idempresa,serie,id) values (1,'A',1)", "albaranes"},
        {"invoice without customer", "insert into facturas (idempresa,serie,id) values (1,'A',1)", "facturas"},
        {"receipt without date", "insert into entradas (idempresa,idproveedor,documento) values (1,1,'F-1')", "entradas"},
        {"receipt with its date emptied",
         "insert into entradas (idempresa,fecha,idproveedor,documento) values (1,null,1,'F-1')", "entradas"},
        {"receipt without supplier", "insert into entradas (idempresa,fecha,documento) values (1,'2026-03-02','F-1')",
         "entradas"},
        {"receipt without document number",
         "insert into entradas (idempresa,fecha,idproveedor) values (1,'2026-03-02',1)", "entradas"},
        {"delivery-note line without its note", "insert into albaranes_detalles (idempresa,serie,cantidad) values (1,'A',1)",
         "albaranes_detalles"},
        {"invoice line without its invoice", "insert into facturas_detalles (idempresa,serie,cantidad) values (1,'A',1)",
         "facturas_detalles"},
        {"receipt line without supplier code", "insert into entradas_detalle (idempresa,identrada) values (1,1)",
         "entradas_detalle"},
        {"article without code", "insert into articulosf (id,descripcion) values (90,'SIN CÓDIGO')", "articulosf"},
        {"customer without number", "insert into clientes (nombre) values ('SIN NÚMERO')", "clientes"},
        {"series without code", "insert into series_numericas (ide) values (1)", "series_numericas"},
        {"destination without code", "insert into clientes_destinos (idempresa,idcliente) values (1,1)",
         "clientes_destinos"},
        {"supplier article with its price emptied",
         "insert into proveedores_articulos (idempresa,idproveedor,id,ult_precio) values (1,1,'X',null)",
         "proveedores_articulos"},
    };
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            // execute throws db::DbError on refusal, so reaching the next line means the row was
            // accepted.
            conn().execute(c.sql);
            ADD_FAILURE() << "accepted: " << c.sql;
        } catch (const db::DbError& e) {
            // 1364: no value and no default; 1048: an explicit NULL.
            EXPECT_TRUE(e.code() == 1364 || e.code() == 1048) << e.code() << " " << e.what();
        }
        // Counts the whole table, so it also requires the table to be empty before the attempt.
        EXPECT_EQ(count(conn(), c.table), 0);
    }
}

// Statements run in order, then select must return one row equal to expected, compared as server
// text with nullopt for NULL.
struct Defaulted {
    std::string what;
    std::vector<std::string> statements;
    std::string select;
    Row expected;
};

TEST(Tables, FillWhatTheScreensLeaveUnset)
{
    // Lets the expected rows below write NULL cells as null.
    const std::nullopt_t null = std::nullopt;
    // Cases build on each other: the destination and customer article use customer 41, and the
    // receipt uses supplier 7, all inserted by earlier cases. Expressions such as fecha=curdate()
    // come back as "1" when true, so defaulted dates are checked without knowing today's date. The
    // stock recompute updates articles with a subquery over receipt lines that matches nothing, so
    // it sets NULL.
    const std::vector<Defaulted> cases = {
        {"delivery note with key, series, customer and destination",
         {"insert into albaranes (idempresa,serie,id,idcliente,iddestino) values (1,'A',1,1,'CENTRAL')"},
         "select fecha=curdate(),neto,totaliva,total,descuento_lin,descuento_total,bultos,kilos,comision,"
         "idformapago,facturado,idfactura,documento,coste_transporte from albaranes where serie='A' and id=1",
         {"1", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", null, null, null}},
        {"invoice as invoicing a note writes it",
         {"insert into facturas (idempresa,serie,id,iddestino,idcliente,fecha,nomcliente) "
          "values (1,'A',1,'CENTRAL',1,'2026-03-10','FRUTAS GARCÍA')"},
         "select cobrado,idformapago,comision,kilos,bultos,neto,total,ccid,coste_transporte from facturas "
         "where serie='A' and id=1",
         {"0", "0", "0", "0", "0", "0", "0", null, null}},
        {"heading line of an invoiced note",
         {"insert into facturas_detalles (idempresa,serie,idfactura,descripcion,tipoiva) "
          "values (1,'A',1,'Albaran 1 de fecha:05/03/2026',0)"},
         "select id>0,cantidad,total,iva,idarticulo,lote,idalbaran from facturas_detalles",
         {"1", null, null, null, null, null, null}},
        {"customer without company, discount or market",
         {"insert into clientes (id,nif,nombre,nombre_corto) values (41,'B04000001','CLIENTE NUEVO','NUEVO')"},
         "select Idempresa,descuento,codigomercado,activo,exento_iva,idformapago,comision,ccontable from clientes",
         {"1", "0", null, "0", "0", "0", "0", null}},
        {"destination",
         {"insert into clientes_destinos (idempresa,idcliente,codigo,descripcion) values (1,41,'CENTRAL','ALMACÉN')"},
         "select activo,seleccionado,direccion from clientes_destinos", {"0", "0", null}},
        {"customer article saved on leaving its name",
         {"insert into clientes_articulos (idempresa,idcliente,id,desc_cliente) values (1,41,'C-1','TOMATE')"},
         "select activo,precio from clientes_articulos", {"0", null}},
        {"article without company, picture or stock",
         {"insert into articulosf (id,codigo,descripcion) values (10,'1001','TOMATE RAMA')"},
         "select idempresa,stock,imagen,actualizar_stock,activo,facturable,tipoiva,pvp,familia from articulosf",
         {"1", "0", null, "0", "0", "0", "0", "0", null}},
        {"article stock recomputed without receipt lines",
         {"update articulosf af set stock=(select sum(stock) as stock from entradas_detalle where "
          "id_propio=af.codigo and idempresa=af.idempresa group by id_propio )"},
         "select stock from articulosf", {null}},
        {"supplier without company",
         {"insert into proveedores (id,nombre) values (7,'CARTONAJES DEL ANDARAX S.L.')"},
         "select Idempresa,descuento,nif,nombre_corto,activo from proveedores", {"1", "0", "", "", "0"}},
        {"supplier article", {"insert into proveedores_articulos (idempresa,idproveedor,id) values (1,7,'CJ-1')"},
         "select ult_precio,activo,id_propio from proveedores_articulos", {"0", "0", null}},
        {"group without company or flag", {"insert into grupos (id,descripcion) values (0,'HORTALIZAS')"},
         "select idempresa,activo from grupos", {"1", "0"}},
        {"family from its group", {"insert into familias (idempresa,id,grupo,descripcion) values (1,0,0,'TOMATE')"},
         "select COMUN,ABONOS,FITOSANITARIOS,SUMINISTROS,GENERADORES,activo from familias",
         {"0", "0", "0", "0", "0", "0"}},
        {"company with what its screen sets",
         {"insert into empresas (id,nombre,cif,direccion,codpost,poblacion,provincia) values "
          "(3,'HUERTA NUEVA S.L.','B04000002','C/ MAYOR, 1','04001','ALMERÍA','ALMERÍA')"},
         "select active,codcomision,codtransporte,irpf,vercodtrazabilidad from empresas", {"0", null, null, null, null}},
        {"series with its code typed",
         {"insert into series_numericas (ide,id) values (3,'A')"},
         "select fechainicio=curdate(),fechafin=makedate(year(curdate()),1)+interval 1 year-interval 1 day,"
         "num_albaran,num_factura,imp_albaran,imp_factura,activo,num_pedcliente,num_expedicion,num_pedproveedor,"
         "num_presupuesto from series_numericas",
         {"1", "1", "1", "1", "imp_albaran", "imp_factura", "0", "0", "0", "0", "0"}},
        {"payment method", {"insert into formas_pago (ide,id) values (1,0)"},
         "select codigo,descripcion,dias from formas_pago", {"", "", "0"}},
        {"VAT type", {"insert into tipos_iva (id) values (0)"}, "select descripcion,tipo,tipo_req from tipos_iva",
         {"", "0", "0"}},
        {"receipt and a line with only its supplier code",
         {"insert into entradas (idempresa,fecha,idproveedor,documento) values (1,'2026-03-02',7,'FV26-0041')",
          "insert into entradas_detalle (idempresa,identrada,codigo) values (1,last_insert_id(),'CJ-1')"},
         "select e.id>0,e.base,e.totalentrada,d.idproveedor,d.cantidad,d.stock,d.descripcion,d.lote "
         "from entradas e join entradas_detalle d on d.identrada=e.id",
         {"1", "0", "0", "7", "0", "0", "", null}},
    };
    // Statements run before the select on the same connection, so last_insert_id() in the receipt
    // case refers to the entradas row inserted just before it.
    for (const Defaulted& c : cases) {
        SCOPED_TRACE(c.what);
        for (const std::string& statement : c.statements)
            conn().execute(statement);
        const std::vector<Row> got = rows(conn(), c.select);
        // Several selects read a whole table, so exactly one row also requires nothing else in it.
        ASSERT_EQ(got.size(), 1u);
        // Row equality compares cell by cell, so "" and NULL differ.
        EXPECT_EQ(got[0], c.expected);
    }
}

// Lines and receipts inserted without an id must still end up with one.
TEST(Tables, NumberLinesAndReceiptsThemselves)
{
    // Two lines in one statement, neither with an id; both must end up with id above zero.
    conn().execute("insert into albaranes_detalles (idempresa,serie,idalbaran) values (1,'Z',1),(1,'Z',1)");
    EXPECT_EQ(count(conn(), "albaranes_detalles where serie='Z' and id>0"), 2);
    conn().execute("insert into entradas (idempresa,fecha,idproveedor,documento) values (2,'2026-03-03',1,'X-1')");
    // The id generated by the receipt insert just above, read back to find that row.
    const auto id = conn().lastInsertId();
    EXPECT_GT(id, 0u);
    EXPECT_EQ(conn().scalar("select documento from entradas where idempresa=2 and id=" + std::to_string(id)), "X-1");
}

// The accounting files: the export writes its own fields padded to the widths below and leaves
// the fillers to the table. A line put together from a new row must match the package's layout.
struct Field {
    int from;  // 1-based position
    std::string text;
};

// Starts from length '?' characters and overwrites each field at its position, so any character no
// field covers stays '?' and shows in a mismatch. E.g. {{1,"ab"},{4,"c"}} with length 4 gives
// "ab?c".
std::string lineOf(const std::vector<Field>& fields, std::size_t length)
{
    std::string line(length, '?');
    for (const Field& f : fields)
        line.replace(static_cast<std::size_t>(f.from - 1), f.text.size(), f.text);
    return line;
}

// A journal row holding only the export's own columns, already padded, must concatenate with the
// table's filler defaults into the exact fixed-width line.
TEST(AccountingFillers, JournalLineLandsOnTheImportLayout)
{
    // Emptied first so the scalar below reads this one row.
    conn().execute("delete from conta_diario");
    conn().execute(
        "insert into conta_diario (asiento,fecha,cuenta,contrapartida,concepto,factura,fecha_recep,iva,rec_equiv,"
        "documento,serie,accion,operacioniva,origen,tipoapunte,impdebe,imphaber,baseimpo) values ("
        "'     1','20260305','43000001    ','            ','F.A/7 05-03 43000001     ','       7','        ',"
        "' 0.00',' 0.00','0000000007','A','A','R','N',' ','         1047.59','            0.00','          995.76')");
    // Own columns and fillers interleaved in the order of the file's layout.
    const std::optional<std::string> line = conn().scalar(
        "select concat(asiento,fecha,cuenta,contrapartida,interno1,concepto,interno2,factura,interno3,fecha_recep,"
        "interno4,iva,rec_equiv,documento,interno5,interno6,interno7,interno8,interno9,serie,accion,operacioniva,"
        "origen,tipoapunte,interno10,interno11,interno12,impdebe,imphaber,baseimpo,interno13) from conta_diario");
    const std::string zero16 = "            0.00";
    // Each field starts where the previous one ends: 1+6=7 for the date, 7+8=15 for the account,
    // 15+12=27. At 104 the blank fecha_recep and interno4 together make one 16-character field,
    // and the single "F" at 287 ends the 287-character line.
    EXPECT_EQ(line, lineOf({{1, "     1"},
                            {7, "20260305"},
                            {15, "43000001    "},
                            {27, "            "},
                            {39, zero16},                            // debit, legacy currency
                            {55, "F.A/7 05-03 43000001     "},
                            {80, zero16},                            // credit, legacy currency
                            {96, "       7"},
                            {104, zero16},                           // taxable base, legacy currency
                            {120, " 0.00"},
                            {125, " 0.00"},
                            {130, "0000000007"},
                            {140, std::string(10, ' ') + "     0" + "0" + "     0"},
                            {163, "        0.000000"},               // exchange rate
                            {179, zero16},
                            {195, zero16},
                            {211, " "},
                            {212, "A"},
                            {213, "ARN "},
                            {217, "     "},                          // currency code
                            {222, zero16},
                            {238, "2"},                              // euros
                            {239, "         1047.59"},
                            {255, "            0.00"},
                            {271, "          995.76"},
                            {287, "F"}},
                           287));
}

// A sub-account row padded as the export pads it, followed by the int1 filler, must reach the
// package's 160-character line.
TEST(AccountingFillers, SubAccountLineLandsOnTheImportLayout)
{
    conn().execute("delete from conta_subcta");
    // Left-aligned in blanks to the widths the export writes; characters, not bytes.
    const auto left = [](const std::string& text, int width) {
        return conn().quote(text) + "," + std::to_string(width);
    };
    // Insert from a select without a table, giving one row.
    conn().execute("insert into conta_subcta (cuenta,titulo,nif,domicilio,poblacion,provincia,codpost) select "
                   "rpad(" + left("43000001", 12) + "),rpad(" + left("FRUTAS HERMANOS GARCÍA S.L.", 40) + "),rpad(" +
                   left("B04123456", 15) + "),rpad(" + left("C/ DE LA RAMBLA, 14", 35) + "),rpad(" +
                   left("ALMERÍA", 25) + "),rpad(" + left("ALMERÍA", 20) + "),rpad(" + left("04001", 7) + ")");
    const std::optional<std::string> line =
        conn().scalar("select concat(cuenta,titulo,nif,domicilio,poblacion,provincia,codpost,`int1`) from conta_subcta");
    ASSERT_TRUE(line);
    // Widths 12+40+15+35+25+20+7 = 154 plus the 6 characters of int1 make 160. char_length is used
    // because accented letters take more than one byte in the fetched string.
    EXPECT_EQ(*conn().scalar("select char_length(concat(cuenta,titulo,nif,domicilio,poblacion,provincia,codpost,`int1`)) "
                             "from conta_subcta"),
              "160");
    // The tail is plain ASCII, so the last 6 bytes are the last 6 characters.
    EXPECT_EQ(line->substr(line->size() - 6), "    FF");  // currency code blanks, document and adjust flags
}

// Filler defaults must keep their exact blanks; a default that lost its padding would shift every
// later field of the line.
TEST(AccountingFillers, DefaultsKeepTheirTrailingAndLeadingBlanks)
{
    conn().execute("delete from conta_diario");
    // A row of defaults only, so each filler shows the value the table supplies.
    conn().execute("insert into conta_diario () values ()");
    const std::vector<Row> got = rows(conn(),
        "select interno1,interno2,interno3,interno4,interno5,interno6,interno7,interno8,interno9,interno10,"
        "interno11,interno12,interno13 from conta_diario");
    const std::string zero16 = "            0.00";
    // E.g. interno9 is one blank and interno10 five; interno3 is empty and adds nothing to the
    // line.
    EXPECT_EQ(got.at(0), (Row{zero16, zero16, "", "    0.00", std::string(15, ' ') + "00     0", "        0.000000",
                              zero16, zero16, " ", "     ", zero16, "2", "F"}));
    conn().execute("delete from conta_subcta");
    conn().execute("insert into conta_subcta (cuenta) values ('70000000    ')");
    // The 12-character account plus int1's four blanks and "FF" gives eight blanks between the
    // number and FF.
    EXPECT_EQ(conn().scalar("select concat('[',cuenta,`int1`,']') from conta_subcta"), "[70000000        FF]");
}

}  // namespace
