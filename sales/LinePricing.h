#pragma once

#include "CostSpreading.h"

#include <QString>

#include <string>
#include <vector>

namespace velmora::db {
class Query;
}

namespace velmora::sales {

// What the price panel beside a document's lines works on; the delivery-note and invoice screens
// each describe theirs.
struct PricedDocument {
    db::Query& header;      // the document list, on the document
    db::Query& lines;       // its lines (saving one computes it and re-reads the totals)
    db::Query& vat;         // its VAT summary
    db::Query& qarticulos;  // the article list, filtered by `filtro` when it opens
    db::Query& qtipos_iva;  // the current article's VAT type
    std::string& filtro;
    CostDocument kind;
    bool customerExempt;
};

// A line being typed is saved, as leaving its row would; the empty row the grid offers below the
// last one is dropped.
void settleLines(db::Query& lines);

// Refuses work on the lines of a document that is not saved yet (a new one being typed, or none
// at all): its lines are written only once it is.
void requireSavedDocument(const db::Query& header, CostDocument kind);

// "Actualizar Precio": the price typed in the box (either decimal mark) on every line with a
// positive quantity, or on the lines at `selectedRows` (grid positions) whatever their quantity.
// A text that is no number is refused before any line changes; the lines change as one
// transaction, and a failure leaves them all as they were.
void updatePrice(PricedDocument& d, const QString& boxText, const std::vector<int>& selectedRows);

// "Añadir linea comisión" / "Añadir linea transporte": a line of the company's commission (or
// transport) article with quantity -1 and the commission on the document's base (or its transport
// cost) as price, then the costs spread over the lines; one transaction. A company without such
// an article is told so and nothing is added.
void addCommissionLine(PricedDocument& d);
void addTransportLine(PricedDocument& d);

}  // namespace velmora::sales
