/*
 * Keeps a search box's text and show-all flag and turns them into a where clause. Before the first
 * text change, the clause only filters on activo=1, and only when show-all is off. After it, each
 * searched column is matched with like against the escaped text wrapped in %, and the matches are
 * or'ed together. changed and showAllChanged reopen the list so that its statement is built again.
 */
#include "SearchBox.h"

#include "platform/db/Connection.h"
#include "platform/db/Query.h"

namespace velmora::common {

namespace {
// The typed text inside a like pattern, its own wildcards matched literally.
std::string likeLiteral(const std::string& text)
{
    std::string out;
    for (char c : text) {
        // For example, 50%_off becomes 50\%\_off.
        if (c == '\\' || c == '%' || c == '_')
            out += '\\';
        out += c;
    }
    return out;
}
}  // namespace

void SearchBox::changed(const QString& text, bool showAll, db::Query& list)
{
    changed_ = true;
    text_ = text;
    showAll_ = showAll;
    list.close();
    list.open();
}

void SearchBox::showAllChanged(bool showAll, db::Query& list)
{
    showAll_ = showAll;
    list.close();
    list.open();
}

QString SearchBox::filterText() const
{
    // Unlike clause, this text is not escaped.
    return changed_ ? QStringLiteral("%") + text_ + QStringLiteral("%") : QString();
}

std::string SearchBox::clause(const db::Connection& connection, const std::vector<std::string>& columns) const
{
    if (!changed_)
        return showAll_ ? std::string() : std::string(" where activo=1 ");
    std::string literal = likeLiteral(text_.toStdString());
    literal.insert(literal.begin(), '%');
    literal.push_back('%');
    // The connection quotes the pattern, so quotes in the typed text stay inside the literal.
    const std::string pattern = connection.quote(literal);
    std::string conditions;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (i)
            conditions += " or ";
        conditions += columns[i] + " like(" + pattern + ")";
    }
    // For columns codigo and id, text "ab" and show-all off: " where (codigo like('%ab%') or id
    // like('%ab%')) and activo=1 ". Once changed, an empty text still matches every row through
    // like('%%').
    return showAll_ ? " where " + conditions : " where (" + conditions + ") and activo=1 ";
}

std::string SearchBox::statement(const db::Connection& connection, const SearchStatement& s) const
{
    return s.base + clause(connection, s.columns) + s.order;
}

}  // namespace velmora::common
