/*
 * Fixture shared by the export tests: a temporary folder per test and three small tables. One
 * table holds many column types with an all-null row and edge values; the others hold documents
 * and their lines. column() builds a grid column from a field name and an optional title. SetUp
 * drops and recreates the tables each time, so every test reads the same rows.
 */
#pragma once

#include "TestDatabase.h"

#include "platform/db/Connection.h"
#include "platform/ui/GridColumn.h"

#include <QDir>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace velmora::test {

inline ui::GridColumn column(const QString& field, const QString& title = {})
{
    ui::GridColumn c;
    c.fieldName = field;
    c.title = title;
    return c;
}

// A folder of its own per test and the small tables the exports read.
class ExportFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // If the folder cannot be created, the test stops before any export tries to write there.
        ASSERT_TRUE(folder.isValid());
        c.execute("drop table if exists ex_values, ex_docs, ex_doclines");
        c.execute("create table ex_values (id int primary key, cantidad double, precio decimal(12,4), unidades int,"
                  " grande bigint, fecha date, momento datetime, hora time, nombre varchar(200), crudo varbinary(20),"
                  " enorme bigint unsigned)");
        // Row 1 holds very large and high-precision numbers and a name with quotes, a percent
        // sign, a backslash, a euro sign and a newline. Row 2 is null in every column but id. Row
        // 3 has negatives, zeros, a year-1899 date, an all-zero datetime, a time past 24 hours and
        // an empty name.
        c.execute("insert into ex_values values"
                  " (1, 1234.56789012345, 2.5, 7, 9007199254740993, '2026-01-05', '2026-01-05 06:00:00', '13:30:15',"
                  "  'Ñandú \"5%\" \\\\ €\\nsegunda línea', x'41FF42', 18446744073709551615),"
                  " (2, null, null, null, null, null, null, null, null, null, null),"
                  " (3, -0.1, 0, -3, 42, '1899-12-31', '0000-00-00 00:00:00', '36:00:00', '', 'ok', 5)");
        c.execute("create table ex_docs (id int primary key, serie varchar(10), total double)");
        c.execute("create table ex_doclines (id int auto_increment primary key, iddoc int, bultos int, total double,"
                  " descripcion varchar(100))");
        c.execute("insert into ex_docs values (1, 'A', 121), (2, 'B', 60.5), (3, 'A', 0)");
        // Document 1 has two lines totalling 100 + 21 = 121, matching its header; document 2 has
        // one line of 60.5, and document 3 one zero line.
        c.execute("insert into ex_doclines (iddoc, bultos, total, descripcion) values"
                  " (1, 2, 100, 'Naranjas'), (1, 1, 21, 'Caja'), (2, 5, 60.5, 'Una descripción bastante larga de cuarenta'),"
                  " (3, 0, 0, 'Limones')");
    }

    QString path(const QString& name) const { return folder.filePath(name); }
    // Every entry of the folder, hidden ones too: a temporary file left behind shows here.
    QStringList entries() const
    {
        // Entries are sorted by name, so comparisons against a fixed list are stable.
        return QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

    // The connection opens from the test settings when the fixture is built, before SetUp runs its
    // statements.
    db::Connection c{TestDatabase::settings()};
    QTemporaryDir folder;
};

}  // namespace velmora::test
