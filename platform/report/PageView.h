#pragma once

#include "LaidOutDocument.h"

#include <QWidget>

namespace velmora::report {

// One page of a laid-out document on screen, at a zoom factor (1 = the page's own pixels).
class PageView : public QWidget {
    Q_OBJECT
public:
    explicit PageView(QWidget* parent = nullptr);

    void show(const LaidOutPage* page, double zoom);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const LaidOutPage* page_ = nullptr;
    double zoom_ = 1;
};

}  // namespace velmora::report
