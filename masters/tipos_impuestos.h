#pragma once

#include "ui_tipos_impuestos.h"

#include "common/RecordScreen.h"

namespace velmora::masters {

struct TiposImpuestosData {
    common::Session session;
    db::Query qimpuestos{session.connection, "qimpuestos"};
    db::DataSource dsqimpuestos{&qimpuestos};
};

// "Tipos de Impuestos": the VAT types, shared by every company, in one editable grid, highest rate
// first.
class Tftipos_impuestos : public common::RecordScreen<TiposImpuestosData>, public Ui::Tftipos_impuestos {
    Q_OBJECT
public:
    explicit Tftipos_impuestos(const common::Session& s, QWidget* parent = nullptr);
};

// The open screen, while it is open.
inline Tftipos_impuestos* ftipos_impuestos = nullptr;

}  // namespace velmora::masters
