#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class QPrinter;
class QWidget;

namespace velmora::ui {

// Every message box, file and print dialog of the program goes through here, so tests can answer
// them. The boxes speak Spanish whatever the system language: "Aceptar", "Sí", "No", "Cancelar".
class UserDialogs {
public:
    enum class Answer { Yes, No, Cancel };

    virtual ~UserDialogs() = default;

    virtual void showMessage(const QString& text) = 0;  // plain notice, one "Aceptar" button
    // An error the user must read. `details` (the statement, the server's own words) stays folded
    // away under "Detalles" for whoever is called to look.
    virtual void showError(const QString& text, const QString& details = {}) = 0;
    virtual bool askYesNo(const QString& text) = 0;                // true for "Sí"
    virtual Answer askYesNoCancel(const QString& text) = 0;        // closing the box is Cancelar
    // A question answered by one of `choices` (button texts); the index of the one pressed, the
    // last one when the box is closed.
    virtual int choose(const QString& text, const QStringList& choices) = 0;
    // A short remark beside a control that does not interrupt typing (a refused character, say).
    virtual void hint(QWidget* near, const QString& text) = 0;
    // The save dialog: proposed file name, optional filter; nothing when cancelled.
    virtual std::optional<QString> saveFileName(const QString& proposed, const QString& filter = {}) = 0;
    // Printer, pages and copies; false when cancelled.
    virtual bool setUpPrinter(QPrinter& printer, int pageCount) = 0;

    static UserDialogs& current();
    // Tests install their own; nullptr restores the real dialogs.
    static void install(UserDialogs* dialogs);
};

// The real dialogs, parented to the active window.
class QtUserDialogs : public UserDialogs {
public:
    void showMessage(const QString& text) override;
    void showError(const QString& text, const QString& details) override;
    bool askYesNo(const QString& text) override;
    Answer askYesNoCancel(const QString& text) override;
    int choose(const QString& text, const QStringList& choices) override;
    void hint(QWidget* near, const QString& text) override;
    std::optional<QString> saveFileName(const QString& proposed, const QString& filter) override;
    bool setUpPrinter(QPrinter& printer, int pageCount) override;
};

}  // namespace velmora::ui
