#pragma once

// Printing a delivery note or an invoice on its series' template. Everything here works without a
// window: the screens preview the result, the command line writes it to a PDF file.

#include "platform/report/LaidOutDocument.h"

#include "platform/db/Date.h"

#include <QChar>
#include <QString>

#include <functional>
#include <string>
#include <variant>
#include <vector>

class QWidget;

namespace velmora::db {
class Connection;
class Query;
}  // namespace velmora::db

namespace velmora::sales {

// A document as the database keys it: company, series and number.
struct DocumentKey {
    long long company = 0;
    std::string series;
    long long number = 0;
};

// The print-mode list beside "Imprimir": index 0 sums lines of equal description, quality and
// price; index 1 prints every line.
enum class PrintMode { Grouped, Detailed };
PrintMode printModeOfIndex(int index);

struct VatRow {
    double rate = 0;
    double base = 0;
    double vat = 0;
};

// FORMAPAGO: "FORMA DE PAGO: " method " FECHA DE VENCIMIENTO EL " date + days, as dd/mm/yyyy.
QString paymentTermsText(const QString& method, const db::Date& date, int days);
// DESGIVAS: one 21-character group per rate whose base is above 0, "%2d%10.2f%8.2f " with the
// given decimal separator, in the rows' order.
QString vatBreakdownText(const std::vector<VatRow>& rows, QChar decimalSeparator);

// The statements of the lines data set for a mode, restricted to one document.
std::string invoiceLinesStatement(db::Connection& connection, const DocumentKey& key, PrintMode mode);
std::string noteLinesStatement(db::Connection& connection, const DocumentKey& key, PrintMode mode);

// Reads the document, its lines and VAT rows and lays them out on the template its series names.
// Throws ReportError (no such document, no template, a template that cannot be laid out) or DbError.
report::LaidOutDocument layOutInvoice(db::Connection& connection, const DocumentKey& key, PrintMode mode);
report::LaidOutDocument layOutDeliveryNote(db::Connection& connection, const DocumentKey& key, PrintMode mode);

// Where a printed document goes: the modal preview (printing and PDF export from there) or a PDF
// file, written whole or not at all.
struct ToPreview {
    QWidget* parent = nullptr;
};
struct ToPdfFile {
    QString path;
};
using PrintDestination = std::variant<ToPreview, ToPdfFile>;

// The one way an invoice is printed, from the screen and from the command line.
void printInvoice(db::Connection& connection, const DocumentKey& key, PrintMode mode,
                  const PrintDestination& destination);
// The one way a delivery note is printed.
void printDeliveryNote(db::Connection& connection, const DocumentKey& key, PrintMode mode,
                       const PrintDestination& destination);

// Tests see the document a preview would show instead of the window; an empty function restores it.
using PreviewFunction = std::function<void(report::LaidOutDocument document, QWidget* parent)>;
void setPreviewFunction(PreviewFunction preview);

// After printing, a screen's lines grid shows one row per line in the order they were entered.
void showLinesInEntryOrder(db::Query& lines, const std::string& table);

}  // namespace velmora::sales
