/*
 * Keeps a just-saved document current in its list, trying three ways in turn. First it locates the
 * document by its key fields. Next it re-reads the list from the given statement. Last it widens
 * the record filter with a condition matching the key.
 */
#include "SavedDocument.h"

#include "platform/db/Query.h"

#include <variant>

namespace velmora::sales {

namespace {

// locate takes several fields as one ";"-separated name, e.g. {"idempresa","serie","id"} gives
// "idempresa;serie;id".
std::string joined(const std::vector<std::string>& fields)
{
    std::string out;
    for (const std::string& f : fields)
        out += (out.empty() ? "" : ";") + f;
    return out;
}

// The record filter's own notation: numbers as they are, texts in single quotes.
std::string condition(const SavedDocument& d)
{
    std::string out;
    for (std::size_t i = 0; i < d.fields.size(); ++i) {
        std::string value;
        if (const auto* n = std::get_if<long long>(&d.values[i])) {
            value = std::to_string(*n);
        } else {
            value = "'";
            // Single quotes are doubled, so O'Neil becomes 'O''Neil'.
            for (char c : std::get<std::string>(d.values[i]))
                value += c == '\'' ? std::string("''") : std::string(1, c);
            value += "'";
        }
        // E.g. idempresa=1 and serie='A' and id=42.
        out += (i ? " and " : "") + d.fields[i] + "=" + value;
    }
    return out;
}

}  // namespace

bool keepSavedDocumentCurrent(db::Query& list, const SavedDocument& saved, const std::string& statement)
{
    const std::string fields = joined(saved.fields);
    if (list.locate(fields, saved.values))
        return true;
    // The list is re-read only when its statement differs, since a list already running that
    // statement would not gain the row.
    if (list.sqlText() != statement) {
        list.close();
        list.setSql(statement);
        list.open();
        if (list.locate(fields, saved.values))
            return true;
    }
    // With no filter, or an empty one, there is nothing to widen, so the document is not in the
    // list.
    if (!list.filtered() || list.filter().empty())
        return false;
    list.setFilter("(" + list.filter() + ") or (" + condition(saved) + ")");
    return list.locate(fields, saved.values);
}

}  // namespace velmora::sales
