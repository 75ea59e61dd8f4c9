// The delivery-note screen: the lines, their amounts and the article looked up for them.
#include "albaranes.h"

#include "LineAmounts.h"
#include "LinePricing.h"

#include "platform/db/Field.h"

namespace velmora::sales {

// Amounts are stored unrounded; an empty quantity or price counts as 0.
void Tfalbaranes::albaranesdetalleBeforePost()
{
    requireSavedDocument(albaranes, CostDocument::Note);  // else the line would have no note to name
    computeLine(albaranesdetalle, albaranes.fieldByName("serie").asString(), LineRounding::None);
}

// The database keeps the note's totals and VAT rows: show its figures. A note being edited gets
// them when it is saved or cancelled.
void Tfalbaranes::albaranesdetalleAfterPost()
{
    document_.showDatabaseTotals();
}

void Tfalbaranes::albaranesdetalleAfterDelete()
{
    albaranesdetalleAfterPost();
}

void Tfalbaranes::Button4Click()
{
    if (!albaranesdetalle.active() || albaranesdetalle.isEmpty())
        return;
    albaranesdetalle.remove();  // the totals follow through the line's AfterDelete
    albaranesdetalle.refresh();
}

void Tfalbaranes::qarticulosBeforeOpen()
{
    buildArticleStatement();
}

void Tfalbaranes::DBGrid2ColExit()
{
    document_.lookUpTypedArticle();
}

void Tfalbaranes::DBGrid2KeyDown(ui::KeyDown& key)
{
    document_.searchArticle(key, this);
}

}  // namespace velmora::sales
