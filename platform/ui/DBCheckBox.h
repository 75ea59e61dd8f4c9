#pragma once

#include <QCheckBox>

#include "FieldLink.h"

#include <string>

namespace velmora::ui {

// A check box bound to one field: ticked when the field holds the checked value, clear for the
// unchecked one, half-ticked for anything else. A click writes the other value at once.
class DBCheckBox : public QCheckBox {
    Q_OBJECT
public:
    explicit DBCheckBox(QWidget* parent = nullptr);
    explicit DBCheckBox(const QString& text, QWidget* parent = nullptr);

    void setDataSource(db::DataSource* source) { link_.setDataSource(source); }
    db::DataSource* dataSource() const { return link_.dataSource(); }
    void setDataField(const std::string& name) { link_.setFieldName(name); }
    const std::string& dataField() const { return link_.fieldName(); }
    db::Field* field() const { return link_.field(); }

    // "1" and "0" unless set: "Pago Pendiente" stores 0 when ticked.
    void setValueChecked(const QString& value);
    void setValueUnchecked(const QString& value);

protected:
    void nextCheckState() override;

private:
    void showField();

    FieldLink link_;
    QString checked_ = QStringLiteral("1");
    QString unchecked_ = QStringLiteral("0");
};

}  // namespace velmora::ui
