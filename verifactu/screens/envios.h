#pragma once

#include "ui_envios.h"

#include "common/RecordScreen.h"

namespace velmora::verifactu::screens {

struct EnviosData {
    common::Session session;
    db::Query qenvios{session.connection, "qenvios"};
    db::DataSource dsqenvios{&qenvios};
};

// "Envíos a la Agencia Tributaria": a company's billing records, newest first, with where each
// stands with the agency (pending, sent, accepted with errors, rejected) and the agency's error
// code and text; the current record's answer and the whole messages sent and received; "Enviar
// ahora", and "Subsanar" for a record the agency did not take as it was.
class Tfenvios : public common::RecordScreen<EnviosData>, public Ui::Tfenvios {
public:
    explicit Tfenvios(const common::Session& s, QWidget* parent = nullptr);

    long long company() const;
    void showCompany(long long id);

    void cbempresaChange();
    void btenviarClick();
    void btsubsanarClick();
    void btverenvioClick();
    void btactualizarClick();

private:
    void showSummary();
};

inline Tfenvios* fenvios = nullptr;

}  // namespace velmora::verifactu::screens
