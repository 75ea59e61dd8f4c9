#pragma once

#include "platform/ui/UserDialogs.h"

#include <QStringList>

#include <optional>

namespace velmora::test {

// Answers the program's message boxes and file dialogs while it lives, and remembers what they said.
class RecordingDialogs : public ui::UserDialogs {
public:
    RecordingDialogs() { install(this); }
    ~RecordingDialogs() override { install(nullptr); }

    void showMessage(const QString& text) override { messages << text; }
    void showError(const QString& text) override { errors << text; }
    bool askYesNo(const QString& text) override
    {
        questions << text;
        return answer;
    }
    std::optional<QString> saveFileName(const QString& proposed, const QString&) override
    {
        proposedFiles << proposed;
        return file;
    }

    QStringList messages, errors, questions, proposedFiles;
    bool answer = true;
    std::optional<QString> file;
};

}  // namespace velmora::test
