#pragma once

#include "FormatSettings.h"
#include "LaidOutDocument.h"
#include "ReportDataSet.h"
#include "TemplateModel.h"

#include <QDateTime>
#include <QHash>

#include <vector>

namespace velmora::report {

// What the screens call: a template with its data sets and variables, laid out into pages.
//
//     Report report = Report::fromFile(TemplateLocator::find("imp_factura"));
//     report.setDataSet(inffactura);            // matched to the template by name
//     report.setTextVariable("FORMAPAGO", formapago);
//     showPreview(report.prepare(), parent);
//
// Laying out moves the data sets' cursors (first … eof), as printing through them does.
class Report {
public:
    Report(ReportTemplate tpl, QString source);
    // Throws ReportError naming the file when it is missing or not a usable template.
    static Report fromFile(const QString& path);

    void setDataSet(ReportDataSet& dataSet);
    // A variable holds an expression; text meant to print as it is goes in quoted.
    void setVariable(const QString& name, const QString& expression);
    void setTextVariable(const QString& name, const QString& text);
    static QString quoted(const QString& text);

    void setTitle(const QString& title) { title_ = title; }
    void setFormatSettings(const FormatSettings& settings) { settings_ = settings; }
    void setStartTime(const QDateTime& when) { started_ = when; }

    const ReportTemplate& model() const { return tpl_; }
    QString title() const;

    // Throws ReportError for unbound data, bad expressions or a template that never ends.
    LaidOutDocument prepare();

private:
    ReportTemplate tpl_;
    QString source_;
    QString title_;
    std::vector<ReportDataSet*> dataSets_;
    QHash<QString, QString> variables_;
    FormatSettings settings_;
    QDateTime started_;
};

}  // namespace velmora::report
