#pragma once

// Qt headers first (see platform/ui).
#include <QApplication>
#include <QTest>
#include <QWidget>

#include "platform/ui/UserDialogs.h"

#include <optional>
#include <vector>

namespace velmora::test {

// Answers the program's message boxes and file dialogs, and remembers what they said.
class RecordingDialogs : public ui::UserDialogs {
public:
    RecordingDialogs() { ui::UserDialogs::install(this); }
    ~RecordingDialogs() override { ui::UserDialogs::install(nullptr); }

    void showMessage(const QString& text) override { messages.push_back(text); }
    void showError(const QString& text) override { errors.push_back(text); }
    bool askYesNo(const QString& text) override
    {
        questions.push_back(text);
        return answer;
    }
    std::optional<QString> saveFileName(const QString& proposed, const QString&) override
    {
        proposedFiles.push_back(proposed);
        return file;
    }

    std::vector<QString> messages, errors, questions, proposedFiles;
    bool answer = true;
    std::optional<QString> file;
};

// Keys go where a user's keys go: to the widget that has the focus.
inline QWidget* focused()
{
    return QApplication::focusWidget();
}

inline void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget* w = focused();
    if (w)
        QTest::keyClick(w, static_cast<Qt::Key>(key), modifiers);
    QCoreApplication::processEvents();
}

inline void type(const QString& text)
{
    for (QChar c : text) {
        QWidget* w = focused();
        if (!w)
            return;
        QTest::keyClick(w, c.toLatin1());
    }
    QCoreApplication::processEvents();
}

inline void showActive(QWidget& window)
{
    window.show();
    QApplication::setActiveWindow(&window);
    (void)QTest::qWaitForWindowActive(&window);
    QCoreApplication::processEvents();
}

}  // namespace velmora::test
