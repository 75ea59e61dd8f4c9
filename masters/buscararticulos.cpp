/*
 * Runs the article search and hands the chosen article to a caller or straight into a document
 * line. Callers set the shared static `filtro` and the search box before the dialog shows.
 * `qarticulos` rebuilds its SQL from `filtro` each time it opens, and `qtipos_iva` is tied to the
 * article list by the article's `tipoiva` and the VAT type's `id`. Typing reopens the list,
 * leaving the box moves focus to the grid, and leaving "Descripción" moves it to "Aceptar".
 * `current()` reads whichever row is current when the dialog closes.
 */
#include "buscararticulos.h"

#include "SearchDialogRun.h"

#include "common/FormKeyHandling.h"
#include "platform/ui/Application.h"
#include "platform/ui/Handlers.h"

#include "platform/db/Connection.h"
#include "platform/db/Field.h"

#include <QFocusEvent>
#include <QMetaObject>

namespace velmora::masters {

ChosenArticle chooseArticle(db::Connection& connection, const QString& code, QWidget* parent)
{
    return runSearchDialog(
        fbuscararticulos, std::make_unique<Tfbuscararticulos>(connection, parent),
        [&](Tfbuscararticulos& dialog) {
            // `filtro` is set here as well as the box. When `code` equals the box's text (both
            // empty, say), no change signal fires, so the open in `FormShow` reads `filtro`
            // directly.
            Tfbuscararticulos::filtro = code;
            dialog.Edit1->setText(code);
        },
        [](const Tfbuscararticulos& dialog) { return dialog.current(); });
}

void chooseArticleIntoLine(db::Connection& connection, db::Query& line, QWidget* parent)
{
    // An inactive line searches with an empty code.
    const QString code =
        line.active() ? QString::fromStdString(line.fieldByName("idarticulo").asString()) : QString();
    const ChosenArticle article = chooseArticle(connection, code, parent);
    // Only a browsed line is put into editing; a line already inserting or editing keeps its
    // state.
    if (line.state() == db::DataSetState::Browse)
        line.edit();
    // The line takes the result even from an empty list, which gives an empty code and description
    // and `tipoiva` 0.
    line.fieldByName("idarticulo").setString(article.codigo.toStdString());
    line.fieldByName("descripcion").setString(article.descripcion.toStdString());
    line.fieldByName("tipoiva").setInteger(article.tipo);
}

Tfbuscararticulos::Tfbuscararticulos(db::Connection& connection, QWidget* parent)
    : ui::Screen(parent),
      qarticulos(connection, "qarticulos"),
      dsqarticulos(&qarticulos),
      qtipos_iva(connection, "qtipos_iva"),
      dsqtipos_iva(&qtipos_iva)
{
    setupUi(this);
    // A search lists articles; it never changes one.
    qarticulos.setReadOnly(true);
    // The SQL is rebuilt on every open, so each close and open searches the `filtro` current at
    // that moment.
    qarticulos.beforeOpen = [this](db::Query&) { qarticulosBeforeOpen(); };
    qtipos_iva.setSql("select * from tipos_iva");
    qtipos_iva.setReadOnly(true);
    // The VAT type list follows the current article through this master link, so `current()` finds
    // that article's rate.
    qtipos_iva.setMaster(dsqarticulos, "tipoiva", "id");

    DBGrid1->setColumns({
        {"codigo", QStringLiteral("Código")},
        {"descripcion", QStringLiteral("Descripción")},
    });
    DBGrid1->setReadOnly(true);
    DBGrid1->setDataSource(&dsqarticulos);
    DBGrid1->onColExit = [this] { DBGrid1ColExit(); };

    connect(Edit1, &QLineEdit::textChanged, this, [this] { ui::runReportingErrors([this] { Edit1Change(); }); });
    Edit1->installEventFilter(this);
    ui::onClick(btAguardar, [this] { btAguardarClick(); });
}

Tfbuscararticulos::~Tfbuscararticulos()
{
    destroyControls();
}

void Tfbuscararticulos::qarticulosBeforeOpen()
{
    // The text is searched as text: quotes, % and _ find themselves.
    const std::string pattern = qarticulos.connection().quoteContaining(filtro.toStdString());
    // Only rows with `activo=1` and `facturable=1` are listed, with no company condition. The same
    // pattern is matched against description and code.
    qarticulos.setSql("select * from articulosf where activo=1 and facturable=1 and (descripcion like(" +
                      pattern + ") or codigo like(" + pattern + ")) order by descripcion");
}

void Tfbuscararticulos::FormShow()
{
    qarticulos.open();  // nothing when the caller's search text already read it
    qtipos_iva.open();
}

void Tfbuscararticulos::Edit1Change()
{
    filtro = Edit1->text();
    // The query is closed first so the following open runs the before-open step again with the new
    // text.
    qarticulos.close();
    qarticulos.open();
    qtipos_iva.open();
}

void Tfbuscararticulos::Edit1Exit()
{
    DBGrid1->setFocus();
}

void Tfbuscararticulos::DBGrid1ColExit()
{
    // Column index 1 is the second column.
    if (DBGrid1->selectedIndex() == 1)  // leaving "Descripción"
        btAguardar->setFocus();
}

void Tfbuscararticulos::btAguardarClick()
{
    accept();
}

void Tfbuscararticulos::FormKeyPress(ui::KeyPress& key)
{
    common::formKeyHandling(*this, key, common::KeyHandling::GridCommaOnly);
}

bool Tfbuscararticulos::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Edit1 && event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // Only a move inside the dialog, once it has settled; not the window losing activation.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            QMetaObject::invokeMethod(this, [this] {
                if (isVisible())
                    ui::runReportingErrors([this] { Edit1Exit(); });
            }, Qt::QueuedConnection);
    }
    return ui::Screen::eventFilter(watched, event);
}

ChosenArticle Tfbuscararticulos::current() const
{
    ChosenArticle article;
    // Each part falls back to its default on its own: empty code and description for an empty
    // list, and `tipo` 0 when no VAT type row is current.
    if (qarticulos.active() && !qarticulos.isEmpty()) {
        article.codigo = QString::fromStdString(qarticulos.fieldByName("codigo").asString());
        article.descripcion = QString::fromStdString(qarticulos.fieldByName("descripcion").asString());
    }
    if (qtipos_iva.active() && !qtipos_iva.isEmpty())
        article.tipo = static_cast<int>(qtipos_iva.fieldByName("tipo").asInteger());
    return article;
}

}  // namespace velmora::masters
