#pragma once

#include "ReportDataSet.h"

#include <QStringList>
#include <QVariantList>

#include <vector>

namespace velmora::report {

// Rows held in memory. A detail can be linked to a master: it then holds only the rows whose
// detail field equals the master's current value, re-read on every first(), as a linked query does.
class MemoryDataSet : public ReportDataSet {
public:
    MemoryDataSet(QString name, QStringList fields);

    void addRow(QVariantList values);
    void linkTo(const MemoryDataSet& master, const QString& masterField, const QString& detailField);
    int rowCount() const { return static_cast<int>(rows_.size()); }

    QString name() const override { return name_; }
    void first() override;
    void next() override;
    bool eof() const override;
    int fieldIndex(const QString& field) const override;
    QVariant value(int fieldIndex) const override;

private:
    bool matchesMaster(int row) const;
    void skipToMatch();

    QString name_;
    QStringList fields_;
    std::vector<QVariantList> rows_;
    int pos_ = 0;
    const MemoryDataSet* master_ = nullptr;
    int masterField_ = -1;
    int detailField_ = -1;
};

}  // namespace velmora::report
