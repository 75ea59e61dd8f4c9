#pragma once

#include "platform/db/Date.h"

#include <QDateTime>

#include <string>

namespace velmora::verifactu {

// Amounts of a record: rounded to the cent (halves away from zero), a point, always two decimals.
long long cents(double amount);
std::string amountText(long long cents);

// dd-mm-aaaa.
std::string dateText(const db::Date& date);

// aaaa-mm-ddThh:mm:ss+hh:mm in the moment's own offset from UTC.
std::string timestampText(const QDateTime& moment);

// What NumSerieFactura holds: the number exactly as the shipped invoice template prints it, the
// series, " / ", the number, so that what a customer reads off the invoice finds the record.
std::string numSerie(const std::string& serie, long long number);

}  // namespace velmora::verifactu
