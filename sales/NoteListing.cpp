// The delivery-note screen: the "Listado" page, the note list of one series and its export.
#include "albaranes.h"

#include "common/ExportGridToWorkbook.h"
#include "common/FlagColouredRows.h"
#include "common/TitleClickSort.h"

#include "platform/db/Field.h"

namespace velmora::sales {

// Runs when the listing page's series list moves. The note list is reopened unless it is already
// open on that same series, so it is not reread needlessly.
void Tfalbaranes::dsqseries2DataChange()
{
    if (!qseries2.active() || qseries2.isEmpty())
        return;
    const std::string serie = qseries2.fieldByName("id").asString();
    if (albaranes.active() && serie == shownSeries_)
        return;
    comboserie2CloseUp();
}

// The note list of both pages holds the notes of one series code, of every company.
void Tfalbaranes::comboserie2CloseUp()
{
    if (!qseries2.active() || qseries2.isEmpty())
        return;
    // Remembered so that dsqseries2DataChange can tell when the series is already shown.
    shownSeries_ = qseries2.fieldByName("id").asString();
    comboserie2->setKeyValue(shownSeries_);
    readSeries(shownSeries_);
    albaranes.open();
}

// Builds the export from every note line of every company and series, together with its note's
// fields. Lines whose lot matches a lotes row carry that lot's parcela; lines without a lot get a
// blank parcela. union ALL keeps every row, and the whole result is sorted newest date first.
void Tfalbaranes::Button3Click()
{
    qalbaranesclientes.close();
    qalbaranesclientes.clearSql();
    qalbaranesclientes.addSql(
        "(select a.*,ad.*,l.parcela from albaranes a,albaranes_detalles ad,lotes l where l.idempresa=ad.idempresa "
        "and l.codigo=ad.lote and a.idempresa=ad.idempresa and a.serie=ad.serie and a.id=ad.idalbaran) ");
    qalbaranesclientes.addSql(" union ALL ");
    qalbaranesclientes.addSql(
        "(select a.*,ad.*,' ' as parcela from albaranes a,albaranes_detalles ad where ad.lote is null and "
        "a.idempresa=ad.idempresa and a.serie=ad.serie and a.id=ad.idalbaran) order by fecha desc");
    qalbaranesclientes.open();
    // Writes the rows through the export grid's columns into the named workbook and sheet, then
    // shows the given message.
    common::exportGridToWorkbook(*gridalbaranesaexcel,
                                 {QStringLiteral("ALBARANES CLIENTES.xls"), QStringLiteral("ALBARANES"),
                                  QStringLiteral("Los datos han sido exportados correctamente")});
}

}  // namespace velmora::sales
