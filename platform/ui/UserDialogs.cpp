#include "UserDialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

namespace velmora::ui {

namespace {
UserDialogs* installed = nullptr;
}

UserDialogs& UserDialogs::current()
{
    static QtUserDialogs real;
    return installed ? *installed : real;
}

void UserDialogs::install(UserDialogs* dialogs)
{
    installed = dialogs;
}

void QtUserDialogs::showMessage(const QString& text)
{
    QMessageBox::information(QApplication::activeWindow(), QApplication::applicationName(), text);
}

void QtUserDialogs::showError(const QString& text)
{
    QMessageBox::critical(QApplication::activeWindow(), QApplication::applicationName(), text);
}

bool QtUserDialogs::askYesNo(const QString& text)
{
    QMessageBox box(QMessageBox::Question, QApplication::applicationName(), text,
                    QMessageBox::Yes | QMessageBox::No, QApplication::activeWindow());
    box.button(QMessageBox::Yes)->setText(QStringLiteral("Sí"));
    box.button(QMessageBox::No)->setText(QStringLiteral("No"));
    return box.exec() == QMessageBox::Yes;
}

std::optional<QString> QtUserDialogs::saveFileName(const QString& proposed, const QString& filter)
{
    // No overwrite prompt: the callers replace the file the user named, as they always did.
    const QString name = QFileDialog::getSaveFileName(QApplication::activeWindow(), QString(), proposed, filter,
                                                      nullptr, QFileDialog::DontConfirmOverwrite);
    if (name.isEmpty())
        return std::nullopt;
    return name;
}

}  // namespace velmora::ui
