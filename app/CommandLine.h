#pragma once

#include <QCommandLineOption>
#include <QList>
#include <QString>
#include <QStringList>

#include "platform/db/ConnectionSettings.h"

#include <functional>
#include <memory>
#include <stdexcept>

class QCommandLineParser;
class QTextStream;

namespace velmora::app {

// A command line that cannot be run as typed (a missing or malformed value); the program says so
// and ends with status 2, as for an unknown option.
class CommandLineError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What an action is handed. Actions never open dialogs: they run from terminals and scripts, and
// say what happened through out and err.
struct CommandContext {
    bool isSet(const QString& option) const;
    // The option's value; throws CommandLineError when it is missing or empty.
    QString value(const QString& option) const;
    // The option's value as a whole number; throws CommandLineError when it is not one.
    long long number(const QString& option) const;

    const QCommandLineParser& parser;
    QTextStream& out;
    QTextStream& err;
    QTextStream& in;  // what the user types, e.g. a password
};

// One thing the program does from the command line instead of opening its window, chosen by its
// switch (`velmora --preparar-servidor`).
struct CommandAction {
    QString name;                        // the switch, without dashes
    QString description;                 // for --help
    QList<QCommandLineOption> options;   // the values it reads; one another action also reads is declared alike
    std::function<int(CommandContext&)> run;  // answers the exit status
    QStringList optional;                // names of the options it can do without, bracketed in --help
};

// Every action the program has. Each lives in a file of its own and is listed here.
QList<CommandAction> commandActions();

// Where an action that needs the database connects: the VELMORA_DB_* variables when any is set,
// else the connection saved in "Conexión con la base de datos" (the private server started when
// it is the one). Throws std::runtime_error when nothing is saved yet.
db::ConnectionSettings commandConnection();

// What the command line asks for, once parsed.
struct CommandRequest {
    enum Kind { OpenWindow, ShowHelp, ShowVersion, RunAction, Refuse } kind = OpenWindow;
    int action = -1;   // index into the actions, for RunAction
    QString error;     // for Refuse
    bool mayBeQtOptions = false;  // Refuse only for options written Qt's way, which Qt may take
};

// Reads the command line (the program's name first). Qt's own options (-platform…) are unknown
// here: parse after the application object has taken them out.
class CommandLine {
public:
    explicit CommandLine(QList<CommandAction> actions = commandActions());
    ~CommandLine();
    CommandLine(const CommandLine&) = delete;
    CommandLine& operator=(const CommandLine&) = delete;

    CommandRequest parse(const QStringList& arguments);
    QString helpText() const;
    static QString versionText();
    // Runs the action parse() chose; a CommandLineError or any other failure is written to err
    // with the status 2 or 1.
    int run(const CommandRequest& request, QTextStream& out, QTextStream& err, QTextStream& in);

private:
    QList<CommandAction> actions_;
    QList<QCommandLineOption> options_;
    std::unique_ptr<QCommandLineParser> parser_;
};

// The program's entry: --help and --version answer without a window system; an action runs
// without windows; otherwise the program opens as usual.
int programMain(int& argc, char** argv);

}  // namespace velmora::app
