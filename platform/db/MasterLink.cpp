#include "MasterLink.h"

#include "Connection.h"
#include "DataSource.h"
#include "DbError.h"
#include "Names.h"
#include "Query.h"

#include <algorithm>
#include <cctype>

namespace velmora::db {

std::vector<std::string> splitFieldList(std::string_view list)
{
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start <= list.size()) {
        std::size_t end = list.find(';', start);
        if (end == std::string_view::npos)
            end = list.size();
        std::string_view part = list.substr(start, end - start);
        while (!part.empty() && std::isspace(static_cast<unsigned char>(part.front())))
            part.remove_prefix(1);
        while (!part.empty() && std::isspace(static_cast<unsigned char>(part.back())))
            part.remove_suffix(1);
        if (!part.empty())
            out.emplace_back(part);
        start = end + 1;
    }
    return out;
}

MasterLink::MasterLink(Query& detail, DataSource& master, std::string_view masterFields,
                       std::string_view detailFields)
    : detail_(detail),
      master_(master),
      masterFields_(splitFieldList(masterFields)),
      detailFields_(splitFieldList(detailFields))
{
    if (masterFields_.empty() || masterFields_.size() != detailFields_.size())
        throw DbError(0, "El enlace maestro-detalle de " + detail.name() +
                             " no tiene los mismos campos en las dos partes");
    subscription_ = master_.changed().connect([this](DataEvent e, Field* f) {
        if (e == DataEvent::UpdateRecord)
            return;
        // Typing into a master field that is not part of the link leaves the detail alone.
        if (e == DataEvent::FieldChanged && f &&
            std::none_of(masterFields_.begin(), masterFields_.end(),
                         [&](const std::string& n) { return sameName(n, f->name()); }))
            return;
        masterChanged();
    });
}

std::vector<std::optional<std::string>> MasterLink::masterValues() const
{
    std::vector<std::optional<std::string>> values;
    Query* master = master_.dataSet();
    if (!master || !master->active() || master->isEmpty())
        return values;
    for (const std::string& name : masterFields_)
        values.push_back(master->fieldByName(name).sqlText());
    return values;
}

std::string MasterLink::condition()
{
    const auto values = masterValues();
    followed_ = values;
    if (values.empty())
        return "1=0";
    std::string out;
    for (std::size_t i = 0; i < detailFields_.size(); ++i) {
        if (i)
            out += " and ";
        out += detailFields_[i];
        out += values[i] ? "=" + detail_.connection().quote(*values[i]) : std::string(" is null");
    }
    return out;
}

void MasterLink::fillDetail() const
{
    const auto values = masterValues();
    if (values.empty())
        return;
    for (std::size_t i = 0; i < detailFields_.size(); ++i) {
        Field& f = detail_.fieldByName(detailFields_[i]);
        if (values[i])
            f.setString(*values[i]);
        else
            f.setNull();
    }
}

void MasterLink::masterChanged()
{
    if (!detail_.active())
        return;
    if (followed_ && *followed_ == masterValues())
        return;
    // What was typed into the detail is kept, as when the user leaves the row.
    if (detail_.editing())
        detail_.post();
    detail_.close();
    detail_.open();
}

}  // namespace velmora::db
