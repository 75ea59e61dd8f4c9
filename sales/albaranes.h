#pragma once

#include "AlbaranesData.h"
#include "DocumentParts.h"
#include "ui_albaranes.h"

#include "common/RecordScreen.h"

#include "platform/db/Signal.h"

#include <functional>
#include <optional>
#include <string>

namespace velmora::sales {

// "Albaranes": delivery notes of one series at a time, with their lines, VAT rows and totals on
// "Detalles" and the list of the series with its export on "Listado". The totals and VAT rows are
// the database's; the screen computes each line and re-reads them after every change of a line.
class Tfalbaranes : public common::RecordScreen<AlbaranesData>, public Ui::falbaranes {
    Q_OBJECT
public:
    explicit Tfalbaranes(const common::Session& s, QWidget* parent = nullptr);

public Q_SLOTS:
    // Header buttons.
    void btAnuevoClick();
    void btAborrarClick();
    void btAmodificarClick();
    void btAguardarClick();
    void btAcancelarClick();
    void btaanteriorClick();
    void btasiguienteClick();
    void btafacturarClick();
    void btaimprimirClick();
    void btatrazabilidadClick();
    // Lines.
    void Button4Click();
    void Button1Click();
    void Button2Click();
    void Button5Click();
    // "Listado".
    void Button3Click();

public:
    // Shows where the materials of a note came from; the main window supplies it, since receipts
    // are not this screen's concern. Without it the "Trazabilidad" button is hidden.
    std::function<void(long long idempresa, const std::string& serie, long long id)> traceability;

    // Header pickers.
    void comboserieCloseUp();
    void comboclientesCloseUp();
    void combodestinosCloseUp();

    // Lines.
    void DBGrid2ColExit();
    void DBGrid2KeyDown(ui::KeyDown& key);

    // "Listado".
    void comboserie2CloseUp();

protected:
    void FormShow() override;

private:
    void declareControls();
    void connectHandlers();
    void setHeaderEditable(bool editable);
    void showLinesAgain();
    void positionOn(long long company, const std::string& serie, long long id);

    void dsalbaranesDataChange();
    void dsalbaranesStateChange();
    void dsqseries2DataChange();
    void albaranesBeforePost();
    void albaranesdetalleBeforePost();
    void albaranesdetalleAfterPost();
    void albaranesdetalleAfterDelete();
    void qarticulosBeforeOpen();

    // The number "Nº" got from the series picker for the note being entered, so saving can tell
    // a proposed number (taken afresh from the counter) from one the user typed.
    std::optional<long long> proposedNumber_;
    std::string shownSeries_;

    DocumentParts document_;
    db::Subscription noteData_, noteState_, seriesData_;
};

// The open screen, while it is open.
inline Tfalbaranes* falbaranes = nullptr;

}  // namespace velmora::sales
