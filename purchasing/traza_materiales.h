#pragma once

#include "ui_traza_materiales.h"

#include "Traceability.h"

#include "platform/ui/Screen.h"

#include "platform/db/DataSource.h"
#include "platform/db/Query.h"

namespace velmora::purchasing {

// The weighings list of the traceability window: built before its controls, gone after them.
struct TrazaMaterialesData {
    explicit TrazaMaterialesData(db::Connection& connection);

    db::Query qpesadas;
    db::DataSource dsqpesadas;
};

// "Trazabilidad de Materiales": where received material went (weighings, orders, customers,
// destinations and delivery notes), or where a delivery note's materials came from; read only,
// exported to a workbook.
class Tftraza_materiales : public TrazaMaterialesData, public ui::Screen, public Ui::Tftraza_materiales {
public:
    explicit Tftraza_materiales(db::Connection& connection, QWidget* parent = nullptr);

    void btexcelClick();
};

// The open window, while it is open.
inline Tftraza_materiales* ftraza_materiales = nullptr;

// Creates the window over `parent`, lists the weighings of the received lot (or those of the
// delivery note), shows it modally and destroys it when it closes. A list the database refuses is
// reported and no window is shown.
void showTraceability(db::Connection& connection, const ReceivedLot& lot, QWidget* parent);
void showTraceability(db::Connection& connection, const DeliveryNote& note, QWidget* parent);

}  // namespace velmora::purchasing
