/*
 * Backs the screen of records sent to the agency: a read-only grid over one query of the chosen
 * company's billing records, joined to whether each is a correction and to the agency's answer
 * from the latest message that carried it. The company combo lists only companies with verifactu
 * enabled. Changing it rebuilds the SQL and reopens the query. Each open of the query and each
 * finished round of the shared sending service rewrite the summary line of counts. The buttons ask
 * the service for a round, create a correction through sending::correctRecord, or fill the three
 * text panes with the current record's answer and the raw messages.
 */
#include "envios.h"

#include "SendingService.h"

#include "platform/db/Connection.h"
#include "platform/db/Field.h"
#include "platform/db/SqlNumber.h"
#include "platform/ui/Handlers.h"
#include "platform/ui/UserDialogs.h"
#include "verifactu/sending/Correction.h"

namespace velmora::verifactu::screens {

namespace {
// Null and empty both give an empty QString.
QString qtext(const std::optional<std::string>& s)
{
    return QString::fromStdString(s.value_or(std::string()));
}
}  // namespace

Tfenvios::Tfenvios(const common::Session& s, QWidget* parent) : RecordScreen(s, parent)
{
    setupUi(this);
    DBGrid1->setColumns({
        {"orden", QStringLiteral("Nº"), {}, Qt::AlignRight | Qt::AlignVCenter},
        {.fieldName = "tipo", .title = QStringLiteral("Tipo"), .width = 80},
        {.fieldName = "numserie", .title = QStringLiteral("Factura"), .width = 90},
        {"fecha_expedicion", QStringLiteral("Fecha factura"), QStringLiteral("dd/mm/yyyy"), Qt::AlignCenter},
        {.fieldName = "subsanacion", .title = QStringLiteral("Subsanación"), .width = 80},
        {.fieldName = "estado", .title = QStringLiteral("Envío"), .width = 140},
        {"fecha_envio", QStringLiteral("Fecha envío"), QStringLiteral("dd/mm/yyyy hh:nn")},
        {"codigo_error", QStringLiteral("Código"), {}, Qt::AlignRight | Qt::AlignVCenter},
        {.fieldName = "descripcion_error", .title = QStringLiteral("Error de la Agencia"), .width = 420},
    });
    DBGrid1->setDataSource(&dsqenvios);
    DBGrid1->setReadOnly(true);

    // Only companies with verifactu enabled are listed; each item's data holds the id as
    // qlonglong, so company() and findData in showCompany can match on it.
    db::Result companies = session.connection.select("select id, nombre from empresas where verifactu<>0 order by id");
    while (companies.next()) {
        const std::string id(companies.text(0));
        cbempresa->addItem(QStringLiteral("%1 - %2").arg(QString::fromStdString(id), QString::fromStdString(std::string(companies.text(1)))),
                           QVariant::fromValue<qlonglong>(std::stoll(id)));
    }
    // If the company in use has verifactu off, findData fails, the combo stays on its first item,
    // and the query is built for that item's company instead.
    showCompany(common::companyInUse(session.qempresas));
    // Connected only after the combo is filled and set, so the first addItem and the initial
    // selection do not run cbempresaChange before the screen is ready.
    connect(cbempresa, &QComboBox::currentIndexChanged, this, [this] { cbempresaChange(); });
    ui::onClick(btenviar, [this] { btenviarClick(); });
    ui::onClick(btsubsanar, [this] { btsubsanarClick(); });
    ui::onClick(btverenvio, [this] { btverenvioClick(); });
    ui::onClick(btactualizar, [this] { btactualizarClick(); });
    // Recounts the summary each time the query opens, so the counts follow a company change or a
    // refresh.
    qenvios.afterOpen = [this](db::Query&) { showSummary(); };
    // The service may be absent; with this screen as the context, the connection ends when the
    // screen is destroyed.
    if (SendingService* service = sendingService())
        connect(service, &SendingService::roundDone, this, [this](const QString&) { showSummary(); });

    declare({.freshData = {&qenvios}});
}

long long Tfenvios::company() const
{
    // With an empty combo, currentData is invalid and toLongLong gives 0, so the query then
    // matches no company.
    return cbempresa->currentData().toLongLong();
}

void Tfenvios::showCompany(long long id)
{
    // The SQL below uses company(), not id, so it follows the combo; for example, id 7 missing
    // while the combo shows 3 builds the query for company 3.
    const int at = cbempresa->findData(QVariant::fromValue<qlonglong>(id));
    if (at >= 0)
        cbempresa->setCurrentIndex(at);
    // Subsanación reads "Sí" when the row is itself a correction. The join on max(idenvio) keeps
    // only the line of the latest message that carried the record, so unsent records get null
    // error columns and a null idenvio. The raw estado_envio is kept next to the Spanish label
    // because btsubsanarClick checks it.
    qenvios.setSql(
        "select r.id, r.orden, if(r.tipo_registro='anulacion','Anulación','Alta') as tipo, r.numserie, r.fecha_expedicion, "
        "if(s.idregistro is null,'','Sí') as subsanacion, "
        "case r.estado_envio when 'pendiente' then 'Pendiente de envío' when 'enviado' then 'Enviado' "
        "when 'errores' then 'Aceptado con errores' when 'rechazado' then 'Rechazado' else r.estado_envio end as estado, "
        "r.estado_envio, r.fecha_envio, a.codigo_error, a.descripcion_error, a.idenvio "
        "from registros_facturacion r left join registros_subsanacion s on s.idregistro=r.id "
        "left join verifactu_envios_registros a on a.idregistro=r.id and a.idenvio=(select max(x.idenvio) from "
        "verifactu_envios_registros x where x.idregistro=r.id) where r.idempresa=" + db::sqlNumber(company()) +
        " order by r.id desc");
}

void Tfenvios::cbempresaChange()
{
    // showCompany only sets the SQL; closing and reopening the query runs it.
    showCompany(company());
    qenvios.close();
    qenvios.open();
}

void Tfenvios::btactualizarClick()
{
    qenvios.refresh();
}

void Tfenvios::btenviarClick()
{
    SendingService* service = sendingService();
    if (!service) {
        ui::UserDialogs::current().showError(QStringLiteral("El envío a la Agencia Tributaria no está en marcha en este programa."));
        return;
    }
    service->sendNow();
    // This text is replaced by the counts when the service's roundDone reaches showSummary.
    lbestado->setText(QStringLiteral("Enviando los registros pendientes…"));
}

void Tfenvios::btsubsanarClick()
{
    // Nothing to do without a current row.
    if (!qenvios.active() || qenvios.isEmpty())
        return;
    const std::string estado = qenvios.fieldByName("estado_envio").asString();
    // Checks the raw state, not the Spanish label; correctRecord checks it again under the chain
    // lock, because another PC may have changed it meanwhile.
    if (estado != "rechazado" && estado != "errores") {
        ui::UserDialogs::current().showMessage(
            QStringLiteral("Solo se subsana un registro rechazado o aceptado con errores por la Agencia Tributaria."));
        return;
    }
    const QString factura = QString::fromStdString(qenvios.fieldByName("numserie").asString());
    if (!ui::UserDialogs::current().askYesNo(
            QStringLiteral("Se hará un registro nuevo de la factura %1 que subsana el anterior, con los datos del cliente "
                           "como están ahora en su ficha, y se enviará a la Agencia Tributaria. El registro enviado no "
                           "cambia. ¿Continuar?").arg(factura)))
        return;
    // correctRecord also refuses a record that already has a later record of the same invoice, so
    // only the last of a series can be corrected.
    sending::correctRecord(session.connection, qenvios.fieldByName("id").asInteger());
    // The refresh shows the new record, and sendNow sends it without waiting for the service's
    // next scheduled check.
    qenvios.refresh();
    if (SendingService* service = sendingService())
        service->sendNow();
}

void Tfenvios::btverenvioClick()
{
    // The panes are cleared first, so with no current row they are left empty rather than showing
    // the previous record.
    mrespuesta->clear();
    menviado->clear();
    mrecibido->clear();
    if (!qenvios.active() || qenvios.isEmpty())
        return;
    const long long registro = qenvios.fieldByName("id").asInteger();
    QStringList lines;
    lines << QStringLiteral("Factura %1 (%2): %3")
                 .arg(QString::fromStdString(qenvios.fieldByName("numserie").asString()),
                      QString::fromStdString(qenvios.fieldByName("tipo").asString()),
                      QString::fromStdString(qenvios.fieldByName("estado").asString()));
    if (!qenvios.fieldByName("codigo_error").isNull())
        lines << QStringLiteral("Error %1: %2")
                     .arg(QString::fromStdString(qenvios.fieldByName("codigo_error").asString()),
                          QString::fromStdString(qenvios.fieldByName("descripcion_error").asString()));
    const std::string envio = qenvios.fieldByName("idenvio").asString();
    if (!envio.empty()) {
        // envio is the query's own idenvio column, taken as text and put straight into the SQL.
        db::Result e = session.connection.select(
            "select fecha_envio, direccion, estado, csv, error, peticion, respuesta from verifactu_envios where id=" + envio);
        if (e.next()) {
            // Reads a column as UTF-8 with its explicit length; NULL gives an empty QString, so an
            // absent CSV or error is skipped below.
            const auto t = [&e](int c) { return e.isNull(c) ? QString() : QString::fromUtf8(e.text(c).data(), qsizetype(e.text(c).size())); };
            lines << QStringLiteral("Envío %1 del %2 a %3: %4").arg(QString::fromStdString(envio), t(0), t(1), t(2));
            if (!t(3).isEmpty())
                lines << QStringLiteral("CSV: %1").arg(t(3));
            if (!t(4).isEmpty())
                lines << t(4);
            // The raw request and response bodies of that message go into their own panes.
            menviado->setPlainText(t(5));
            mrecibido->setPlainText(t(6));
        }
    } else {
        lines << QStringLiteral("Sin respuesta de la Agencia todavía.");
        // The last message that carried it, answered or not.
        const auto last = session.connection.scalar("select max(idenvio) from verifactu_envios_registros where idregistro=" +
                                                    db::sqlNumber(registro));
        if (last) {
            menviado->setPlainText(qtext(session.connection.scalar("select peticion from verifactu_envios where id=" + *last)));
            lines << qtext(session.connection.scalar("select concat('Último envío ', id, ': ', coalesce(estado,''), ' ', "
                                                     "coalesce(error,'')) from verifactu_envios where id=" + *last));
        }
    }
    mrespuesta->setPlainText(lines.join(u'\n'));
}

void Tfenvios::showSummary()
{
    // Each SUM adds the 0/1 results of its comparison, so for example 3 pending and 10 sent give
    // "3|10|0|0". With no records every SUM is NULL, CONCAT is NULL, and the fallback gives zeros.
    const std::string counts = session.connection
                                   .scalar("select concat(sum(estado_envio='pendiente'), '|', sum(estado_envio='enviado'), '|', "
                                           "sum(estado_envio='errores'), '|', sum(estado_envio='rechazado')) from "
                                           "registros_facturacion where idempresa=" + db::sqlNumber(company()))
                                   .value_or("0|0|0|0");
    // QStringList::value returns an empty string for a missing index, so a short result cannot
    // index out of range.
    const QStringList n = QString::fromStdString(counts).split(u'|');
    QString text = QStringLiteral("Pendientes: %1   Enviados: %2   Aceptados con errores: %3   Rechazados: %4")
                       .arg(n.value(0), n.value(1), n.value(2), n.value(3));
    // The service's last message is added only when a service exists and has reported something.
    if (SendingService* service = sendingService(); service && !service->lastMessage().isEmpty())
        text += QStringLiteral("\nÚltimo envío: ") + service->lastMessage();
    lbestado->setText(text);
}

}  // namespace velmora::verifactu::screens
