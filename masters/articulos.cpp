/*
 * Runs the articles screen. qarticulosfinal is a read-only list of the current company's articles,
 * filtered by a search box. The detail query dtarticulosfinal follows the list's row and feeds the
 * edit boxes; the supplier grid follows dsarticulosfinal and the purchase grid follows the list.
 * FormShow recomputes stock and then opens the list, whose afterOpen opens the detail and the
 * picker lists. While an article is added or edited the detail is detached from the list, and
 * saving or cancelling attaches it again. Typing a margin, sale price or profit recomputes the
 * other two over the cost price, and each save refuses a code another article of the company
 * already uses.
 */
#include "articulos.h"

#include "ArticlePrices.h"
#include "ArticleStock.h"

#include "common/RecordOfList.h"
#include "common/UpperCaseBox.h"
#include "platform/ui/Application.h"
#include "platform/ui/Handlers.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Field.h"
#include "platform/db/SqlNumber.h"
#include "platform/db/InputParser.h"

namespace velmora::masters {

namespace {
// The list's select, the three columns the search text is matched against, and its ordering;
// search_.statement builds the list's SQL from these on every open.
const common::SearchStatement listStatement{
    "select idempresa,id,codigo,descripcion,activo,preciocoste from articulosf ",
    {"descripcion", "codigo", "id"},
    " order by descripcion",
};
// Whole article rows: used bare while the detail follows the list, and with a where clause
// appended while it is detached.
const char* const recordStatement = "select * from articulosf";

}  // namespace

Tfarticulos::Tfarticulos(const common::Session& s, QWidget* parent) : RecordScreen(s, parent)
{
    setupUi(this);
    setWindowState(windowState() | Qt::WindowMaximized);

    // The list follows session.dsqempresas, whose id selects the list's idempresa, so it shows
    // only the current company's articles.
    qarticulosfinal.setReadOnly(true);
    qarticulosfinal.setMaster(session.dsqempresas, "id", "idempresa");
    // Each open first rebuilds the list's SQL from the search, and once open brings up the detail
    // and picker queries.
    qarticulosfinal.beforeOpen = [this](db::Query&) { qarticulosfinalBeforeOpen(); };
    qarticulosfinal.afterOpen = [this](db::Query&) { qarticulosfinalAfterOpen(); };
    dtarticulosfinal.setSql(recordStatement);
    // The detail follows the list row by company and id; attachRecord sets this same link again
    // after detachRecord cuts it.
    dtarticulosfinal.setMaster(dsqarticulosfinal, "idempresa;id", "idempresa;id");
    // Every post first checks the code against the company's other articles, and a taken code
    // throws.
    dtarticulosfinal.beforePost = [this](db::Query&) { refuseTakenCode(); };
    qfamilias.setSql("select * from familias where activo=1");
    qproveedores.setSql("select * from proveedores where activo=1");
    qtipoivas.setSql("select * from tipos_iva");
    qlistadoproveedores.setSql(
        "select pa.idempresa,pa.idproveedor,p.nombre_corto as nombre,pa.id,pa.id_propio,pa.ult_precio"
        " from proveedores_articulos pa,proveedores p where pa.idproveedor=p.id and pa.idempresa=p.idempresa"
        " order by p.nombre");
    qlistadoproveedores.setReadOnly(true);
    // Supplier references whose id_propio is the article's code within its company, with each
    // supplier's short name.
    qlistadoproveedores.setMaster(dsarticulosfinal, "idempresa;codigo", "pa.idempresa;pa.id_propio");
    qcompras.setSql(
        "SELECT e.idempresa,p.nombre,e.documento,e.fecha,ed.codigo,ed.descripcion,ed.id_propio,"
        "a.descripcion as desc_propia,ed.cantidad,ed.stock,ed.precio,ed.lote"
        " FROM entradas e,entradas_detalle ed,proveedores p,articulosf a"
        " WHERE e.idempresa=ed.idempresa and e.idempresa=p.idempresa and e.idempresa=a.idempresa"
        " and e.id=ed.identrada and ed.id_propio=a.codigo and e.idproveedor=p.id"
        " order by e.fecha desc,ed.id desc");
    qcompras.setReadOnly(true);
    // Receipt lines of the list's article, matched by code within the company, newest date first
    // and then newest line.
    qcompras.setMaster(dsqarticulosfinal, "idempresa;codigo", "e.idempresa;ed.id_propio");

    bindControls();

    ui::onClick(todosarticulos, [this] { todosarticulosClick(); });
    // textChanged also fires when the text is set in code, so the search reruns then too; errors
    // are reported, not thrown out of the slot.
    connect(tbuscar, &QLineEdit::textChanged, this, [this] { ui::runReportingErrors([this] { tbuscarChange(); }); });
    // The prices follow what the user types, not what a box shows on entering it.
    const auto onTyping = [this](QLineEdit* box, void (Tfarticulos::*handler)()) {
        // textEdited fires only on the user's own edits, so a box filled from the record or from
        // another price's recalculation does not start a new one.
        connect(box, &QLineEdit::textEdited, this, [this, handler] { ui::runReportingErrors([&] { (this->*handler)(); }); });
    };
    onTyping(DBEdit12, &Tfarticulos::DBEdit12Change);
    onTyping(DBEdit22, &Tfarticulos::DBEdit22Change);
    onTyping(DBEdit8, &Tfarticulos::DBEdit8Change);
    declare({
        .keyHandling = common::KeyHandling::Full,
        .gridEnterKey = true,
        // The stock is recomputed before any list is read, so opening stays in FormShow.
        .records = {{.source = &dsarticulosfinal, .form = common::StateForm::B, .nuevo = btAnuevo,
                     .borrar = btAborrar, .editar = btAmodificar, .guardar = btAguardar, .cancelar = btAcancelar,
                     .typing = DBEdit1, .whileEditing = {Panel14}, .nextIdentifierOf = "articulosf",
                     .idOfEmptyTable = std::nullopt}},
    });
}

void Tfarticulos::bindControls()
{
    // The search box shows capitals, so search_ only ever receives upper-case text.
    common::upperCaseBox(*tbuscar);
    ui::GridColumn codigo{"codigo", QStringLiteral("Código")};
    codigo.width = 90;
    ui::GridColumn descripcion{"descripcion", QStringLiteral("Descripción")};
    descripcion.width = 240;
    DBGrid1->setColumns({codigo, descripcion});
    DBGrid1->setReadOnly(true);
    DBGrid1->setDataSource(&dsqarticulosfinal);

    struct Box {
        ui::DBEdit* edit;
        const char* field;
        const char* format;
        bool readOnly;
    };
    // Every box is bound to dsarticulosfinal in upper case; preciocoste and valor_almacen are
    // read-only, so the cost price, base of every price calculation, cannot be typed here.
    for (const Box& b : {
             Box{DBEdit1, "id", "", false},
             Box{DBEdit2, "codigo", "", false},
             Box{DBEdit3, "descripcion", "", false},
             Box{DBEdit4, "descripcion_doc", "", false},
             Box{DBEdit5, "peso", "#0.000", false},
             Box{DBEdit6, "preciocoste", "#0.00", true},
             Box{DBEdit7, "stock", "#0.00", false},
             Box{DBEdit9, "stock_minimo", "#0.00", false},
             Box{DBEdit12, "margen", "#0.00", false},
             Box{DBEdit10, "ult_preciocompra", "#0.00", false},
             Box{DBEdit11, "valor_almacen", "#0.00", true},
             Box{DBEdit8, "beneficio", "#0.00", false},
             Box{DBEdit22, "pvp", "#0.00", false},
         }) {
        b.edit->setDataSource(&dsarticulosfinal);
        b.edit->setDataField(b.field);
        b.edit->setDisplayFormat(QString::fromLatin1(b.format));
        b.edit->setCharCase(ui::DBEdit::CharCase::Upper);
        b.edit->setReadOnly(b.readOnly);
    }
    DBMemo1->setDataSource(&dsarticulosfinal);
    DBMemo1->setDataField("observaciones");

    struct Picker {
        ui::DBLookupComboBox* box;
        const char* field;
        db::DataSource* list;
        const char* shown;
    };
    // Each picker stores the chosen list row's id in the article field and shows the named column;
    // its list is opened in qarticulosfinalAfterOpen.
    for (const Picker& p : {
             Picker{DBLookupComboBox1, "familia", &dsqfamilias, "descripcion"},
             Picker{DBLookupComboBox2, "provhab", &dsqproveedores, "nombre"},
             Picker{DBLookupComboBox3, "tipoiva", &dsqtipoivas, "descripcion"},
         }) {
        p.box->setDataSource(&dsarticulosfinal);
        p.box->setDataField(p.field);
        p.box->setListSource(p.list);
        p.box->setKeyField("id");
        p.box->setListField(p.shown);
    }

    struct Flag {
        ui::DBCheckBox* box;
        const char* field;
    };
    for (const Flag& f : {
             Flag{DBCheckBox1, "activo"},
             Flag{DBCheckBox2, "facturable"},
             Flag{DBCheckBox3, "avisar_stock"},
             Flag{DBCheckBox4, "controlar_traza"},
             Flag{DBCheckBox5, "inventariable"},
         }) {
        f.box->setDataSource(&dsarticulosfinal);
        f.box->setDataField(f.field);
    }

    DBGrid2->setColumns({
        {"nombre", QString()},
        {"id", QStringLiteral("Ref. Prov.")},
        {"ult_precio", QStringLiteral("Precio"), QStringLiteral("#0.00"), Qt::AlignRight | Qt::AlignVCenter},
    });
    DBGrid2->setReadOnly(true);
    DBGrid2->setDataSource(&dsqlistadoproveedores);

    // Purchase history: dates show as dd/mm/yy, quantities and stock with two decimals, prices
    // with four.
    DBGrid3->setColumns({
        {"nombre", QStringLiteral("Proveedor")},
        {"documento", QStringLiteral("Doc.")},
        {"fecha", QStringLiteral("Fecha"), QStringLiteral("dd/mm/yy")},
        {"codigo", QStringLiteral("Cod.Prov")},
        {"descripcion", QStringLiteral("Desc. Proveedor")},
        {"lote", QString()},
        {"cantidad", QStringLiteral("Cant."), QStringLiteral("#0.00"), Qt::AlignRight | Qt::AlignVCenter},
        {"stock", QStringLiteral("Stock"), QStringLiteral("#0.00"), Qt::AlignRight | Qt::AlignVCenter},
        {"precio", QStringLiteral("Precio"), QStringLiteral("#0.0000"), Qt::AlignRight | Qt::AlignVCenter},
    });
    DBGrid3->setReadOnly(true);
    DBGrid3->setDataSource(&dsqcompras);
}

void Tfarticulos::FormShow()
{
    common::companyInUse(session.qempresas);  // the list follows it: open it first
    // The stock sums are rewritten on the server before the list and detail are read, so the stock
    // box shows them fresh.
    recomputeArticleStock(session.connection);
    // Closing first makes open read again even when the list is already open.
    qarticulosfinal.close();
    qarticulosfinal.open();
    Detallesarticulos->setCurrentWidget(TabSheet6);
    qlistadoproveedores.close();
    qlistadoproveedores.open();
    qcompras.close();
    qcompras.open();
}

void Tfarticulos::qarticulosfinalBeforeOpen()
{
    // The SQL comes from search_, which combines listStatement with the current search.
    qarticulosfinal.setSql(search_.statement(session.connection, listStatement));
}

void Tfarticulos::qarticulosfinalAfterOpen()
{
    // The detail and pickers open only after the list, since the detail follows the list's current
    // row.
    dtarticulosfinal.open();
    qfamilias.open();
    qproveedores.open();
    qtipoivas.open();
}

void Tfarticulos::refreshList()
{
    qarticulosfinal.refresh();
    refreshLookups();
}

void Tfarticulos::refreshLookups()
{
    // Rereads the detail and the three picker lists without rereading the list.
    dtarticulosfinal.refresh();
    qfamilias.refresh();
    qproveedores.refresh();
    qtipoivas.refresh();
}

// While an article is being added or edited it does not follow the list. Only the shown article is
// read meanwhile, never the whole table.
void Tfarticulos::detachRecord()
{
    // A query already detached keeps its single-row SQL: a second call changes nothing.
    if (!dtarticulosfinal.hasMaster())
        return;
    // With an article shown the detail is pinned to it, e.g. "where idempresa=1 and id=57"; with
    // none, "where 1=0" reads no row, so dropping the master never reads the whole table.
    const bool shown = dtarticulosfinal.active() && !dtarticulosfinal.isEmpty();
    dtarticulosfinal.setSql(
        shown ? std::string(recordStatement) + " where idempresa=" +
                    db::sqlNumber(dtarticulosfinal.fieldByName("idempresa").asInteger()) +
                    " and id=" + db::sqlNumber(dtarticulosfinal.fieldByName("id").asInteger())
              : std::string(recordStatement) + " where 1=0");
    dtarticulosfinal.clearMaster();
}

void Tfarticulos::attachRecord()
{
    dtarticulosfinal.setSql(recordStatement);
    dtarticulosfinal.setMaster(dsqarticulosfinal, "idempresa;id", "idempresa;id");
}

void Tfarticulos::btAnuevoClick()
{
    // Detaches before the usual insert, so the article being added no longer follows list moves.
    detachRecord();
    usualClick(btAnuevo);
}

void Tfarticulos::btAmodificarClick()
{
    // With no article shown, editing is not started.
    if (!dtarticulosfinal.active() || dtarticulosfinal.isEmpty())
        return;
    detachRecord();
    usualClick(btAmodificar);
}

// Documents, receipts and supplier articles name an article by its code: two articles of one
// company with the same code would each take the other's lines.
void Tfarticulos::refuseTakenCode()
{
    // Only an article being added or edited, with a code, is checked; a null code passes.
    if (!dtarticulosfinal.editing() || dtarticulosfinal.fieldByName("codigo").isNull())
        return;
    db::Connection& c = dtarticulosfinal.connection();
    const std::string code = dtarticulosfinal.fieldByName("codigo").asString();
    // Looks for any other id of the same company with this code; its description names it in the
    // message.
    const std::optional<std::string> other =
        c.scalar("select descripcion from articulosf where idempresa=" +
                 db::sqlNumber(dtarticulosfinal.fieldByName("idempresa").asInteger()) + " and codigo=" + c.quote(code) +
                 " and id<>" + db::sqlNumber(dtarticulosfinal.fieldByName("id").asInteger()) + " limit 1");
    if (other)
        throw db::DbError(0, "No se ha guardado el artículo: el código «" + code + "» ya es el de «" + *other +
                                 "» en esta empresa, y albaranes, facturas y entradas nombran los artículos por "
                                 "su código. Escriba otro código.");
}

void Tfarticulos::btAguardarClick()
{
    // The id is read after the save, so it is the saved article's, also for a new one.
    usualClick(btAguardar);
    const long long id = dtarticulosfinal.fieldByName("id").asInteger();
    // When keepsItsPlace answers true for these fields only the article's list row is reread;
    // otherwise the whole list is reread and the cursor returns to the article by id.
    if (common::keepsItsPlace(qarticulosfinal, dtarticulosfinal, {"idempresa", "id", "descripcion"})) {
        qarticulosfinal.refreshRecord();
        refreshLookups();
    } else {
        refreshList();
        qarticulosfinal.locate("id", {db::Value(id)});
    }
    // Reattaching and refreshing make the detail follow the list's current row again.
    attachRecord();
    dtarticulosfinal.refresh();
}

void Tfarticulos::btAcancelarClick()
{
    // Cancel reattaches without rereading the list, since nothing was saved.
    usualClick(btAcancelar);
    attachRecord();
}

void Tfarticulos::btAborrarClick()
{
    if (!dtarticulosfinal.active() || dtarticulosfinal.isEmpty())
        return;
    // The delete itself, with its confirmation and errors, is left to usualClick.
    usualClick(btAborrar);
    // The article leaves the list, which stays where it was: read again from its top, the list
    // would be read to its end looking for the article.
    qarticulosfinal.refreshRecord();
    refreshLookups();
}

void Tfarticulos::tbuscarChange()
{
    // search_ decides how the text and the show-all box change the list.
    search_.changed(tbuscar->text(), todosarticulos->isChecked(), qarticulosfinal);
}

void Tfarticulos::todosarticulosClick()
{
    search_.showAllChanged(todosarticulos->isChecked(), qarticulosfinal);
}

std::optional<double> Tfarticulos::typedPrice(const QLineEdit* box) const
{
    // Only a focused, non-empty box of an article being added or edited yields a value; otherwise
    // the other prices stay as they are.
    if (!box->hasFocus() || box->text().isEmpty() || !dtarticulosfinal.editing())
        return std::nullopt;
    const std::optional<double> value = db::InputParser::number(box->text().toStdString());
    // Text that does not parse as a number, e.g. "abc", throws instead of zeroing the prices.
    if (!value)
        throw db::DbError(0, "\"" + box->text().toStdString() + "\" no es un número válido");
    return value;
}

void Tfarticulos::DBEdit12Change()
{
    if (const auto margen = typedPrice(DBEdit12)) {
        // Example: cost 80 and margin 25 set pvp 80 × 1.25 = 100 and profit 100 − 80 = 20.
        const ArticlePrices p = fromMargin(dtarticulosfinal.fieldByName("preciocoste").asFloat(), *margen);
        dtarticulosfinal.fieldByName("pvp").setFloat(p.pvp);
        dtarticulosfinal.fieldByName("beneficio").setFloat(p.beneficio);
    }
}

void Tfarticulos::DBEdit22Change()
{
    if (const auto pvp = typedPrice(DBEdit22)) {
        // Example: cost 80 and pvp 120 set margin 120 × 100 / 80 − 100 = 50 and profit 40.
        const ArticlePrices p = fromSalePrice(dtarticulosfinal.fieldByName("preciocoste").asFloat(), *pvp);
        dtarticulosfinal.fieldByName("margen").setFloat(p.margen);
        dtarticulosfinal.fieldByName("beneficio").setFloat(p.beneficio);
    }
}

void Tfarticulos::DBEdit8Change()
{
    if (const auto beneficio = typedPrice(DBEdit8)) {
        // Example: cost 0 and profit 30 set pvp 30 and margin 0, since no margin is taken over a
        // zero cost.
        const ArticlePrices p = fromProfit(dtarticulosfinal.fieldByName("preciocoste").asFloat(), *beneficio);
        dtarticulosfinal.fieldByName("pvp").setFloat(p.pvp);
        dtarticulosfinal.fieldByName("margen").setFloat(p.margen);
    }
}

}  // namespace velmora::masters
