/*
 * Lists one company's VERI*FACTU billing records, read-only, and checks their chains every time
 * the query opens. The constructor fills the company combo from the empresas table, and
 * showCompany sets the query's SQL for the chosen company. Each opening runs checkChains, which
 * fills checks_ by record id; the calculated column cadena looks each row's id up in checks_ to
 * show its fault caption. Changing the company or pressing the check button closes and reopens the
 * query, so the rows and their checks are read again.
 */
#include "registros.h"

#include "common/ExportGridToWorkbook.h"
#include "platform/db/Connection.h"
#include "platform/db/Field.h"
#include "platform/db/SqlNumber.h"
#include "platform/ui/Handlers.h"
#include "verifactu/Company.h"

#include <set>

namespace velmora::sales {

Tfregistros::Tfregistros(const common::Session& s, QWidget* parent) : RecordScreen(s, parent)
{
    setupUi(this);
    qregistros.addCalculatedField("cadena", db::FieldType::Text);
    qregistros.onCalcFields = [this](db::Query& q) {
        // A record with no entry in checks_ shows the caption of RecordFault::None.
        const auto found = checks_.find(q.fieldByName("id").asInteger());
        q.fieldByName("cadena").setString(
            verifactu::faultCaption(found == checks_.end() ? verifactu::RecordFault::None : found->second.fault));
    };
    // Every opening, the screen's own and the fresh data on show, checks what it has just read.
    qregistros.afterOpen = [this](db::Query&) { checkChains(); };

    DBGrid1->setColumns({
        {"orden", QStringLiteral("Nº"), {}, Qt::AlignRight | Qt::AlignVCenter},
        {.fieldName = "fecha_hora_huso", .title = QStringLiteral("Generado"), .width = 200},
        {.fieldName = "tipo", .title = QStringLiteral("Tipo"), .width = 80},
        {.fieldName = "numserie", .title = QStringLiteral("Factura"), .width = 90},
        {"fecha_expedicion", QStringLiteral("Fecha factura"), QStringLiteral("dd/mm/yyyy"), Qt::AlignCenter},
        {"tipo_factura", QStringLiteral("Clase"), {}, Qt::AlignCenter},
        {"importe_total", QStringLiteral("Importe"), QStringLiteral("#,##0.00"), Qt::AlignRight | Qt::AlignVCenter},
        {.fieldName = "huella_corta", .title = QStringLiteral("Huella"), .width = 175},
        {.fieldName = "cadena", .title = QStringLiteral("Comprobación"), .width = 170},
        {.fieldName = "estado_envio", .title = QStringLiteral("Envío"), .width = 80},
        {"fecha_envio", QStringLiteral("Fecha envío"), QStringLiteral("dd/mm/yyyy hh:nn")},
    });
    DBGrid1->setDataSource(&dsqregistros);
    DBGrid1->setReadOnly(true);

    // Each company becomes an entry "id - name" whose data is its id as a number; std::stoll
    // throws if an id text is not numeric.
    db::Result companies = session.connection.select("select id, nombre from empresas order by id");
    while (companies.next())
        cbempresa->addItem(QStringLiteral("%1 - %2").arg(QString::fromUtf8(companies.text(0).data(), qsizetype(companies.text(0).size())),
                                                         QString::fromUtf8(companies.text(1).data(), qsizetype(companies.text(1).size()))),
                           QVariant::fromValue<qlonglong>(std::stoll(std::string(companies.text(0)))));
    // showCompany only selects the entry and sets the SQL; it does not open the query.
    showCompany(common::companyInUse(session.qempresas));
    connect(cbempresa, &QComboBox::currentIndexChanged, this, [this] { cbempresaChange(); });
    ui::onClick(btcomprobar, [this] { btcomprobarClick(); });
    ui::onClick(btexcel, [this] { btexcelClick(); });

    declare({.freshData = {&qregistros}});
}

long long Tfregistros::company() const
{
    // The id stored as the selected entry's data; with no entry selected the QVariant is invalid
    // and this gives 0.
    return cbempresa->currentData().toLongLong();
}

void Tfregistros::showCompany(long long id)
{
    // An id that is not in the combo leaves the selection unchanged, and the SQL then uses
    // whatever company() returns.
    const int at = cbempresa->findData(QVariant::fromValue<qlonglong>(id));
    if (at >= 0)
        cbempresa->setCurrentIndex(at);
    // db::sqlNumber writes the id into the SQL as a number; huella_corta keeps the first 16
    // characters of the fingerprint followed by an ellipsis.
    qregistros.setSql(
        "select id, idemisor, orden, fecha_hora_huso, if(tipo_registro='anulacion','Anulación','Alta') as tipo, "
        "numserie, fecha_expedicion, tipo_factura, importe_total, concat(left(huella,16),'…') as huella_corta, "
        "estado_envio, fecha_envio from registros_facturacion where idempresa=" + db::sqlNumber(company()) +
        " order by id");
}

void Tfregistros::cbempresaChange()
{
    // The combo already shows the new company, so this only rebuilds the SQL; reopening reads the
    // new rows and, through afterOpen, checks their chains.
    showCompany(company());
    qregistros.close();
    qregistros.open();
}

void Tfregistros::btcomprobarClick()
{
    // Reopening is what runs the check: afterOpen calls checkChains on the rows just read.
    qregistros.close();
    qregistros.open();
}

void Tfregistros::btexcelClick()
{
    common::exportGridToWorkbook(*DBGrid1, {QStringLiteral("REGISTROS FACTURACION.xls"), QStringLiteral("REGISTROS"),
                                            QStringLiteral("Los datos han sido exportados correctamente")});
}

// Each issuer's chain the listed records belong to (a company that changed its tax id has two),
// checked record by record, and summed up under the grid.
void Tfregistros::checkChains()
{
    // Cleared first so that no check of a previously listed company stays on show.
    checks_.clear();
    // The set keeps each issuer once and in sorted order, so the summary lines follow that order.
    std::set<std::string> issuers;
    db::Result r = session.connection.select("select distinct idemisor from registros_facturacion where idempresa=" +
                                             db::sqlNumber(company()) + " order by idemisor");
    while (r.next())
        issuers.emplace(r.text(0));
    QStringList summary;
    bool whole = true;
    for (const std::string& issuer : issuers) {
        verifactu::ChainRecordsCheck checked = verifactu::checkChainRecords(session.connection, issuer);
        // merge moves each record's check into checks_; a record id already there keeps the check
        // it had.
        checks_.merge(checked.records);
        const verifactu::ChainCheck& chain = checked.chain;
        const QString who = QString::fromStdString(issuer);
        if (chain.broken) {
            whole = false;
            summary << QStringLiteral("Cadena de %1 ROTA: %2").arg(who, QString::fromStdString(*chain.broken));
        } else {
            // The singular wording is used only for exactly one record; zero records checked uses
            // the plural.
            summary << (chain.checked == 1 ? QStringLiteral("Cadena de %1 correcta: 1 registro comprobado.").arg(who)
                                           : QStringLiteral("Cadena de %1 correcta: %2 registros comprobados.")
                                                 .arg(who)
                                                 .arg(chain.checked));
        }
    }
    // With no issuers the loop added nothing and whole stays true, so this line shows in the
    // normal style.
    if (issuers.empty())
        summary << QStringLiteral("La empresa no tiene registros de facturación.");
    lbcadena->setText(summary.join(u'\n'));
    // Red and bold only when at least one chain is broken; an empty style sheet brings back the
    // default look.
    lbcadena->setStyleSheet(whole ? QString() : QStringLiteral("color: #c00000; font-weight: bold;"));
}

}  // namespace velmora::sales
