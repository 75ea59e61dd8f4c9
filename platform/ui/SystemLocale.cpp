/*
 * Returns the decimal separator from the installed function when one is set, else the system
 * locale's first decimal-point character, or '.' when that is empty.
 */
#include "SystemLocale.h"

#include <QLocale>

namespace velmora::ui {

namespace {
std::function<QChar()>& source()
{
    static std::function<QChar()> s;
    return s;
}
}  // namespace

QChar systemDecimalSeparator()
{
    if (source())
        return source()();
    const QString point = QLocale::system().decimalPoint();
    return point.isEmpty() ? QChar('.') : point.front();
}

void setDecimalSeparatorSource(std::function<QChar()> s)
{
    source() = std::move(s);
}

}  // namespace velmora::ui
