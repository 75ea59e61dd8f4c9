#include "selectalbaranes.h"

#include "NoteInvoicing.h"
#include "facturas.h"

#include "common/FormKeyHandling.h"
#include "common/GridEnterKey.h"
#include "platform/ui/Handlers.h"

#include "platform/db/Field.h"

namespace velmora::sales {

namespace {

const QString money = QStringLiteral("#0.00");

std::vector<ui::GridColumn> noteColumns(const QString& serieTitle, const QString& invoiceTitle)
{
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    return {
        {"serie", serieTitle},
        {"id", QStringLiteral("Nº"), {}, right},
        {"fecha", QStringLiteral("Fecha"), QStringLiteral("dd/mm/yy")},
        {"idcliente", QStringLiteral("Cl."), {}, right},
        {"nif", QStringLiteral("N.I.F.")},
        {"nomcliente", QStringLiteral("Cliente")},
        {"nomdestino", QStringLiteral("Destino")},
        {"total", QStringLiteral("Total"), money, right},
        {"idfactura", invoiceTitle, {}, right},
    };
}

NoteKey selectedNote(const db::Query& notes)
{
    return {notes.fieldByName("idempresa").asInteger(), notes.fieldByName("serie").asString(),
            notes.fieldByName("id").asInteger()};
}

}  // namespace

Tfseleccionaralbaranes::Tfseleccionaralbaranes(Tffacturas& invoices, QWidget* parent)
    : ui::Screen(parent), invoices_(invoices)
{
    setupUi(this);
    DBGrid1->setColumns(noteColumns(QStringLiteral("Ser."), {}));
    DBGrid1->setReadOnly(true);
    DBGrid1->setDataSource(&invoices_.dsqalbaranes);
    DBGrid2->setColumns(noteColumns(QStringLiteral("Serie"), QStringLiteral("Nº Factura")));
    DBGrid2->setReadOnly(true);
    DBGrid2->setDataSource(&invoices_.dsqalbaranes2);
    ui::onClick(btALnuevo, [this] { btALnuevoClick(); });
    ui::onClick(Button1, [this] { Button1Click(); });
}

Tfseleccionaralbaranes::~Tfseleccionaralbaranes() = default;

// Adds the note selected above to the invoice.
void Tfseleccionaralbaranes::btALnuevoClick()
{
    db::Query& invoice = invoices_.facturas;
    db::Query& free = invoices_.qalbaranes;
    if (!invoice.active() || invoice.isEmpty() || invoice.editing() || !free.active() || free.isEmpty())
        return;
    const NoteKey note = selectedNote(free);
    try {
        addNoteToInvoice(invoice.connection(), note, invoice.fieldByName("id").asInteger());
    } catch (...) {
        rereadNotes();  // another PC may have moved the note meanwhile
        throw;
    }
    rereadNotes();
}

// Takes the note selected below out of the invoice.
void Tfseleccionaralbaranes::Button1Click()
{
    db::Query& invoiced = invoices_.qalbaranes2;
    if (!invoiced.active() || invoiced.isEmpty())
        return;
    const NoteKey note = selectedNote(invoiced);
    try {
        takeNoteOutOfInvoice(invoiced.connection(), note);
    } catch (...) {
        rereadNotes();
        throw;
    }
    rereadNotes();
}

void Tfseleccionaralbaranes::rereadNotes()
{
    for (db::Query* q : {&invoices_.qalbaranes, &invoices_.qalbaranes2, &invoices_.facturasdetalle})
        if (q->active())
            q->refresh();
}

void Tfseleccionaralbaranes::FormKeyDown(ui::KeyDown& key)
{
    common::gridEnterKey(*this, key);
}

void Tfseleccionaralbaranes::FormKeyPress(ui::KeyPress& key)
{
    common::formKeyHandling(*this, key, common::KeyHandling::Full);
}

}  // namespace velmora::sales
