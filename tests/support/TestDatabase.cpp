/*
 * Builds and fills each test binary's own database, and gives tests the connection settings to
 * reach it. create drops and recreates the database on the server, loads the numbered schema
 * scripts through the mariadb command-line client, then waits for a second cluster node when one
 * is configured. Settings always come from the environment, so create sets the database name there
 * before any script runs.
 */
#include "TestDatabase.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"

#include <QDir>
#include <QProcess>
#include <QStringList>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <thread>

namespace velmora::test {

namespace {
// --no-defaults keeps option files from adding settings. A socket, when given, is used instead of
// host and port. The database name comes last as the client's positional argument.
QStringList clientArguments(const db::ConnectionSettings& s)
{
    QStringList args{"--no-defaults", "--default-character-set=utf8mb4", "-u",
                     QString::fromStdString(s.user)};
    // The password is joined to -p because the client takes a password only when it directly
    // follows -p.
    if (!s.password.empty())
        args << QStringLiteral("-p%1").arg(QString::fromStdString(s.password));
    if (!s.socket.empty())
        args << "--socket" << QString::fromStdString(s.socket);
    else
        args << "-h" << QString::fromStdString(s.host) << "-P" << QString::number(s.port);
    args << QString::fromStdString(s.database);
    return args;
}
}  // namespace

std::string TestDatabase::schemaDir()
{
    return VELMORA_SCHEMA_DIR;
}

db::ConnectionSettings TestDatabase::settings()
{
    return db::ConnectionSettings::fromEnvironment();
}

db::ConnectionSettings TestDatabase::otherPcSettings()
{
    db::ConnectionSettings s = settings();
    const char* node = std::getenv("VELMORA_TEST_OTHER_NODE");
    if (!node || !*node)
        return s;
    const std::string text(node);
    // For "db2:3307" the host becomes "db2" and the port 3307. With no colon, substr(0, npos)
    // keeps the whole text as the host and the port stays as it was. A non-numeric port makes
    // std::stoul throw.
    const auto colon = text.rfind(':');
    // The socket is cleared so that clientArguments and the connection use the host instead.
    s.socket.clear();
    s.host = text.substr(0, colon);
    if (colon != std::string::npos)
        s.port = static_cast<unsigned>(std::stoul(text.substr(colon + 1)));
    return s;
}

void TestDatabase::create(const std::string& name)
{
    db::ConnectionSettings server = settings();
    // The database name is cleared so the connection can be made before the database exists.
    server.database.clear();
    {
        db::Connection c(server);
        c.execute("drop database if exists `" + name + "`");
        c.execute("create database `" + name + "` character set utf8mb4 collate utf8mb4_general_ci");
    }
    // Must come before the scripts: loadScript connects with settings(), which is read from the
    // environment.
    setenv("VELMORA_DB_NAME", name.c_str(), 1);
    const QDir dir(QString::fromStdString(schemaDir()));
    // Only files starting with a digit are run, in name order. Names compare as text, so
    // "10_x.sql" runs before "2_x.sql".
    for (const QString& file : dir.entryList({"[0-9]*.sql"}, QDir::Files, QDir::Name))
        loadScript(dir.filePath(file).toStdString());
    waitForTheOtherNode();
}

// On a cluster the schema's statements return once this node has run them; the node of the second
// PC runs them in the same order but may still be at it (a trigger half written there fails the
// second PC's first insert). Waits until it has every table and trigger this node has.
void TestDatabase::waitForTheOtherNode()
{
    const char* node = std::getenv("VELMORA_TEST_OTHER_NODE");
    if (!node || !*node)
        return;
    // Yields "tables/triggers", e.g. "12/3". Both nodes must return the same string.
    const std::string count = "select concat((select count(*) from information_schema.tables where table_schema="
                              "database()),'/',(select count(*) from information_schema.triggers where "
                              "trigger_schema=database()))";
    db::Connection here(settings());
    db::Connection there(otherPcSettings());
    // Another test's schema arriving meanwhile may make the cluster give up a read (1213): asked again.
    const auto counted = [&](db::Connection& c) -> std::optional<std::string> {
        try {
            return c.scalar(count);
        } catch (const db::DbError&) {
            return std::nullopt;
        }
    };
    // 600 tries 50 ms apart: at least 30 seconds before giving up. A failed read here skips the
    // comparison, and a failed read there counts as a mismatch.
    for (int i = 0; i < 600; ++i) {
        const std::optional<std::string> wanted = counted(here);
        if (wanted && counted(there) == wanted)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    throw std::runtime_error("the other node never had the schema of " + settings().database);
}

void TestDatabase::loadScript(const std::string& path)
{
    QProcess client;
    client.setStandardInputFile(QString::fromStdString(path));
    // The script is fed on standard input, so the client itself handles DELIMITER blocks.
    client.start("mariadb", clientArguments(settings()));
    // Waits up to two minutes. A timeout, a crash or a nonzero exit all throw, with the client's
    // stderr in the message.
    if (!client.waitForFinished(120000) || client.exitStatus() != QProcess::NormalExit ||
        client.exitCode() != 0)
        throw std::runtime_error("loading " + path + " failed: " +
                                 client.readAllStandardError().toStdString());
}

}  // namespace velmora::test
