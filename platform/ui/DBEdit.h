#pragma once

#include <QLineEdit>

#include "FieldLink.h"

#include <functional>
#include <string>

namespace velmora::ui {

// An edit box bound to one field. Typing into it puts a browsed record into editing; what was typed
// reaches the field when the box loses focus or the record is posted. Escape brings the field's
// value back.
class DBEdit : public QLineEdit {
    Q_OBJECT
public:
    enum class CharCase { Normal, Upper, Lower };

    explicit DBEdit(QWidget* parent = nullptr);

    void setDataSource(db::DataSource* source) { link_.setDataSource(source); }
    db::DataSource* dataSource() const { return link_.dataSource(); }
    void setDataField(const std::string& name) { link_.setFieldName(name); }
    const std::string& dataField() const { return link_.fieldName(); }
    db::Field* field() const { return link_.field(); }

    void setCharCase(CharCase c) { charCase_ = c; }
    // Written as the screens declare it, e.g. "!99/99/00;1;_".
    void setEditMask(const QString& mask);
    // Shown while the box does not have the focus: "#0.00" …
    void setDisplayFormat(const QString& format);
    // 0: the field's declared size.
    void setFieldMaxLength(int length);

    bool pendingText() const { return pending_; }
    // Writes what was typed into the field now; a value the field refuses throws.
    void updateRecord();
    // Shows the field's value again, dropping what was typed.
    void reset();

    // Each change the user makes to the text, before it reaches the field (text() has it).
    std::function<void()> onChange;
    std::function<void()> onEnter;
    std::function<void()> onExit;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void showField();
    void userEdited();
    bool startEditing();
    QString fieldText() const;

    FieldLink link_;
    CharCase charCase_ = CharCase::Normal;
    QString displayFormat_;
    QString editMask_;
    int maxLength_ = 0;
    bool pending_ = false;
    bool startingEdit_ = false;
};

}  // namespace velmora::ui
