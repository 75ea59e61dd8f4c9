#pragma once

namespace velmora::db {

// Rounds to `decimals` places the decimal number a value stands for (its 15 significant digits,
// the same reading the formatter makes), an exact half going to the even digit: 0.125 -> 0.12,
// 0.375 -> 0.38, and 2.675, stored a hair below in binary, -> 2.68 as written. Document amounts
// are rounded this way so that the cents on screen, in print and in the database agree.
double roundHalfEven(double value, int decimals);

}  // namespace velmora::db
