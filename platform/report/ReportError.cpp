/*
 * Keeps the message both as a QString and as the std::runtime_error text.
 */
#include "ReportError.h"

namespace velmora::report {

ReportError::ReportError(const QString& message)
    : std::runtime_error(message.toStdString()), message_(message)
{
}

}  // namespace velmora::report
