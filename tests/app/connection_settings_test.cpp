/*
 * Tests where the program gets its database connection: the saved settings file and its separate
 * password file, startup from those settings or from environment variables, and the connection
 * dialog Tfconexion with its test and save buttons. Further tests cover a private server made on
 * this PC and the main window's menu entry. The tests use the test database and RecordingDialogs,
 * which collects messages and errors instead of showing them. ScopedEnvironment and temporary
 * folders keep the user's own configuration untouched. whenTheDialogOpens queues its answer on the
 * event loop, because the modal dialog blocks the code that opens it.
 */
#include "RecordingDialogs.h"
#include "ScopedEnvironment.h"
#include "TestDatabase.h"

#include "app/DataFiles.h"
#include "app/SavedConnection.h"
#include "app/Startup.h"
#include "app/conexion.h"
#include "app/datos.h"
#include "app/principal.h"
#include "platform/db/Connection.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using namespace velmora::app;
using namespace velmora::test;

namespace {

// The variables that give a connection; the startup test unsets all of them so that only the saved
// settings count.
const char* const connectionVariables[] = {"VELMORA_DB_HOST", "VELMORA_DB_PORT",     "VELMORA_DB_SOCKET",
                                           "VELMORA_DB_NAME", "VELMORA_DB_USER",     "VELMORA_DB_PASSWORD",
                                           "VELMORA_DB_TLS"};

// The test server by its socket, as a user would type it in the dialog's server box.
SavedConnection testServer(const std::string& user = "root", const std::string& password = "")
{
    // The host box gets the test server's socket path, so a socket counts as a server here.
    const auto s = TestDatabase::settings();
    SavedConnection c;
    c.hosts = QString::fromStdString(s.socket);
    c.database = QString::fromStdString(s.database);
    c.user = QString::fromStdString(user);
    c.password = QString::fromStdString(password);
    return c;
}

// A program user with a password, as a company server has.
void createUser(const char* user, const char* password)
{
    velmora::db::Connection c(TestDatabase::settings());
    // Dropped first so the test can run again on the same server.
    c.execute(std::string("drop user if exists '") + user + "'@'localhost'");
    c.execute(std::string("create user '") + user + "'@'localhost' identified by '" + password + "'");
    // Only data rights on the test database, as a program user on a company server has.
    c.execute(std::string("grant select, insert, update, delete on `") + TestDatabase::settings().database +
              "`.* to '" + user + "'@'localhost'");
}

// Answers the next modal Tfconexion once it is open.
void whenTheDialogOpens(std::function<void(Tfconexion&)> answer)
{
    // A zero timeout runs once events are processed, which happens inside the modal dialog's own
    // loop after it shows.
    QTimer::singleShot(0, [answer] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<Tfconexion*>(w); d && d->isVisible())
                return answer(*d);
        ADD_FAILURE() << "the connection dialog did not open";
    });
}

TEST(SavedConnectionFile, KeepsEveryValueAndThePasswordApartReadableOnlyByTheUser)
{
    QTemporaryDir dir;
    const ConnectionStore store(dir.path() + "/velmora");
    // A folder with nothing saved gives no settings rather than an error.
    EXPECT_FALSE(store.load().has_value());

    SavedConnection c;
    c.hosts = "db1.empresa.local, db2.empresa.local";
    c.port = 3307;
    c.database = "facturacion";
    c.user = "velmora";
    // Quotes, a semicolon and an equals sign check that the password comes back unchanged.
    c.password = "ñ'\" clave=con;raros";
    c.requireEncryption = true;
    store.save(c);
    EXPECT_EQ(store.load(), c);

    // Leaving the user bits aside, only owner read and write may remain on the password file.
    EXPECT_EQ(QFile(store.passwordFile()).permissions() & ~(QFile::ReadUser | QFile::WriteUser),
              QFile::ReadOwner | QFile::WriteOwner);
    QFile settings(store.settingsFile());
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    // The password must not be written into the settings file.
    EXPECT_FALSE(settings.readAll().contains("clave"));

    c.kind = SavedConnection::Kind::ThisPc;
    c.password = "otra";
    store.save(c);  // saving again keeps the password file private
    EXPECT_EQ(store.load()->password, "otra");
    EXPECT_EQ(QFile(store.passwordFile()).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);
}

