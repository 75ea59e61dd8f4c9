/*
 * Turns a report template into a CompiledReport ready to print. Each page not marked
 * subreport-only gets its bands arranged, and every band and object gets its expressions parsed
 * and bound. Binding resolves field nodes to data slots, variable names to expressions compiled
 * once on first use and stored in ReportState, and aggregate calls to slots in Aggregates,
 * choosing the data band each accumulates over. The Compiler keeps its owner and data-band maps
 * across pages and records whether any expression needs the total page count.
 */
#include "CompiledReport.h"

#include "Aggregates.h"
#include "DataBindings.h"
#include "FontMapper.h"
#include "ReportError.h"
#include "ReportState.h"

#include <QSet>

namespace velmora::report {
namespace {

// Only these bands can own an aggregate; an aggregate shown in any other band gets a null owner.
bool footerLike(BandKind k)
{
    return k == BandKind::Footer || k == BandKind::GroupFooter || k == BandKind::PageFooter
        || k == BandKind::ColumnFooter || k == BandKind::ReportSummary;
}

class Compiler {
public:
    Compiler(const ReportTemplate& tpl, const QHash<QString, QString>& hostVariables, DataBindings& data,
             Aggregates& aggregates, ReportState& state)
        : tpl_(tpl), data_(data), aggregates_(aggregates), state_(state)
    {
        // Keys are lower-cased so references match in any case, while the original name is kept
        // for messages. Host entries are inserted second, so they replace a template variable of
        // the same name.
        for (const VariableDef& v : tpl.variables)
            variableText_.insert(v.name.toLower(), {v.name, v.expression});
        for (auto it = hostVariables.cbegin(); it != hostVariables.cend(); ++it)
            variableText_.insert(it.key().toLower(), {it.key(), it.value()});
        // Every name is known before any is bound, so that a variable may use another.
        for (auto it = variableText_.cbegin(); it != variableText_.cend(); ++it)
            state_.defineVariable(it.key(), nullptr);
    }

    CompiledReport run()
    {
        CompiledReport out;
        for (const ReportPage& page : tpl_.pages) {
            if (page.subreportOnly)
                continue;
            out.pages.push_back(compilePage(page));
        }
        out.needsPageCount = needsPageCount_;
        return out;
    }

private:
    // Binding context passed down an expression tree. It holds the band being compiled (null for
    // page objects and variable bodies), the band aggregates default to, whether binding is inside
    // an aggregate argument, and where to record per-object use of the page total.
    struct Scope {
        const CompiledPage* page = nullptr;
        const Band* owner = nullptr;
        const Band* defaultTarget = nullptr;
        bool inAggregate = false;
        bool* usesPageCount = nullptr;
    };

    CompiledPage compilePage(const ReportPage& page)
    {
        CompiledPage cp;
        cp.page = &page;
        cp.bands = arrangeBands(page);
        if (!page.dataSet.isEmpty())
            cp.binding = data_.dataSet(page.dataSet);
        collectOwners(cp.bands.roots);
        // Null when the page has no data bands; aggregates that then name no band fail with an
        // error.
        const Band* deepest = deepestData(cp.bands.roots);
        for (const Band& b : page.bands) {
            Scope scope{&cp, &b, nullptr};
            auto owner = ownerOf_.find(&b);
            // A data band aggregates over itself, a header, footer or group band over its data
            // band, and any other band over the page's deepest data band.
            scope.defaultTarget = b.kind == BandKind::Data ? &b : owner != ownerOf_.end() ? owner->second : deepest;
            cp.compiled.emplace(&b, compileBand(b, scope));
        }
        // Page objects have no owner band, so their aggregates are never footer-owned.
        Scope pageScope{&cp, nullptr, deepest};
        for (const ReportObject& o : page.objects)
            if (auto c = compileObject(o, pageScope))
                cp.objects.push_back(std::move(*c));
        return cp;
    }

    void collectOwners(const std::vector<DataNode>& nodes)
    {
        for (const DataNode& n : nodes) {
            for (const Band* b : {n.header, n.footer})
                if (b)
                    ownerOf_[b] = n.band;
            for (const Band* b : n.groupHeaders)
                ownerOf_[b] = n.band;
            for (const Band* b : n.groupFooters)
                if (b)
                    ownerOf_[b] = n.band;
            // Indexed by lower-cased name so an aggregate can name its band as a bare identifier;
            // names from earlier pages stay in the map.
            dataBands_.insert(n.band->name.toLower(), n.band);
            collectOwners(n.details);
        }
    }

    // Descends every branch to its leaves and keeps the leaf with the highest level; on a tie the
    // first one met wins, and an empty list gives null.
    static const Band* deepestData(const std::vector<DataNode>& nodes)
    {
        const Band* best = nullptr;
        for (const DataNode& n : nodes) {
            const Band* inner = n.details.empty() ? n.band : deepestData(n.details);
            if (!best || inner->level > best->level)
                best = inner;
        }
        return best;
    }

