#pragma once

#include <QDialog>

class QProgressBar;

namespace velmora::common {

// A small window over the active one with a progress bar that an export drives, so a long export
// does not look like a program that hung. It is shown and painted when made, while the event loop
// is blocked by the export.
class ExportProgressWindow : public QDialog {
public:
    explicit ExportProgressWindow(const QString& fileName);
    QProgressBar* bar() const { return bar_; }

private:
    QProgressBar* bar_;
};

}  // namespace velmora::common
