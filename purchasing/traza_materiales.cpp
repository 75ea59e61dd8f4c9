/*
 * Holds the read-only traceability window. A data base class owns the weighings query and its data
 * source, so both exist before the form's controls are built. The window shows them in a fixed
 * grid with an export button. Forward tracing from a received lot and backward tracing from a
 * delivery note share one helper. That helper fills the query's SQL, opens it, publishes the
 * window in the global pointer while it runs modally, and then puts the previous pointer back.
 */
#include "traza_materiales.h"

#include "common/ExportGridToWorkbook.h"
#include "platform/ui/Handlers.h"

#include <memory>

namespace velmora::purchasing {

TrazaMaterialesData::TrazaMaterialesData(db::Connection& connection)
    : qpesadas(connection, "qpesadas"), dsqpesadas(&qpesadas)
{
    qpesadas.setReadOnly(true);
}

Tftraza_materiales::Tftraza_materiales(db::Connection& connection, QWidget* parent)
    : TrazaMaterialesData(connection), ui::Screen(parent)
{
    setupUi(this);
    // The receipt's four values have no titles of their own: their field names head the columns.
    DBGrid1->setColumns({
        {"proveedor", {}},
        {"documento", {}},
        {"codigo", {}},
        {"lote", {}},
        {"id", {}},
        {"fecha", QStringLiteral("Fecha"), QStringLiteral("dd/mm/yy")},
        {"parcela", QStringLiteral("Parcela")},
        {"lotes_detalle", QStringLiteral("Lotes")},
        {"pedidocliente", QStringLiteral("Pedido")},
        {"nombre", QStringLiteral("Cliente")},
        {"destino", QStringLiteral("Destino")},
        {"idalbaran", QStringLiteral("Albaran")},
    });
    DBGrid1->setDataSource(&dsqpesadas);
    DBGrid1->setReadOnly(true);
    ui::onClick(btexcel, [this] { btexcelClick(); });
}

void Tftraza_materiales::btexcelClick()
{
    common::exportGridToWorkbook(*DBGrid1, {QStringLiteral("TRAZABILIDAD MATERIALES.xls"), QStringLiteral("PESADAS"),
                                            QStringLiteral("Los datos han sido exportados correctamente a "),
                                            true});
}

namespace {
template <class Build>
void show(db::Connection& connection, QWidget* parent, Build build)
{
    // The window is owned here and deleted when show returns, including when open or exec throws.
    // If open throws, the global pointer has not been touched yet.
    auto window = std::make_unique<Tftraza_materiales>(connection, parent);
    window->qpesadas.close();
    window->qpesadas.clearSql();
    build(window->qpesadas);
    window->qpesadas.open();
    Tftraza_materiales* const previous = ftraza_materiales;
    ftraza_materiales = window.get();
    // Restore is declared after window, so it is destroyed first: the global pointer goes back to
    // its previous value before the window is deleted, whether exec returns or throws, and a
    // nested call leaves the outer window published again.
    struct Restore {
        Tftraza_materiales* previous;
        ~Restore() { ftraza_materiales = previous; }
    } restore{previous};
    window->exec();
}
}  // namespace

void showTraceability(db::Connection& connection, const ReceivedLot& lot, QWidget* parent)
{
    show(connection, parent, [&](db::Query& q) {
        // The head must come before the where part: together they make one statement.
        q.addSql(forwardStatementHead(connection, lot));
        q.addSql(forwardStatementWhere(connection, lot));
    });
}

void showTraceability(db::Connection& connection, const DeliveryNote& note, QWidget* parent)
{
    show(connection, parent, [&](db::Query& q) { q.addSql(backwardStatement(connection, note)); });
}

}  // namespace velmora::purchasing
