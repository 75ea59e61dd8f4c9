#pragma once

#include "ui_registros.h"

#include "common/RecordScreen.h"
#include "verifactu/Verification.h"

#include <string>
#include <unordered_map>

namespace velmora::sales {

struct RegistrosData {
    common::Session session;
    db::Query qregistros{session.connection, "qregistros"};
    db::DataSource dsqregistros{&qregistros};
};

// "Registros de facturación": the VERI*FACTU records of one company, oldest first, read-only. Each
// row shows its own check against the record before it in the chain; the line under the grid
// says whether the whole chain holds. "A Excel" writes the list as shown.
class Tfregistros : public common::RecordScreen<RegistrosData>, public Ui::Tfregistros {
public:
    explicit Tfregistros(const common::Session& s, QWidget* parent = nullptr);

    // The company whose records are listed (the company in use when the screen opens).
    long long company() const;
    void showCompany(long long id);

    void cbempresaChange();
    void btcomprobarClick();
    void btexcelClick();

private:
    void checkChains();

    std::unordered_map<long long, verifactu::RecordCheck> checks_;
};

// The open screen, while it is open.
inline Tfregistros* fregistros = nullptr;

}  // namespace velmora::sales
