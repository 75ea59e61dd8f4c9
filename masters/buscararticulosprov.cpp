/*
 * Runs the supplier-article search, which is limited to one supplier and one company, and hands
 * its choice to a caller or into a goods-receipt line. The shared static `filtro` is set before
 * showing. `qarticulos` rebuilds its SQL from `filtro`, the company and the supplier on every
 * open. Each change of the search box reopens it, and `current()` reads the row current when the
 * dialog closes.
 */
#include "buscararticulosprov.h"

#include "SearchDialogRun.h"

#include "platform/ui/Application.h"
#include "platform/ui/Handlers.h"

#include "platform/db/Connection.h"
#include "platform/db/Field.h"
#include "platform/db/SqlNumber.h"

namespace velmora::masters {

ChosenSupplierArticle chooseSupplierArticle(db::Connection& connection, long long idempresa,
                                            long long idproveedor, const QString& text, QWidget* parent)
{
    return runSearchDialog(
        fbuscararticulosprov,
        std::make_unique<Tfbuscararticulosprov>(connection, idempresa, idproveedor, parent),
        [&](Tfbuscararticulosprov& dialog) {
            // `filtro` is set as well as the box, because no change signal fires when the text
            // equals what the box already holds.
            Tfbuscararticulosprov::filtro = text;
            dialog.Edit1->setText(text);
        },
        [](const Tfbuscararticulosprov& dialog) { return dialog.current(); });
}

void chooseSupplierArticleIntoLine(db::Connection& connection, db::Query& line, long long idempresa,
                                   long long idproveedor, QWidget* parent)
{
    // An inactive line searches with an empty text.
    const QString text = line.active() ? QString::fromStdString(line.fieldByName("codigo").asString()) : QString();
    const ChosenSupplierArticle article = chooseSupplierArticle(connection, idempresa, idproveedor, text, parent);
    if (line.state() == db::DataSetState::Browse)
        line.edit();
    // `codigo` takes the supplier's code (`id`), not `id_propio`. For an empty list both fields
    // become empty.
    line.fieldByName("codigo").setString(article.id.toStdString());
    line.fieldByName("descripcion").setString(article.descripcion.toStdString());
}

Tfbuscararticulosprov::Tfbuscararticulosprov(db::Connection& connection, long long idempresa,
                                             long long idproveedor, QWidget* parent)
    : ui::Screen(parent),
      qarticulos(connection, "qarticulos"),
      dsqarticulos(&qarticulos),
      idempresa_(idempresa),
      idproveedor_(idproveedor)
{
    setupUi(this);
    // The list is only read; nothing in the dialog writes to it.
    qarticulos.setReadOnly(true);
    qarticulos.beforeOpen = [this](db::Query&) { qarticulosBeforeOpen(); };

    // The price column has no title and shows two decimals, aligned right.
    DBGrid1->setColumns({
        {"codigo", QStringLiteral("Código")},
        {"descripcion", QStringLiteral("Descripción")},
        {"pvp", QString(), QStringLiteral("#0.00"), Qt::AlignRight | Qt::AlignVCenter},
    });
    DBGrid1->setReadOnly(true);
    DBGrid1->setDataSource(&dsqarticulos);

    connect(Edit1, &QLineEdit::textChanged, this, [this] { ui::runReportingErrors([this] { Edit1Change(); }); });
    ui::onClick(btAguardar, [this] { btAguardarClick(); });
}

Tfbuscararticulosprov::~Tfbuscararticulosprov()
{
    destroyControls();
}

void Tfbuscararticulosprov::qarticulosBeforeOpen()
{
    // The text is searched as text: quotes, % and _ find themselves.
    const std::string pattern = qarticulos.connection().quoteContaining(filtro.toStdString());
    // `id_propio` is renamed `codigo` and `ult_precio` is renamed `pvp`. The text is matched
    // against the supplier's own code `id`, not against `id_propio`. The numeric keys go in
    // through `sqlNumber` and the text through `quoteContaining`.
    qarticulos.setSql("select idempresa,id,id_propio as codigo,descripcion,ult_precio as pvp"
                      " from proveedores_articulos where idempresa=" + db::sqlNumber(idempresa_) +
                      " and idproveedor=" + db::sqlNumber(idproveedor_) + " and (descripcion like(" +
                      pattern + ") or id like(" + pattern + ")) order by descripcion");
}

void Tfbuscararticulosprov::Edit1Change()
{
    filtro = Edit1->text();
    // Closing first makes the following open rebuild the SQL from the new `filtro`.
    qarticulos.close();
    qarticulos.open();
}

void Tfbuscararticulosprov::btAguardarClick()
{
    accept();
}

ChosenSupplierArticle Tfbuscararticulosprov::current() const
{
    ChosenSupplierArticle article;
    // A closed or empty list answers the defaults: empty strings, company 0 and price 0.
    if (!qarticulos.active() || qarticulos.isEmpty())
        return article;
    article.idempresa = qarticulos.fieldByName("idempresa").asInteger();
    article.id = QString::fromStdString(qarticulos.fieldByName("id").asString());
    article.codigo = QString::fromStdString(qarticulos.fieldByName("codigo").asString());
    article.descripcion = QString::fromStdString(qarticulos.fieldByName("descripcion").asString());
    // The last price is read as a floating value, for example 12.5 from an `ult_precio` of 12.50.
    article.pvp = qarticulos.fieldByName("pvp").asFloat();
    return article;
}

}  // namespace velmora::masters
