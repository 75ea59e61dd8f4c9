#pragma once

#include <QString>

#include <optional>

namespace velmora::ui {

// Every message box and file dialog of the program goes through here, so tests can answer them.
class UserDialogs {
public:
    virtual ~UserDialogs() = default;

    virtual void showMessage(const QString& text) = 0;             // plain notice, one OK button
    virtual void showError(const QString& text) = 0;               // an error the user must read
    virtual bool askYesNo(const QString& text) = 0;                // true for "Sí"
    // The save dialog: proposed file name, optional filter; nothing when cancelled.
    virtual std::optional<QString> saveFileName(const QString& proposed, const QString& filter = {}) = 0;

    static UserDialogs& current();
    // Tests install their own; nullptr restores the real dialogs.
    static void install(UserDialogs* dialogs);
};

// The real dialogs, parented to the active window.
class QtUserDialogs : public UserDialogs {
public:
    void showMessage(const QString& text) override;
    void showError(const QString& text) override;
    bool askYesNo(const QString& text) override;
    std::optional<QString> saveFileName(const QString& proposed, const QString& filter) override;
};

}  // namespace velmora::ui
