/*
 * Base gtest fixture for the masters screens. It opens a connection to the test database and
 * builds the session's company query and data source over that connection. Before each test it
 * empties payment forms, VAT types and companies, then inserts two companies, so ordering by name
 * puts company 2 first. It also sets the decimal separator to a comma, which TearDown undoes.
 * Helpers read a grid's shown text and column captions, and type into a chosen column.
 */
#pragma once

#include <QAbstractItemModel>
#include <QHeaderView>

#include "common/Session.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/Focus.h"
#include "platform/ui/SystemLocale.h"
#include "tests/ui/UiTestSupport.h"

#include "platform/db/Connection.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "TestDatabase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmora::test {

// The data module's part the screens use, over the schema's tables with rows of the test's own.
class MastersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        c.execute("delete from formas_pago");
        c.execute("delete from tipos_iva");
        c.execute("delete from empresas");
        c.execute("insert into empresas (id, nombre) values (1,'Zeta'),(2,'Alfa')");
        qempresas.setSql("select * from empresas order by nombre");
        // With a comma separator, numbers are shown as "12,00" and typed as "12,5"; TearDown
        // resets the source to empty.
        ui::setDecimalSeparatorSource([] { return QChar(','); });
    }
    void TearDown() override { ui::setDecimalSeparatorSource({}); }

    // The grid's column as shown, top to bottom.
    static std::vector<std::string> shown(const ui::DBGrid& grid, int column)
    {
        std::vector<std::string> out;
        for (int r = 0; r < grid.model()->rowCount(); ++r)
            out.push_back(grid.model()->index(r, column).data().toString().toStdString());
        return out;
    }
    static std::vector<std::string> titles(const ui::DBGrid& grid)
    {
        std::vector<std::string> out;
        for (const ui::GridColumn& c : grid.columns())
            out.push_back(c.caption().toStdString());
        return out;
    }
    // Focusing the grid and selecting the column first sends the keys to that column of the
    // current row.
    void typeInCell(ui::DBGrid& grid, int column, const QString& text)
    {
        grid.setFocus();
        grid.setSelectedIndex(column);
        type(text);
    }

    // Members are constructed in declaration order: the query needs the connection, the data
    // source needs the query, and the session needs all three, so this order must stay.
    db::Connection c{TestDatabase::settings()};
    db::Query qempresas{c, "qempresas"};
    db::DataSource dsqempresas{&qempresas};
    common::Session session{c, qempresas, dsqempresas};
    RecordingDialogs dialogs;
};

}  // namespace velmora::test
