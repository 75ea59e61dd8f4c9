#pragma once

#include "ReportDataSet.h"

namespace velmora::db {
class Query;
}

namespace velmora::report {

// A screen's own query as a report data set ("infalbaran" is the note query itself).
class QueryReportDataSet : public ReportDataSet {
public:
    QueryReportDataSet(QString name, db::Query& query) : name_(std::move(name)), query_(query) {}

    QString name() const override { return name_; }
    void first() override;
    void next() override;
    bool eof() const override;
    void savePosition() override;
    void restorePosition() override;
    int fieldIndex(const QString& field) const override;
    QVariant value(int fieldIndex) const override;

private:
    QString name_;
    db::Query& query_;
    int savedRecNo_ = 0;  // 0: nothing to go back to
};

}  // namespace velmora::report
