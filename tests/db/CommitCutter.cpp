/*
 * Runs a loopback TCP relay on its own thread that forwards bytes between each accepted client and
 * the configured server, and watches the client's side for a query packet whose text is commit.
 * The constructor binds a port chosen by the system and starts serve, which polls the listener and
 * passes each client to relay. relay splits the client's stream into length-prefixed packets and
 * forwards them whole. At the first commit it stops at the chosen moment, runs cut and closes both
 * sockets. The destructor sets stopping_, which both loops check after each 100 ms poll, and then
 * joins the thread.
 */
#include "CommitCutter.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <utility>
#include <vector>

namespace velmora::test {

namespace {

// Loops because send may write only part of the buffer. MSG_NOSIGNAL makes a closed peer yield an
// error return instead of SIGPIPE, and any zero or negative return ends the call with false.
bool sendAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        data += n;
        size -= std::size_t(n);
    }
    return true;
}

// A client packet: three bytes of length, a sequence byte, then the command; COM_QUERY is 3.
bool isCommit(const std::string& packet)
{
    // The packet needs four header bytes and a command byte. The remaining text is lowercased, so
    // COMMIT matches, but it must be exactly commit: a trailing semicolon or space does not match.
    if (packet.size() < 5 || packet[4] != 3)
        return false;
    std::string text = packet.substr(5);
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text == "commit";
}

// Returns the size of the first complete packet in buffer, header included, or 0 while it is
// incomplete. The length bytes are little-endian, so 05 00 00 gives 4 + 5 = 9.
std::size_t packetSize(const std::string& buffer)
{
    if (buffer.size() < 4)
        return 0;
    const auto byte = [&](int i) { return std::size_t(static_cast<unsigned char>(buffer[std::size_t(i)])); };
    const std::size_t size = 4 + (byte(0) | byte(1) << 8 | byte(2) << 16);
    return buffer.size() >= size ? size : 0;
}

}  // namespace

CommitCutter::CommitCutter(Server server, Moment moment, std::function<void()> cut, Afterwards afterwards)
    : server_(std::move(server)), moment_(moment), afterwards_(afterwards), cut_(std::move(cut))
{
    // The zeroed address has port 0, so the system picks a free port, and getsockname reads it
    // back for port().
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof a;
    // A failed socket() short-circuits the chain before bind runs, and any failure throws before
    // the thread starts.
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        ::listen(listener_, 8) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &size) != 0)
        throw std::runtime_error("the relay cannot listen");
    port_ = ntohs(a.sin_port);
    // The thread starts last, once listener_ and port_ hold the values that serve reads.
    thread_ = std::thread([this] { serve(); });
}

CommitCutter::~CommitCutter()
{
    // Both loops recheck stopping_ after every 100 ms poll, so the join below waits for the
    // current poll to end.
    stopping_ = true;
    thread_.join();
    // listener_ is already -1 here when a cut with Afterwards::Dead has closed it.
    if (listener_ >= 0)
        ::close(listener_);
}

void CommitCutter::serve()
{
    // A cut with Afterwards::Dead sets listener_ to -1, which also ends this loop.
    while (!stopping_ && listener_ >= 0) {
        pollfd p{listener_, POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0)
            continue;
        const int client = ::accept(listener_, nullptr, nullptr);
        if (client < 0)
            continue;
        // Clients are relayed one at a time. An unreachable server or a side that closes returns
        // false, and the next client is then accepted. Only a cut with Afterwards::Dead ends the
        // thread.
        if (relay(client) && afterwards_ == Afterwards::Dead)
            return;
    }
}

// A non-empty socket path is used in place of the port. copy leaves the last byte of the zeroed
// sun_path as the terminator. On a failed connect the socket is closed and -1 is returned.
int CommitCutter::connectToServer() const
{
    if (!server_.socket.empty()) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        server_.socket.copy(a.sun_path, sizeof a.sun_path - 1);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0)
            return fd;
        ::close(fd);
        return -1;
    }
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(server_.port);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0)
        return fd;
    ::close(fd);
    return -1;
}

bool CommitCutter::relay(int client)
{
    // Each client gets a fresh server connection, and a client is dropped at once if there is
    // none.
    const int server = connectToServer();
    if (server < 0) {
        ::close(client);
        return false;
    }
    // A dead machine stops listening before the client's line drops, so the client's reconnection
    // finds nobody there; after a dropped line only the one connection is gone.
    const auto die = [&] {
        // cut runs before any socket is closed, so it acts while both connections are still open.
        cut_();
        cutDone_ = true;
        // exchange closes the listener and leaves -1 behind, which ends serve's loop and makes the
        // destructor skip its close.
        if (afterwards_ == Afterwards::Dead)
            ::close(std::exchange(listener_, -1));
        ::close(client);
        ::close(server);
        return true;
    };
    std::string fromClient;
    char buffer[65536];
    while (!stopping_) {
        // Server bytes are forwarded as they arrive, but client bytes wait in fromClient until a
        // whole packet is present.
        pollfd p[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
        if (::poll(p, 2, 100) <= 0)
            continue;
        if (p[1].revents) {
            const ssize_t n = ::recv(server, buffer, sizeof buffer, 0);
            if (n <= 0 || !sendAll(client, buffer, std::size_t(n)))
                break;
        }
        if (p[0].revents) {
            const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            fromClient.append(buffer, std::size_t(n));
            // The loop stops when packetSize returns 0, and a partial packet stays buffered for
            // the next recv.
            while (const std::size_t size = packetSize(fromClient)) {
                const std::string packet = fromClient.substr(0, size);
                fromClient.erase(0, size);
                // cutDone_ stays set, so only the first commit is cut. Later commits, possible
                // with LineBack, are forwarded like any other packet.
                if (!cutDone_ && isCommit(packet)) {
                    if (moment_ == Moment::BeforeTheServerHearsIt)
                        return die();
                    // WhileTheServerCommits forwards the commit and then cuts without reading the
                    // server's answer.
                    sendAll(server, packet.data(), packet.size());
                    if (moment_ == Moment::AfterTheServerAnswered) {
                        std::string answer;
                        // Reads until one whole answer packet has arrived and drops it, so the
                        // client never receives it. If the server closes, the wait ends early.
                        while (!packetSize(answer)) {
                            const ssize_t m = ::recv(server, buffer, sizeof buffer, 0);
                            if (m <= 0)
                                break;
                            answer.append(buffer, std::size_t(m));
                        }
                    }
                    return die();
                }
                // A forward to the server that fails ends the relay without a cut.
                if (!sendAll(server, packet.data(), packet.size())) {
                    ::close(client);
                    ::close(server);
                    return false;
                }
            }
        }
    }
    ::close(client);
    ::close(server);
    return false;
}

}  // namespace velmora::test
