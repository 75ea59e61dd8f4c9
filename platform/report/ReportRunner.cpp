/*
 * Runs one print action: locates and loads the template, binds the data sets and text variables,
 * lays the report out, then shows the preview.
 */
#include "ReportRunner.h"

#include "PreviewDialog.h"
#include "Report.h"
#include "TemplateLocator.h"

#include "platform/ui/UserDialogs.h"

namespace velmora::report {

void previewReport(const PrintRequest& request, QWidget* parent)
{
    Report report = Report::fromFile(TemplateLocator::find(request.templateName));
    for (ReportDataSet* ds : request.dataSets)
        report.setDataSet(*ds);
    for (const auto& [name, text] : request.textVariables)
        report.setTextVariable(name, text);
    if (!request.title.isEmpty())
        report.setTitle(request.title);
    LaidOutDocument document = report.prepare();
    // Template warnings are shown together in one dialog, one per line, and the preview still
    // opens afterwards.
    if (!report.model().warnings.isEmpty())
        ui::UserDialogs::current().showError(report.model().warnings.join(u'\n'));
    showPreview(std::move(document), parent);
}

}  // namespace velmora::report
