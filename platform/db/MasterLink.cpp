#include "MasterLink.h"

#include "Connection.h"
#include "DataSource.h"
#include "DbError.h"
#include "Names.h"
#include "Query.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace velmora::db {

namespace {

bool isPlainNumber(std::string_view text)
{
    double v = 0;
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    return !text.empty() && ec == std::errc() && p == text.data() + text.size() &&
           text.find_first_not_of("0123456789.-+eE") == std::string_view::npos;
}

}  // namespace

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
    if (masterQuery() == &detail_)
        throw DbError(0, "La consulta " + detail.name() + " no puede seguirse a sí misma");
    changes_ = master_.changed().connect([this](DataEvent e, Field* f) {
        if (e == DataEvent::UpdateRecord)
            return;
        watch();
        // Typing into a master field that is not part of the link leaves the detail alone.
        if (e == DataEvent::FieldChanged && f &&
            std::none_of(masterFields_.begin(), masterFields_.end(),
                         [&](const std::string& n) { return sameName(n, f->name()); }))
            return;
        masterChanged();
    });
    watch();
}

Query* MasterLink::masterQuery() const
{
    return master_.dataSet();
}

void MasterLink::watch()
{
    Query* master = masterQuery();
    if (master == watched_)
        return;
    leaving_.reset();
    watched_ = master;
    if (master)
        leaving_ = master->leaving_.connect([this] {
            if (detail_.active())
                detail_.leaveRecord();
        });
}

MasterLink::Values MasterLink::masterValues() const
{
    const Query* master = masterQuery();
    if (!master || !master->active() || master->isEmpty())
        return std::nullopt;
    std::vector<std::string> values;
    for (const std::string& name : masterFields_) {
        auto text = master->fieldByName(name).sqlText();
        if (!text)
            return std::nullopt;
        values.push_back(std::move(*text));
    }
    return values;
}

namespace {
// A detail column may be written with its table ("p.idcliente") where the statement joins tables
// that share the name; the field itself is found by the column name alone.
std::string_view columnOf(std::string_view detailField)
{
    const std::size_t dot = detailField.rfind('.');
    return dot == std::string_view::npos ? detailField : detailField.substr(dot + 1);
}
}  // namespace

std::string MasterLink::condition() const
{
    const Values values = masterValues();
    if (!values)
        return "1=0";
    const Query* master = masterQuery();
    std::string out;
    for (std::size_t i = 0; i < detailFields_.size(); ++i) {
        if (i)
            out += " and ";
        const std::string& value = (*values)[i];
        // A number compared with a numeric column goes as a number; anything else is quoted, which
        // also keeps a text column's index usable when the two sides differ in type.
        const Field* detailField = detail_.findField(columnOf(detailFields_[i]));
        const bool numeric = master->fieldByName(masterFields_[i]).isNumeric() && detailField &&
                             detailField->isNumeric() && isPlainNumber(value);
        out += detailFields_[i] + "=" + (numeric ? value : detail_.connection().quote(value));
    }
    return out;
}

void MasterLink::followed()
{
    followed_ = masterValues();
    following_ = true;
}

void MasterLink::fillDetail() const
{
    Query* master = masterQuery();
    if (!master || !master->active() || master->isEmpty())
        return;
    for (std::size_t i = 0; i < detailFields_.size(); ++i)
        detail_.fieldByName(columnOf(detailFields_[i])).setValue(master->fieldByName(masterFields_[i]).value());
}

void MasterLink::masterChanged()
{
    if (!detail_.active())
        return;
    const Values now = masterValues();
    if (following_ && now == followed_)
        return;
    // A record being edited belongs to the old master values: saved (or, untouched, discarded) first.
    detail_.checkBrowseMode();
    detail_.reread(false);
}

}  // namespace velmora::db
