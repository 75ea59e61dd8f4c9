/*
 * Sets the application's look: a Qt base style from QStyleFactory, a dark palette from
 * graphitePalette, and a style sheet for what the palette cannot draw. When the base style cannot
 * be created, applyGraphiteStyle changes nothing, reports it through ui::UserDialogs and answers
 * false. substituteFonts makes requests for Calibri fall back to Carlito.
 */
#include "Style.h"

#include "platform/ui/UserDialogs.h"

#include <QApplication>
#include <QFont>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>

namespace velmora::app {

namespace {

QPalette graphitePalette()
{
    // These named colours are reused across several roles; dimmed serves both placeholder text and
    // disabled text.
    const QColor window(0x3c, 0x3f, 0x44);
    const QColor base(0x2a, 0x2c, 0x30);
    const QColor text(0xe8, 0xe8, 0xe8);
    const QColor dimmed(0x86, 0x89, 0x8e);
    const QColor highlight(0x5e, 0x81, 0xac);

    QPalette p;
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, QColor(0x33, 0x36, 0x3b));
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::PlaceholderText, dimmed);
    p.setColor(QPalette::Button, QColor(0x4a, 0x4e, 0x55));
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::BrightText, QColor(0xff, 0x6b, 0x6b));
    p.setColor(QPalette::Highlight, highlight);
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Link, QColor(0x8c, 0xb4, 0xe0));
    p.setColor(QPalette::ToolTipBase, QColor(0x25, 0x27, 0x2b));
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::Light, QColor(0x5c, 0x60, 0x67));
    p.setColor(QPalette::Midlight, QColor(0x4f, 0x53, 0x59));
    p.setColor(QPalette::Mid, QColor(0x33, 0x35, 0x39));
    p.setColor(QPalette::Dark, QColor(0x26, 0x28, 0x2b));
    p.setColor(QPalette::Shadow, QColor(0x14, 0x15, 0x17));
    // setColor without a group sets every group, and these lines then override the Disabled group
    // alone, so only disabled text is dimmed.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, dimmed);
    // The disabled highlight reuses the button colour's value.
    p.setColor(QPalette::Disabled, QPalette::Highlight, QColor(0x4a, 0x4e, 0x55));
    return p;
}

// Only what the palette cannot say: the buttons' gloss and the menu bar's gradient.
const char* const graphiteStyleSheet = R"(
QPushButton {
    color: #ececec;
    border: 1px solid #202225;
    border-radius: 6px;
    padding: 4px 10px;
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1,
        stop:0 #7a7f87, stop:0.48 #5b6068, stop:0.52 #4c5057, stop:1 #575c63);
}
QPushButton:hover {
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1,
        stop:0 #8a9098, stop:0.48 #6a7078, stop:0.52 #5a5f67, stop:1 #676c74);
}
QPushButton:pressed {
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1,
        stop:0 #3e4147, stop:1 #50545b);
}
QPushButton:disabled {
    color: #868990;
    background: #45484e;
    border-color: #34363a;
}
QPushButton:focus { border-color: #8cb4e0; }
QMenuBar {
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #55595f, stop:1 #3c3f44);
    border-bottom: 1px solid #202225;
}
QMenuBar::item { padding: 4px 10px; background: transparent; }
QMenuBar::item:selected { background: #5e81ac; border-radius: 3px; }
QMenu { background: #34373c; border: 1px solid #202225; }
QMenu::item { padding: 4px 24px 4px 20px; }
QMenu::item:selected { background: #5e81ac; color: white; }
QMenu::item:disabled { color: #868990; }
)";

}  // namespace

bool applyGraphiteStyle(QApplication& app, const QString& baseStyle)
{
    // create answers null for a style name it does not know.
    QStyle* style = QStyleFactory::create(baseStyle);
    if (!style) {
        ui::UserDialogs::current().showError(
            QStringLiteral("No se puede aplicar el estilo visual \"%1\"; se usa el aspecto por defecto.")
                .arg(baseStyle));
        return false;
    }
    // The palette is set after the style because switching styles puts the palette back to its
    // defaults.
    QApplication::setStyle(style);
    QApplication::setPalette(graphitePalette());
    // fromLatin1 is enough because the style sheet is plain ASCII.
    app.setStyleSheet(QString::fromLatin1(graphiteStyleSheet));
    return true;
}

void substituteFonts()
{
    // Affects only font lookups made after this call, which is why startUp and startUpSaved call
    // it before building any window.
    QFont::insertSubstitution(QStringLiteral("Calibri"), QStringLiteral("Carlito"));
}

}  // namespace velmora::app
