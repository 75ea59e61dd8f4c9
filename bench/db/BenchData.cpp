/*
 * Builds the bench database and the tables of the current scale, and leaves alone any table an
 * earlier run finished at the same row count. prepareBenchData first connects with no database
 * selected so it can create the database. It then reconnects to that database and keeps a
 * bench_tables record of finished tables. For each table set it checks finished, regenerates the
 * tables if needed, and only then calls markFinished. Rows are made on the server by INSERT …
 * SELECT over seq_1_to_N, so the client only sends statements. The row counts from benchScale also
 * name the tables, so each scale keeps its own.
 */
#include "BenchData.h"

#include "bench/BenchDatabase.h"

#include "platform/db/Connection.h"

#include <cstdlib>
#include <iostream>
#include <string>

namespace velmora::bench {

namespace {

// True only when bench_tables has a row for this name and its rows_done, compared as text, equals
// rows. An absent result, or a table recorded at another count, both lead to regeneration.
bool finished(db::Connection& c, const std::string& table, long rows)
{
    const auto done = c.scalar("select rows_done from bench_tables where name=" + c.quote(table));
    return done && *done == std::to_string(rows);
}

// The name is the primary key, so replace overwrites an earlier record for the same table instead
// of failing on a duplicate.
void markFinished(db::Connection& c, const std::string& table, long rows)
{
    c.execute("replace into bench_tables values (" + c.quote(table) + "," + std::to_string(rows) + ")");
}

// Dropping first discards any half-made table left by an interrupted run. The table has id plus 39
// columns, 40 in all, which is the count open_walk_bench checks.
void makeWide(db::Connection& c, const std::string& table, long rows)
{
    c.execute("drop table if exists " + table);
    c.execute("create table " + table +
              " (id int not null auto_increment primary key,"
              " i1 int, i2 int, i3 int, i4 int, i5 bigint, i6 smallint, i7 int, i8 int, i9 tinyint,"
              " d1 double, d2 double, d3 double, d4 double, d5 double, d6 double, d7 double, d8 double,"
              " d9 double, d10 double,"
              " m1 decimal(12,2), m2 decimal(12,2), m3 decimal(12,2),"
              " t1 varchar(60), t2 varchar(60), t3 varchar(60), t4 varchar(60), t5 varchar(60), t6 varchar(60),"
              " t7 varchar(60), t8 varchar(60), t9 varchar(60), t10 varchar(60), t11 varchar(60), t12 varchar(60),"
              " f1 date, f2 date, f3 date, h1 datetime, h2 datetime) engine=InnoDB");
    // One row per seq from 1 to rows. Nulls and empty text come at fixed intervals (i7 every 10th
    // row, t4 empty every 3rd row, h2 null every 9th row), so readers meet both. 1/seq is defined
    // because seq starts at 1.
    c.execute("insert into " + table +
              " (i1,i2,i3,i4,i5,i6,i7,i8,i9,d1,d2,d3,d4,d5,d6,d7,d8,d9,d10,m1,m2,m3,"
              "t1,t2,t3,t4,t5,t6,t7,t8,t9,t10,t11,t12,f1,f2,f3,h1,h2)"
              " select seq%1000, seq%7, seq*3, seq%100000, seq*100003, seq%30000, if(seq%10=0,null,seq%50),"
              " seq%2, seq%100,"
              " seq/7, seq*1.5, (seq%1000)/3, seq*0.01, sqrt(seq), if(seq%5=0,null,seq/13), (seq%97)*2.5,"
              " 1/seq, seq%10, -seq/11,"
              " (seq%10000)/100, (seq%1000)*1.21, (seq%500)*0.5,"
              " concat('Artículo ',seq%9973), md5(seq), concat('Cliente ',seq%501),"
              " if(seq%3=0,'',concat('Calle Mayor ',seq%200)), lpad(seq%100000,8,'0'), concat('L',seq%777),"
              " substr(md5(seq+1),1,12), if(seq%4=0,null,'Observaciones de la línea'),"
              " concat('ES',lpad(seq%99999999,20,'0')), elt(1+seq%4,'kg','ud','caja','palet'),"
              " concat('Población ',seq%300), concat(seq%50,'/',seq%12),"
              " '2020-01-01' + interval seq%2000 day, if(seq%6=0,null,'2024-06-01' - interval seq%300 day),"
              " '2026-01-01' + interval seq%30 day, '2020-01-01 08:00:00' + interval seq minute,"
              " if(seq%9=0,null,'2025-03-03 00:00:00' + interval seq second)"
              " from seq_1_to_" + std::to_string(rows));
}

void makeMasterDetail(db::Connection& c, const BenchScale& s)
{
    c.execute("drop table if exists " + s.masterTable());
    c.execute("create table " + s.masterTable() + " (id int not null primary key, nombre varchar(40)) engine=InnoDB");
    c.execute("insert into " + s.masterTable() + " select seq, concat('Documento ',seq) from seq_1_to_" +
              std::to_string(s.masters));
    // Integer division. At scale 1 this gives 1,000,000 / 1,000 = 1,000 detail rows per master.
    const long perMaster = s.detailRows / s.masters;
    c.execute("drop table if exists " + s.detailTable());
    c.execute("create table " + s.detailTable() +
              " (id int not null auto_increment primary key, idmaster int not null, linea int not null,"
              " articulo varchar(40), descripcion varchar(100), cantidad double, precio double, total double,"
              " fecha date, key (idmaster)) engine=InnoDB");
    // (seq-1) div perMaster + 1 gives every master exactly perMaster consecutive rows: with 1,000
    // per master, seq 1..1000 go to master 1 and seq 1001 to master 2. linea restarts at 1 for
    // each master.
    c.execute("insert into " + s.detailTable() +
              " (idmaster,linea,articulo,descripcion,cantidad,precio,total,fecha)"
              " select (seq-1) div " + std::to_string(perMaster) + " + 1, (seq-1) % " + std::to_string(perMaster) +
              " + 1, concat('A',seq%9973), concat('Artículo de prueba ',seq%9973), seq%50, (seq%1000)/7,"
              " (seq%50)*(seq%1000)/7, '2025-01-01' + interval seq%365 day from seq_1_to_" +
              std::to_string(perMaster * s.masters));
}

}  // namespace

BenchScale benchScale()
{
    BenchScale s;
    s.wideRows = scaled(200000);
    s.masters = 1000;
    // Dividing by 1000 and multiplying back rounds down to a multiple of 1000, for example 123456
    // becomes 123000. This divides evenly among the 1,000 masters, so the count in detail_<rows>
    // equals what makeMasterDetail inserts.
    s.detailRows = scaled(1000000, 1000) / 1000 * 1000;
    return s;
}

db::ConnectionSettings benchSettings()
{
    return benchServer(benchDatabaseName());
}

void prepareBenchData()
{
    db::ConnectionSettings server = benchSettings();
    // With no database named, the connection succeeds even before the bench database exists.
    server.database.clear();
    {
        // The block closes this server-level connection before the bench connection is opened.
        db::Connection c(server);
        c.execute("create database if not exists `" + benchDatabaseName() + "` character set utf8mb4");
    }
    db::Connection c(benchSettings());
    c.execute("create table if not exists bench_tables (name varchar(64) primary key, rows_done bigint)");
    const BenchScale s = benchScale();
    if (!finished(c, s.wideTable(), s.wideRows)) {
        std::cerr << "bench: generating " << s.wideTable() << '\n';
        makeWide(c, s.wideTable(), s.wideRows);
        markFinished(c, s.wideTable(), s.wideRows);
    }
    // Master and detail are regenerated together because makeMasterDetail drops both. Each is
    // recorded as finished only after generation returns, so an interrupted run is redone next
    // time.
    if (!finished(c, s.detailTable(), s.detailRows) || !finished(c, s.masterTable(), s.masters)) {
        std::cerr << "bench: generating " << s.masterTable() << " and " << s.detailTable() << '\n';
        makeMasterDetail(c, s);
        markFinished(c, s.masterTable(), s.masters);
        markFinished(c, s.detailTable(), s.detailRows);
    }
}

}  // namespace velmora::bench
