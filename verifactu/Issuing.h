#pragma once

#include "Chain.h"

#include <string>
#include <vector>

namespace velmora::db {
class Connection;
}

namespace velmora::verifactu {

struct InvoiceKey {
    long long empresa = 0;
    std::string serie;
    long long id = 0;
};

struct InvoiceState {
    bool issued = false;
    bool cancelled = false;
};

// Whether the invoice is issued, and cancelled; both false when it does not exist.
InvoiceState invoiceState(db::Connection& connection, const InvoiceKey& invoice);

enum class IssueOutcome { Issued, AlreadyIssued, ModeOff };

// Issues the invoice when its company is in the mode: its "alta" record joins the company's chain
// and the invoice is locked, as one unit of work. An invoice issued before is left as it is. An
// invoice without amounts, a company without tax id, or a rectifying invoice whose rectified
// invoice is not issued, is refused with a message saying so.
IssueOutcome issueInvoice(db::Connection& connection, const InvoiceKey& invoice, const Clock& clock = {});

// The invoices of the list that issueInvoices would issue: of a company in the mode, not issued yet.
std::vector<InvoiceKey> notYetIssued(db::Connection& connection, const std::vector<InvoiceKey>& invoices);

// Issues every invoice of the list whose company is in the mode and that is not issued yet, as one
// unit of work: all of them or none (an export hands over nothing unissued). Companies out of the
// mode cost one look-up each, whatever the number of their invoices.
void issueInvoices(db::Connection& connection, const std::vector<InvoiceKey>& invoices);

// Cancels an issued invoice: its "anulación" record, the invoice marked cancelled and kept with its
// lines, its delivery notes released so they can be invoiced again; one unit of work.
void cancelInvoice(db::Connection& connection, const InvoiceKey& invoice, const Clock& clock = {});

}  // namespace velmora::verifactu
