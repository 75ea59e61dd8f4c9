#pragma once

#include <QString>

#include "platform/ui/Screen.h"
#include "ui_buscararticulos.h"

#include "platform/db/DataSource.h"
#include "platform/db/Query.h"

namespace velmora::db {
class Connection;
}

namespace velmora::masters {

// What the article search hands back: the article current in its list when it closed.
struct ChosenArticle {
    QString codigo;       // empty when the list was empty
    QString descripcion;
    int tipo = 0;         // the rate of the article's VAT type; 0 without one
};

// F4 in a document line grid, in one call: opens "Articulos" searching `code`, modally over
// `parent`, and answers the article current when it closed, however it was closed (there is no
// cancel: "Aceptar", the window's close box and an error all hand back the current row).
ChosenArticle chooseArticle(db::Connection& connection, const QString& code, QWidget* parent = nullptr);

// The same for a delivery-note or invoice line: searches the line's `idarticulo`; afterwards the
// line, put into editing if it was browsed, takes `idarticulo`, `descripcion` and `tipoiva`.
void chooseArticleIntoLine(db::Connection& connection, db::Query& line, QWidget* parent = nullptr);

// "Articulos": the active, sellable articles of every company whose description or code contains
// the search text, by description, with the VAT type of the current one.
class Tfbuscararticulos : public ui::Screen, public Ui::fbuscararticulos {
    Q_OBJECT
public:
    explicit Tfbuscararticulos(db::Connection& connection, QWidget* parent = nullptr);
    ~Tfbuscararticulos() override;

    // The last search text; a caller sets it (and the search box) before showing the dialog.
    static inline QString filtro;

    db::Query qarticulos;
    db::DataSource dsqarticulos;
    db::Query qtipos_iva;  // the VAT type of the current article
    db::DataSource dsqtipos_iva;

    ChosenArticle current() const;

    void Edit1Change();
    void Edit1Exit();
    void DBGrid1ColExit();
    void btAguardarClick();

protected:
    void FormShow() override;
    void FormKeyPress(ui::KeyPress& key) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void qarticulosBeforeOpen();
};

// The open dialog, while it is open.
inline Tfbuscararticulos* fbuscararticulos = nullptr;

}  // namespace velmora::masters
