// The invoice screen: the "Listado" page, invoices between two dates of one customer and
// destination, the totals per customer, and either list to a workbook.
#include "facturas.h"

#include "InvoiceSelection.h"

#include "common/DateBoxTyping.h"
#include "common/ExportGridToWorkbook.h"
#include "common/FlagColouredRows.h"
#include "common/TitleClickSort.h"
#include "platform/ui/Application.h"
#include "platform/ui/Handlers.h"
#include "platform/ui/UserDialogs.h"

#include "platform/db/Connection.h"
#include "platform/db/Field.h"

namespace velmora::sales {

namespace {
const QString money = QStringLiteral("#0.00");
constexpr Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
// The leading space is part of the text that the pickers' union rows show, so the comparison in
// chosen() must keep it.
const QString everyone = QStringLiteral(" TODOS");

// Copies only year, month and day from the box; the query side gets no time of day.
db::Date dateOf(const QDateEdit* box)
{
    const QDate d = box->date();
    return {d.year(), d.month(), d.day()};
}

// The picker's chosen key, unless it shows nothing or " TODOS".
std::optional<std::string> chosen(const ui::DBLookupComboBox* picker)
{
    const QString shown = picker->currentText();
    const db::Value key = picker->keyValue();
    if (shown.isEmpty() || shown == everyone || db::isNull(key))
        return std::nullopt;
    return db::toSqlText(key);
}

// Closes, swaps the statement and opens again, so whatever is bound to q shows the new statement's
// rows.
void reopen(db::Query& q, const std::string& statement)
{
    q.close();
    q.setSql(statement);
    q.open();
}
}  // namespace

void Tffacturas::setUpListing()
{
    DBGrid6->setColumns({
        {"serie", QStringLiteral("Serie")},
        {"id", QStringLiteral("Nº"), {}, right},
        {"fecha", QStringLiteral("Fecha"), QStringLiteral("dd/mm/yy")},
        {"idcliente", QStringLiteral("ClienteId"), {}, right},
        {"nif", QStringLiteral("NIF")},
        {"nomcliente", QStringLiteral("Cliente")},
        {"nomdestino", QStringLiteral("Destino")},
        {"total", QStringLiteral("Total"), money, right},
    });
    DBGrid6->setDataSource(&dsfacturas);
    // Invoices are changed and deleted on "Detalles", where their numbering and deletion rules live.
    DBGrid6->setReadOnly(true);
    // Each listing row is coloured by the invoice's "cobrado" flag.
    DBGrid6->onDrawColumnCell = [](ui::CellPaint& cell) { common::flagColouredRow(cell, "cobrado"); };
    DBGrid6->onTitleClick = [this](int column) { common::titleClickSort(*DBGrid6, column); };

    DBGridacumulados->setColumns({
        {"idcliente", QStringLiteral("ClienteId"), {}, right},
        {"nif", QStringLiteral("NIF")},
        {"nomcliente", QStringLiteral("Cliente")},
        {"sum(total)", QStringLiteral("Total"), money, right},
    });
    DBGridacumulados->setDataSource(&dsfacturasacumuladas);
    DBGridacumulados->setReadOnly(true);
    DBGridacumulados->onTitleClick = [this](int column) { common::titleClickSort(*DBGridacumulados, column); };
    // Starts hidden; btfiltrarClick and btacumuladosClick swap which of the two grids is shown,
    // and Button3Click exports whichever one is visible.
    DBGridacumulados->hide();

    // Never shown: the workbook's columns, one row per invoice and VAT rate.
    gridfacturasaexcel->setColumns({
        {"serie", QStringLiteral("Serie")},
        {"id", QStringLiteral("Factura")},
        {"fecha", QStringLiteral("Fecha")},
        {"nif", QStringLiteral("NIF")},
        {"nomcliente", QStringLiteral("Cliente")},
        {"nomdestino", QStringLiteral("Destino")},
        {"neto", QStringLiteral("Base")},
        {"total", QStringLiteral("Total")},
        {"observaciones", QStringLiteral("Observaciones")},
        {"tipo", QStringLiteral("% Iva")},
        {"base", QStringLiteral("Base Iva")},
        {"iva", QStringLiteral("Total Iva")},
    });
    // Filled only by Button3Click, which reopens qfacturasclientes just before exporting this
    // grid.
    gridfacturasaexcel->setDataSource(&dsqfacturasclientes);
    gridfacturasaexcel->setReadOnly(true);
    gridfacturasaexcel->hide();

    // The key is the tax id, so picking a name filters every invoice that carries that nif. The
    // union also drops repeated nif and name pairs.
    listaclientes.setSql("(select distinct(nif),nomcliente from facturas)\nunion\n"
                         "(select ' ' as nif,' TODOS' as nomcliente) order by nomcliente");
    // Destinations have no separate key, so the name is both the key and the shown text.
    listadestinos.setSql("(select distinct(nomdestino) from facturas)\nunion\n"
                         "(select ' TODOS' as nomdestino) order by nomdestino");
    combolistcliente->setListSource(&dslistaclientes);
    combolistcliente->setKeyField("nif");
    combolistcliente->setListField("nomcliente");
    combolistdestinos->setListSource(&dslistadestinos);
    combolistdestinos->setKeyField("nomdestino");
    combolistdestinos->setListField("nomdestino");
    common::dateBoxTakesTypedDigits(*fdesde);
    common::dateBoxTakesTypedDigits(*fhasta);
    // Buttons 7 and 8 clear the customer and destination pickers and filter again.
    Button7->setText(QStringLiteral("×"));
    Button8->setText(QStringLiteral("×"));

    // Runs whenever the Listado tab becomes current. Errors are reported to the user rather than
    // thrown out of the signal handler.
    QObject::connect(PageControl1, &QTabWidget::currentChanged, this, [this] {
        if (PageControl1->currentWidget() == tablistado)
            ui::runReportingErrors([this] { tablistadoShow(); });
    });
}

InvoiceSelection Tffacturas::listingSelection() const
{
    // The company is left empty, so the listing spans every company.
    return {dateOf(fdesde), dateOf(fhasta), chosen(combolistcliente), chosen(combolistdestinos), std::nullopt};
}

void Tffacturas::tablistadoShow()
{
    // Re-reading the list would throw away the invoice being typed.
    if (facturas.editing()) {
        // Moving back to Detalles fires currentChanged again, but for another tab, so
        // tablistadoShow is not entered again.
        PageControl1->setCurrentWidget(tabdetalles);
        ui::UserDialogs::current().showMessage(
            QStringLiteral("Guarde o cancele la factura antes de pasar al listado."));
        return;
    }
    // The range is reset on each visit, from 1 January 2000 to today, so the dates of an earlier
    // filter are lost.
    fdesde->setDate(QDate(2000, 1, 1));
    fhasta->setDate(QDate::currentDate());
    // The pickers' lists are read again, so customers and destinations of invoices saved since the
    // last visit appear.
    for (db::Query* list : {&listaclientes, &listadestinos}) {
        list->close();
        list->open();
    }
    btfiltrarClick();
}

void Tffacturas::btfiltrarClick()
{
    // This reopens facturas itself, the same query tablistadoShow checks for an invoice being
    // edited, with the dates and pickers as they are now.
    reopen(facturas, invoiceListStatement(session.connection, listingSelection()));
    DBGridacumulados->hide();
    DBGrid6->show();
    DBGrid6->raise();
}

void Tffacturas::Button7Click()
{
    // An empty key leaves the picker showing nothing, so chosen() returns no value and the filter
    // on that column is dropped.
    combolistcliente->setKeyValue({});
    btfiltrarClick();
}

void Tffacturas::Button8Click()
{
    combolistdestinos->setKeyValue({});
    btfiltrarClick();
}

// Per customer of each company: customers are numbered per company, so the same number in two
// companies is two customers.
void Tffacturas::btacumuladosClick()
{
    // nif and nomcliente come from each (idempresa, idcliente) group, and the totals are ordered
    // by name.
    reopen(facturasacumuladas, "select idempresa,idcliente,nif,nomcliente,sum(total) from facturas " +
                                   selectionClause(session.connection, listingSelection()) +
                                   " group by idempresa,idcliente order by nomcliente");
    DBGrid6->hide();
    DBGridacumulados->show();
    DBGridacumulados->raise();
}

void Tffacturas::Button3Click()
{
    const QString done = QStringLiteral("Los datos han sido exportados correctamente");
    // The totals are exported just as the grid shows them. Otherwise the invoices are read again,
    // joined to their VAT rows.
    if (!DBGridacumulados->isHidden()) {
        common::exportGridToWorkbook(*DBGridacumulados,
                                     {QStringLiteral("FACTURAS CLIENTES.xls"), QStringLiteral("Acumulados"), done});
        return;
    }
    // selectionClause already begins with " where", so the join conditions follow with "and". An
    // invoice with two VAT rates gives two rows, each repeating the invoice's columns.
    reopen(qfacturasclientes, "select * from facturas f,facturas_iva fi  " +
                                  selectionClause(session.connection, listingSelection()) +
                                  " and f.idempresa=fi.ide and f.serie=fi.serie and f.id=fi.idfactura"
                                  " order by f.serie,fecha desc,f.id desc");
    common::exportGridToWorkbook(*gridfacturasaexcel,
                                 {QStringLiteral("FACTURAS CLIENTES.xls"), QStringLiteral("facturas"), done});
}

}  // namespace velmora::sales
