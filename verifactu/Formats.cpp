/*
 * Turns record values into the text that the huella and the stored records use.
 */
#include "Formats.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace velmora::verifactu {

long long cents(double amount)
{
    // Amounts kept as doubles are a hair off their cent (0.1 + 0.2); one nano-cent settles it.
    const double scaled = amount * 100.0;
    // For example, 1.005 scales to 100.49999999999999; the nudge makes it 100.5000001, which
    // rounds to 101.
    return std::llround(scaled + (scaled >= 0 ? 1e-7 : -1e-7));
}

std::string amountText(long long c)
{
    char buffer[40];
    // Sign and digits are printed apart through llabs, so -5 gives "-0.05".
    std::snprintf(buffer, sizeof buffer, "%s%lld.%02lld", c < 0 ? "-" : "", std::llabs(c) / 100, std::llabs(c) % 100);
    return buffer;
}

std::string dateText(const db::Date& d)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%02d-%02d-%04d", d.day, d.month, d.year);
    return buffer;
}

std::string timestampText(const QDateTime& moment)
{
    const int offset = moment.offsetFromUtc();
    const int minutes = std::abs(offset) / 60;
    char zone[16];
    // An offset of -9000 seconds is 150 minutes and prints as "-02:30".
    std::snprintf(zone, sizeof zone, "%c%02d:%02d", offset < 0 ? '-' : '+', minutes / 60, minutes % 60);
    return moment.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")).toStdString() + zone;
}

std::string numSerie(const std::string& serie, long long number)
{
    std::string s = serie;
    // Trailing blanks of a padded series are dropped: "A  " with 3 gives "A / 3".
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s + " / " + std::to_string(number);
}

}  // namespace velmora::verifactu
