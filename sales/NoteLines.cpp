// The delivery-note screen: the lines, their amounts and the article looked up for them.
#include "albaranes.h"

#include "ArticleLookup.h"
#include "LineAmounts.h"

#include "masters/buscararticulos.h"

#include "platform/db/Field.h"

namespace velmora::sales {

// Amounts are stored unrounded; an empty quantity or price counts as 0.
void Tfalbaranes::albaranesdetalleBeforePost()
{
    computeLine(albaranesdetalle, albaranes.fieldByName("serie").asString(), LineRounding::None);
}

// The database keeps the note's totals and VAT rows: show its figures. Only the note's own row is
// read again, not the whole list; a note being edited gets them when it is saved or cancelled.
void Tfalbaranes::albaranesdetalleAfterPost()
{
    qalbaranesiva.refresh();
    albaranes.refreshRecord();
}

void Tfalbaranes::albaranesdetalleAfterDelete()
{
    albaranesdetalleAfterPost();
}

void Tfalbaranes::Button4Click()
{
    if (!albaranesdetalle.active() || albaranesdetalle.isEmpty())
        return;
    albaranesdetalle.remove();
    albaranesdetalle.refresh();
    qalbaranesiva.refresh();
}

void Tfalbaranes::qarticulosBeforeOpen()
{
    buildArticleStatement();
}

// Leaving "Referencia": the first active billable article whose description or code holds the
// typed text fills the description and the VAT rate (0 for a customer exempt from VAT). The code
// stays as typed.
void Tfalbaranes::DBGrid2ColExit()
{
    if (DBGrid2->selectedIndex() != 0 || !albaranesdetalle.editing())
        return;
    filtro = albaranesdetalle.fieldByName("idarticulo").asString();
    const bool exento = !qclientes.isEmpty() && qclientes.fieldByName("exento_iva").asInteger() != 0;
    fillFromTypedArticle(albaranesdetalle, qarticulos, qtipos_iva, exento);
}

// F4: the article chosen in the search dialog goes into the line with its VAT type's rate (the
// customer's exemption is not asked here).
void Tfalbaranes::DBGrid2KeyDown(ui::KeyDown& key)
{
    if (key.key != Qt::Key_F4 || !albaranesdetalle.active())
        return;
    if (albaranesdetalle.isEmpty())
        albaranesdetalle.append();
    masters::chooseArticleIntoLine(session.connection, albaranesdetalle, this);
}

}  // namespace velmora::sales
