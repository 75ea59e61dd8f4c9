#pragma once

#include "platform/db/Connection.h"
#include "TestDatabase.h"

#include <gtest/gtest.h>

namespace velmora::test {

// Documents keyed (ide, id) with their lines numbered by the server, series keyed by text, and a
// table of every column type: small enough to see each case's rows at a glance.
class SampleTables : public ::testing::Test {
protected:
    void SetUp() override
    {
        c.execute("drop table if exists qt_lines, qt_docs, qt_series, qt_typed");
        c.execute("create table qt_docs (ide int not null, id int not null, nombre varchar(40) not null default '',"
                  " importe double not null default 0, nota varchar(20), fecha date, primary key (ide, id))");
        c.execute("create table qt_lines (id int not null auto_increment primary key, ide int not null,"
                  " iddoc int not null, texto text, cantidad double, key (ide, iddoc))");
        c.execute("create table qt_series (id varchar(10) not null primary key, nombre varchar(40))");
        c.execute("create table qt_typed (id int not null auto_increment primary key, entero int, real_ double,"
                  " importe decimal(10,2), fecha date, momento datetime, hora time, texto varchar(200))");
        c.execute("insert into qt_docs values (1,1,'Uno',10,null,'2026-01-05'),(1,2,'Dos',0,'',null),"
                  "(2,1,'Tres',5.5,'x','2026-02-01')");
        c.execute("insert into qt_lines (ide,iddoc,texto,cantidad) values (1,1,'a',1),(1,1,'b',2),(1,2,'c',3),"
                  "(2,1,'d',4)");
    }

    db::Connection c{TestDatabase::settings()};
};

}  // namespace velmora::test
