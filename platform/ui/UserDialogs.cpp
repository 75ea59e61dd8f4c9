/*
 * Sends every dialog through UserDialogs::current(), which answers the instance set by install()
 * or else a QtUserDialogs built on first use. Each real dialog is a modal box made on the stack,
 * parented to the active window, titled with the application name and run with exec(). Its buttons
 * are relabelled in Spanish. Errors use their own dialog, whose details text stays hidden until a
 * checkable button shows it.
 */
#include "UserDialogs.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QStyle>
#include <QToolTip>
#include <QVBoxLayout>

namespace velmora::ui {

namespace {
// Set by install() and not owned here: whoever installs it must keep it alive, and put nullptr
// back before destroying it.
UserDialogs* installed = nullptr;

QString acceptText()
{
    // The one Spanish OK label, shared by the error box and the message box.
    return QStringLiteral("Aceptar");
}

// The error box: the sentence for the user, and what the server said folded away under "Detalles".
class ErrorBox : public QDialog {
public:
    ErrorBox(const QString& text, const QString& details, QWidget* parent) : QDialog(parent)
    {
        setObjectName(QStringLiteral("errorBox"));
        setWindowTitle(QApplication::applicationName());
        auto* rows = new QVBoxLayout(this);
        auto* top = new QHBoxLayout;
        auto* icon = new QLabel(this);
        const int size = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
        icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical, nullptr, this).pixmap(size, size));
        icon->setAlignment(Qt::AlignTop);
        top->addWidget(icon);
        auto* message = new QLabel(text, this);
        message->setObjectName(QStringLiteral("text"));
        message->setWordWrap(true);
        message->setTextInteractionFlags(Qt::TextSelectableByMouse);
        message->setMinimumWidth(360);
        top->addWidget(message, 1);
        rows->addLayout(top);
        auto* more = new QPlainTextEdit(details, this);
        more->setObjectName(QStringLiteral("details"));
        more->setReadOnly(true);
        more->setVisible(false);
        rows->addWidget(more);
        auto* buttons = new QDialogButtonBox(this);
        QPushButton* ok = buttons->addButton(acceptText(), QDialogButtonBox::AcceptRole);
        ok->setObjectName(QStringLiteral("aceptar"));
        // The Detalles toggle is added only for non-empty details; without it the hidden text box
        // never shows.
        if (!details.isEmpty()) {
            QPushButton* toggle = buttons->addButton(QStringLiteral("Detalles"), QDialogButtonBox::ActionRole);
            toggle->setObjectName(QStringLiteral("detalles"));
            toggle->setCheckable(true);
            // adjustSize makes the dialog grow when the details appear and shrink back when they
            // are hidden.
            connect(toggle, &QPushButton::toggled, this, [this, more](bool on) {
                more->setVisible(on);
                adjustSize();
            });
        }
        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        rows->addWidget(buttons);
        // Aceptar is the default and focused button, so Enter dismisses the box at once.
        ok->setDefault(true);
        ok->setFocus();
    }
};

}  // namespace

UserDialogs& UserDialogs::current()
{
    // Lives for the whole program; an installed instance takes precedence over it without
    // replacing it.
    static QtUserDialogs real;
    return installed ? *installed : real;
}

void UserDialogs::install(UserDialogs* dialogs)
{
    installed = dialogs;
}

void QtUserDialogs::showMessage(const QString& text)
{
    QMessageBox box(QMessageBox::Information, QApplication::applicationName(), text, QMessageBox::Ok,
                    QApplication::activeWindow());
    box.button(QMessageBox::Ok)->setText(acceptText());
    box.exec();
}

void QtUserDialogs::showError(const QString& text, const QString& details)
{
    ErrorBox box(text, details, QApplication::activeWindow());
    box.exec();
}

bool QtUserDialogs::askYesNo(const QString& text)
{
    QMessageBox box(QMessageBox::Question, QApplication::applicationName(), text,
                    QMessageBox::Yes | QMessageBox::No, QApplication::activeWindow());
    box.button(QMessageBox::Yes)->setText(QStringLiteral("Sí"));
    box.button(QMessageBox::No)->setText(QStringLiteral("No"));
    return box.exec() == QMessageBox::Yes;
}

UserDialogs::Answer QtUserDialogs::askYesNoCancel(const QString& text)
{
    QMessageBox box(QMessageBox::Question, QApplication::applicationName(), text,
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QApplication::activeWindow());
    box.button(QMessageBox::Yes)->setText(QStringLiteral("Sí"));
    box.button(QMessageBox::No)->setText(QStringLiteral("No"));
    box.button(QMessageBox::Cancel)->setText(QStringLiteral("Cancelar"));
    // Escape presses Cancel, and any exec result other than Yes or No also comes back as Cancel.
    box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    default:
        return Answer::Cancel;
    }
}

int QtUserDialogs::choose(const QString& text, const QStringList& choices)
{
    // No standard buttons: each choice becomes an AcceptRole button in order, so a button's
    // position in the list is its choice's index.
    QMessageBox box(QMessageBox::Warning, QApplication::applicationName(), text, QMessageBox::NoButton,
                    QApplication::activeWindow());
    QList<QAbstractButton*> buttons;
    for (const QString& choice : choices)
        buttons << box.addButton(choice, QMessageBox::AcceptRole);
    if (!buttons.isEmpty())
        box.setEscapeButton(buttons.back());
    box.exec();
    const int index = static_cast<int>(buttons.indexOf(box.clickedButton()));
    // A click on no listed button (the box closed) gives -1, answered as the last index: three
    // choices give 2, and an empty list gives -1.
    return index >= 0 ? index : static_cast<int>(choices.size()) - 1;
}

void QtUserDialogs::hint(QWidget* near, const QString& text)
{
    if (!near)
        return;
    // The tooltip opens just below the control's bottom-left corner, mapped to global coordinates.
    QToolTip::showText(near->mapToGlobal(QPoint(0, near->height())), text, near);
}

std::optional<QString> QtUserDialogs::saveFileName(const QString& proposed, const QString& filter)
{
    // No overwrite prompt: the callers replace the file the user named, as they always did.
    const QString name = QFileDialog::getSaveFileName(QApplication::activeWindow(), QString(), proposed, filter,
                                                      nullptr, QFileDialog::DontConfirmOverwrite);
    // The dialog answers an empty name when the user cancels.
    if (name.isEmpty())
        return std::nullopt;
    return name;
}

bool QtUserDialogs::setUpPrinter(QPrinter& printer, int pageCount)
{
    QPrintDialog dialog(&printer, QApplication::activeWindow());
    dialog.setWindowTitle(QStringLiteral("Imprimir"));
    // Pages are limited to 1..pageCount and a page range can be picked; the chosen settings stay
    // in the printer.
    dialog.setMinMax(1, pageCount);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    return dialog.exec() == QDialog::Accepted;
}

}  // namespace velmora::ui
