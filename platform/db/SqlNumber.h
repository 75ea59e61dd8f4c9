#pragma once

#include <string>

namespace velmora::db {

// Numbers reach statement text through these: always a point, never the user's decimal comma,
// and as many digits as the value needs to read back unchanged. A value that is not finite throws DbError.
std::string sqlNumber(double value);
std::string sqlNumber(long long value);
inline std::string sqlNumber(int value) { return sqlNumber(static_cast<long long>(value)); }

}  // namespace velmora::db
