// The invoice screen: the price panel beside the lines.
#include "facturas.h"

#include "LinePricing.h"

namespace velmora::sales {

namespace {

// Bundles the screen's header, lines, VAT list, article and VAT-type queries and its filter into
// the invoice PricedDocument that the LinePricing functions work on.
PricedDocument pricedInvoice(Tffacturas& s, bool exempt)
{
    return {s.facturas, s.facturasdetalle, s.qfacturasiva, s.qarticulos, s.qtipos_iva, Tffacturas::filtro,
            CostDocument::Invoice, exempt};
}

}  // namespace

void Tffacturas::Button1Click()
{
    PricedDocument d = pricedInvoice(*this, customerExempt());
    // Edit1's text is the price; the grid's selected rows choose the lines.
    updatePrice(d, Edit1->text(), DBGrid5->selectedRows());
}

void Tffacturas::Button2Click()
{
    PricedDocument d = pricedInvoice(*this, customerExempt());
    addCommissionLine(d);
}

void Tffacturas::Button5Click()
{
    PricedDocument d = pricedInvoice(*this, customerExempt());
    addTransportLine(d);
}

}  // namespace velmora::sales
