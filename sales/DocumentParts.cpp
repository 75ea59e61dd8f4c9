/*
 * Ties a delivery note's or invoice's screen to its DocumentData: the lines grid, the VAT grid and
 * total boxes, and the customer and destination lists that go with the header. arrange is called
 * once and keeps the lines grid for the article lookup and search. relinkCustomerLists and
 * showOwnCustomer keep the lists matched to the header's state, and copyCustomer and
 * copyDestination fill an edited header from them. noteKeyAtEditing records the key when editing
 * starts, so that keptItsKey can tell whether a save changed it.
 */
#include "DocumentParts.h"

#include "ArticleLookup.h"

#include "masters/buscararticulos.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"

#include "platform/db/Connection.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/SqlNumber.h"

#include <QFontMetrics>

#include <algorithm>
#include <utility>

namespace velmora::sales {

namespace {

const QString money = QStringLiteral("#0.00");
const QString price = QStringLiteral("#0.0000");
const QString rate = QStringLiteral("#0.##");
constexpr Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;

// A column wide enough for `sample` in the grid's own font (the grid would otherwise fit it to the
// few rows it first shows).
int widthFor(const QWidget& grid, const char* sample)
{
    return QFontMetrics(grid.font()).horizontalAdvance(QString::fromUtf8(sample)) + 16;
}

std::vector<ui::GridColumn> lineColumns(const QWidget& grid, CostDocument kind)
{
    const bool invoice = kind == CostDocument::Invoice;
    const int amount = widthFor(grid, "99.999,99");
    // A column is right-aligned unless it has no format, and is at least as wide as its title, or
    // its field name when the title is empty. The readOnly flag counts only for invoices, so every
    // note column stays editable.
    const auto column = [&](const char* field, const char* title, const QString& format, int width,
                            bool readOnly = false) {
        ui::GridColumn c{QString::fromLatin1(field), QString::fromUtf8(title), format, right};
        if (format.isEmpty())
            c.alignment = Qt::AlignLeft | Qt::AlignVCenter;
        c.width = std::max(width, widthFor(grid, *title ? title : field));
        // The invoice's amounts are its computation's, never typed.
        c.readOnly = invoice && readOnly;
        return c;
    };
    std::vector<ui::GridColumn> columns{
        column("idarticulo", "Referencia", {}, widthFor(grid, "REFERENCIA99")),
        column("descripcion", "Descripción", {}, widthFor(grid, "Descripción de un artículo largo")),
    };
    // Invoices show the note each line came from, between the description and the cal column.
    if (invoice)
        columns.push_back(column("idalbaran", "", {}, widthFor(grid, "999999")));
    for (ui::GridColumn c : {column("cal", "Cal.", {}, widthFor(grid, "BANDEJA 99")),
                             column("lote", "", {}, widthFor(grid, "L26-0312-0001")),
                             column("bultos", "Bultos", money, widthFor(grid, "9.999,99")),
                             column("cantidad", "Cantidad", money, amount),
                             column("precio", "Precio", price, widthFor(grid, "9.999,9999")),
                             column("tipoiva", "% Iva", money, widthFor(grid, "100,00")),
                             column("descuento", "% Desc.", money, widthFor(grid, "100,00")),
                             column("base", "Bruto", money, amount, true),
                             column("total", "Neto", money, amount, true),
                             column("coste_comision", "Comisión", money, amount, true),
                             column("coste_transporte", "Cte. Tte.", money, amount, true),
                             column("coste_otros", invoice ? "O. Cte./Kg" : "O.Ct/Kg.", money, amount, true)})
        columns.push_back(std::move(c));
    return columns;
}

// Moving between documents of one customer need not ask the server for the same row again.
void reread(db::Query& list, const std::string& statement)
{
    // When the statement is the same and the list is already open, the rows shown are still the
    // right ones.
    if (list.active() && list.sqlText() == statement)
        return;
    list.close();
    list.setSql(statement);
    list.open();
}

void bindBox(ui::DBEdit* box, db::DataSource& source, const char* field, bool readOnly)
{
    if (!box)
        return;
    box->setDataSource(&source);
    box->setDataField(field);
    box->setDisplayFormat(money);
    // Only ever turns read-only on; otherwise the box keeps its own setting.
    if (readOnly)
        box->setReadOnly(true);
}

}  // namespace

DocumentParts::DocumentParts(const DocumentData& data) : d_(data) {}

void DocumentParts::arrange(const DocumentControls& c)
{
    // Kept for the article lookup and search, which need the grid's selected column and read-only
    // state.
    lines_ = c.lines;
    c.lines->setColumns(lineColumns(*c.lines, d_.kind));
    c.lines->setDataSource(&d_.dslines);
    c.lines->setMultiSelect(true);  // the price panel acts on the selected lines
    c.lines->setDownStartsRowAtFirstColumn(true);

    c.vat->setColumns({
        {"base", QStringLiteral("Base"), money, right},
        {"tipo", QStringLiteral("% IVA"), rate, right},
        {"iva", QStringLiteral("Total IVA"), money, right},
    });
    c.vat->setDataSource(&d_.dsvat);
    c.vat->setReadOnly(true);

    bindBox(c.pesoBruto, d_.dsheader, "peso_bruto", false);
    bindBox(c.kilos, d_.dsheader, "kilos", false);
    bindBox(c.kilosVenta, d_.dsheader, "kilosventa", false);
    bindBox(c.numPalets, d_.dsheader, "numpalets", false);
    bindBox(c.totalIva, d_.dsheader, "totaliva", true);
    bindBox(c.neto, d_.dsheader, "neto", true);
    bindBox(c.total, d_.dsheader, "total", true);
}

// The statements of the header's own customer and destination (the header browsed, with a record).
std::pair<std::string, std::string> DocumentParts::ownCustomerStatements() const
{
    // For example, company 1, customer 25 and destination "A" select customer 1/25 and the
    // destination whose codigo is the quoted "A". The code is quoted as text, while both numbers
    // are written as numbers.
    const db::Query& h = d_.header;
    db::Connection& c = h.connection();
    const std::string E = db::sqlNumber(h.fieldByName("idempresa").asInteger());
    const std::string C = db::sqlNumber(h.fieldByName("idcliente").asInteger());
    const std::string D = c.quote(h.fieldByName("iddestino").asString());
    return {"select * from clientes where idempresa=" + E + " and id=" + C,
            "select * from clientes_destinos where idempresa=" + E + " and idcliente=" + C + " and codigo=" + D};
}

void DocumentParts::showOwnCustomer()
{
    db::Query& h = d_.header;
    // Skipped while the header is edited or empty, since only a browsed header with a record has
    // its own customer to show.
    if (h.state() != db::DataSetState::Browse || h.isEmpty())
        return;
    const auto [clientes, destinos] = ownCustomerStatements();
    reread(d_.clientes, clientes);
    reread(d_.destinos, destinos);
}

void DocumentParts::relinkCustomerLists()
{
    db::Query& h = d_.header;
    if (!h.active())
        return;
    // While editing, destinations are tied to the customer list, so choosing a customer narrows
    // them to that customer's own.
    if (h.editing()) {
        // Tied and open already (the header is being saved): opening them again would read the
        // customer list as far as the header's customer only to show the same rows.
        if (d_.destinos.hasMaster() && d_.clientes.active() && d_.destinos.active())
            return;
        d_.destinos.close();
        d_.clientes.close();
        d_.destinos.setMaster(d_.dsclientes, "Idempresa;id", "Idempresa;idcliente");
    } else {
        d_.destinos.close();
        d_.clientes.close();
        // When browsing, destinations no longer follow the customer list; if the header is empty
        // or not browsed, the statements stay as they were set before.
        d_.destinos.clearMaster();
        // A browsed header shows its own customer at once, as its data change would right after;
        // the whole customer list, opened first, would be read as far as that customer for nothing.
        if (h.state() == db::DataSetState::Browse && !h.isEmpty()) {
            const auto [clientes, destinos] = ownCustomerStatements();
            d_.clientes.setSql(clientes);
            d_.destinos.setSql(destinos);
        }
    }
    // The customer list opens before destinations, which may depend on it as their master.
    d_.clientes.open();
    d_.destinos.open();
}

void DocumentParts::reloadCustomerLists(std::optional<long long> company)
{
    // Without a company, both lists cover every company; with company 3 the customer statement
    // reads "select * from clientes where Idempresa=3 order by nombre".
    const std::string clientes =
        company ? " where Idempresa=" + db::sqlNumber(*company) : std::string();
    const std::string destinos =
        company ? " where idempresa=" + db::sqlNumber(*company) : std::string();
    d_.clientes.close();
    d_.clientes.setSql("select * from clientes" + clientes + " order by nombre");
    d_.destinos.close();
    d_.destinos.setSql("select * from clientes_destinos" + destinos + " order by descripcion");
    d_.clientes.open();
    d_.destinos.open();
}

void DocumentParts::copyCustomer()
{
    // Needs a header being edited and a current customer row; otherwise nothing is copied.
    if (!d_.header.editing() || !d_.clientes.active() || d_.clientes.isEmpty())
        return;
    // Pairs of a customer column and the header field that takes its value.
    const std::pair<const char*, const char*> copied[] = {
        {"nombre", "nomcliente"},   {"nif", "nif"},             {"direccion", "direccion"},
        {"provincia", "provincia"}, {"poblacion", "poblacion"}, {"codpost", "codpost"},
        {"pais", "paiscliente"},    {"idformapago", "idformapago"}, {"comision", "comision"}};
    for (const auto& [from, to] : copied)
        d_.header.fieldByName(to).setValue(d_.clientes.fieldByName(from).value());
}

void DocumentParts::copyDestination()
{
    if (!d_.header.editing() || !d_.destinos.active() || d_.destinos.isEmpty())
        return;
    const std::pair<const char*, const char*> copied[] = {
        {"descripcion", "nomdestino"}, {"direccion", "direcciondestino"}, {"provincia", "provinciadestino"},
        {"poblacion", "poblaciondestino"}, {"codpost", "codpostdestino"}, {"pais", "paisdestino"}};
    for (const auto& [from, to] : copied)
        d_.header.fieldByName(to).setValue(d_.destinos.fieldByName(from).value());
}

bool DocumentParts::customerExempt() const
{
    // False when no customer list is open or it has no current row, so such a line takes its
    // article's VAT rate.
    return d_.clientes.active() && !d_.clientes.isEmpty() && d_.clientes.fieldByName("exento_iva").asInteger() != 0;
}

void DocumentParts::lookUpTypedArticle()
{
    db::Query* line = d_.dslines.dataSet();
    // Acts only on the first column (Referencia) of a line being edited, and only once arrange has
    // stored the grid.
    if (!lines_ || !line || lines_->selectedIndex() != 0 || !line->editing())
        return;
    const std::string typed = line->fieldByName("idarticulo").asString();
    // Nothing typed matches every article: a line only passed through would be saved with the
    // first one's description.
    if (typed.find_first_not_of(' ') == std::string::npos)
        return;
    // Stored first because the article list's statement is built from it when the list reopens; a
    // code with no match leaves the line untouched.
    d_.filtro = typed;
    fillFromTypedArticle(*line, d_.articulos, d_.tipos_iva, customerExempt());
}

void DocumentParts::searchArticle(ui::KeyDown& key, QWidget* parent)
{
    db::Query* line = d_.dslines.dataSet();
    if (key.key != Qt::Key_F4 || !line || !line->active())
        return;
    // The key is cleared before the read-only check, so F4 is consumed even when nothing is
    // chosen.
    key.key = 0;
    if (lines_ && lines_->isReadOnly())
        return;
    // An empty list gets a new line to receive the chosen article.
    if (line->isEmpty())
        line->append();
    masters::chooseArticleIntoLine(line->connection(), *line, parent);
}

std::vector<std::string> DocumentParts::key() const
{
    std::vector<std::string> k;
    for (const char* field : {"idempresa", "serie", "id"})
        k.push_back(d_.header.fieldByName(field).asString());
    return k;
}

void DocumentParts::noteKeyAtEditing()
{
    // The key is taken at the first call in Edit state and kept through later calls; any other
    // state, Insert included, forgets it.
    if (d_.header.state() == db::DataSetState::Edit && keyAtEditing_.empty())
        keyAtEditing_ = key();
    else if (d_.header.state() != db::DataSetState::Edit)
        keyAtEditing_.clear();
}

bool DocumentParts::keptItsKey() const
{
    // For example, a note 1/A/100 edited and saved as 1/A/101 gives false, as does a header never
    // seen in Edit.
    return !keyAtEditing_.empty() && keyAtEditing_ == key();
}

void DocumentParts::showDatabaseTotals()
{
    // The VAT summary and then the header's record are read back from the database, so their
    // totals show what it holds rather than what the screen last had.
    d_.vat.refresh();
    d_.header.refreshRecord();
}

}  // namespace velmora::sales
