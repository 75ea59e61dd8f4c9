// The delivery-note screen: the price panel beside the lines.
#include "albaranes.h"

#include "LinePricing.h"

#include "platform/db/Field.h"

namespace velmora::sales {

namespace {

// Bundles the note's header, lines, VAT rows, article and VAT lists and the screen's filter for
// the shared pricing routines. The customer counts as exempt only when its list is open, not empty
// and exento_iva is nonzero.
PricedDocument pricedNote(Tfalbaranes& s)
{
    const bool exempt = s.qclientes.active() && !s.qclientes.isEmpty() &&
                        s.qclientes.fieldByName("exento_iva").asInteger() != 0;
    return {s.albaranes, s.albaranesdetalle, s.qalbaranesiva, s.qarticulos, s.qtipos_iva, filtro, CostDocument::Note,
            exempt};
}

}  // namespace

void Tfalbaranes::Button1Click()
{
    PricedDocument d = pricedNote(*this);
    // Passes the price typed in Edit1 and the rows selected in DBGrid2.
    updatePrice(d, Edit1->text(), DBGrid2->selectedRows());
}

void Tfalbaranes::Button2Click()
{
    PricedDocument d = pricedNote(*this);
    addCommissionLine(d);
}

void Tfalbaranes::Button5Click()
{
    PricedDocument d = pricedNote(*this);
    addTransportLine(d);
}

}  // namespace velmora::sales
