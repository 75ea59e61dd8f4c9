#pragma once

#include <atomic>
#include <string>

namespace velmora::verifactu::sending {

struct Endpoint {
    std::string url;
    std::string certificate;  // the company's PKCS#12 file
    std::string password;     // its password, held in memory only
    std::string caFile;       // authorities to trust instead of the system's (a local test service)
    long timeoutSeconds = 120;
    const std::atomic<bool>* cancel = nullptr;  // set: the exchange stops at once (the program closes)
};

struct Exchange {
    bool delivered = false;  // an HTTP answer came back (whatever its status)
    long httpStatus = 0;
    std::string body;
    std::string error;  // why nothing came back, in Spanish
};

// Posts the SOAP message over HTTPS, presenting the certificate. Bounded in time; never throws.
Exchange post(const Endpoint& endpoint, const std::string& message);

}  // namespace velmora::verifactu::sending
