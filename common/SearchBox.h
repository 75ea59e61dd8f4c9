#pragma once

#include <QString>

#include <string>
#include <vector>

namespace velmora::db {
class Connection;
class Query;
}  // namespace velmora::db

namespace velmora::common {

// How a searched list is read: base statement, the columns the box searches, the order.
struct SearchStatement {
    std::string base;                  // "select idempresa,id,codigo,descripcion,activo,preciocoste from articulosf "
    std::vector<std::string> columns;  // descripcion, codigo, id
    std::string order;                 // " order by descripcion"
};

// A screen's search box: the filter text and the show-all flag, and the statement they give.
// The typed text is always text: quotes, backslashes and % or _ are matched as themselves.
class SearchBox {
public:
    // On every change of the box: keeps the text and the flag, then closes and opens the list
    // (whose beforeOpen builds its statement from statement()).
    void changed(const QString& text, bool showAll, db::Query& list);
    // The show-all check box alone: the text stays as it was, the list is read again.
    void showAllChanged(bool showAll, db::Query& list);
    // "%" + the box's text + "%" after the first change; empty before it.
    QString filterText() const;
    bool showAll() const { return showAll_; }
    // base + clause + order.
    std::string statement(const db::Connection& connection, const SearchStatement& s) const;
    // The clause alone: " where (a like('%x%') or b like('%x%')) and activo=1 " and its siblings.
    std::string clause(const db::Connection& connection, const std::vector<std::string>& columns) const;

private:
    bool changed_ = false;
    QString text_;
    bool showAll_ = false;
};

}  // namespace velmora::common
