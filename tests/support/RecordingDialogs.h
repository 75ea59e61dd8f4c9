/*
 * Stands in for the program's dialogs during a test: the constructor installs this object and the
 * destructor installs null. Each call appends what it was shown to a public list and returns a
 * preset answer field. A test sets those answers before acting and reads the lists afterwards.
 */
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
    void showError(const QString& text, const QString& details) override
    {
        errors << text;
        errorDetails << details;
    }
    bool askYesNo(const QString& text) override
    {
        questions << text;
        return answer;
    }
    Answer askYesNoCancel(const QString& text) override
    {
        questions << text;
        return threeWayAnswer;
    }
    int choose(const QString& text, const QStringList& options) override
    {
        questions << text;
        choices << options;
        return choice;
    }
    void hint(QWidget*, const QString& text) override { hints << text; }
    std::optional<QString> saveFileName(const QString& proposed, const QString& filter) override
    {
        proposedFiles << proposed;
        filters << filter;
        return file;
    }
    bool setUpPrinter(QPrinter&, int pageCount) override
    {
        printerPageCounts << pageCount;
        return print;
    }

    // Each list is filled in call order. askYesNo, askYesNoCancel and choose all log to questions,
    // so its size counts every question of any kind.
    QStringList messages, errors, errorDetails, questions, hints, proposedFiles, filters;
    QList<QStringList> choices;
    QList<int> printerPageCounts;
    bool answer = true;
    Answer threeWayAnswer = Answer::Yes;
    int choice = 0;
    bool print = true;
    std::optional<QString> file;
};

}  // namespace velmora::test
