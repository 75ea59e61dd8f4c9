#pragma once

#include <QDialog>

#include "KeyEvents.h"

#include <vector>

namespace velmora::db {
class Query;
}

namespace velmora::ui {

// A record screen: a modal dialog made for one opening and destroyed when it closes. It sees every
// key before the focused control does (key preview): FormKeyDown for the key, then FormKeyPress for
// the character it types; either may change or discard it. FormShow runs each time it is shown.
// Enter and Escape have no meaning of their own here (no default button, no closing on Escape).
// It opens centred over the program's main window.
class Screen : public QDialog {
    Q_OBJECT
public:
    explicit Screen(QWidget* parent = nullptr);
    ~Screen() override;

    // The focused control of this screen, a grid's cell editor counted as its grid; nullptr when the
    // focus is elsewhere.
    QWidget* activeControl() const;
    // Moves the focus on in tab order from the active control, wrapping.
    void selectNext(bool forward = true);

protected:
    virtual void FormShow() {}
    virtual void FormKeyDown(KeyDown&) {}
    virtual void FormKeyPress(KeyPress&) {}

    // The shared behaviours a screen declares (see common/RecordScreen) run before its own handler
    // of the same event; a key they discard never reaches the screen's handler.
    virtual void declaredShow() {}
    virtual void declaredKeyDown(KeyDown&) {}
    virtual void declaredKeyPress(KeyPress&) {}

    void showEvent(QShowEvent* event) override;
    // Closing with a record being typed asks "¿Guardar los cambios?": Sí saves and closes (a refused
    // save keeps the screen open, with the error shown), No discards and closes, Cancelar stays.
    void closeEvent(QCloseEvent* event) override;
    // For a screen whose queries are its own members, declared after this base: they die before the
    // base class deletes the controls, so its destructor calls this first. Screens built on
    // common::RecordScreen keep their data in a base built before the controls and need nothing.
    void destroyControls();
    void keyPressEvent(QKeyEvent* event) override;

private:
    friend class KeyRouter;
    std::vector<db::Query*> ownQueries() const;
    bool hasUnsavedChanges() const;
    void centreOverMainWindow();
    bool placed_ = false;
    void previewKey(KeyDown& down, QChar& typed);
};

}  // namespace velmora::ui
