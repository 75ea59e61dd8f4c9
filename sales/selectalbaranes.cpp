/*
 * Drives the dialog that moves delivery notes into and out of the invoice on the invoices screen.
 * Both grids show that screen's own note queries, so the dialog keeps no data of its own. Each
 * move calls the note invoicing functions on the query's connection. It then refreshes the free
 * notes, the invoiced notes and the invoice lines, also when the move throws, before passing the
 * error on.
 */
#include "selectalbaranes.h"

#include "NoteInvoicing.h"
#include "facturas.h"

#include "common/FormKeyHandling.h"
#include "common/GridEnterKey.h"
#include "platform/ui/Handlers.h"

#include "platform/db/Field.h"

#include <QStyle>

namespace velmora::sales {

namespace {

const QString money = QStringLiteral("#0.00");

// Widths of their own: a grid that first shows no rows would fit its columns to the titles alone.
std::vector<ui::GridColumn> noteColumns(const QString& serieTitle, const QString& invoiceTitle)
{
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter, right = Qt::AlignRight | Qt::AlignVCenter;
    const auto column = [](const char* field, const QString& title, const QString& format, Qt::Alignment a, int width) {
        ui::GridColumn c{field, title, format, a};
        c.width = width;
        return c;
    };
    return {
        column("serie", serieTitle, {}, left, 45),
        column("id", QStringLiteral("Nº"), {}, right, 55),
        column("fecha", QStringLiteral("Fecha"), QStringLiteral("dd/mm/yy"), left, 70),
        column("idcliente", QStringLiteral("Cl."), {}, right, 45),
        column("nif", QStringLiteral("N.I.F."), {}, left, 90),
        column("nomcliente", QStringLiteral("Cliente"), {}, left, 220),
        column("nomdestino", QStringLiteral("Destino"), {}, left, 170),
        column("total", QStringLiteral("Total"), money, right, 80),
        column("idfactura", invoiceTitle, {}, right, 75),
    };
}

// A note is identified by company, series and number, all read from the current row of the given
// query.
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
    // The upper grid's invoice column gets an empty title: the notes listed there have no invoice
    // yet.
    DBGrid1->setColumns(noteColumns(QStringLiteral("Ser."), {}));
    DBGrid1->setReadOnly(true);
    DBGrid1->setDataSource(&invoices_.dsqalbaranes);
    DBGrid2->setColumns(noteColumns(QStringLiteral("Serie"), QStringLiteral("Nº Factura")));
    DBGrid2->setReadOnly(true);
    DBGrid2->setDataSource(&invoices_.dsqalbaranes2);
    // The buttons have no captions: arrows say which way each moves a note.
    btALnuevo->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    Button1->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
    ui::onClick(btALnuevo, [this] { btALnuevoClick(); });
    ui::onClick(Button1, [this] { Button1Click(); });
}

Tfseleccionaralbaranes::~Tfseleccionaralbaranes() = default;

// Adds the note selected above to the invoice.
void Tfseleccionaralbaranes::btALnuevoClick()
{
    db::Query& invoice = invoices_.facturas;
    db::Query& free = invoices_.qalbaranes;
    // Nothing happens without an open, non-empty invoice that is not being edited, or without a
    // free note to add.
    if (!invoice.active() || invoice.isEmpty() || invoice.editing() || !free.active() || free.isEmpty())
        return;
    const NoteKey note = selectedNote(free);
    try {
        addNoteToInvoice(invoice.connection(), note, invoice.fieldByName("id").asInteger());
    } catch (...) {
        rereadNotes();  // another PC may have moved the note meanwhile
        // The grids are reread before the error goes on, so they never show a note where it no
        // longer is.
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
        // Only the note's key is passed; the invoice it leaves is not named here.
        takeNoteOutOfInvoice(invoiced.connection(), note);
    } catch (...) {
        rereadNotes();
        throw;
    }
    rereadNotes();
}

void Tfseleccionaralbaranes::rereadNotes()
{
    // Closed queries are left closed; the invoice lines are refreshed with the two note lists so
    // the invoice screen shows them as they are after the move.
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
