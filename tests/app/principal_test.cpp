/*
 * Tests the main window. It checks that menus and launcher buttons appear in order, and that an
 * entry or button is enabled only when the opener map given to the constructor has its screen. It
 * also checks that each one calls exactly its own opener, and checks the fixed layout of the
 * title, notice, button and background panels. Further tests show that focus never lands on
 * "Salir", that the database label is shown, and that "Salir" ends the process at once. The
 * helpers read action captions, find menu entries by object name and list the six buttons from top
 * to bottom.
 */
#include "app/Style.h"
#include "app/principal.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFontInfo>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace velmora::app;

namespace {

QStringList texts(const QList<QAction*>& actions)
{
    QStringList out;
    for (QAction* a : actions)
        out << a->text();
    return out;
}

QAction* entry(Tfprincipal& w, const char* name)
{
    // Menu entries are looked up by object name; a missing one is recorded as a test failure and
    // null is returned.
    auto* action = w.findChild<QAction*>(QLatin1String(name));
    if (!action)
        ADD_FAILURE() << "no menu entry " << name;
    return action;
}

std::vector<QPushButton*> buttonsFromTheTop(Tfprincipal& w)
{
    // Button6 is the top button and Button1, "Salir", the bottom one, as the caption check below
    // confirms.
    return {w.Button6, w.Button5, w.Button4, w.Button3, w.Button2, w.Button1};
}

TEST(MainWindow, MenuBarHasEveryEntryInOrder)
{
    Tfprincipal w({});
    const QList<QAction*> menus = w.menuBar()->actions();
    EXPECT_EQ(texts(menus), QStringList({"Empresa", "Tablas de datos", "Ventas", "Compras"}));
    ASSERT_EQ(menus.size(), 4);
    // The empty string marks the separator in the "Empresa" menu.
    const QStringList entries[] = {
        {"Configuración Empresa", "", "Conexión con la base de datos…"},
        {"Familias", "Artículos", "Clientes", "Proveedores", "Formas de pago", "Tipos de impuestos"},
        {"Albaranes", "Facturas", "Registros de facturación"},
        {"Entradas mercancia"},
    };
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(texts(menus[i]->menu()->actions()), entries[i]) << menus[i]->text().toStdString();

    QStringList captions;
    for (QPushButton* b : buttonsFromTheTop(w))
        captions << b->text();
    EXPECT_EQ(captions, QStringList({"Empresas", "Articulos", "Clientes", "Albaranes", "Facturas", "Salir"}));
}

TEST(MainWindow, OnlyWhatTheProgramHasIsEnabled)
{
    {
        Tfprincipal w({});
        for (QAction* menu : w.menuBar()->actions())
            for (QAction* a : menu->menu()->actions())
                EXPECT_EQ(a->isEnabled(), a->objectName() == "Conexion1" || a->isSeparator()) << a->text().toStdString();
        for (QPushButton* b : buttonsFromTheTop(w))
            EXPECT_EQ(b->isEnabled(), b == w.Button1) << b->text().toStdString();
    }
    {
        // Formaspago has only a menu entry, while Empresas has both a menu entry and Button6, so
        // both kinds of launcher are checked.
        Tfprincipal w({{Screen::Formaspago, [] {}}, {Screen::Empresas, [] {}}});
        for (QAction* menu : w.menuBar()->actions())
            for (QAction* a : menu->menu()->actions())
                EXPECT_EQ(a->isEnabled(), a->objectName() == "Formasdepago1" || a->objectName() == "DatosGenerales1" ||
                                              a->objectName() == "Conexion1" || a->isSeparator())
                    << a->text().toStdString();
        for (QPushButton* b : buttonsFromTheTop(w))
            EXPECT_EQ(b->isEnabled(), b == w.Button1 || b == w.Button6) << b->text().toStdString();
    }
}

TEST(MainWindow, EachEntryAndButtonOpensItsScreen)
{
    std::vector<Screen> opened;
    ScreenOpeners openers;
    for (Screen s : {Screen::Empresas, Screen::Gruposfamilias, Screen::Articulos, Screen::Clientes,
                     Screen::Proveedores, Screen::Formaspago, Screen::TiposImpuestos, Screen::Albaranes,
                     Screen::Facturas, Screen::Entradas, Screen::Registros})
        openers[s] = [&opened, s] { opened.push_back(s); };
    Tfprincipal w(openers);

    const struct {
        const char* entry;
        Screen screen;
    } entries[] = {
        {"DatosGenerales1", Screen::Empresas},     {"Familias1", Screen::Gruposfamilias},
        {"Configuracinartculos1", Screen::Articulos}, {"Clientes2", Screen::Clientes},
        {"Proveedores1", Screen::Proveedores},     {"Formasdepago1", Screen::Formaspago},
        {"iposdeimpuestos1", Screen::TiposImpuestos}, {"Configuracinclientes1", Screen::Albaranes},
        {"Facturas2", Screen::Facturas},           {"Albaranes2", Screen::Entradas},
        {"Registrosfacturacion1", Screen::Registros},
    };
    for (const auto& e : entries) {
        opened.clear();
        entry(w, e.entry)->trigger();
        EXPECT_EQ(opened, std::vector<Screen>{e.screen}) << e.entry;
    }

    const struct {
        QPushButton* button;
        Screen screen;
    } buttons[] = {
        {w.Button6, Screen::Empresas}, {w.Button5, Screen::Articulos}, {w.Button4, Screen::Clientes},
        {w.Button3, Screen::Albaranes}, {w.Button2, Screen::Facturas},
    };
    for (const auto& b : buttons) {
        opened.clear();
        b.button->click();
        EXPECT_EQ(opened, std::vector<Screen>{b.screen}) << b.button->text().toStdString();
    }
}

TEST(MainWindow, CaptionAndLayout)
{
    substituteFonts();
    Tfprincipal w({});
    EXPECT_EQ(w.windowTitle(), "Velmora V2.0.2.1.3");
    w.resize(1024, 700);
    w.show();
    QCoreApplication::processEvents();

    const QRect area = w.centralWidget()->rect();
    // The title band is 57 pixels tall, the notice takes the bottom 33 and the button column the
    // right 106; the background gets the rest. For example, a 1024-pixel-wide area leaves 918
    // pixels for the background.
    EXPECT_EQ(w.pntitulo->geometry(), QRect(0, 0, area.width(), 57));
    EXPECT_EQ(w.pntitulo->text(), "Vadevidavov Uvizorer");
    const QFontInfo title(w.pntitulo->font());
    EXPECT_EQ(title.family(), "Carlito");
    EXPECT_EQ(title.pixelSize(), 48);
    EXPECT_TRUE(title.bold());

    EXPECT_EQ(w.pnaviso->geometry(), QRect(0, area.height() - 33, area.width(), 33));
    EXPECT_FALSE(w.pnaviso->text().isEmpty());
    EXPECT_TRUE(w.pnaviso->font().bold());
    EXPECT_TRUE(w.pnaviso->font().underline());
    EXPECT_TRUE(w.pnaviso->alignment() & Qt::AlignLeft);

    EXPECT_EQ(w.pnbotones->geometry(), QRect(area.width() - 106, 57, 106, area.height() - 57 - 33));
    EXPECT_EQ(w.pnfondo->geometry(), QRect(0, 57, area.width() - 106, area.height() - 57 - 33));

    int top = -1;
    for (QPushButton* b : buttonsFromTheTop(w)) {
        EXPECT_EQ(b->size(), QSize(104, 56)) << b->text().toStdString();
        // Each button must sit lower than the one before it, which confirms the top-to-bottom
        // order of the helper.
        EXPECT_GT(b->y(), top) << b->text().toStdString();
        top = b->y();
    }
    EXPECT_LT(w.Button2->geometry().bottom(), w.pnbotones->height() / 2);  // the five stack at the top
    EXPECT_EQ(w.Button1->geometry().bottom(), w.pnbotones->contentsRect().bottom());  // "Salir" alone below
}

// A screen that closes itself once it is shown, as a user closing it at once would.
void openAndCloseAScreen()
{
    // The dialog runs modally with a focused field, and a zero-delay timer rejects it once its
    // loop is running; control then returns to the main window.
    QDialog screen;
    screen.setModal(true);
    auto* field = new QLineEdit(&screen);
    field->setFocus();
    QTimer::singleShot(0, &screen, &QDialog::reject);
    screen.exec();
}

TEST(MainWindow, TheFocusNeverRestsOnSalir)
{
    Tfprincipal w({{Screen::Formaspago, openAndCloseAScreen}, {Screen::Clientes, openAndCloseAScreen}});
    w.show();
    QApplication::setActiveWindow(&w);
    (void)QTest::qWaitForWindowActive(&w);
    // Button6 and Button5 have no opener here, so Button4 is the first enabled launcher.
    EXPECT_EQ(QApplication::focusWidget(), w.Button4);  // the first launcher that opens something

    w.Button4->click();
    QCoreApplication::processEvents();
    EXPECT_NE(QApplication::focusWidget(), w.Button1);
    entry(w, "Formasdepago1")->trigger();
    QCoreApplication::processEvents();
    EXPECT_NE(QApplication::focusWidget(), w.Button1);
    // Eight Tabs go through the focus chain more times than there are enabled buttons, and "Salir"
    // must never take focus.
    for (int i = 0; i < 8; ++i) {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &w, Qt::Key_Tab);
        EXPECT_NE(QApplication::focusWidget(), w.Button1) << "Tab " << i;
    }
    // Space presses whatever has focus; since that is never "Salir", the window must still be
    // visible afterwards.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &w, Qt::Key_Space);
    QCoreApplication::processEvents();
    EXPECT_TRUE(w.isVisible());  // a stray Space did not end the program
}

