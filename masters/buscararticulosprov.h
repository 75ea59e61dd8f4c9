#pragma once

#include <QString>

#include "platform/ui/Screen.h"
#include "ui_buscararticulosprov.h"

#include "platform/db/DataSource.h"
#include "platform/db/Query.h"

namespace velmora::db {
class Connection;
}

namespace velmora::masters {

// The supplier article current in the dialog's list when it closed; all empty (pvp 0) for an
// empty list.
struct ChosenSupplierArticle {
    long long idempresa = 0;
    QString id;           // the supplier's own code of the article
    QString codigo;       // the article code of this program it stands for (id_propio)
    QString descripcion;  // the supplier's description
    double pvp = 0;       // the supplier's last price
};

// F4 in the goods-receipt line grid, in one call: opens "Articulos proveedor" over the articles of
// supplier `idproveedor` in company `idempresa`, searching `text`, modally over `parent`, and
// answers the row current when it closed, however it was closed.
ChosenSupplierArticle chooseSupplierArticle(db::Connection& connection, long long idempresa,
                                            long long idproveedor, const QString& text,
                                            QWidget* parent = nullptr);

// The same for a receipt line: searches the line's `codigo`; afterwards the line, put into editing
// if it was browsed, takes the supplier's code into `codigo` (the code the receipt lines keep) and
// the supplier's description into `descripcion`.
void chooseSupplierArticleIntoLine(db::Connection& connection, db::Query& line, long long idempresa,
                                   long long idproveedor, QWidget* parent = nullptr);

// "Articulos proveedor": the articles one supplier sells one company whose description or supplier
// code contains the search text, by description. Empty until the search text first changes.
class Tfbuscararticulosprov : public ui::Screen, public Ui::fbuscararticulosprov {
    Q_OBJECT
public:
    Tfbuscararticulosprov(db::Connection& connection, long long idempresa, long long idproveedor,
                          QWidget* parent = nullptr);
    ~Tfbuscararticulosprov() override;

    // The last search text; a caller sets it (and the search box) before showing the dialog.
    static inline QString filtro;

    db::Query qarticulos;
    db::DataSource dsqarticulos;

    ChosenSupplierArticle current() const;

    void Edit1Change();
    void btAguardarClick();

private:
    void qarticulosBeforeOpen();

    long long idempresa_;
    long long idproveedor_;
};

// The open dialog, while it is open.
inline Tfbuscararticulosprov* fbuscararticulosprov = nullptr;

}  // namespace velmora::masters
