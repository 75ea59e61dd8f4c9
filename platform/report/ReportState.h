#pragma once

#include "Aggregates.h"
#include "DataBindings.h"
#include "ExpressionEvaluator.h"

#include <QHash>

#include <memory>

namespace velmora::report {

// Everything an expression can see while a report is laid out: fields, report variables,
// aggregates and the system values (Page, Page#, TotalPages#, Line, Line#, Date, Time).
class ReportState : public ExpressionContext {
public:
    ReportState(DataBindings& data, Aggregates& aggregates, FormatSettings settings, QDateTime started);

    // Variables hold expressions, evaluated where they are used.
    void defineVariable(const QString& name, std::shared_ptr<Expression> expression);
    bool hasVariable(const QString& name) const;
    static bool isSystemVariable(const QString& name);

    // Footers read the row last printed rather than where the cursor now is.
    void setReadingPrintedRows(bool on) { readPrinted_ = on; }
    void setPage(int page) { page_ = page; }
    void setTotalPages(int total) { totalPages_ = total; }
    void setLine(int line, int lineOverall) { line_ = line; lineOverall_ = lineOverall; }

    // Stands in the text for the page count until the layout knows it.
    static QString totalPagesMarker();

    QVariant field(const ExprNode& node) override;
    QVariant variable(const QString& name) override;
    QVariant aggregate(const ExprNode& node) override;
    const FormatSettings& formatSettings() const override { return settings_; }
    QDateTime now() const override { return started_; }

    // Evaluates; an error names the owner ("Objeto Memo1") and the expression's text.
    QVariant evaluate(const Expression& e, const char* kind, const QString& name);

private:
    DataBindings& data_;
    Aggregates& aggregates_;
    FormatSettings settings_;
    QDateTime started_;
    QHash<QString, std::shared_ptr<Expression>> variables_;
    bool readPrinted_ = false;
    int page_ = 1;
    int totalPages_ = 0;
    int line_ = 0;
    int lineOverall_ = 0;
    int depth_ = 0;
};

}  // namespace velmora::report