    CompiledBand compileBand(const Band& b, Scope& scope)
    {
        CompiledBand cb;
        cb.band = &b;
        const QString where = QStringLiteral("Banda %1").arg(b.name);
        if (b.kind == BandKind::Data && !b.dataSet.isEmpty())
            cb.binding = data_.dataSet(b.dataSet);
        cb.filter = parse(b.filter, where);
        bind(cb.filter, scope, where);
        cb.condition = parse(b.condition, where);
        bind(cb.condition, scope, where);
        for (const ReportObject& o : b.objects) {
            if (auto c = compileObject(o, scope)) {
                if (const auto* t = std::get_if<CompiledText>(&*c))
                    cb.stretches = cb.stretches || t->object->stretch != StretchMode::DontStretch;
                cb.objects.push_back(std::move(*c));
            }
        }
        return cb;
    }

    std::optional<CompiledObject> compileObject(const ReportObject& o, Scope& scope)
    {
        if (const auto* t = std::get_if<TextObject>(&o)) {
            // Hidden or non-printable objects are dropped entirely, so their expressions are never
            // parsed or checked.
            if (!t->visible || !t->printable)
                return std::nullopt;
            CompiledText ct;
            ct.object = t;
            ct.segments = splitMemoText(*t);
            // Each text gets its own flag on a copied scope, so only objects whose own segments
            // read TotalPages# are marked.
            bool usesPageCount = false;
            Scope s = scope;
            s.usesPageCount = &usesPageCount;
            const QString where = QStringLiteral("Objeto %1").arg(t->name);
            for (MemoSegment& seg : ct.segments)
                bind(seg.expression, s, where);
            ct.usesPageCount = usesPageCount;
            ct.font = fontFor(t->font);
            ct.measure = TextMeasure(ct.font);
            if (t->highlight) {
                ct.highlight = parse(t->highlight->condition, where);
                bind(ct.highlight, s, where);
                ct.highlightFont = fontFor(t->highlight->font);
                ct.highlightMeasure = TextMeasure(ct.highlightFont);
            }
            return CompiledObject(std::move(ct));
        }
        if (const auto* l = std::get_if<LineObject>(&o))
            return l->visible && l->printable ? std::optional<CompiledObject>(l) : std::nullopt;
        if (const auto* sh = std::get_if<ShapeObject>(&o))
            return sh->visible && sh->printable ? std::optional<CompiledObject>(sh) : std::nullopt;
        const auto& p = std::get<PictureObject>(o);
        if (!p.visible || !p.printable)
            return std::nullopt;
        CompiledPicture cp;
        cp.object = &p;
        // A data-bound image reads a field only when the template carries no image of its own.
        if (p.image.isNull() && !p.dataField.isEmpty() && !p.dataSet.isEmpty())
            cp.fieldSlot = data_.field(p.dataSet, p.dataField);
        // QR text and file link are split as memo text so they can embed expressions; they are
        // bound with the caller's scope, which records no per-object page-count use.
        if (p.qrText) {
            TextObject text;
            text.name = p.name;
            text.text = *p.qrText;
            cp.qrText = splitMemoText(text);
            for (MemoSegment& seg : cp.qrText)
                bind(seg.expression, scope, QStringLiteral("Objeto %1").arg(p.name));
        }
        if (!p.fileLink.isEmpty()) {
            TextObject link;
            link.name = p.name;
            link.text = p.fileLink;
            cp.fileLink = splitMemoText(link);
            for (MemoSegment& seg : cp.fileLink)
                bind(seg.expression, scope, QStringLiteral("Objeto %1").arg(p.name));
        }
        return CompiledObject(std::move(cp));
    }

    // Prefixes the location, so a parse error names the band, object or variable it came from.
    static Expression parse(const QString& text, const QString& where)
    {
        try {
            return Expression::parse(text);
        } catch (const ReportError& e) {
            throw ReportError(QStringLiteral("%1: %2").arg(where, e.message()));
        }
    }

    void bind(Expression& e, Scope& scope, const QString& where)
    {
        if (e.isEmpty())
            return;
        try {
            bindNode(*e.root(), scope);
        } catch (const ReportError& err) {
            throw ReportError(QStringLiteral("%1: error en «%2»: %3").arg(where, e.text(), err.message()));
        }
    }