TEST(SavedConnectionFile, AHandWrittenFileIsReadAndOneThatCannotBeUsedIsReportedNamingIt)
{
    QTemporaryDir dir;
    const ConnectionStore store(dir.path());
    {
        QFile f(store.settingsFile());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Port and database are left out; the expected values below are the defaults read in their
        // place.
        f.write("[conexion]\ntipo=servidor\nservidor=db1, db2\nusuario=velmora\n");
        QFile p(store.passwordFile());
        ASSERT_TRUE(p.open(QIODevice::WriteOnly));
        p.write("secreta\n");
    }
    const std::optional<SavedConnection> read = store.load();
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->hosts, "db1, db2");
    EXPECT_EQ(read->port, 3306u);
    EXPECT_EQ(read->database, "velmora");
    EXPECT_EQ(read->password, "secreta");
    {
        QFile f(store.settingsFile());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // A letter O stands where a zero would be; load must throw a runtime_error naming both the
        // bad value and the file.
        f.write("[conexion]\ntipo=servidor\npuerto=33O6\n");
    }
    try {
        store.load();
        FAIL() << "a bad port was accepted";
    } catch (const std::runtime_error& e) {
        EXPECT_TRUE(QString(e.what()).contains("33O6")) << e.what();
        EXPECT_TRUE(QString(e.what()).contains(store.settingsFile())) << e.what();
    }
}

TEST(StartUpWithoutVariables, ConnectsWithTheSavedSettingsAndTheVariablesStillOverrideThem)
{
    RecordingDialogs dialogs;
    QTemporaryDir config;
    ScopedEnvironment env;
    // XDG_CONFIG_HOME moves the default store into the temporary folder, as the check of
    // velmora/velmora.conf shows.
    env.set("XDG_CONFIG_HOME", config.path().toStdString());
    const SavedConnection saved = testServer();
    for (const char* v : connectionVariables)
        env.unset(v);
    ConnectionStore().save(saved);
    ASSERT_TRUE(QFile::exists(config.path() + "/velmora/velmora.conf"));

    // With every connection variable unset, startup must use the saved file.
    ASSERT_FALSE(environmentGivesConnection());
    {
        // The inner scope ends this session before the variables are set again.
        std::unique_ptr<Program> session = startUpSaved(*qApp, ConnectionStore());
        ASSERT_NE(session, nullptr) << dialogs.errors.join('\n').toStdString();
        EXPECT_EQ(dm->DBvelmora.settings().socket, saved.hosts.toStdString());
        EXPECT_EQ(dm->DBvelmora.scalar("select database()"), saved.database.toStdString());
    }

    env.set("VELMORA_DB_SOCKET", saved.hosts.toStdString());
    env.set("VELMORA_DB_NAME", "velmora_sin_esta_base");
    EXPECT_TRUE(environmentGivesConnection());
    // run must fail and report exactly one error naming the database that does not exist.
    EXPECT_NE(run(*qApp), 0);  // the variable wins: that database does not exist
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(dialogs.errors[0].contains("velmora_sin_esta_base")) << dialogs.errors[0].toStdString();
}

