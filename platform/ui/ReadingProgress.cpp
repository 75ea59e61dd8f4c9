#include "ReadingProgress.h"

#include "platform/db/Query.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QThread>
#include <QVBoxLayout>

namespace velmora::ui {

namespace {

// Between two repaints: often enough for the count to move, seldom enough to cost nothing.
constexpr qint64 repaintEveryMs = 100;

class ReadingWindow : public QDialog {
public:
    explicit ReadingWindow(QWidget* over)
        : QDialog(over, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowDoesNotAcceptFocus),
          count_(new QLabel(this))
    {
        setObjectName(QStringLiteral("leyendoRegistros"));
        setWindowTitle(QStringLiteral("Leyendo registros"));
        setWindowModality(Qt::ApplicationModal);
        // The focus stays where it is: a control losing it would run its handlers mid-reading.
        setAttribute(Qt::WA_ShowWithoutActivating);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(count_);
        setMinimumWidth(300);
    }

    void setRows(std::size_t rows) { count_->setText(rowsReadText(rows)); }

    // It goes when the reading ends, not before.
    void reject() override {}

private:
    QLabel* count_;
};

// Windows must not close under a list being read (the screen owning it would go with it).
class KeepWindowsOpen : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::Close)
            return false;
        event->ignore();
        return true;
    }
};

struct Progress {
    std::chrono::milliseconds showAfter{500};
    int depth = 0;  // a list read while another one is (a calculated field reading its own)
    QElapsedTimer since;
    QElapsedTimer painted;
    QPointer<ReadingWindow> window;
    KeepWindowsOpen keepOpen;
};

Progress& progress()
{
    static Progress p;
    return p;
}

QWidget* windowInUse()
{
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    return QApplication::activeWindow();
}

// Only what the window system asks (exposing, painting) and what was posted runs: user input
// stays queued and timers wait, so neither a key nor a grid's reading-on timer acts meanwhile.
void repaint()
{
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::X11ExcludeTimers);
}

void started()
{
    Progress& p = progress();
    if (p.depth++ > 0)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    qApp->installEventFilter(&p.keepOpen);
    p.since.start();
}

void reading(std::size_t rows)
{
    Progress& p = progress();
    if (!p.window) {
        if (p.since.elapsed() < p.showAfter.count())
            return;
        p.window = new ReadingWindow(windowInUse());
        p.window->setRows(rows);
        p.window->show();
        repaint();
        p.painted.start();
        return;
    }
    if (p.painted.elapsed() < repaintEveryMs)
        return;
    p.window->setRows(rows);
    repaint();
    p.painted.start();
}

void finished()
{
    Progress& p = progress();
    if (p.depth == 0 || --p.depth > 0)
        return;
    delete p.window;
    qApp->removeEventFilter(&p.keepOpen);
    QApplication::restoreOverrideCursor();
}

}  // namespace

void showReadingProgress(std::chrono::milliseconds showAfter)
{
    progress().showAfter = showAfter;
    db::Query::waitIndicator = [](db::Query::Wait stage, std::size_t rows) {
        if (QThread::currentThread() != qApp->thread())
            return;  // a background job's list: no window waits for it
        switch (stage) {
        case db::Query::Wait::Started:
            started();
            break;
        case db::Query::Wait::Reading:
            reading(rows);
            break;
        case db::Query::Wait::Finished:
            finished();
            break;
        }
    };
}

QWidget* readingProgressWindow()
{
    return progress().window;
}

QString rowsReadText(std::size_t rows)
{
    QString digits = QString::number(rows);
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, u'.');
    return rows == 1 ? QStringLiteral("1 registro leído…") : digits + QStringLiteral(" registros leídos…");
}

}  // namespace velmora::ui