TEST(MainWindow, ShowsTheDatabaseItWorksOn)
{
    Tfprincipal w({});
    w.showDatabase(QStringLiteral("Base de datos: velmora en servidor db.example:3306"));
    w.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(w.lbbasedatos->isVisible());
    EXPECT_EQ(w.lbbasedatos->text(), QStringLiteral("Base de datos: velmora en servidor db.example:3306"));
}

// Notes an orderly end, which "Salir" must not go through.
class CloseWatcher : public QObject {
public:
    // Close events are written to stderr so the death test can tell whether the window went
    // through a close. Returning false lets every event go on as usual.
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Close)
            std::fputs("window closed\n", stderr);
        return false;
    }
};

TEST(MainWindowDeathTest, SalirEndsTheProcessAtOnceWithStatusZero)
{
    // Runs in a child process. The atexit handler, the close watcher and the final exit(3) each
    // leave text or change the status if reached. Exit status 0 with none of that text shows that
    // clicking "Salir" ended the process at once, without closing the window or running exit
    // handlers.
    EXPECT_EXIT(
        {
            std::atexit([] { std::fputs("orderly exit\n", stderr); });
            Tfprincipal w({});
            CloseWatcher watcher;
            w.installEventFilter(&watcher);
            w.show();
            w.Button1->click();
            std::fputs("still running\n", stderr);
            std::exit(3);
        },
        ::testing::ExitedWithCode(0),
        ::testing::AllOf(::testing::Not(::testing::HasSubstr("closed")),
                         ::testing::Not(::testing::HasSubstr("orderly")),
                         ::testing::Not(::testing::HasSubstr("running"))));
}

}  // namespace
