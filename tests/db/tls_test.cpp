/*
 * Checks connection encryption and host-list handling against throwaway database servers.
 * TcpServer runs the project's dbserver script to start a server in a temporary directory, on a
 * free port at this machine's own IPv4 address, creates a password user through the server's Unix
 * socket, and stops it when destroyed. Connecting by the machine's name makes the client treat the
 * server as remote, which the first test asserts. The tests expect encryption whenever the server
 * offers it, refusal of a plain server when encryption is required, and a host list that skips an
 * unresolvable name but stops at an authentication refusal.
 */
#include "TestDatabase.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <stdexcept>

using velmora::db::Connection;
using velmora::db::ConnectionSettings;
using velmora::db::DbError;

namespace {

// This machine by its name: to the program a server on another machine, though its address is
// this machine's own, so nothing leaves it.
std::string machineName()
{
    // The buffer is zeroed and one byte is held back, so the name stays terminated even if
    // gethostname truncates it.
    char name[256] = {};
    gethostname(name, sizeof name - 1);
    return name;
}

std::string addressOf(const std::string& host)
{
    addrinfo hints{};
    hints.ai_family = AF_INET;
    addrinfo* found = nullptr;
    // The hints allow only AF_INET results, which is what makes the sockaddr_in cast below valid.
    // Only the first result is used.
    if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || !found)
        throw std::runtime_error("cannot resolve " + host);
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr, text, sizeof text);
    freeaddrinfo(found);
    return text;
}

unsigned int freePort(const std::string& address)
{
    // Binding with port 0 lets the system pick a free port, and getsockname reads back which one
    // it chose. The socket is closed so the server can bind that port.
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    inet_pton(AF_INET, address.c_str(), &a.sin_addr);
    socklen_t size = sizeof a;
    if (bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        getsockname(s, reinterpret_cast<sockaddr*>(&a), &size) != 0) {
        close(s);
        throw std::runtime_error("no free port on " + address);
    }
    close(s);
    // sin_port is in network byte order and is converted to host order here.
    return ntohs(a.sin_port);
}

// A server of its own listening on TCP at this machine's address, with or without TLS, and a
// user with a password that may connect from anywhere.
class TcpServer {
public:
    // address_ is declared before port_, so it is initialised first, as freePort needs.
    explicit TcpServer(bool tls) : address_(addressOf(machineName())), port_(freePort(address_))
    {
        QStringList args{"start", dir_.path(), "--port", QString::number(port_), "--bind",
                         QString::fromStdString(address_)};
        if (tls)
            args << "--tls";
        script(args);
        ConnectionSettings root;
        // Setup connects as root over the Unix socket in the temporary directory, not over TCP,
        // with no database selected.
        root.socket = dir_.path().toStdString() + "/mysqld.sock";
        root.database.clear();
        Connection c(root);
        // The '%' host part lets this user log in from the machine-name address the tests connect
        // from.
        c.execute("create user 'velmora_t_tls'@'%' identified by 'Clave-tls-1'");
    }
    ~TcpServer() { script({"stop", dir_.path()}); }

    ConnectionSettings settings(const std::string& host, bool requireEncryption) const
    {
        ConnectionSettings s;
        s.host = host;
        s.port = port_;
        s.database.clear();
        s.user = "velmora_t_tls";
        s.password = "Clave-tls-1";
        s.requireEncryption = requireEncryption;
        return s;
    }

private:
    void script(const QStringList& args)
    {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(VELMORA_SOURCE_DIR "/scripts/dbserver", args);
        // The script gets up to 120 seconds. A timeout or a nonzero exit throws with the script's
        // combined output.
        if (!p.waitForFinished(120000) || p.exitCode() != 0)
            throw std::runtime_error("dbserver " + args.join(' ').toStdString() + ": " + p.readAll().toStdString());
    }

    QTemporaryDir dir_;
    std::string address_;
    unsigned int port_;
};

TEST(Encryption, UsedWheneverTheServerOffersItAndARemoteServerWithoutItRefusedWhenSetSo)
{
    const std::string remote = machineName();
    ASSERT_FALSE(ConnectionSettings::isLocal(remote)) << "this machine's name is " << remote;
    TcpServer withTls(true);
    TcpServer plain(false);

    // With TLS on the server, both settings of requireEncryption must end up encrypted, and the
    // session must report an Ssl_cipher status.
    for (const bool require : {false, true}) {
        Connection c(withTls.settings(remote, require));
        EXPECT_TRUE(c.encrypted());
        EXPECT_NE(c.scalar("show session status like 'Ssl_cipher'"), std::nullopt);
    }
    {
        Connection c(plain.settings(remote, false));
        EXPECT_FALSE(c.encrypted());
    }
    // Requiring encryption against the plain server must throw. The message must contain the
    // refusal phrase and the host name that was tried.
    try {
        Connection c(plain.settings(remote, true));
        FAIL() << "an unencrypted remote server was accepted";
    } catch (const DbError& e) {
        EXPECT_NE(e.serverMessage().find("no admite conexiones cifradas"), std::string::npos) << e.serverMessage();
        EXPECT_NE(e.serverMessage().find(remote), std::string::npos) << e.serverMessage();
    }
}

TEST(HostList, TheFirstHostThatAnswersIsUsedAndARefusalEndsTheSearch)
{
    TcpServer server(true);
    const std::string remote = machineName();
    {
        // The unresolvable first entry is skipped, and the connection goes to the machine name
        // that follows it.
        Connection c(server.settings("nadie.invalid, " + remote, true));
        EXPECT_TRUE(c.encrypted());
    }
    // The right host comes first with a bad password. The error must be the server's 1045 refusal,
    // not a failure from going on to the unresolvable name.
    ConnectionSettings wrongPassword = server.settings(remote + ",nadie.invalid", false);
    wrongPassword.password = "mala";
    try {
        Connection c(wrongPassword);
        FAIL() << "a wrong password connected";
    } catch (const DbError& e) {
        EXPECT_EQ(e.code(), 1045u) << e.serverMessage();
    }
}

}  // namespace
