#include "DbError.h"

namespace velmora::db {

namespace {
std::string describe(unsigned int code, const std::string& message, const std::string& statement)
{
    std::string text = message;
    if (code != 0)
        text += " (" + std::to_string(code) + ")";
    if (!statement.empty())
        text += "\n" + statement;
    return text;
}
}  // namespace

DbError::DbError(unsigned int code, std::string message, std::string statement)
    : std::runtime_error(describe(code, message, statement)),
      code_(code),
      message_(std::move(message)),
      statement_(std::move(statement))
{
}

}  // namespace velmora::db
