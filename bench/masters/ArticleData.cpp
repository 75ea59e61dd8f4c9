#include "ArticleData.h"

#include "platform/db/Connection.h"

#include <QProcess>
#include <QStringList>

#include <cstdlib>
#include <iostream>
#include <stdexcept>
#include <string>

namespace velmora::bench {

namespace {

std::string databaseName()
{
    const char* base = std::getenv("VELMORA_BENCH_DB");
    return std::string(base && *base ? base : "velmora_bench") + "_articles_" + std::to_string(articleScale().lines);
}

// The schema's tables as the program finds them, loaded by the server's own client.
void loadTables(const db::ConnectionSettings& s)
{
    QStringList args{"--user=" + QString::fromStdString(s.user), "--database=" + QString::fromStdString(s.database)};
    if (!s.password.empty())
        args << "--password=" + QString::fromStdString(s.password);
    if (!s.socket.empty())
        args << "--socket=" + QString::fromStdString(s.socket);
    else
        args << "--host=" + QString::fromStdString(s.host) << "--port=" + QString::number(s.port);
    QProcess client;
    client.setStandardInputFile(QStringLiteral(VELMORA_SCHEMA_DIR "/01-tables.sql"));
    client.start(QStringLiteral("mariadb"), args);
    if (!client.waitForFinished(300000) || client.exitStatus() != QProcess::NormalExit || client.exitCode() != 0)
        throw std::runtime_error("loading the tables failed: " + client.readAllStandardError().toStdString());
}

}  // namespace

ArticleScale articleScale()
{
    double scale = 1;
    if (const char* text = std::getenv("VELMORA_BENCH_SCALE"); text && *text)
        scale = std::strtod(text, nullptr);
    if (!(scale > 0))
        scale = 1;
    return {std::max(100L, static_cast<long>(50000 * scale)), std::max(1000L, static_cast<long>(1000000 * scale))};
}

db::ConnectionSettings articleSettings()
{
    db::ConnectionSettings s = db::ConnectionSettings::fromEnvironment();
    s.database = databaseName();
    return s;
}

void prepareArticleData()
{
    const db::ConnectionSettings settings = articleSettings();
    db::ConnectionSettings server = settings;
    server.database.clear();
    {
        db::Connection c(server);
        const auto done = c.scalar("select count(*) from information_schema.tables where table_schema=" +
                                   c.quote(settings.database) + " and table_name='bench_finished'");
        if (done && *done == "1")
            return;
        std::cerr << "bench: generating " << settings.database << '\n';
        c.execute("drop database if exists `" + settings.database + "`");
        c.execute("create database `" + settings.database + "` character set utf8mb4 collate utf8mb4_general_ci");
    }
    loadTables(settings);
    db::Connection c(settings);
    const ArticleScale s = articleScale();
    const std::string articles = std::to_string(s.articles);
    const std::string withLines = std::to_string(s.articles * 9 / 10);
    c.execute("insert into empresas (id,nombre) values (1,'EMPRESA UNO'),(2,'EMPRESA DOS')");
    c.execute("insert into tipos_iva (id,descripcion,tipo) values (1,'GENERAL',21),(2,'REDUCIDO',10)");
    c.execute("insert into proveedores (id,Idempresa,nombre,nombre_corto,activo)"
              " select seq, 1+seq%2, concat('PROVEEDOR ',seq), concat('PROV',seq), 1 from seq_1_to_200");
    c.execute("insert into articulosf (idempresa,id,codigo,descripcion,tipoiva,activo,facturable,preciocoste)"
              " select 1+seq%2, seq, concat('A',seq), concat('ARTICULO ',lpad(seq*7919%" + articles +
              ",6,'0')), 1+seq%2, seq%10<>0, 1, (seq%300)/7 from seq_1_to_" + articles);
    // Article k's lines are of its company; ten receipts of each supplier's company share a header.
    c.execute("insert into entradas (idempresa,id,fecha,idproveedor,documento)"
              " select 1+seq%2, seq, '2025-01-01' + interval seq%365 day, 1+seq%200, concat('ALB-',seq)"
              " from seq_1_to_" + std::to_string(s.lines / 10));
    c.execute("insert into entradas_detalle (idempresa,identrada,idproveedor,codigo,descripcion,id_propio,"
              "cantidad,precio,stock,lote)"
              " select 1+(1+seq%" + withLines + ")%2, 1+seq div 10, 1+seq%200, concat('P',seq%" + withLines +
              "), 'LINEA', concat('A',1+seq%" + withLines + "), seq%20, (seq%300)/7, seq%13, concat('L',seq%997)"
              " from seq_0_to_" + std::to_string(s.lines - 1));
    c.execute("analyze table articulosf, entradas, entradas_detalle");
    c.execute("create table bench_finished (done int)");
}

}  // namespace velmora::bench
