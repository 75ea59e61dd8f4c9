/*
 * Checks the texts a user sees when a save, delete, keystroke or close runs into trouble.
 * `MethodsScreen` pairs a titled grid and a labelled edit box with one query, and
 * `RecordingDialogs` collects errors, their details, hints, questions and offered choices. It also
 * answers with the scripted `choice` or `threeWayAnswer`. The expected messages name columns by
 * grid title or label, never by table, query or statement, and move internal text into the
 * details. The last test opens the real Qt dialogs and clicks their buttons from a zero-delay
 * timer.
 */
#include "UiTestSupport.h"

#include "platform/ui/Application.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/Screen.h"
#include "platform/ui/UserDialogs.h"

#include "platform/db/Connection.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "TestDatabase.h"

#include <QDialog>
#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace velmora;
using test::press;
using test::type;

namespace {

// A payment-method screen as the user sees it: a grid with titles, and an edit box with its label.
class MethodsScreen : public ui::Screen {
public:
    // The query is named "qformaspago", a name the error text must never contain but the details
    // may.
    explicit MethodsScreen(db::Connection& c) : q(c, "qformaspago")
    {
        q.setSql("select * from formas_pago order by id");
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(grid);
        layout->addWidget(label);
        layout->addWidget(edit);
        // The third save case expects the label's text, «Denominación», in the message for the
        // `descripcion` field; the label and the box carry matching object names.
        label->setObjectName(QStringLiteral("lbeddescripcion"));
        edit->setObjectName(QStringLiteral("eddescripcion"));
        // These titles, not the field names, are the ones the save and keystroke messages are
        // expected to quote.
        grid->setColumns({{"id", QStringLiteral("Número")},
                          {"codigo", QStringLiteral("Cod.")},
                          {"dias", QStringLiteral("Días demora")}});
        grid->setDataSource(&ds);
        edit->setDataSource(&ds);
        edit->setDataField("descripcion");
        q.open();
    }
    ~MethodsScreen() override { destroyControls(); }

    // `q` precedes `ds` because `ds` is built from `&q`; the widgets are owned by the screen.
    db::Query q;
    db::DataSource ds{&q};
    ui::DBGrid* grid = new ui::DBGrid(this);
    QLabel* label = new QLabel(QStringLiteral("Denominación:"), this);
    ui::DBEdit* edit = new ui::DBEdit(this);
};

class MessagesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Two rows, ids 1 and 2; several tests depend on the count staying 2 and on id 2 being the
        // last row.
        c.execute("delete from formas_pago");
        c.execute("insert into formas_pago (ide,id,codigo,descripcion,dias) values (1,1,'C','CONTADO',0),"
                  "(1,2,'G','GIRO',30)");
    }

    db::Connection c{test::TestDatabase::settings()};
    test::RecordingDialogs dialogs;
};

