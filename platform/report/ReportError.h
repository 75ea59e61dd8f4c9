#pragma once

#include <QString>

#include <stdexcept>

namespace velmora::report {

// Every failure of the report layer (missing or damaged template, bad expression, unbound data,
// failed output) with a message fit to show the user as it is.
class ReportError : public std::runtime_error {
public:
    explicit ReportError(const QString& message);

    QString message() const { return message_; }

private:
    QString message_;
};

}  // namespace velmora::report
