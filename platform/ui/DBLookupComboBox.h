#pragma once

#include <QComboBox>

#include "FieldLink.h"

#include "platform/db/DataSource.h"
#include "platform/db/Signal.h"
#include "platform/db/Value.h"

#include <functional>
#include <string>

namespace velmora::ui {

class QueryTableModel;

// A lookup picker: lists the rows of a list query (its shown fields side by side), stores the chosen
// row's key field into the bound field and shows the name, never matching on the shown text. Its
// list query stays on the row of the bound value, so screens may read that row. Without a bound
// field it holds the chosen key itself. Choosing a row moves the list query there.
class DBLookupComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit DBLookupComboBox(QWidget* parent = nullptr);
    ~DBLookupComboBox() override;

    void setDataSource(db::DataSource* source) { link_.setDataSource(source); }
    db::DataSource* dataSource() const { return link_.dataSource(); }
    void setDataField(const std::string& name) { link_.setFieldName(name); }
    const std::string& dataField() const { return link_.fieldName(); }

    void setListSource(db::DataSource* source);
    db::DataSource* listSource() const { return listSource_; }
    void setKeyField(const std::string& name);
    const std::string& keyField() const { return keyField_; }
    // "descripcion;codigo": the first is what the box shows, all of them are listed.
    void setListField(const std::string& names);

    // The key of the bound field (or the chosen one when unbound); null for none.
    db::Value keyValue() const;
    void setKeyValue(const db::Value& value);

    bool listVisible() const { return popupOpen_; }
    void dropDown();
    void showPopup() override;
    void hidePopup() override;

    // The list closed, whether a row was chosen or not; the choice is already stored.
    std::function<void()> onCloseUp;
    // The picker got or lost the focus.
    std::function<void()> onEnter;
    std::function<void()> onExit;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showKey();
    void choose(int row);
    void listChanged(db::DataEvent event);
    void fitPopup();

    FieldLink link_;
    QueryTableModel* listModel_;
    db::DataSource* listSource_ = nullptr;
    db::Subscription listSubscription_;
    std::string keyField_;
    std::string listFields_;
    db::Value ownKey_;
    bool syncing_ = false;
    bool popupOpen_ = false;
};

}  // namespace velmora::ui
