#pragma once

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace velmora::db {
class Connection;
}

namespace velmora::verifactu::sending {

inline constexpr int defaultWaitSeconds = 60;

struct SendSettings {
    // The certificate's password for this session, or nothing when the user has not given it.
    std::function<std::optional<std::string>(const std::string& certificate)> password;
    std::string caFile;  // authorities to trust instead of the system's; VELMORA_VERIFACTU_CA by default
    long timeoutSeconds = 120;
    std::string pc;  // who sends, for the turn between PCs; the host name by default
    const std::atomic<bool>* cancel = nullptr;  // set: a message under way stops (the program closes)
};

// What one round did for an issuer.
struct Round {
    enum class Outcome {
        Nothing,        // no pending record
        Sent,           // a message went and its answer is stored
        Waiting,        // the agency's wait, or another PC's turn, is not over
        NoCertificate,  // the company has no certificate chosen
        NeedsPassword,  // the certificate's password was not given in this session
        NotSent,        // the message did not reach the agency or was refused whole; records stay pending
        Invalid         // the message does not conform to the schemas; nothing sent
    } outcome = Outcome::Nothing;
    int secondsToNext = 0;  // when it is worth trying again
    long long envio = 0;    // the message row written, if any
    int records = 0;
    long long empresa = 0;
    std::string certificate;
    std::string message;  // for the user, in Spanish
};

// The issuers with records waiting to be sent, oldest first.
std::vector<std::string> issuersWithPending(db::Connection& connection);

// Sends the next message of the issuer's pending records (chain order, at most 1,000), when the
// agency's wait allows it: before the wait is over only a full message of 1,000 may go. Every
// message is stored before it leaves and its answer when it comes; each record then takes the
// agency's word. A message that got no answer leaves its records pending, to go again.
Round sendNext(db::Connection& connection, const std::string& idEmisor, const SendSettings& settings);

// Where the company's records go: the agency's production or test service (the company's test
// setting), or what VELMORA_VERIFACTU_ENVIO_PRODUCCION / _PRUEBAS say.
std::string serviceAddress(bool testEnvironment);

}  // namespace velmora::verifactu::sending
