/*
 * Supplies the purchasing tests with fixed data over the master fixture's connection. SetUp runs
 * the base setup, empties the purchasing and neighbouring tables, and inserts rows the tests name
 * directly by id, code or document.
 */
#pragma once

#include "tests/masters/MastersFixture.h"

namespace velmora::test {

// Two companies' suppliers, articles, supplier articles and receipts. Supplier 1 exists in both
// companies under different names; article code 1010 too.
class PurchasingTest : public MastersTest {
protected:
    void SetUp() override
    {
        MastersTest::SetUp();
        // These tables are emptied even where nothing is inserted back, so every test starts with
        // them empty.
        for (const char* table : {"entradas_detalle", "entradas", "proveedores_articulos", "proveedores", "articulosf",
                                  "ea_materiales", "ea_pesadas", "pedidos", "clientes_destinos", "clientes"})
            c.execute(std::string("delete from ") + table);
        c.execute("insert into proveedores (id,Idempresa,nombre,nombre_corto,activo) values"
                  " (1,1,'CARTONAJES DEL ANDARAX','CARTONAJES',1),(2,1,'PLASTICOS PONIENTE','PLASTICOS',1),"
                  " (3,1,'GARCIA HERMANOS','HNOS GARCIA',0),(1,2,'ENVASES GARCIA','ENVASES',1)");
        c.execute("insert into articulosf (idempresa,id,codigo,descripcion,activo) values"
                  " (1,1,'1010','CAJA CARTON',1),(1,2,'1011','BANDEJA PET',1),(2,3,'1010','CAJA VALENCIA',1),"
                  " (1,4,'1099','PERA',0)");
        // CJ-40 is the supplier code for supplier 1 in both companies, at 0.43 and 0.5.
        c.execute("insert into proveedores_articulos (idempresa,idproveedor,id,descripcion,id_propio,ult_precio,activo)"
                  " values (1,1,'CJ-40','CAJA CARTON 40X30','1010',0.43,1),(1,2,'PET','BANDEJA PET 500','1011',0.06,1),"
                  " (2,1,'CJ-40','CAJA LEVANTE','1010',0.5,1)");
        // The doubled quote stores the document O'NEIL, which lets tests check quotes in searches
        // and statements; receipt 4 gets no lines.
        c.execute("insert into entradas (idempresa,id,fecha,idproveedor,documento) values"
                  " (1,1,'2026-01-12',1,'FV-41'),(1,2,'2026-01-20',2,'A/118'),(2,3,'2026-01-20',1,'EL-33'),"
                  " (1,4,'2026-01-15',1,'O''NEIL')");
        // Receipt 1 has one line, 3000 at 0.42; receipt 2's FILM line has no own article and no
        // lot.
        c.execute("insert into entradas_detalle (idempresa,identrada,codigo,descripcion,id_propio,cantidad,precio,"
                  "tipo_iva,lote) values (1,1,'CJ-40','CAJA CARTON 40X30','1010',3000,0.42,21,'CA-1'),"
                  " (1,2,'PET','BANDEJA PET 500','1011',10000,0.06,21,'PP-1'),(1,2,'FILM','FILM',null,12,18.5,21,null),"
                  " (2,3,'CJ-40','CAJA LEVANTE','1010',100,0.5,21,'EL-1')");
    }
};

}  // namespace velmora::test