    void bindNode(ExprNode& n, Scope& scope)
    {
        switch (n.kind) {
        case ExprNode::Kind::Field:
            // DataBindings throws for a data set or field the host lacks.
            n.slot = data_.field(n.name, n.field);
            return;
        case ExprNode::Kind::Variable: {
            const QString key = n.name.toLower();
            // Template and host variables take precedence over system variables of the same name.
            if (variableText_.contains(key)) {
                bindVariable(key, scope);
                return;
            }
            if (!ReportState::isSystemVariable(key))
                throw ReportError(QStringLiteral("variable desconocida «%1»").arg(n.name));
            // TotalPages anywhere makes the whole report need the page count; TotalPages# only
            // marks the text object that uses it.
            if (key == u"totalpages")
                needsPageCount_ = true;
            if (key == u"totalpages#" && scope.usesPageCount)
                *scope.usesPageCount = true;
            return;
        }
        case ExprNode::Kind::Call:
            if (n.isAggregate()) {
                bindAggregate(n, scope);
                return;
            }
            break;
        default:
            break;
        }
        // Operators, lists and plain calls bind their arguments recursively. Aggregates bind their
        // own arguments, because a band-name argument would fail as an unknown variable here.
        for (auto& a : n.args)
            bindNode(*a, scope);
    }

    void bindVariable(const QString& key, Scope& scope)
    {
        // Marked before binding, so a variable that refers to itself returns here instead of
        // recursing. The body is bound with the scope of its first use but no owner: its
        // aggregates take that use's default band and are never footer-owned.
        if (boundVariables_.contains(key))
            return;
        boundVariables_.insert(key);
        const auto& [name, text] = variableText_[key];
        auto e = std::make_shared<Expression>(parse(text, QStringLiteral("Variable %1").arg(name)));
        Scope s = scope;
        s.owner = nullptr;
        bind(*e, s, QStringLiteral("Variable %1").arg(name));
        state_.defineVariable(key, e);
    }

    // COUNT takes an optional band first. Other aggregates take the value first, then an optional
    // band, then optional integer flags as a literal. For SUM(x, Detail, 1), x is bound, Detail is
    // used if it names a data band (otherwise the default target is kept), and flags is 1.
    void bindAggregate(ExprNode& n, Scope& scope)
    {
        // inAggregate is set while binding an aggregate's argument, which is what makes nesting
        // detectable.
        if (scope.inAggregate)
            throw ReportError(QStringLiteral("un agregado dentro de otro"));
        const bool count = n.name == u"COUNT";
        const size_t bandArg = count ? 0 : 1;
        if (!count && n.args.empty())
            throw ReportError(QStringLiteral("%1 necesita una expresión").arg(n.name));
        const Band* target = scope.defaultTarget;
        if (n.args.size() > bandArg && n.args[bandArg]->kind == ExprNode::Kind::Variable) {
            auto it = dataBands_.constFind(n.args[bandArg]->name.toLower());
            if (it != dataBands_.cend())
                target = *it;
        }
        int flags = 0;
        if (n.args.size() > bandArg + 1 && n.args[bandArg + 1]->kind == ExprNode::Kind::Literal)
            flags = n.args[bandArg + 1]->value.toInt();
        if (!target)
            throw ReportError(QStringLiteral("%1 sin banda de datos").arg(n.name));
        // COUNT registers no argument expression.
        ExprNode* argument = count ? nullptr : n.args[0].get();
        if (argument) {
            Scope s = scope;
            s.inAggregate = true;
            bindNode(*argument, s);
        }
        static const QHash<QString, Aggregates::Function> fns = {
            {QStringLiteral("SUM"), Aggregates::Sum}, {QStringLiteral("COUNT"), Aggregates::Count},
            {QStringLiteral("MIN"), Aggregates::Min}, {QStringLiteral("MAX"), Aggregates::Max},
            {QStringLiteral("AVG"), Aggregates::Avg}};
        // Shown outside a footer it is never reset: a running value.
        const Band* owner = scope.owner && footerLike(scope.owner->kind) ? scope.owner : nullptr;
        n.slot = aggregates_.add(fns.value(n.name), argument, target, owner, flags);
    }

    const ReportTemplate& tpl_;
    DataBindings& data_;
    Aggregates& aggregates_;
    ReportState& state_;
    QHash<QString, std::pair<QString, QString>> variableText_;
    QSet<QString> boundVariables_;
    // Header, footer and group bands mapped to the data band they belong to.
    std::unordered_map<const Band*, const Band*> ownerOf_;
    QHash<QString, const Band*> dataBands_;
    // Set when any expression reads TotalPages.
    bool needsPageCount_ = false;
};

}  // namespace

// Null for a band that was not compiled on this page.
const CompiledBand* CompiledPage::of(const Band* band) const
{
    auto it = compiled.find(band);
    return it == compiled.end() ? nullptr : &it->second;
}

CompiledReport compileReport(const ReportTemplate& tpl, const QHash<QString, QString>& hostVariables,
                             DataBindings& data, Aggregates& aggregates, ReportState& state)
{
    // Variables, data slots and aggregates are registered in the passed objects while compiling.
    Compiler c(tpl, hostVariables, data, aggregates, state);
    return c.run();
}

}  // namespace velmora::report
