#pragma once

// A delivery note or invoice as the document screens hand it to the report: the document row,
// its lines, its VAT summary and the two prepared texts.

#include "platform/report/MemoryDataSet.h"

#include <memory>

namespace velmora::report::test {

struct LineSpec {
    QString description;
    double packages;
    double quantity;
    double price;
    int vatRate;
};

struct ShippedDocument {
    std::unique_ptr<MemoryDataSet> document;
    std::unique_ptr<MemoryDataSet> lines;
    std::unique_ptr<MemoryDataSet> vat;
    QString paymentTerms;  // FORMAPAGO
    QString vatBreakdown;  // DESGIVAS
    double net = 0;
    double vatTotal = 0;
};

// `invoice` chooses the data set names (inffactura… or infalbaran…).
// `notes` replaces the document's short observations when given.
ShippedDocument shippedDocument(bool invoice, const std::vector<LineSpec>& lines, const QString& notes = {});
std::vector<LineSpec> threeLines();
std::vector<LineSpec> manyLines(int count);

}  // namespace velmora::report::test
