#include "UiTestSupport.h"

#include "platform/ui/DBGrid.h"
#include "platform/ui/ReadingProgress.h"

#include "platform/db/Connection.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "TestDatabase.h"

#include <QLabel>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <utility>
#include <vector>

using namespace velmora;

namespace {

constexpr int rows = 3000;

// Ctrl+End in a grid whose list is still being read, the grid's own slices due: the rows are read
// in chunks while the windows repaint, a window counts them, and at the end the grid and the list
// agree on every row, the last one current, each read once.
TEST(ReadingProgress, ALongReadShowsTheCountAndTheGridEndsOnTheWholeList)
{
    db::Connection c{test::TestDatabase::settings()};
    c.execute("create or replace table rp_rows (id int primary key, texto varchar(20))");
    c.execute("insert into rp_rows select seq, concat('fila ', seq) from seq_1_to_3000");
    db::Query q{c, "filas"};
    q.setSql("select * from rp_rows order by id");
    db::DataSource ds{&q};
    QWidget window;
    auto* grid = new ui::DBGrid(&window);
    (new QVBoxLayout(&window))->addWidget(grid);
    grid->setDataSource(&ds);
    window.resize(400, 300);
    test::showActive(window);
    q.open();  // the grid's slices are due now, to run between the chunks
    const int before = grid->model()->rowCount();

    struct Restore {
        decltype(db::Query::waitIndicator) hook = db::Query::waitIndicator;
        std::size_t chunk = db::Query::readChunk;
        ~Restore() { db::Query::waitIndicator = hook, db::Query::readChunk = chunk; }
    } restore;
    ui::showReadingProgress(std::chrono::milliseconds(0));
    db::Query::readChunk = 100;
    const auto shows = db::Query::waitIndicator;
    std::vector<QString> counts;
    int modelRows = -1;
    bool cursorWaits = true;
    bool windowStayed = true;
    db::Query::waitIndicator = [&](db::Query::Wait stage, std::size_t n) {
        shows(stage, n);
        if (stage != db::Query::Wait::Reading)
            return;
        if (QWidget* w = ui::readingProgressWindow()) {
            const QString text = w->findChild<QLabel*>()->text();
            if (w->isVisible() && (counts.empty() || counts.back() != text))
                counts.push_back(text);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(15));  // a slow server: the count moves
        cursorWaits = cursorWaits && QApplication::overrideCursor() &&
                      QApplication::overrideCursor()->shape() == Qt::WaitCursor;
        // What could run between chunks: the grid asking for more rows and painting, the user
        // closing the window.
        grid->model()->fetchMore({});
        grid->viewport()->grab();
        EXPECT_EQ(q.fetchedCount(), static_cast<int>(n));
        modelRows = grid->model()->rowCount();
        window.close();
        windowStayed = windowStayed && window.isVisible();
    };

    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);

    ASSERT_GE(counts.size(), 2u);
    EXPECT_EQ(counts.front(), QStringLiteral("300 registros leídos…"));
    EXPECT_TRUE(cursorWaits);
    EXPECT_TRUE(windowStayed);
    EXPECT_EQ(modelRows, before);  // the grid hears of the rows once they are all there
    EXPECT_EQ(ui::readingProgressWindow(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    QCoreApplication::processEvents();  // the slices that were due find nothing left to read
    EXPECT_EQ(grid->model()->rowCount(), rows);
    EXPECT_EQ(grid->currentIndex().row(), rows - 1);
    EXPECT_EQ(q.recNo(), rows);
    EXPECT_EQ(q.fieldByName("id").asInteger(), rows);
    for (int p = 0; p < rows; ++p) {
        db::Query::Peek at(q, p);
        ASSERT_EQ(q.fieldByName("id").asInteger(), p + 1);
    }
}

// A wait shorter than half a second only shows the waiting pointer.
TEST(ReadingProgress, AShortReadShowsNoWindow)
{
    db::Connection c{test::TestDatabase::settings()};
    c.execute("create or replace table rp_short (id int primary key)");
    c.execute("insert into rp_short select seq from seq_1_to_3000");
    db::Query q{c};
    q.setSql("select * from rp_short order by id");
    q.open();

    const auto hook = db::Query::waitIndicator;
    ui::showReadingProgress();
    const auto shows = db::Query::waitIndicator;
    bool windowShown = false;
    bool cursorWaits = true;
    db::Query::waitIndicator = [&](db::Query::Wait stage, std::size_t n) {
        shows(stage, n);
        windowShown = windowShown || ui::readingProgressWindow();
        if (stage == db::Query::Wait::Reading)
            cursorWaits = cursorWaits && QApplication::overrideCursor();
    };
    q.last();
    db::Query::waitIndicator = hook;
    EXPECT_EQ(q.recNo(), 3000);
    EXPECT_FALSE(windowShown);
    EXPECT_TRUE(cursorWaits);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(ReadingProgress, TheCountGroupsThousandsWithAPoint)
{
    const std::pair<std::size_t, const char*> cases[] = {
        {1, "1 registro leído…"},          {200, "200 registros leídos…"},
        {1000, "1.000 registros leídos…"}, {12000, "12.000 registros leídos…"},
        {1234567, "1.234.567 registros leídos…"},
    };
    for (const auto& [n, text] : cases)
        EXPECT_EQ(ui::rowsReadText(n), QString::fromUtf8(text)) << n;
}

}  // namespace
