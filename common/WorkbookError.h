#pragma once

#include <stdexcept>
#include <string>

namespace velmora::common {

// A workbook that could not be written: the message says which file and why, in the user's words.
class WorkbookError : public std::runtime_error {
public:
    explicit WorkbookError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace velmora::common
