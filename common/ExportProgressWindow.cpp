/*
 * Builds the export's progress dialog over the active window: it is titled with the application
 * name, shows a label with the file's bare name above the bar, and appears as soon as it is made.
 */
#include "ExportProgressWindow.h"

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace velmora::common {

ExportProgressWindow::ExportProgressWindow(const QString& fileName)
    : QDialog(QApplication::activeWindow(), Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      bar_(new QProgressBar(this))
{
    setWindowTitle(QApplication::applicationName());
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Exportando a %1 …").arg(QFileInfo(fileName).fileName()), this));
    layout->addWidget(bar_);
    setMinimumWidth(360);
    show();
    // Lets the window appear; user input stays queued until the export returns.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace velmora::common
