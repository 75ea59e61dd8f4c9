/*
 * Maps each Screen to a function that opens it with openScreen or openPreparedScreen, passing the
 * data module's session as read from dm when the opener runs. The customers screen receives
 * customerDocuments so it can open notes or invoices filtered to one document. Notes always open
 * through openNotes, which also wires the notes screen's traceability callback to purchasing.
 */
#include "Screens.h"

#include "ScreenOpener.h"
#include "datos.h"

#include "common/Session.h"
#include "masters/articulos.h"
#include "masters/clientes.h"
#include "masters/empresas.h"
#include "masters/formaspago.h"
#include "masters/gruposfamilias.h"
#include "masters/proveedores.h"
#include "masters/tipos_impuestos.h"
#include "purchasing/entradas.h"
#include "purchasing/traza_materiales.h"
#include "sales/albaranes.h"
#include "sales/facturas.h"
#include "sales/registros.h"

namespace velmora::app {

namespace {
common::Session session()
{
    // dm is read on every call, so openers may run only while Program has the data module set.
    return dm->session();
}

// The note screen reaches the receipts through here, so sales and purchasing stay apart.
void openNotes(const std::string& filter)
{
    openPreparedScreen(
        sales::falbaranes,
        [&](sales::Tfalbaranes& screen) {
            // The callback captures the screen by reference and passes on its address, which is
            // valid only while openPreparedScreen keeps the screen alive.
            screen.traceability = [&screen](long long idempresa, const std::string& serie, long long id) {
                purchasing::showTraceability(dm->DBvelmora, purchasing::DeliveryNote{idempresa, serie, id}, &screen);
            };
            // An empty filter, as from the Albaranes entry, leaves the notes unfiltered.
            if (!filter.empty()) {
                screen.albaranes.setFilter(filter);
                screen.albaranes.setFiltered(true);
            }
        },
        session());
}
}  // namespace

masters::DocumentScreens customerDocuments()
{
    return {
        [](const std::string& filter) { openNotes(filter); },
        [](const std::string& filter) {
            openPreparedScreen(
                sales::ffacturas,
                [&](sales::Tffacturas& screen) {
                    // Unlike the notes, the invoice filter is set and switched on whatever its
                    // text.
                    screen.facturas.setFilter(filter);
                    screen.facturas.setFiltered(true);
                },
                session());
        },
    };
}

// A screen joins the menu and the buttons here, with one entry that opens it on the data module.
ScreenOpeners programScreens()
{
    return {
        {Screen::Articulos, [] { openScreen(masters::farticulos, session()); }},
        {Screen::Empresas, [] { openScreen(masters::fempresas, session()); }},
        {Screen::Gruposfamilias, [] { openScreen(masters::fgruposfamilias, session()); }},
        {Screen::Clientes, [] { openScreen(masters::fclientes, session(), customerDocuments()); }},
        {Screen::Proveedores,
         [] { openScreen(masters::fproveedores, session(), [] { openScreen(purchasing::fentradas, session()); }); }},
        {Screen::Entradas, [] { openScreen(purchasing::fentradas, session()); }},
        {Screen::Formaspago, [] { openScreen(masters::fformaspago, session()); }},
        {Screen::TiposImpuestos, [] { openScreen(masters::ftipos_impuestos, session()); }},
        {Screen::Albaranes, [] { openNotes({}); }},
        {Screen::Facturas, [] { openScreen(sales::ffacturas, session()); }},
        {Screen::Registros, [] { openScreen(sales::fregistros, session()); }},
    };
}

}  // namespace velmora::app
