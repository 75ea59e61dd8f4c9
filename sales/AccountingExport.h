#pragma once

#include "verifactu/Issuing.h"

// The hand-over of invoices to the accounting package: "subcta.txt" with a sub-account per
// customer and the five fixed accounts, and "diario.txt" with one journal entry per invoice. The
// lines are first stored, formatted, in conta_subcta and conta_diario (which keep the last export
// and give the filler columns their defaults), then read back and written as Windows-1252 text
// with CRLF line ends.

#include "platform/db/Date.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace velmora::db {
class Connection;
class Query;
}  // namespace velmora::db

namespace velmora::sales {

// What the journal takes from an invoice.
struct ExportedInvoice {
    long long company = 0;
    std::string series;
    long long number = 0;
    db::Date date;
    long long customer = 0;
    double total = 0;
    double vat = 0;  // totaliva
    double net = 0;  // neto
};

// The keys VERI*FACTU names the exported invoices by.
std::vector<verifactu::InvoiceKey> invoiceKeys(const std::vector<ExportedInvoice>& invoices);

// The invoices a list shows, in its order (its filter and sort applied), without moving it.
std::vector<ExportedInvoice> invoicesOf(db::Query& invoices);
// The invoices a statement over facturas returns, in its order.
std::vector<ExportedInvoice> invoicesOf(db::Connection& connection, const std::string& statement);

// Fills conta_subcta afresh and answers its lines (without line ends) in the order they were
// stored. Filling and reading back are one unit of work: a second export waits for this one, so
// each gets exactly its own rows.
std::vector<QByteArray> subaccountLines(db::Connection& connection);
// The same for conta_diario and the journal of `invoices`, entries numbered from 1 in their order.
std::vector<QByteArray> journalLines(db::Connection& connection, const std::vector<ExportedInvoice>& invoices);

// Writes lines with CRLF ends, the whole file or nothing (a temporary file moved into place).
// Throws WorkbookError naming the file.
void writeAccountingFile(const QString& path, const std::vector<QByteArray>& lines);

// Where the two files go: `chooseFile` is asked with the proposed name ("subcta.txt", then
// "diario.txt") and answers the path, or nothing to skip that file; `written` hears each file once
// it is complete.
struct AccountingOutput {
    std::function<std::optional<QString>(const QString& proposedName)> chooseFile;
    std::function<void(const QString& path)> written;
};

// The one export of invoices to accounting, for the listing's button and the command line. Where
// the files go is asked first, and nothing is done when both are cancelled; both tables are filled
// before any file is written, so a refused statement writes no file.
void exportToAccounting(db::Connection& connection, const std::vector<ExportedInvoice>& invoices,
                        const AccountingOutput& output);

}  // namespace velmora::sales
