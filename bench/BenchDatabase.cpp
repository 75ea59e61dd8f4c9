/*
 * Sets up benchmark databases on the server named by the environment. The scale and database name
 * come from environment variables, and benchServer points the environment's settings at one
 * database with long timeouts. loadSchema pipes the schema scripts through the mariadb client, and
 * prepareSchemaDatabase ties these together. A database counts as finished only once its
 * bench_done table exists, and that table is created after fill returns, so a run that stopped
 * earlier is dropped and rebuilt.
 */
#include "BenchDatabase.h"

#include "platform/db/Connection.h"

#include <QDir>
#include <QProcess>
#include <QStringList>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <stdexcept>

namespace velmora::bench {

double scaleFactor()
{
    double scale = 1;
    // strtod gives 0 for text that is not a number, and any result that is not above zero falls
    // back to 1, so "abc" or "-2" give 1 while "0.5" halves every volume.
    if (const char* text = std::getenv("VELMORA_BENCH_SCALE"); text && *text)
        scale = std::strtod(text, nullptr);
    return scale > 0 ? scale : 1;
}

long scaled(long standard, long least)
{
    // The product is truncated before the floor applies: a standard of 1000 at scale 0.0005 gives
    // 0, which is raised to the default least of 1.
    return std::max(least, static_cast<long>(standard * scaleFactor()));
}

std::string benchDatabaseName(std::string_view suffix)
{
    const char* name = std::getenv("VELMORA_BENCH_DB");
    // An empty variable counts as unset.
    return std::string(name && *name ? name : "velmora_bench") + std::string(suffix);
}

db::ConnectionSettings benchServer(const std::string& database)
{
    db::ConnectionSettings s = db::ConnectionSettings::fromEnvironment();
    s.database = database;
    // Generating a million lines is one statement of minutes on a busy machine.
    s.readTimeout = s.writeTimeout = 3600;
    return s;
}

void loadSchema(const db::ConnectionSettings& s, const char* files)
{
    // The client's command line takes the socket when one is set and host and port otherwise; the
    // password is passed only when it is not empty.
    QStringList args{"--user=" + QString::fromStdString(s.user), "--database=" + QString::fromStdString(s.database)};
    if (!s.password.empty())
        args << "--password=" + QString::fromStdString(s.password);
    if (!s.socket.empty())
        args << "--socket=" + QString::fromStdString(s.socket);
    else
        args << "--host=" + QString::fromStdString(s.host) << "--port=" + QString::number(s.port);
    const QDir dir(QStringLiteral(VELMORA_SCHEMA_DIR));
    // Sorted by name, so the scripts' numeric prefixes fix their order. Each runs in its own
    // client, and the first failure stops the rest.
    const QStringList scripts = dir.entryList({QString::fromUtf8(files)}, QDir::Files, QDir::Name);
    if (scripts.isEmpty())
        throw std::runtime_error(std::string("no schema scripts ") + files + " in " VELMORA_SCHEMA_DIR);
    for (const QString& file : scripts) {
        QProcess client;
        client.setStandardInputFile(dir.filePath(file));
        client.start(QStringLiteral("mariadb"), args);
        // A client still running after 300000 ms (five minutes), crashing or exiting non-zero
        // throws with its standard error.
        if (!client.waitForFinished(300000) || client.exitStatus() != QProcess::NormalExit || client.exitCode() != 0)
            throw std::runtime_error("loading " + file.toStdString() + ": " +
                                     client.readAllStandardError().toStdString());
    }
}

void prepareSchemaDatabase(const db::ConnectionSettings& settings, const char* files,
                           const std::function<void(const db::ConnectionSettings&)>& fill)
{
    // Connects without a database, since the one being checked may not exist yet.
    db::ConnectionSettings server = settings;
    server.database.clear();
    {
        db::Connection c(server);
        const auto done = c.scalar("select count(*) from information_schema.tables where table_schema=" +
                                   c.quote(settings.database) + " and table_name='bench_done'");
        // Only a count of "1" means an earlier run finished; anything else drops whatever a
        // partial run left.
        if (done && *done == "1")
            return;
        std::cerr << "bench: generating " << settings.database << '\n';
        c.execute("drop database if exists " + db::Connection::quoteName(settings.database));
        c.execute("create database " + db::Connection::quoteName(settings.database) +
                  " character set utf8mb4 collate utf8mb4_general_ci");
    }
    loadSchema(settings, files);
    fill(settings);
    // bench_done is created last, on a connection to the new database; its existence is the marker
    // checked above.
    db::Connection c(settings);
    c.execute("create table bench_done (id int primary key)");
}

}  // namespace velmora::bench
