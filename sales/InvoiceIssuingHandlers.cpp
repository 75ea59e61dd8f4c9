// The invoice screen under VERI*FACTU: issuing, what an issued invoice refuses, cancelling instead
// of deleting, and rectifying. A company out of the mode sees none of it.
#include "facturas.h"
#include "SavedDocument.h"
#include "rectificar.h"

#include "platform/db/Connection.h"
#include "platform/db/Field.h"
#include "platform/db/SqlNumber.h"
#include "platform/ui/UserDialogs.h"
#include "verifactu/Company.h"
#include "verifactu/Formats.h"
#include "verifactu/Issuing.h"
#include "verifactu/Rectifying.h"
#include "verifactu/screens/InvoiceSendingLabel.h"

namespace velmora::sales {

namespace {

// Shown by refuseChangeOfIssued whenever a change to an issued invoice is asked for.
const QString issuedRefusal = QStringLiteral(
    "La factura está emitida y no se puede modificar. Para corregirla haga una factura rectificativa "
    "(botón \"Rectificar\").");

}  // namespace

verifactu::InvoiceKey Tffacturas::currentInvoice() const
{
    // Read from the list's current row, so it names whichever invoice the cursor is on.
    return {facturas.fieldByName("idempresa").asInteger(), facturas.fieldByName("serie").asString(),
            facturas.fieldByName("id").asInteger()};
}

QString Tffacturas::currentInvoiceName() const
{
    const verifactu::InvoiceKey k = currentInvoice();
    return QString::fromStdString(verifactu::numSerie(k.serie, k.id));
}

// Also while its payment is edited: the lines stay locked meanwhile.
bool Tffacturas::currentIssued() const
{
    // A list that is inactive, empty or inserting never counts as issued; in any other state the
    // current row's flag decides, and 0 means a draft.
    return facturas.active() && !facturas.isEmpty() && facturas.state() != db::DataSetState::Insert &&
           facturas.fieldByName("emitida").asInteger() != 0;
}

void Tffacturas::showIssuedState()
{
    // Only the Browse state counts as browsing. In Insert or Edit the buttons are disabled but
    // keep the visibility set for the last browsed invoice's company.
    const bool browsing = facturas.active() && !facturas.isEmpty() && facturas.state() == db::DataSetState::Browse;
    const bool issued = currentIssued();
    // An invoice can only count as cancelled if it is issued, so a draft's cancellation flag is
    // ignored.
    const bool cancelled = issued && facturas.fieldByName("anulada").asInteger() != 0;
    // The buttons keep their place while a header is typed; the invoice's company decides them.
    if (browsing) {
        const bool mode = verifactu::companyMode(facturas.connection(), facturas.fieldByName("idempresa").asInteger());
        btfemitir->setVisible(mode);
        btfrectificar->setVisible(mode);
    }
    btfemitir->setEnabled(browsing && !issued);
    btfrectificar->setEnabled(browsing && issued && !cancelled);
    // ANULADA replaces EMITIDA, and a draft has no state text.
    QString state = cancelled ? QStringLiteral("ANULADA") : issued ? QStringLiteral("EMITIDA") : QString();
    // A rectifying invoice names the one it rectifies, also while it is a draft.
    if (browsing && facturas.fieldByName("tipo_factura").asString().starts_with('R') &&
        !facturas.fieldByName("rect_serie").isNull()) {
        const QString rectified = QString::fromStdString(verifactu::numSerie(
            facturas.fieldByName("rect_serie").asString(), facturas.fieldByName("rect_id").asInteger()));
        const QString type = QString::fromStdString(facturas.fieldByName("tipo_factura").asString());
        // An issued invoice of type R1 reads "EMITIDA · R1 de " followed by the rectified
        // invoice's name; a draft reads "RECTIFICATIVA R1 de " followed by the same name.
        state = state.isEmpty() ? QStringLiteral("RECTIFICATIVA %1 de %2").arg(type, rectified)
                                : state + QStringLiteral(" · %1 de %2").arg(type, rectified);
    }
    labelestado->setText(state);
    // When the state text is empty, the label is hidden.
    labelestado->setVisible(!state.isEmpty());
    verifactu::screens::showInvoiceSending(labelestado, facturas.connection(),
                                           issued ? currentInvoice() : verifactu::InvoiceKey{}, issued);
    // The lines grid and the line controls stay locked while the invoice is issued, including
    // while its payment is edited.
    DBGrid5->setReadOnly(issued);
    for (QWidget* w : std::initializer_list<QWidget*>{Button16, Button1, Button2, Button5, Edit1})
        w->setEnabled(!issued);
    // The import button changes only while browsing; in other states it keeps its previous
    // setting.
    if (browsing)
        btfimportar->setEnabled(!issued);
}

bool Tffacturas::refuseChangeOfIssued()
{
    // True means the change was refused and the error shown; false means the invoice is a draft,
    // and nothing is shown.
    if (!currentIssued())
        return false;
    ui::UserDialogs::current().showError(issuedRefusal);
    return true;
}

void Tffacturas::editPaymentOfIssued()
{
    // A cancelled invoice refuses even a change of payment.
    if (facturas.fieldByName("anulada").asInteger() != 0) {
        ui::UserDialogs::current().showError(
            QStringLiteral("La factura %1 está anulada y no se puede modificar.").arg(currentInvoiceName()));
        return;
    }
    // Every header field except the payment ones is disabled before the panel is enabled and
    // editing begins, so only the payment fields take input.
    limitHeaderToPayment(true);
    paneldatos->setEnabled(true);
    facturas.edit();
    checkcobrado->setFocus();
}

void Tffacturas::limitHeaderToPayment(bool onlyPayment)
{
    for (QWidget* w : std::initializer_list<QWidget*>{comboseries, editid, editfecha, comboclientes, combodestinos,
                                                       memoobservaciones, comboformapago, editcostetransporte,
                                                       editcomision})
        w->setEnabled(!onlyPayment);
}

bool Tffacturas::cancelInsteadOfDeleting()
{
    // False means the invoice is not issued and nothing was done. Every other case returns true,
    // including when the user declines or the invoice is already cancelled.
    if (!currentIssued())
        return false;
    const QString name = currentInvoiceName();
    if (facturas.fieldByName("anulada").asInteger() != 0) {
        ui::UserDialogs::current().showMessage(QStringLiteral("La factura %1 ya está anulada.").arg(name));
        return true;
    }
    if (!ui::UserDialogs::current().askYesNo(
            QStringLiteral("La factura %1 está emitida: no se borra, se anula. Quedará registrada como ANULADA y "
                           "sus albaranes volverán a estar pendientes de facturar.\n\n¿Anular la factura %1?")
                .arg(name)))
        return true;
    // After the cancellation the invoice's row, its lines, its VAT rows and the notes are read
    // again, since the notes return to pending.
    verifactu::cancelInvoice(facturas.connection(), currentInvoice());
    facturas.refreshRecord();  // of the list only this invoice's row changed
    facturasdetalle.refresh();
    qfacturasiva.refresh();
    rereadNotes();
    showIssuedState();
    return true;
}

void Tffacturas::btfemitirClick()
{
    // Only a saved draft being browsed can be issued; a click at any other moment does nothing.
    if (!facturas.active() || facturas.isEmpty() || facturas.state() != db::DataSetState::Browse || currentIssued())
        return;
    const QString name = currentInvoiceName();
    if (!ui::UserDialogs::current().askYesNo(
            QStringLiteral("¿Emitir la factura %1? Una vez emitida no se podrá modificar ni borrar: solo anular "
                           "o rectificar.")
                .arg(name)))
        return;
    verifactu::issueInvoice(facturas.connection(), currentInvoice());
    facturas.refreshRecord();  // of the list only this invoice's row changed
    showIssuedState();
}

void Tffacturas::btfrectificarClick()
{
    // Only an issued invoice that is not cancelled can be rectified.
    if (!currentIssued() || facturas.fieldByName("anulada").asInteger() != 0)
        return;
    const verifactu::InvoiceKey original = currentInvoice();
    db::Connection& c = facturas.connection();
    std::vector<std::string> series;
    // The company's series, in id order, are offered in the dialog.
    db::Result list = c.select("select id from series_numericas where ide=" + db::sqlNumber(original.empresa) +
                               " order by id");
    std::string proposed = original.serie;
    while (list.next()) {
        series.emplace_back(list.text(0));
        // A series of its own for rectifying invoices, when the company keeps one.
        if (proposed == original.serie && !series.back().empty() && series.back().front() == 'R')
            proposed = series.back();
    }
    Tfrectificar choice(currentInvoiceName(), series, proposed, this);
    if (choice.exec() != QDialog::Accepted)
        return;
    const verifactu::InvoiceKey made =
        verifactu::createRectifying(c, original, choice.tipo(), choice.metodo(), choice.serie());
    // The whole list is read again because a row was added; the cursor is then placed on the new
    // invoice.
    facturas.refresh();
    keepSavedDocumentCurrent(facturas, {{"idempresa", "serie", "id"}, {made.empresa, made.serie, made.id}},
                             listStatement);
    showIssuedState();
    ui::UserDialogs::current().showMessage(
        QStringLiteral("Creada la factura rectificativa %1. Revise sus líneas y emítala.")
            .arg(QString::fromStdString(verifactu::numSerie(made.serie, made.id))));
}

}  // namespace velmora::sales
