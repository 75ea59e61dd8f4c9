/*
 * Declares a label that shows one field's value as text, bound through a FieldLink and formatted
 * with an optional display format set through setDisplayFormat.
 */
#pragma once

#include <QLabel>

#include "FieldLink.h"

#include <string>

namespace velmora::ui {

// A read-only label showing one field of the current record.
class DBText : public QLabel {
    Q_OBJECT
public:
    explicit DBText(QWidget* parent = nullptr);

    void setDataSource(db::DataSource* source) { link_.setDataSource(source); }
    db::DataSource* dataSource() const { return link_.dataSource(); }
    void setDataField(const std::string& name) { link_.setFieldName(name); }
    const std::string& dataField() const { return link_.fieldName(); }
    void setDisplayFormat(const QString& format);

private:
    void showField();

    FieldLink link_;
    QString format_;
};

}  // namespace velmora::ui
