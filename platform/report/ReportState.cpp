/*
 * Resolves the names an expression uses during layout. Fields come through the data bindings and
 * aggregates through their slot. Report variables are found by their stored expression, which is
 * evaluated on each use. System values come from the page and line counters the layout sets.
 * Evaluation errors are wrapped again so that they name the owning object and the expression's
 * text.
 */
#include "ReportState.h"

#include "ReportError.h"

namespace velmora::report {

ReportState::ReportState(DataBindings& data, Aggregates& aggregates, FormatSettings settings, QDateTime started)
    : data_(data), aggregates_(aggregates), settings_(std::move(settings)), started_(std::move(started))
{
}

void ReportState::defineVariable(const QString& name, std::shared_ptr<Expression> expression)
{
    // Keys are trimmed and lower-cased, so "Total " and "total" are the same variable, and a later
    // definition replaces the earlier one.
    variables_.insert(name.trimmed().toLower(), std::move(expression));
}

bool ReportState::hasVariable(const QString& name) const
{
    return variables_.contains(name.trimmed().toLower());
}

bool ReportState::isSystemVariable(const QString& name)
{
    static const QStringList names = {
        QStringLiteral("page"), QStringLiteral("page#"), QStringLiteral("totalpages"),
        QStringLiteral("totalpages#"), QStringLiteral("line"), QStringLiteral("line#"),
        QStringLiteral("date"), QStringLiteral("time"), QStringLiteral("now"), QStringLiteral("copyname#")};
    return names.contains(name.trimmed().toLower());
}

QString ReportState::totalPagesMarker()
{
    return QStringLiteral("\uE000\uE001\uE002");
}

QVariant ReportState::field(const ExprNode& node)
{
    return data_.value(node.slot, readPrinted_);
}

QVariant ReportState::variable(const QString& name)
{
    const QString key = name.toLower();
    auto it = variables_.constFind(key);
    if (it != variables_.cend()) {
        // A variable defined with no expression, or with an empty one, reads as null.
        if (!*it || (*it)->isEmpty())
            return QVariant();
        // Counts nested variable evaluations, so a variable that reaches itself, directly or
        // through others, fails at the 33rd level with an error instead of recursing without end.
        if (++depth_ > 32) {
            depth_ = 0;
            throw ReportError(QStringLiteral("la variable «%1» se usa a sí misma").arg(name));
        }
        const QVariant v = velmora::report::evaluate(*(*it)->root(), *this);
        --depth_;
        return v;
    }
    if (key == u"page" || key == u"page#")
        return qlonglong(page_);
    if (key == u"totalpages")
        return qlonglong(totalPages_);
    if (key == u"totalpages#")
        return totalPagesMarker();
    if (key == u"line")
        return qlonglong(line_);
    if (key == u"line#")
        return qlonglong(lineOverall_);
    if (key == u"date")
        return started_.date();
    if (key == u"time")
        return started_.time();
    if (key == u"now")
        return started_;
    // This system value always reads as empty text.
    if (key == u"copyname#")
        return QString();
    throw ReportError(QStringLiteral("variable desconocida «%1»").arg(name));
}

QVariant ReportState::aggregate(const ExprNode& node)
{
    if (node.slot < 0)
        throw ReportError(QStringLiteral("agregado %1 fuera de lugar").arg(node.name));
    return aggregates_.value(node.slot);
}

QVariant ReportState::evaluate(const Expression& e, const char* kind, const QString& name)
{
    if (e.isEmpty())
        return QVariant();
    try {
        // Each top-level evaluation starts the nesting count at zero, so a count left behind when
        // an inner error skipped the decrements cannot trip the limit later.
        depth_ = 0;
        return velmora::report::evaluate(*e.root(), *this);
    } catch (const ReportError& err) {
        throw ReportError(QStringLiteral("%1 %2: error en «%3»: %4")
                              .arg(QString::fromLatin1(kind), name, e.text(), err.message()));
    }
}

}  // namespace velmora::report
