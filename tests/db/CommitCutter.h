#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <thread>

namespace velmora::test {

// Stands between the program and a server as a TCP relay and, at the first "commit" a client sends
// through it, runs `cut` at the chosen moment and drops the client's connection. Then either it
// stops listening, as a dead machine would (`cut` kills the server), or it relays the next
// connections untouched, as after a dropped line. The server must not encrypt (the relay reads the
// client's packets).
class CommitCutter {
public:
    // Where the server listens: a TCP port on this machine, or a local socket.
    struct Server {
        unsigned short port = 0;
        std::string socket;
    };
    enum class Afterwards { Dead, LineBack };
    enum class Moment {
        BeforeTheServerHearsIt,   // the commit never reaches the server
        WhileTheServerCommits,    // it reaches the server, which dies at once
        AfterTheServerAnswered,   // the server committed and answered; the answer never arrives
    };

    CommitCutter(Server server, Moment moment, std::function<void()> cut, Afterwards afterwards = Afterwards::Dead);
    CommitCutter(const CommitCutter&) = delete;
    CommitCutter& operator=(const CommitCutter&) = delete;
    ~CommitCutter();

    unsigned short port() const { return port_; }
    bool cutDone() const { return cutDone_; }

private:
    void serve();
    // Relays one client until its commit is cut or either side closes; true when cut.
    bool relay(int client);

    int connectToServer() const;

    Server server_;
    Moment moment_;
    Afterwards afterwards_;
    std::function<void()> cut_;
    int listener_ = -1;
    unsigned short port_ = 0;
    std::atomic<bool> cutDone_ = false;
    std::atomic<bool> stopping_ = false;
    std::thread thread_;
};

}  // namespace velmora::test
