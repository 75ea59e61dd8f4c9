/*
 * Binds a template to its data sets and variables and lays it out. prepare saves each data set's
 * position, compiles the template against the bindings, runs the layout engine and puts every
 * cursor back, whether the layout succeeds or throws.
 */
#include "Report.h"

#include "Aggregates.h"
#include "CompiledReport.h"
#include "DataBindings.h"
#include "LayoutEngine.h"
#include "ReportState.h"
#include "TemplateLoader.h"

#include <QFileInfo>

#include <functional>

namespace velmora::report {

Report::Report(ReportTemplate tpl, QString source) : tpl_(std::move(tpl)), source_(std::move(source))
{
}

Report Report::fromFile(const QString& path)
{
    return Report(TemplateLoader::loadFile(path), path);
}

void Report::setDataSet(ReportDataSet& dataSet)
{
    // A data set replaces an earlier one with the same name, compared case-insensitively. Only the
    // pointer is kept, so the data set must outlive prepare.
    for (ReportDataSet*& ds : dataSets_)
        if (ds->name().compare(dataSet.name(), Qt::CaseInsensitive) == 0) {
            ds = &dataSet;
            return;
        }
    dataSets_.push_back(&dataSet);
}

void Report::setVariable(const QString& name, const QString& expression)
{
    variables_.insert(name, expression);
}

QString Report::quoted(const QString& text)
{
    QString s = text;
    // Single quotes are doubled, e.g. it's becomes 'it''s'.
    s.replace(u'\'', QStringLiteral("''"));
    return u'\'' + s + u'\'';
}

void Report::setTextVariable(const QString& name, const QString& text)
{
    setVariable(name, quoted(text));
}

QString Report::title() const
{
    // An explicit title comes first, then the template's name, then the source file's base name.
    if (!title_.isEmpty())
        return title_;
    if (!tpl_.name.isEmpty())
        return tpl_.name;
    return QFileInfo(source_).completeBaseName();
}

LaidOutDocument Report::prepare()
{
    for (ReportDataSet* ds : dataSets_)
        ds->savePosition();
    // Twice: a detail put back before its master is read again when the master moves back.
    const std::function<void()> putBack = [this] {
        for (int pass = 0; pass < 2; ++pass)
            for (ReportDataSet* ds : dataSets_)
                ds->restorePosition();
    };
    // Restores the positions if the layout throws. done is set on success so that the restore runs
    // only once, and any error from the restore itself is swallowed.
    struct OnFailure {
        const std::function<void()>& putBack;
        bool done = false;
        ~OnFailure()
        {
            if (done)
                return;
            try {
                putBack();
            } catch (...) {
                // The layout's own error is the one the user is told about.
            }
        }
    } onFailure{putBack};
    DataBindings data(tpl_, dataSets_);
    Aggregates aggregates;
    // A start time set with setStartTime is used as given; otherwise the current time is used.
    ReportState state(data, aggregates, settings_,
                      started_.isValid() ? started_ : QDateTime::currentDateTime());
    CompiledReport compiled = compileReport(tpl_, variables_, data, aggregates, state);
    LayoutEngine engine(compiled, data, aggregates, state);
    LaidOutDocument doc = engine.run();
    doc.title = title();
    onFailure.done = true;
    putBack();
    return doc;
}

}  // namespace velmora::report
