/*
 * Runs the connection dialog. The constructor fills the controls from a saved connection and wires
 * the buttons, and rbEstePcToggled keeps the enabled controls and the save caption in step with
 * the chosen kind. fromControls reads the controls back, and probe and btGuardarClick turn that
 * into a trial connection or a stored one. Saving checks the database name first, probes a server
 * before storing it, and prepares the private database before storing a this-PC choice. Each
 * outcome is written to lMensaje, and saved_ is set only after the store succeeded, just before
 * accept.
 */
#include "conexion.h"

#include "PrivateServer.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"

#include <QApplication>
#include <QCursor>

#include <exception>

namespace velmora::app {

namespace {

}  // namespace

QString connectionErrorText(const std::exception& e)
{
    // A database error carries the server's own message and number; any other exception falls back
    // to its what() text. Code 0 adds no number, while message "X" with code 1045 becomes "X
    // (1045)".
    if (auto db = dynamic_cast<const db::DbError*>(&e)) {
        QString text = QString::fromStdString(db->serverMessage());
        if (db->code() != 0)
            text += QStringLiteral(" (%1)").arg(db->code());
        return text;
    }
    return QString::fromUtf8(e.what());
}

namespace {

// Probing and creating wait on the server; the window says so meanwhile.
class BusyCursor {
public:
    // Made on the stack around the wait, so the cursor is restored on every way out of the scope,
    // including a thrown connection error.
    BusyCursor() { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

Tfconexion::Tfconexion(ConnectionStore store, const std::optional<SavedConnection>& current, const QString& reason,
                       QWidget* parent)
    : QDialog(parent), store_(std::move(store))
{
    setupUi(this);
    cbDemo->setStyleSheet(QStringLiteral("margin-left: 20px"));
    // With no current connection the defaults stand in. The dialog then starts on this PC with the
    // demo box ticked; only a current server connection selects rbServidor.
    const SavedConnection c = current.value_or(SavedConnection{});
    (current && c.kind == SavedConnection::Kind::Server ? rbServidor : rbEstePc)->setChecked(true);
    cbDemo->setChecked(!current);
    eServidor->setText(c.hosts);
    sePuerto->setValue(static_cast<int>(c.port));
    eBaseDatos->setText(c.database);
    eUsuario->setText(c.user);
    eClave->setText(c.password);
    cbCifrado->setChecked(c.requireEncryption);
    lMensaje->setText(reason);
    // Called by hand because setChecked ran before the toggled signal was connected, so the
    // enabled states and caption would otherwise not match the radios.
    rbEstePcToggled();

    connect(rbEstePc, &QRadioButton::toggled, this, [this] { rbEstePcToggled(); });
    connect(btProbar, &QPushButton::clicked, this, [this] { btProbarClick(); });
    connect(btGuardar, &QPushButton::clicked, this, [this] { btGuardarClick(); });
    connect(btCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

void Tfconexion::rbEstePcToggled()
{
    const bool thisPc = rbEstePc->isChecked();
    cbDemo->setEnabled(thisPc);
    gbServidor->setEnabled(!thisPc);
    btProbar->setEnabled(!thisPc);
    // The database name belongs to both choices: it stays usable on its own.
    eBaseDatos->setEnabled(true);
    // nextStart_ changes only the wording: from the running program the saved settings apply at
    // the next start, so the caption does not promise to connect.
    if (nextStart_)
        btGuardar->setText(thisPc ? QStringLiteral("Crear y guardar") : QStringLiteral("Guardar"));
    else
        btGuardar->setText(thisPc ? QStringLiteral("Crear y conectar") : QStringLiteral("Guardar y conectar"));
}

void Tfconexion::forNextStart()
{
    nextStart_ = true;
    rbEstePcToggled();
}

SavedConnection Tfconexion::fromControls() const
{
    SavedConnection c;
    c.kind = rbEstePc->isChecked() ? SavedConnection::Kind::ThisPc : SavedConnection::Kind::Server;
    c.database = eBaseDatos->text().trimmed();
    // For this PC only kind and database are read; the server fields keep SavedConnection's
    // defaults, whatever the disabled controls still hold.
    if (c.kind == SavedConnection::Kind::Server) {
        c.hosts = eServidor->text().trimmed();
        c.port = static_cast<unsigned int>(sePuerto->value());
        c.user = eUsuario->text().trimmed();
        // The password is the one field not trimmed, so spaces at its ends are kept.
        c.password = eClave->text();
        c.requireEncryption = cbCifrado->isChecked();
    }
    return c;
}

bool Tfconexion::probe()
{
    const SavedConnection c = fromControls();
    QString missing;
    // Host, database and user are checked in that order and only the first empty one is reported;
    // an empty password is allowed.
    if (c.hosts.isEmpty())
        missing = lServidor->text();
    else if (c.database.isEmpty())
        missing = lBaseDatos->text();
    else if (c.user.isEmpty())
        missing = lUsuario->text();
    if (!missing.isEmpty()) {
        // chopped(1) drops the label's last character, so a label reading "Servidor:" gives "Falta
        // «Servidor»."
        lMensaje->setText(QStringLiteral("Falta «%1».").arg(missing.chopped(1)));
        return false;
    }
    BusyCursor busy;
    try {
        db::Connection connection(settingsFor(c));
        // A server that answers is not enough: the database must be the program's.
        connection.scalar("select count(*) from empresas");
        lMensaje->setText(connection.encrypted() ? QStringLiteral("Conexión correcta (cifrada).")
                                                 : QStringLiteral("Conexión correcta (sin cifrar)."));
        return true;
    } catch (const std::exception& e) {
        lMensaje->setText(QStringLiteral("No se puede conectar: %1").arg(connectionErrorText(e)));
    }
    return false;
}

void Tfconexion::btProbarClick()
{
    probe();
}

void Tfconexion::btGuardarClick()
{
    const SavedConnection c = fromControls();
    // Checked first because both kinds need a database name; probe would only check it for a
    // server.
    if (c.database.isEmpty()) {
        lMensaje->setText(QStringLiteral("Falta «%1».").arg(lBaseDatos->text().chopped(1)));
        return;
    }
    // A server must answer before it is stored; on failure probe has already put its reason in
    // lMensaje.
    if (c.kind == SavedConnection::Kind::Server && !probe())
        return;
    try {
        if (c.kind == SavedConnection::Kind::ThisPc) {
            BusyCursor busy;
            lMensaje->setText(QStringLiteral("Creando la base de datos…"));
            // If preparing throws, store_.save is skipped and the dialog stays open showing the
            // error.
            preparePrivateDatabase(c, cbDemo->isChecked());
        }
        store_.save(c);
    } catch (const std::exception& e) {
        lMensaje->setText(connectionErrorText(e));
        return;
    }
    // Set only after a successful save, so saved() reports what is actually stored once the dialog
    // is accepted.
    saved_ = c;
    accept();
}

}  // namespace velmora::app
