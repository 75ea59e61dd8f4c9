#pragma once

#include "DocumentParts.h"
#include "FacturasData.h"
#include "ui_facturas.h"

#include "common/RecordScreen.h"

#include "platform/db/Signal.h"

#include <optional>
#include <string>

namespace velmora::verifactu {
struct InvoiceKey;
}

namespace velmora::sales {

struct InvoiceSelection;

// "Facturas": one invoice at a time on "Detalles" (header, lines, VAT rows and the totals the
// database keeps), the invoices of every company in the list's order. The delivery-note selection
// reaches its data sets through the unit variable.
class Tffacturas : public common::RecordScreen<FacturasData>, public Ui::ffacturas {
    Q_OBJECT
public:
    explicit Tffacturas(const common::Session& s, QWidget* parent = nullptr);

    // The article text last typed into a line's first column; the article list is filtered by it.
    static inline std::string filtro;

public Q_SLOTS:
    void btfnuevoClick();
    void btfborrarClick();
    void btfmodificarClick();
    void btfguardarClick();
    void btfcancelarClick();
    void btfanteriorClick();
    void btfsiguienteClick();
    void btfimprimirClick();

    // "Listado".
    void btfiltrarClick();
    void Button7Click();
    void Button8Click();
    void btacumuladosClick();
    void Button3Click();
    void Button9Click();
    void Button16Click();
    // Under VERI*FACTU.
    void btfemitirClick();
    void btfrectificarClick();
    void btfimportarClick();
    // The price panel beside the lines.
    void Button1Click();
    void Button2Click();
    void Button5Click();

public:
    void tablistadoShow();
    void comboseriesCloseUp();
    void comboclientesCloseUp();
    void combodestinosCloseUp();
    void DBGrid5ColExit();
    void DBGrid5KeyDown(ui::KeyDown& key);

protected:
    void FormShow() override;

private:
    void bindControls();
    void setUpListing();
    InvoiceSelection listingSelection() const;
    void wireHandlers();

    void dsfacturasDataChange();
    void dsfacturasStateChange();
    void facturasdetalleBeforePost();
    void facturasdetalleAfterPost();
    void qarticulosBeforeOpen();
    void showAccount();

    void openLinesIfClosed();
    void rereadNotes();
    bool customerExempt() const { return document_.customerExempt(); }

    // Under VERI*FACTU: an issued invoice refuses changes and is cancelled instead of deleted.
    verifactu::InvoiceKey currentInvoice() const;
    QString currentInvoiceName() const;
    bool currentIssued() const;
    void showIssuedState();
    bool refuseChangeOfIssued();
    // "Editar" on an issued invoice: only whether it is paid and its bank account may change.
    void editPaymentOfIssued();
    void limitHeaderToPayment(bool onlyPayment);
    bool cancelInsteadOfDeleting();

    DocumentParts document_;
    // The number the series proposed for the invoice being added: saved as it is only while no
    // other PC has taken it meanwhile.
    std::optional<long long> proposedNumber_;

    db::Subscription stateChange_;
    db::Subscription dataChange_;
    db::Subscription accountChange_;
};

// The open screen, while it is open.
inline Tffacturas* ffacturas = nullptr;

}  // namespace velmora::sales
