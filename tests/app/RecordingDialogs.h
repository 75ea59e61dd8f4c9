#pragma once

#include "platform/ui/UserDialogs.h"

#include <QStringList>

namespace velmora::test {

// Answers every dialog at once and keeps what the program said, for as long as it lives.
class RecordingDialogs : public ui::UserDialogs {
public:
    RecordingDialogs() { install(this); }
    ~RecordingDialogs() override { install(nullptr); }

    void showMessage(const QString& text) override { messages << text; }
    void showError(const QString& text) override { errors << text; }
    bool askYesNo(const QString& text) override
    {
        questions << text;
        return true;
    }
    std::optional<QString> saveFileName(const QString&, const QString&) override { return std::nullopt; }

    QStringList messages, errors, questions;
};

}  // namespace velmora::test
