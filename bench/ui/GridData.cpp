/*
 * Creates the bench database and the generated grid table at most once per scale. prepareGridData
 * first connects with no database selected, because the database may not exist yet. It then reads
 * the bench_tables row for this scale's table. Only when that row is missing, or holds a different
 * row count, does it call makeGrid and write the row afterwards.
 */
#include "GridData.h"

#include "bench/BenchDatabase.h"

#include "platform/db/Connection.h"

#include <algorithm>
#include <cstdlib>
#include <iostream>

namespace velmora::bench {

namespace {

// The table is dropped first, so a table left half-filled by an interrupted run is rebuilt from
// nothing rather than added to.
void makeGrid(db::Connection& c, const GridScale& s)
{
    c.execute("drop table if exists " + s.table());
    c.execute("create table " + s.table() +
              " (id int not null primary key, serie varchar(4), numero int, fecha date, nif varchar(15),"
              " cliente varchar(60), poblacion varchar(40), provincia varchar(30), base decimal(12,2),"
              " iva decimal(12,2), total decimal(12,2), descuento double, cantidad double, bultos int,"
              " estado tinyint, vencimiento date, creado datetime, observaciones varchar(100),"
              " forma_pago varchar(30), agente varchar(30), referencia varchar(20)) engine=InnoDB");
    // Every column is derived from seq, which runs from 1 to s.rows, so each run produces the same
    // rows; for example seq=15 gives serie 'B' (15%3=0), a NULL descuento (15%5=0) and a
    // vencimiento (15%6≠0).
    c.execute("insert into " + s.table() +
              " select seq, if(seq%3=0,'B','A'), seq%50000, '2020-01-01' + interval seq%2000 day,"
              " concat('B',lpad(seq%9973,8,'0')), concat('Cliente número ',seq%4001), concat('Población ',seq%300),"
              " elt(1+seq%5,'Valencia','Madrid','Sevilla','Zaragoza','Murcia'), (seq%50000)*1.37,"
              " (seq%50000)*1.37*0.21, (seq%50000)*1.37*1.21, if(seq%5=0,null,(seq%20)/2), (seq%997)/7,"
              " seq%40, seq%4, if(seq%6=0,null,'2024-06-01' + interval seq%300 day),"
              " '2020-01-01 08:00:00' + interval seq minute, if(seq%4=0,null,concat('Entrega en almacén ',seq%77)),"
              " elt(1+seq%4,'Contado','Transferencia','Recibo 30 días','Confirming'), concat('Agente ',seq%25),"
              " substr(md5(seq),1,12) from seq_1_to_" + std::to_string(s.rows));
}

}  // namespace

GridScale gridScale()
{
    return GridScale{scaled(200000)};
}

db::ConnectionSettings gridSettings()
{
    return benchServer(benchDatabaseName());
}

void prepareGridData()
{
    db::ConnectionSettings server = gridSettings();
    // The database name is cleared so this connection succeeds before the database exists.
    server.database.clear();
    {
        db::Connection c(server);
        c.execute("create database if not exists `" + benchDatabaseName() + "` character set utf8mb4");
    }
    db::Connection c(gridSettings());
    c.execute("create table if not exists bench_tables (name varchar(64) primary key, rows_done bigint)");
    const GridScale s = gridScale();
    // The scalar is empty when no earlier run recorded this table.
    const auto done = c.scalar("select rows_done from bench_tables where name=" + c.quote(s.table()));
    // The stored count is compared as text with the wanted row count; any other value, or none,
    // regenerates the table.
    if (done && *done == std::to_string(s.rows))
        return;
    std::cerr << "bench: generating " << s.table() << '\n';
    makeGrid(c, s);
    // The row is written only after makeGrid returns, so a run that stops midway leaves no row and
    // the next run generates the table again.
    c.execute("replace into bench_tables values (" + c.quote(s.table()) + "," + std::to_string(s.rows) + ")");
}

}  // namespace velmora::bench
