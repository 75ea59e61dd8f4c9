#include "CompanyTable.h"
#include "RecordingDialogs.h"
#include "ScopedEnvironment.h"
#include "TestDatabase.h"

#include "app/Startup.h"
#include "app/Style.h"
#include "app/datos.h"
#include "app/principal.h"
#include "platform/db/Connection.h"

#include <QApplication>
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
    env.set("VELMORA_DB_HOST", "localhost");
    env.set("VELMORA_DB_SOCKET", "/nonexistent/velmora.sock");
    env.set("VELMORA_DB_PORT", "1");

    EXPECT_NE(run(*qApp), 0);

    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(dialogs.errors[0].contains("/nonexistent/velmora.sock")) << dialogs.errors[0].toStdString();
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
    std::unique_ptr<Session> session = startUp(*qApp, TestDatabase::settings());
    ASSERT_NE(session, nullptr) << dialogs.errors.join('\n').toStdString();
    EXPECT_EQ(fprincipal, &session->mainWindow());
    EXPECT_EQ(dm, &session->dataModule());
    EXPECT_FALSE(anyWindowVisible());
    EXPECT_FALSE(dm->qempresas.active());
    EXPECT_EQ(dm->companyId(), 7);

    session->showMainWindow();
    EXPECT_TRUE(fprincipal->isVisible());
    EXPECT_TRUE(fprincipal->windowState() & Qt::WindowMaximized);
    EXPECT_TRUE(dialogs.errors.isEmpty());

    session.reset();
    EXPECT_EQ(fprincipal, nullptr);
    EXPECT_EQ(dm, nullptr);
    EXPECT_FALSE(anyWindowVisible());
}

TEST(StartUp, GraphiteLookOrTheDefaultWhenItCannotBeApplied)
{
    RecordingDialogs dialogs;
    qApp->setStyleSheet({});
    QStyle* before = QApplication::style();
    EXPECT_FALSE(applyGraphiteStyle(*qApp, "NoSuchStyle"));
    EXPECT_EQ(dialogs.errors.size(), 1);
    EXPECT_EQ(QApplication::style(), before);
    EXPECT_TRUE(qApp->styleSheet().isEmpty());

    EXPECT_TRUE(applyGraphiteStyle(*qApp));
    EXPECT_FALSE(qApp->styleSheet().isEmpty());
    const QPalette p = QApplication::palette();
    EXPECT_LT(p.color(QPalette::Window).lightness(), 90);
    EXPECT_GT(p.color(QPalette::WindowText).lightness(), 200);
    EXPECT_GT(p.color(QPalette::ButtonText).lightness() - p.color(QPalette::Button).lightness(), 100);
}

}  // namespace
