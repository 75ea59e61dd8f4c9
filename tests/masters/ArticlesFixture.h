#pragma once

#include "MastersFixture.h"

#include <QTimer>

#include <functional>

namespace velmora::test {

// Articles of two companies, their VAT types, two suppliers and what they sell.
class ArticlesTest : public MastersTest {
protected:
    void SetUp() override
    {
        MastersTest::SetUp();
        for (const char* table : {"entradas_detalle", "entradas", "proveedores_articulos", "proveedores",
                                  "articulosf", "familias", "grupos"})
            c.execute(std::string("delete from ") + table);
        c.execute("insert into tipos_iva (id, descripcion, tipo) values (1,'GENERAL',21),(2,'REDUCIDO',10)");
        // idempresa, id, codigo, descripcion, tipoiva, activo, facturable
        c.execute("insert into articulosf (idempresa,id,codigo,descripcion,tipoiva,activo,facturable) values"
                  " (1,1,'A1','TORNILLO',1,1,1),"
                  " (2,2,'B2','ARANDELA A1X',2,1,1),"
                  " (1,3,'A10','ALICATE',1,0,1),"
                  " (1,4,'A11','CLAVO',1,1,0),"
                  " (2,5,'Q''1','COMILLA D''OR',1,1,1),"
                  " (1,6,'P%','PORCENTAJE',2,1,1),"
                  " (1,7,'P5','PORTE',9,1,1)");
    }

    // Runs `act` on the dialog once the modal loop has it on screen; `act` ends by closing it.
    template <class Dialog>
    static void whenShown(Dialog*& unitVariable, std::function<void(Dialog&)> act)
    {
        QTimer::singleShot(0, [&unitVariable, act] {
            Dialog* dialog = unitVariable;
            ASSERT_NE(dialog, nullptr);
            showActive(*dialog);
            act(*dialog);
        });
    }
};

}  // namespace velmora::test
