/*
 * Test fixture for the notes screens. SetUp empties the sales tables and seeds one company with
 * its series, customers, destinations, payment methods, bank account, VAT types, articles, a lot,
 * three notes and A/10's lines. It also sets the UI's decimal separator to a comma, and TearDown
 * clears that again. The static helpers drive widgets with focus and key clicks rather than
 * setters: pick chooses a row in a lookup list, retype and typeInCell enter text, and shown reads
 * one grid column back. The connection, query, data source and session members form the chain each
 * test builds its screen on.
 */
#pragma once

#include <QAbstractItemView>
#include <QApplication>

#include "common/Session.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBLookupComboBox.h"
#include "platform/ui/SystemLocale.h"
#include "sales/albaranes.h"
#include "tests/ui/UiTestSupport.h"

#include "platform/db/Connection.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "TestDatabase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmora::test {

// One company with two active series (A, the newest, with its counter at 12; B) and one inactive
// (Z); a customer who pays VAT and one exempt from it; articles, VAT types, a bank account; notes
// A/10 (with three lines: one with a known lot, one with an unknown lot, one without) and A/11
// (invoiced), and B/4.
class NotesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Every table the seed touches is emptied first, so each test starts from exactly the rows
        // below whatever earlier tests left behind.
        for (const char* table : {"albaranes_detalles", "albaranes_iva", "albaranes", "series_numericas", "clientes",
                                  "clientes_destinos", "formas_pago", "cuentas_bancarias", "tipos_iva", "articulosf",
                                  "lotes", "empresas"})
            c.execute(std::string("delete from ") + table);
        c.execute("insert into empresas (id,nombre,codcomision,codtransporte) values (1,'Alfa','COM','TTE')");
        c.execute("insert into series_numericas (ide,id,fechainicio,num_albaran,activo) values"
                  " (1,'A','2026-01-01',12,1),(1,'B','2025-01-01',5,1),(1,'Z','2026-06-01',1,0)");
        c.execute("insert into clientes (id,Idempresa,nif,nombre,nombre_corto,direccion,poblacion,codpost,provincia,pais,"
                  "idformapago,exento_iva,comision) values"
                  " (1,1,'B111','Frutas Norte SL','NORTE','Calle 1','Lugo','27001','Lugo','España',2,0,5),"
                  " (2,1,'B222','Exenta SL','EXENTA','Calle 2','Vigo','36201','Pontevedra','España',1,1,0)");
        c.execute("insert into clientes_destinos (idempresa,idcliente,codigo,descripcion,direccion,poblacion,codpost,"
                  "provincia,pais) values (1,1,'D1','Almacén Norte','Nave 3','Lugo','27002','Lugo','España'),"
                  " (1,2,'E1','Puerto','Muelle 1','Vigo','36202','Pontevedra','España')");
        c.execute("insert into formas_pago (ide,id,codigo,descripcion) values (1,1,'C','Contado'),(1,2,'T','Transferencia')");
        c.execute("insert into cuentas_bancarias values (1,1,'Banco Uno','ES12','0001','0002','33','0123456789')");
        c.execute("insert into tipos_iva (id,descripcion,tipo) values (1,'General',21),(2,'Reducido',10)");
        // 'Q''1' is SQL's doubled quote, so the stored code is Q followed by a single quote and
        // then 1. X12 is seeded with activo 0, so it is the one inactive article.
        c.execute("insert into articulosf (idempresa,id,codigo,descripcion,tipoiva,facturable,activo) values"
                  " (1,1,'A12','Zumo',2,1,1),(1,2,'B5','Agua 12',1,1,1),(1,3,'Q''1','Comilla',2,1,1),"
                  " (1,4,'X12','Baja 12',1,1,0)");
        c.execute("insert into lotes values (1,'L1','Parcela 7')");
        c.execute("insert into albaranes (idempresa,serie,id,fecha,idcliente,nomcliente,iddestino,facturado,idfactura)"
                  " values (1,'A',10,'2026-03-01',1,'Frutas Norte SL','D1',0,null),"
                  " (1,'A',11,'2026-03-02',2,'Exenta SL','E1',1,3),(1,'B',4,'2026-02-01',1,'Frutas Norte SL','D1',0,null)");
        // Each line's VAT is its base times its rate: 10 x 10 = 100 at 10 % gives 10; 20 x 10 =
        // 200 at 21 % gives 42; 1 x 3 = 3 at 21 % gives 0.63.
        c.execute("insert into albaranes_detalles (idempresa,serie,idalbaran,idarticulo,descripcion,lote,cantidad,precio,"
                  "base,total,tipoiva,iva) values (1,'A',10,'A12','Zumo','L1',10,10,100,100,10,10),"
                  " (1,'A',10,'B5','Agua 12','LX',20,10,200,200,21,42),(1,'A',10,'B5','Agua 12',null,1,3,3,3,21,0.63)");
        qempresas.setSql("select * from empresas order by nombre");
        // Fixes the decimal separator the UI code reads to a comma for every test. TearDown passes
        // an empty function so later tests do not inherit it.
        ui::setDecimalSeparatorSource([] { return QChar(','); });
    }
    void TearDown() override { ui::setDecimalSeparatorSource({}); }

    // A query that yields no value comes back as "none", so tests can compare it as a plain
    // string.
    std::string value(const std::string& sql) { return c.scalar(sql).value_or("none"); }

    // Opens the picker's list and chooses the row showing `text`, as the keyboard does.
    static void pick(ui::DBLookupComboBox& picker, const QString& text)
    {
        picker.setFocus();
        QCoreApplication::processEvents();
        // Focusing may already have opened the list, so it is dropped down only when it is still
        // closed.
        if (!picker.listVisible())
            picker.dropDown();
        // A fatal assertion here ends only this helper; gtest's caller keeps running, but the test
        // is marked as failed.
        ASSERT_TRUE(picker.listVisible());
        QAbstractItemView* list = picker.view();
        // Rows are compared by the exact display text of column 0, and the first row that matches
        // is the one chosen.
        for (int r = 0; r < list->model()->rowCount(); ++r)
            if (list->model()->index(r, 0).data().toString() == text) {
                list->setCurrentIndex(list->model()->index(r, 0));
                // Return commits the choice through the list, the way a keyboard user does,
                // instead of setting the picker's value directly.
                QTest::keyClick(list, Qt::Key_Return);
                QCoreApplication::processEvents();
                // The closed list hands the activation back to the screen, as a window manager does.
                QApplication::setActiveWindow(picker.window());
                QCoreApplication::processEvents();
                return;
            }
        FAIL() << "the list does not show " << text.toStdString();
    }

    // Replaces the text of an edit box as a user does.
    static void retype(QWidget& box, const QString& text)
    {
        box.setFocus();
        // Without focus the keystrokes would go elsewhere, so the helper stops here rather than
        // typing into the wrong widget.
        ASSERT_EQ(focused(), &box);
        QTest::keyClick(&box, Qt::Key_End, Qt::ControlModifier);
        // Ctrl+End puts the caret after the last character, and 40 backspaces then clear it. Boxes
        // are therefore assumed to hold at most 40 characters.
        for (int i = 0; i < 40; ++i)
            QTest::keyClick(&box, Qt::Key_Backspace);
        type(text);
    }

    static void typeInCell(ui::DBGrid& grid, int column, const QString& text)
    {
        grid.setFocus();
        // The grid's selected index is set to column before typing, so the typed text is aimed at
        // that column.
        grid.setSelectedIndex(column);
        type(text);
    }

    static std::vector<std::string> shown(const ui::DBGrid& grid, int column)
    {
        std::vector<std::string> out;
        // The display text of every model row in the given column is read, in row order.
        for (int r = 0; r < grid.model()->rowCount(); ++r)
            out.push_back(grid.model()->index(r, column).data().toString().toStdString());
        return out;
    }

    // Members are built in declaration order: qempresas needs c, dsqempresas points at qempresas,
    // and session takes all three. Reordering them would hand over objects that are not yet
    // constructed.
    db::Connection c{TestDatabase::settings()};
    db::Query qempresas{c, "qempresas"};
    db::DataSource dsqempresas{&qempresas};
    common::Session session{c, qempresas, dsqempresas};
    RecordingDialogs dialogs;
};

}  // namespace velmora::test
