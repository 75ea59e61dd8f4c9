/*
 * Declares the bound multi-line editor: its data source and field name go to a FieldLink, typed
 * text waits in pending_ until updateRecord writes it, and reset discards it by reloading the
 * field.
 */
#pragma once

#include <QPlainTextEdit>

#include "FieldLink.h"

#include <functional>
#include <string>

namespace velmora::ui {

// A multi-line text box bound to one field; it writes to the field as DBEdit does. Tab leaves it.
class DBMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit DBMemo(QWidget* parent = nullptr);

    void setDataSource(db::DataSource* source) { link_.setDataSource(source); }
    db::DataSource* dataSource() const { return link_.dataSource(); }
    void setDataField(const std::string& name) { link_.setFieldName(name); }
    const std::string& dataField() const { return link_.fieldName(); }
    db::Field* field() const { return link_.field(); }
    // 0: the field's declared size.
    void setFieldMaxLength(int length) { maxLength_ = length; }
    int maxLength() const;

    // True from the first typed change until the text is written or reloaded.
    bool pendingText() const { return pending_; }
    // Does nothing unless text is pending; writes it after putting the record in editing if
    // needed.
    void updateRecord();
    void reset();

    std::function<void()> onEnter;
    std::function<void()> onExit;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void showField();
    bool startEditing();
    void userEdited();

    FieldLink link_;
    int maxLength_ = 0;
    bool pending_ = false;
    bool loading_ = false;
};

}  // namespace velmora::ui