TEST(StartUpWithoutVariables, WhenTheSavedServerDoesNotAnswerTheDialogSaysWhyAndCancellingEnds)
{
    RecordingDialogs dialogs;
    QTemporaryDir config;
    SavedConnection unreachable = testServer();
    // A socket path that cannot exist makes the saved server give no answer.
    unreachable.hosts = "/nonexistent/mysqld.sock";
    ConnectionStore(config.path()).save(unreachable);

    QString shown;
    whenTheDialogOpens([&](Tfconexion& d) {
        shown = d.lMensaje->text();
        EXPECT_TRUE(d.rbServidor->isChecked());
        EXPECT_EQ(d.eServidor->text(), unreachable.hosts);
        d.btCancelar->click();
    });
    // Cancelling gives no session and no error dialog; the reason is shown in the dialog's own
    // message.
    EXPECT_EQ(startUpSaved(*qApp, ConnectionStore(config.path())), nullptr);
    EXPECT_TRUE(shown.startsWith("No se puede conectar con la base de datos")) << shown.toStdString();
    EXPECT_TRUE(dialogs.errors.isEmpty());

    // A first start, with nothing saved, opens it too; saving a server that answers connects.
    QTemporaryDir fresh;
    whenTheDialogOpens([&](Tfconexion& d) {
        EXPECT_TRUE(d.lMensaje->text().isEmpty());
        d.rbServidor->setChecked(true);
        d.eServidor->setText(testServer().hosts);
        d.eBaseDatos->setText(testServer().database);
        d.eUsuario->setText("root");
        d.btGuardar->click();
    });
    std::unique_ptr<Program> session = startUpSaved(*qApp, ConnectionStore(fresh.path()));
    ASSERT_NE(session, nullptr);
    // The saved user is checked as proof that Guardar wrote the file.
    EXPECT_EQ(ConnectionStore(fresh.path()).load()->user, "root");
}

TEST(ConnectionDialog, ProbarTellsAGoodPasswordFromABadOneAndOnlyAGoodOneIsSaved)
{
    createUser("velmora_t_probe", "Buena-1");
    QTemporaryDir dir;
    const ConnectionStore store(dir.path());
    Tfconexion d(store, std::nullopt);
    // A new dialog with no saved connection starts on this PC, with the server box disabled.
    EXPECT_TRUE(d.rbEstePc->isChecked());
    EXPECT_FALSE(d.gbServidor->isEnabled());

    d.rbServidor->setChecked(true);
    EXPECT_TRUE(d.gbServidor->isEnabled());
    const SavedConnection good = testServer("velmora_t_probe", "Buena-1");
    d.eServidor->setText(good.hosts);
    d.eBaseDatos->setText(good.database);
    d.eUsuario->setText(good.user);

    const struct {
        const char* password;
        const char* says;
    } cases[] = {
        {"Buena-1", "Conexión correcta (sin cifrar)."},
        {"mala", "No se puede conectar: "},
        {"", "No se puede conectar: "},
    };
    for (const auto& c : cases) {
        d.eClave->setText(c.password);
        d.lMensaje->clear();
        d.btProbar->click();
        EXPECT_TRUE(d.lMensaje->text().startsWith(QString::fromUtf8(c.says)))
            << c.password << ": " << d.lMensaje->text().toStdString();
    }
    EXPECT_TRUE(d.lMensaje->text().contains("1045")) << d.lMensaje->text().toStdString();

    d.btGuardar->click();  // with the bad password: nothing saved, the dialog stays
    EXPECT_FALSE(store.load().has_value());
    // A failed connection keeps the dialog open, so its result is not Accepted.
    EXPECT_NE(d.result(), QDialog::Accepted);

    d.eClave->setText("Buena-1");
    d.btGuardar->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(store.load(), good);
    // saved() gives what was written, which equals the file's contents.
    EXPECT_EQ(d.saved(), good);
}

TEST(ConnectionDialog, ProbarRefusesAServerWithoutTheProgramsDatabase)
{
    QTemporaryDir dir;
    Tfconexion d(ConnectionStore(dir.path()), testServer());
    EXPECT_TRUE(d.rbServidor->isChecked());
    d.eBaseDatos->setText("mysql");  // answers, but holds no companies
    d.btProbar->click();
    EXPECT_TRUE(d.lMensaje->text().startsWith("No se puede conectar: ")) << d.lMensaje->text().toStdString();
    d.eBaseDatos->clear();
    d.btProbar->click();
    // An empty database name is refused with a message naming the box.
    EXPECT_EQ(d.lMensaje->text(), "Falta «Base de datos».");
}

