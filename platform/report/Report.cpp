#include "Report.h"

#include "Aggregates.h"
#include "CompiledReport.h"
#include "DataBindings.h"
#include "LayoutEngine.h"
#include "ReportState.h"
#include "TemplateLoader.h"

#include <QFileInfo>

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
    s.replace(u'\'', QStringLiteral("''"));
    return u'\'' + s + u'\'';
}

void Report::setTextVariable(const QString& name, const QString& text)
{
    setVariable(name, quoted(text));
}

QString Report::title() const
{
    if (!title_.isEmpty())
        return title_;
    if (!tpl_.name.isEmpty())
        return tpl_.name;
    return QFileInfo(source_).completeBaseName();
}

LaidOutDocument Report::prepare()
{
    DataBindings data(tpl_, dataSets_);
    Aggregates aggregates;
    ReportState state(data, aggregates, settings_,
                      started_.isValid() ? started_ : QDateTime::currentDateTime());
    CompiledReport compiled = compileReport(tpl_, variables_, data, aggregates, state);
    LayoutEngine engine(compiled, data, aggregates, state);
    LaidOutDocument doc = engine.run();
    doc.title = title();
    return doc;
}

}  // namespace velmora::report
