#pragma once

#include "platform/db/ConnectionSettings.h"

#include <string>

namespace velmora::bench {

// A database of the program's schema with 200,000 invoices of five lines each (times
// VELMORA_BENCH_SCALE), their VAT rows and totals as the database keeps them, in two series of one
// company. Each scale has a database of its own.
struct InvoiceScale {
    long invoices;
    std::string database() const;
};

InvoiceScale invoiceScale();
db::ConnectionSettings invoiceSettings();

// Makes the database unless an earlier finished run left it.
void prepareInvoiceData();

}  // namespace velmora::bench