TEST(ConnectionDialog, ADatabaseOnThisPcIsMadeOnThePrivateServerWithOrWithoutTheDemoData)
{
    QTemporaryDir data, config;
    ScopedEnvironment env;
    // VELMORA_DATA_DIR puts the private server's files in a temporary folder; the socket check
    // below expects server/mysqld.sock inside it.
    env.set("VELMORA_DATA_DIR", data.path().toStdString());
    // The program's data folder as the build tree mirrors it (the test runs from a folder deeper).
    env.set("XDG_DATA_DIRS", VELMORA_BUILD_DIR "/share");
    // The destructor stops the private server however the test ends, including after a failed
    // ASSERT.
    struct StopServer {
        ~StopServer() { QProcess::execute(privateServerScript(), {"stop", privateServerFolder()}); }
    } stop;

    // Runs twice, first without the demo data and then with it, each time into its own database.
    for (const bool demo : {false, true}) {
        Tfconexion d(ConnectionStore(config.path()), std::nullopt);
        EXPECT_TRUE(d.rbEstePc->isChecked());
        d.cbDemo->setChecked(demo);
        d.eBaseDatos->setText(demo ? "velmora_demo" : "velmora_vacia");
        d.btGuardar->click();
        ASSERT_EQ(d.result(), QDialog::Accepted) << d.lMensaje->text().toStdString();
        EXPECT_EQ(d.saved().kind, SavedConnection::Kind::ThisPc);
        EXPECT_EQ(ConnectionStore(config.path()).load(), d.saved());

        velmora::db::Connection c(settingsFor(d.saved()));
        EXPECT_EQ(c.settings().socket, (data.path() + "/server/mysqld.sock").toStdString());
        // Only the database made with the demo data may hold companies.
        EXPECT_EQ(c.scalar("select count(*) from empresas") != "0", demo);
    }
}

}  // namespace

namespace {

// The main window's menu entry: the dialog shows what is saved and saves for the next start; the
// running program keeps its connection, and says so. Cancelling keeps what was saved.
TEST(ConnectionDialog, FromTheMainWindowItSavesForTheNextStart)
{
    QTemporaryDir config;
    ScopedEnvironment env;
    env.set("XDG_CONFIG_HOME", config.path().toStdString());
    const ConnectionStore store;
    // The default store must point into the temporary folder, or the test would change the user's
    // real settings.
    ASSERT_EQ(store.settingsFile(), config.path() + "/velmora/velmora.conf");
    const SavedConnection before = testServer();
    store.save(before);

    RecordingDialogs dialogs;
    Tfprincipal window({});
    QAction* entry = window.findChild<QAction*>(QStringLiteral("Conexion1"));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->text(), QStringLiteral("Conexión con la base de datos…"));

    whenTheDialogOpens([&](Tfconexion& d) {
        EXPECT_TRUE(d.rbServidor->isChecked());
        EXPECT_EQ(d.eServidor->text(), before.hosts);
        EXPECT_EQ(d.btGuardar->text(), QStringLiteral("Guardar"));
        // The tests run with the connection variables set, which the dialog points out.
        EXPECT_TRUE(d.lMensaje->text().contains(QStringLiteral("variables de entorno"))) << d.lMensaje->text().toStdString();
        d.btCancelar->click();
    });
    // trigger opens the modal dialog, and the queued answer closes it, so this call returns only
    // afterwards.
    entry->trigger();
    EXPECT_EQ(store.load(), before);
    // Cancelling saves nothing and shows no message.
    EXPECT_TRUE(dialogs.messages.isEmpty());

    whenTheDialogOpens([&](Tfconexion& d) {
        d.cbCifrado->setChecked(true);
        d.btGuardar->click();
    });
    entry->trigger();
    SavedConnection after = before;
    after.requireEncryption = true;
    // Only the encryption flag changed; every other saved value stays as it was.
    EXPECT_EQ(store.load(), after);
    // Exactly one message, saying that the change takes effect the next time the program opens.
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].contains(QStringLiteral("próxima vez que abra el programa")))
        << dialogs.messages[0].toStdString();
}

}  // namespace