TEST_F(MessagesTest, ARefusedSaveNamesTheColumnByItsTitleAndKeepsTheStatementUnderDetails)
{
    MethodsScreen screen(c);
    test::showActive(screen);
    struct Case {
        const char* what;
        std::function<void(db::Query&)> fill;
        const char* says;
        const char* detailsHold;
    };
    // Each case fills the new row and posts it. `says` must appear in the error and `detailsHold`
    // in its details; an empty `detailsHold` matches any details, since `QString::contains` finds
    // an empty string everywhere.
    const Case cases[] = {
        {"a key column left empty", [](db::Query& q) { q.fieldByName("codigo").setString("X"); },
         "Falta «Número»", "insert"},
        {"a text too long", [](db::Query& q) {
             q.fieldByName("id").setInteger(3);
             q.fieldByName("codigo").setString(std::string(41, 'x'));
         }, "«Cod.» es demasiado largo", "(1406)"},
        {"a text too long in a box", [](db::Query& q) {
             q.fieldByName("id").setInteger(3);
             q.fieldByName("descripcion").setString(std::string(201, 'x'));
         }, "«Denominación» es demasiado largo", "insert"},
        {"a number a field cannot read", [](db::Query& q) { q.fieldByName("dias").setString("treinta"); },
         "'treinta' no es un número entero válido para «Días demora»", ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // The lists are cleared so that each case sees only its own single error.
        dialogs.errors.clear();
        dialogs.errorDetails.clear();
        screen.q.append();
        // The wrapped post must fail, with `runReportingErrors` returning false after reporting
        // exactly one error.
        EXPECT_FALSE(ui::runReportingErrors([&] {
            k.fill(screen.q);
            screen.q.post();
        }));
        ASSERT_EQ(dialogs.errors.size(), 1);
        const QString text = dialogs.errors[0];
        EXPECT_TRUE(text.contains(QString::fromUtf8(k.says))) << text.toStdString();
        // The error must contain no statement, table, query name or field wording.
        for (const char* internal : {"insert", "formas_pago", "qformaspago", "campo"})
            EXPECT_FALSE(text.contains(QLatin1String(internal))) << text.toStdString();
        EXPECT_TRUE(dialogs.errorDetails[0].contains(QLatin1String(k.detailsHold)))
            << dialogs.errorDetails[0].toStdString();
        EXPECT_EQ(screen.q.state(), db::DataSetState::Insert);  // what was typed stays
        // Cancelling discards the row so the next case starts from Browse; the final count of 2
        // confirms nothing was saved.
        screen.q.cancel();
    }
    EXPECT_EQ(c.scalar("select count(*) from formas_pago"), "2");
}

TEST_F(MessagesTest, InternalNamesNeverReachTheUser)
{
    MethodsScreen screen(c);
    test::showActive(screen);
    // The rows are deleted behind the screen and a refresh leaves the query empty, so `remove` has
    // no record to act on.
    c.execute("delete from formas_pago");
    screen.q.refresh();
    EXPECT_FALSE(ui::runReportingErrors([&] { screen.q.remove(); }));
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_EQ(dialogs.errors[0], QStringLiteral("No hay ningún registro que borrar."));
    EXPECT_TRUE(dialogs.errorDetails[0].contains(QLatin1String("qformaspago")));
}

TEST_F(MessagesTest, ARefusedCharacterSaysWhyInsteadOfOnlyBeeping)
{
    MethodsScreen screen(c);
    test::showActive(screen);
    // Column 2 is "Días demora", an integer column, so the comma in "21,5" is refused with a hint
    // naming its title.
    test::run({
        test::cell(*screen.grid, 2),
        test::typing("21,5"),
        test::check("the cell says why the comma was refused", [&] {
            ASSERT_EQ(dialogs.hints.size(), 1);
            EXPECT_TRUE(dialogs.hints[0].contains(QStringLiteral("«Días demora» admite sólo números enteros")))
                << dialogs.hints[0].toStdString();
        }),
        test::key(Qt::Key_Escape),
        test::key(Qt::Key_Escape),
    });
    // A box bound to a number field says it too.
    ui::DBEdit days(&screen);
    days.setDataSource(&screen.ds);
    days.setDataField("dias");
    days.show();
    test::run({
        test::focusOn(&days),
        test::typing("1.5"),
        test::check("the box says why", [&] {
            // The grid's hint is still recorded, so the box's hint is the second.
            ASSERT_EQ(dialogs.hints.size(), 2);
            EXPECT_TRUE(dialogs.hints[1].contains(QStringLiteral("«Días demora» admite sólo números enteros")))
                << dialogs.hints[1].toStdString();
        }),
    });
}

TEST_F(MessagesTest, AnEditAnotherPCSavedFirstOffersTheStoredRecordOrTheTypedOne)
{
    // Choice 0 reloads the stored record; choice 1 keeps what was typed.
    for (const int choice : {0, 1}) {
        SCOPED_TRACE(choice == 0 ? "reload" : "keep typing");
        // The previous pass stored "GIRO 90", so the row is reset first.
        c.execute("update formas_pago set descripcion='GIRO' where id=2");
        MethodsScreen screen(c);
        test::showActive(screen);
        // A second connection stands in for another PC saving the same row.
        db::Connection other(test::TestDatabase::settings());
        screen.q.last();
        screen.q.edit();
        screen.q.fieldByName("descripcion").setString("GIRO 60");
        // The other connection saves first, so this screen's post finds the row changed.
        other.execute("update formas_pago set descripcion='GIRO 90' where id=2");
        dialogs.choice = choice;
        dialogs.questions.clear();
        dialogs.choices.clear();
        EXPECT_FALSE(ui::runReportingErrors([&] { screen.q.post(); }));
        ASSERT_EQ(dialogs.questions.size(), 1);
        EXPECT_TRUE(dialogs.questions[0].startsWith(QStringLiteral("Otro usuario ha modificado este registro")));
        ASSERT_EQ(dialogs.choices.size(), 1);
        EXPECT_EQ(dialogs.choices[0].size(), 2);
        if (choice == 0) {
            EXPECT_EQ(screen.q.state(), db::DataSetState::Browse);
            EXPECT_EQ(screen.q.fieldByName("descripcion").asString(), "GIRO 90");
        } else {
            EXPECT_EQ(screen.q.state(), db::DataSetState::Edit);
            EXPECT_EQ(screen.q.fieldByName("descripcion").asString(), "GIRO 60");
            screen.q.cancel();
        }
        // In both branches only the other connection's save reaches the table.
        EXPECT_EQ(c.scalar("select descripcion from formas_pago where id=2"), "GIRO 90");
    }
}

TEST_F(MessagesTest, ClosingWithTypingAsksWhetherToSaveIt)
{
    using Answer = ui::UserDialogs::Answer;
    struct Case {
        const char* what;
        Answer answer;
        const char* typed;
        bool closes;
        const char* stored;
    };
    // The Yes case stores PAGARE; No and Cancel leave GIRO in place, and only Cancel keeps the
    // screen open.
    const Case cases[] = {
        {"Sí saves and closes", Answer::Yes, "PAGARE", true, "PAGARE"},
        {"No discards and closes", Answer::No, "PAGARE", true, "GIRO"},
        {"Cancelar stays with the typing", Answer::Cancel, "PAGARE", false, "GIRO"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // The Yes case stored PAGARE, so each pass resets the row first.
        c.execute("update formas_pago set descripcion='GIRO' where id=2");
        auto* screen = new MethodsScreen(c);
        test::showActive(*screen);
        screen->q.last();
        dialogs.questions.clear();
        dialogs.threeWayAnswer = k.answer;
        // Ctrl+A selects the current text so that the typing replaces it.
        test::run({
            test::focusOn(screen->edit),
            test::key(Qt::Key_A, Qt::ControlModifier),
            test::typing(QString::fromUtf8(k.typed)),
        });
        // `close` returns false when Cancel is answered.
        EXPECT_EQ(screen->close(), k.closes);
        QCoreApplication::processEvents();
        ASSERT_EQ(dialogs.questions.size(), 1);
        EXPECT_EQ(dialogs.questions[0], QStringLiteral("¿Guardar los cambios?"));
        EXPECT_EQ(screen->isVisible(), !k.closes);
        EXPECT_EQ(c.scalar("select descripcion from formas_pago where id=2"), QString::fromUtf8(k.stored).toStdString());
        if (!k.closes) {
            EXPECT_EQ(screen->edit->text(), QString::fromUtf8(k.typed));
        }
        delete screen;
    }
}

TEST_F(MessagesTest, ClosingAsksNothingWithoutTypingAndStaysWhenTheSaveIsRefused)
{
    {
        MethodsScreen screen(c);
        test::showActive(screen);
        screen.q.append();  // a new row with only what the program proposed
        // A value set through `propose` does not mark the row modified, so closing asks nothing.
        screen.q.propose([&] { screen.q.fieldByName("id").setInteger(3); });
        EXPECT_FALSE(screen.q.modified());
        EXPECT_TRUE(screen.close());
        EXPECT_TRUE(dialogs.questions.isEmpty());
    }
    MethodsScreen screen(c);
    test::showActive(screen);
    dialogs.threeWayAnswer = ui::UserDialogs::Answer::Yes;
    screen.q.append();
    // Id 2 exists, so answering Yes gives a refused save; the screen stays open in Insert with the
    // typing kept.
    screen.q.fieldByName("id").setInteger(2);  // already there: the save is refused
    screen.q.fieldByName("codigo").setString("R");
    EXPECT_FALSE(screen.close());
    EXPECT_EQ(dialogs.questions.size(), 1);
    EXPECT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(screen.isVisible());
    EXPECT_EQ(screen.q.state(), db::DataSetState::Insert);
    EXPECT_EQ(screen.q.fieldByName("codigo").asString(), "R");
}

TEST_F(MessagesTest, AScreenOpensCentredOverTheMainWindow)
{
    QMainWindow main;
    main.setGeometry(60, 40, 700, 500);
    test::showActive(main);
    MethodsScreen screen(c);
    screen.resize(300, 200);
    test::showActive(screen);
    const QPoint offset = screen.frameGeometry().center() - main.frameGeometry().center();
    // A few pixels of difference between the two centres are tolerated.
    EXPECT_LE(offset.manhattanLength(), 4) << offset.x() << "," << offset.y();
}

// The real boxes, looked at while they are open.
void whenABoxOpens(std::function<void(QWidget*)> look)
{
    // The dialog calls block in their own event loop; a zero-delay timer fires inside that loop,
    // while the box is the active modal widget.
    QTimer::singleShot(0, [look = std::move(look)] {
        QWidget* box = QApplication::activeModalWidget();
        ASSERT_NE(box, nullptr);
        look(box);
    });
}

QStringList buttonTexts(QWidget* box)
{
    QStringList out;
    // Only visible buttons count, and sorting makes the check independent of button order.
    for (QPushButton* b : box->findChildren<QPushButton*>())
        if (b->isVisible())
            out << b->text();
    out.sort();
    return out;
}

TEST(RealBoxes, SpeakSpanishAndFoldTheDetailsAway)
{
    ui::QtUserDialogs real;
    whenABoxOpens([](QWidget* box) {
        EXPECT_EQ(buttonTexts(box), QStringList({QStringLiteral("Aceptar"), QStringLiteral("Detalles")}));
        auto* details = box->findChild<QPlainTextEdit*>(QStringLiteral("details"));
        ASSERT_NE(details, nullptr);
        EXPECT_FALSE(details->isVisible());
        EXPECT_EQ(details->toPlainText(), QStringLiteral("insert into formas_pago …"));
        // The box's buttons are found by the object names "detalles" and "aceptar".
        box->findChild<QPushButton*>(QStringLiteral("detalles"))->click();
        EXPECT_TRUE(details->isVisible());
        box->findChild<QPushButton*>(QStringLiteral("aceptar"))->click();
    });
    real.showError(QStringLiteral("Falta «Número»"), QStringLiteral("insert into formas_pago …"));

    whenABoxOpens([](QWidget* box) {
        EXPECT_EQ(buttonTexts(box), QStringList({QStringLiteral("Cancelar"), QStringLiteral("No"), QStringLiteral("Sí")}));
        // The box is treated as a `QMessageBox` so that its standard No button can be clicked.
        static_cast<QMessageBox*>(box)->button(QMessageBox::No)->click();
    });
    EXPECT_EQ(real.askYesNoCancel(QStringLiteral("¿Guardar los cambios?")), ui::UserDialogs::Answer::No);

    whenABoxOpens([](QWidget* box) {
        EXPECT_EQ(buttonTexts(box), QStringList({QStringLiteral("Aceptar")}));
        static_cast<QMessageBox*>(box)->button(QMessageBox::Ok)->click();
    });
    real.showMessage(QStringLiteral("Hecho"));
}

}  // namespace
