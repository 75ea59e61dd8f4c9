/*
 * Tests openScreen. It receives a screen's global pointer and constructor arguments, builds a new
 * screen and points the pointer at it while it runs modally. Afterwards it destroys the screen and
 * restores the pointer, also when construction or exec throws. FakeScreen counts its instances in
 * static fields. A zero-delay timer inside exec records whether the screen was in the pointer and
 * modal, then accepts. SetUp resets this static state because every test shares it.
 */
#include "app/ScreenOpener.h"

#include <QApplication>
#include <QTimer>
#include <gtest/gtest.h>

#include <stdexcept>

using velmora::app::openScreen;

namespace {

// A screen that notes what it saw while shown, then closes or fails as told.
class FakeScreen : public QDialog {
public:
    enum class Ending { Accept, Throw, DeleteOnClose };

    // The global pointer the tests hand to openScreen, which sets and restores it.
    static inline FakeScreen* unitVariable = nullptr;
    // alive counts live instances and made counts constructions; alive back at 0 shows the screen
    // was destroyed.
    static inline int alive = 0;
    static inline int made = 0;
    static inline bool failConstruction = false;
    static inline bool sawItselfInUnitVariable = false;
    static inline bool sawItselfModal = false;

    explicit FakeScreen(Ending ending) : ending_(ending)
    {
        // The throw comes before the counters change, so a failed construction leaves alive and
        // made untouched.
        if (failConstruction)
            throw std::runtime_error("no se puede crear");
        ++alive;
        ++made;
        if (ending_ == Ending::DeleteOnClose)
            setAttribute(Qt::WA_DeleteOnClose);
    }
    ~FakeScreen() override { --alive; }

    int exec() override
    {
        if (ending_ == Ending::Throw)
            throw std::runtime_error("falla al mostrar");
        // Fires inside the modal loop that QDialog::exec starts below, while the screen is shown.
        QTimer::singleShot(0, this, [this] {
            sawItselfInUnitVariable = unitVariable == this;
            sawItselfModal = isVisible() && QApplication::activeModalWidget() == this;
            accept();
        });
        return QDialog::exec();
    }

private:
    Ending ending_;
};

class ScreenOpener : public ::testing::Test {
protected:
    void SetUp() override
    {
        FakeScreen::unitVariable = nullptr;
        FakeScreen::alive = FakeScreen::made = 0;
        FakeScreen::failConstruction = false;
        FakeScreen::sawItselfInUnitVariable = FakeScreen::sawItselfModal = false;
    }
};

TEST_F(ScreenOpener, ShowsAFreshScreenModallyThroughItsUnitVariableAndDestroysIt)
{
    // Two rounds show that each opening builds a new screen: made goes to 1 and then 2, while
    // alive returns to 0 each time.
    for (int opening = 1; opening <= 2; ++opening) {
        EXPECT_EQ(openScreen(FakeScreen::unitVariable, FakeScreen::Ending::Accept), QDialog::Accepted);
        EXPECT_TRUE(FakeScreen::sawItselfInUnitVariable);
        EXPECT_TRUE(FakeScreen::sawItselfModal);
        EXPECT_EQ(FakeScreen::unitVariable, nullptr);
        EXPECT_EQ(FakeScreen::alive, 0);
        EXPECT_EQ(FakeScreen::made, opening);
    }
}

TEST_F(ScreenOpener, DestroysTheScreenWhenShowingFails)
{
    EXPECT_THROW(openScreen(FakeScreen::unitVariable, FakeScreen::Ending::Throw), std::runtime_error);
    EXPECT_EQ(FakeScreen::unitVariable, nullptr);
    EXPECT_EQ(FakeScreen::alive, 0);
}

TEST_F(ScreenOpener, AFailedCreationLeavesNothingBehind)
{
    FakeScreen::failConstruction = true;
    EXPECT_THROW(openScreen(FakeScreen::unitVariable, FakeScreen::Ending::Accept), std::runtime_error);
    EXPECT_EQ(FakeScreen::unitVariable, nullptr);
    EXPECT_EQ(FakeScreen::alive, 0);
}

TEST_F(ScreenOpener, AScreenThatDeletesItselfOnCloseIsNotDestroyedTwice)
{
    openScreen(FakeScreen::unitVariable, FakeScreen::Ending::DeleteOnClose);
    // Delivers the pending deferred delete so the self-deletion happens now and alive can reach 0.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(FakeScreen::alive, 0);
    EXPECT_EQ(FakeScreen::unitVariable, nullptr);
}

TEST_F(ScreenOpener, AnOuterOpeningOfTheSameScreenStaysReachable)
{
    // An outer screen already sits in the pointer. The nested opening still sees itself there
    // during exec, and the outer one is put back afterwards.
    FakeScreen outer(FakeScreen::Ending::Accept);
    FakeScreen::unitVariable = &outer;
    openScreen(FakeScreen::unitVariable, FakeScreen::Ending::Accept);
    EXPECT_TRUE(FakeScreen::sawItselfInUnitVariable);
    EXPECT_EQ(FakeScreen::unitVariable, &outer);
    // Cleared before outer is destroyed at the end of the scope.
    FakeScreen::unitVariable = nullptr;
}

}  // namespace
