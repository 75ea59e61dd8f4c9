#pragma once

#include <stdexcept>
#include <string>

namespace velmora::db {

// Every failure of the data-access layer: the server's number and text, and the statement that failed.
class DbError : public std::runtime_error {
public:
    DbError(unsigned int code, std::string message, std::string statement = {});

    unsigned int code() const noexcept { return code_; }
    const std::string& serverMessage() const noexcept { return message_; }
    const std::string& statement() const noexcept { return statement_; }

private:
    unsigned int code_;
    std::string message_;
    std::string statement_;
};

}  // namespace velmora::db
