#pragma once

#include "ReportDataSet.h"

#include <QList>
#include <QPair>
#include <QString>

#include <vector>

class QWidget;

namespace velmora::report {

// One print action of a screen: which template, its data sets and its text variables.
struct PrintRequest {
    QString templateName;  // "imp_factura"; found by TemplateLocator
    std::vector<ReportDataSet*> dataSets;
    QList<QPair<QString, QString>> textVariables;  // printed as they are ("FORMAPAGO", …)
    QString title;         // of the preview and the PDF
};

// Loads the template, lays the report out and shows it in the modal preview. Everything that
// can fail (a missing template above all) fails with a ReportError before any window opens.
void previewReport(const PrintRequest& request, QWidget* parent);

}  // namespace velmora::report
