/*
 * Tests program start-up. When the server can't be reached, run() fails with one recorded error
 * and no window. Otherwise startUp connects, builds the data module and main window and sets the
 * global pointers without showing anything. showMainWindow then shows the window maximised, and
 * destroying the program clears the globals. applyGraphiteStyle leaves the look unchanged for an
 * unknown style and otherwise applies a dark palette and a style sheet. RecordingDialogs records
 * error messages and their details rather than showing them.
 */
#include "CompanyTable.h"
#include "RecordingDialogs.h"
#include "ScopedEnvironment.h"
#include "TestDatabase.h"

#include "app/Startup.h"
#include "app/Style.h"
#include "app/datos.h"
#include "common/Session.h"
#include "app/principal.h"
#include "platform/db/Connection.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <gtest/gtest.h>

#include <string>

using namespace velmora::app;
using namespace velmora::test;

namespace {

bool anyWindowVisible()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible())
            return true;
    return false;
}

TEST(StartUp, WithoutAServerItSaysWhyAndEndsWithoutAWindow)
{
    RecordingDialogs dialogs;
    ScopedEnvironment env;
    // Port 1 and a socket path that does not exist make the connection fail; the error details
    // must name that socket.
    env.set("VELMORA_DB_HOST", "localhost");
    env.set("VELMORA_DB_SOCKET", "/nonexistent/velmora.sock");
    env.set("VELMORA_DB_PORT", "1");

    // A non-zero return shows that start-up failed.
    EXPECT_NE(run(*qApp), 0);

    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(dialogs.errors[0].startsWith(QStringLiteral("No se puede conectar"))) << dialogs.errors[0].toStdString();
    EXPECT_TRUE(dialogs.errorDetails[0].contains("/nonexistent/velmora.sock")) << dialogs.errorDetails[0].toStdString();
    EXPECT_FALSE(anyWindowVisible());
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<Tfprincipal*>(w), nullptr);
    EXPECT_EQ(fprincipal, nullptr);
    EXPECT_EQ(dm, nullptr);
}

TEST(StartUp, ConnectsBeforeShowingAnythingThenShowsTheMainWindowMaximised)
{
    RecordingDialogs dialogs;
    {
        velmora::db::Connection c(TestDatabase::settings());
        resetCompanyTable(c);
        addCompany(c, 7, "Única");
    }
    std::unique_ptr<Program> program = startUp(*qApp, TestDatabase::settings());
    ASSERT_NE(program, nullptr) << dialogs.errors.join('\n').toStdString();
    EXPECT_EQ(fprincipal, &program->mainWindow());
    EXPECT_EQ(dm, &program->dataModule());
    EXPECT_FALSE(anyWindowVisible());
    // The company list is still closed here; companyInUse opens it and finds company 7, the only
    // one.
    EXPECT_FALSE(dm->qempresas.active());
    EXPECT_EQ(velmora::common::companyInUse(dm->qempresas), 7);
    // Qt's own buttons speak Spanish.
    QDialogButtonBox buttons(QDialogButtonBox::Yes | QDialogButtonBox::No | QDialogButtonBox::Cancel |
                             QDialogButtonBox::Ok);
    QStringList captions;
    // Mnemonic ampersands are removed before the captions are compared.
    for (auto b : {QDialogButtonBox::Yes, QDialogButtonBox::No, QDialogButtonBox::Cancel, QDialogButtonBox::Ok})
        captions << buttons.button(b)->text().remove(u'&');
    EXPECT_EQ(captions, QStringList({"Sí", "No", "Cancelar", "Aceptar"}));
    // The main window says which database it works on.
    EXPECT_TRUE(fprincipal->lbbasedatos->text().contains(QString::fromStdString(TestDatabase::settings().database)))
        << fprincipal->lbbasedatos->text().toStdString();

    program->showMainWindow();
    EXPECT_TRUE(fprincipal->isVisible());
    EXPECT_TRUE(fprincipal->windowState() & Qt::WindowMaximized);
    EXPECT_TRUE(dialogs.errors.isEmpty());

    // Destroying the program must clear both global pointers and leave no window shown.
    program.reset();
    EXPECT_EQ(fprincipal, nullptr);
    EXPECT_EQ(dm, nullptr);
    EXPECT_FALSE(anyWindowVisible());
}

TEST(StartUp, GraphiteLookOrTheDefaultWhenItCannotBeApplied)
{
    RecordingDialogs dialogs;
    // The style sheet is emptied first so the failed attempt can be seen to change nothing.
    qApp->setStyleSheet({});
    QStyle* before = QApplication::style();
    EXPECT_FALSE(applyGraphiteStyle(*qApp, "NoSuchStyle"));
    EXPECT_EQ(dialogs.errors.size(), 1);
    EXPECT_EQ(QApplication::style(), before);
    EXPECT_TRUE(qApp->styleSheet().isEmpty());

    EXPECT_TRUE(applyGraphiteStyle(*qApp));
    EXPECT_FALSE(qApp->styleSheet().isEmpty());
    const QPalette p = QApplication::palette();
    // Lightness runs from 0 to 255. The window background must be dark and its text light, and
    // button text must be over 100 lighter than the button.
    EXPECT_LT(p.color(QPalette::Window).lightness(), 90);
    EXPECT_GT(p.color(QPalette::WindowText).lightness(), 200);
    EXPECT_GT(p.color(QPalette::ButtonText).lightness() - p.color(QPalette::Button).lightness(), 100);
}

}  // namespace
