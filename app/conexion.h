#pragma once

#include "SavedConnection.h"

#include "ui_conexion.h"

#include <QDialog>

#include <exception>

namespace velmora::app {

// "Conexión con la base de datos": where this PC's program finds its data. A database on this PC
// (the private server) or a company server; "Probar" tries a server before anything is saved, and
// saving a server's settings needs it to answer first.
class Tfconexion : public QDialog, public Ui::Tfconexion {
    Q_OBJECT
public:
    // Shows `current` (or the defaults), and `reason` when the program opens it because it could
    // not connect.
    Tfconexion(ConnectionStore store, const std::optional<SavedConnection>& current, const QString& reason = {},
               QWidget* parent = nullptr);

    // Opened to change the connection while the program runs: what is saved is used from the next
    // start, and the save button says only what it does now.
    void forNextStart();

    // What was saved, once the dialog is accepted.
    const SavedConnection& saved() const { return saved_; }

    void rbEstePcToggled();
    void btProbarClick();
    void btGuardarClick();

private:
    SavedConnection fromControls() const;
    // Connects with what the controls say; the outcome in lMensaje. False when it failed.
    bool probe();

    ConnectionStore store_;
    SavedConnection saved_;
    bool nextStart_ = false;
};

// A failure to connect in the user's words: the server's message and its number.
QString connectionErrorText(const std::exception& error);

}  // namespace velmora::app
