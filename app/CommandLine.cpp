/*
 * Turns the program's arguments into a CommandRequest and carries it out. One QCommandLineParser
 * holds the help and version switches plus each action's switch and options. parse() chooses help,
 * version, one action, the window, or a refusal worded in Spanish. run() writes the answer, or
 * runs the action with a CommandContext over the same parser while ConsoleDialogs stands in for
 * every dialog. programMain parses twice, before and after the application object exists, and exit
 * statuses are 0, 2 for command-line mistakes and 1 for other failures.
 */
#include "CommandLine.h"

#include "PrivateServer.h"
#include "SavedConnection.h"
#include "Startup.h"

#include "platform/ui/Application.h"
#include "platform/ui/UserDialogs.h"

#include <QCommandLineParser>
#include <QRegularExpression>
#include <QTextStream>

#include <cstdio>
#include <cstdlib>
#include <exception>

namespace velmora::app {

namespace {

const QString helpName = QStringLiteral("help");
const QString versionName = QStringLiteral("version");

// An action has no window to show a message box on (an offscreen one would wait for an answer
// that never comes): whatever would ask the user is written out instead, and answered "no".
class ConsoleDialogs : public ui::UserDialogs {
public:
    // Installs itself for its lifetime and uninstalls on destruction; run() keeps it alive through
    // its catch blocks too.
    ConsoleDialogs(QTextStream& out, QTextStream& err) : out_(out), err_(err) { install(this); }
    ~ConsoleDialogs() override { install(nullptr); }

    void showMessage(const QString& text) override { out_ << text << '\n' << Qt::flush; }
    void showError(const QString& text, const QString& details) override
    {
        err_ << text << '\n';
        if (!details.isEmpty())
            err_ << details << '\n';
        err_ << Qt::flush;
    }
    // Each question is written to err with the answer it takes, and the answer is always the
    // cautious one: no, cancel, or the last choice.
    bool askYesNo(const QString& text) override
    {
        err_ << text << " (no)\n" << Qt::flush;
        return false;
    }
    Answer askYesNoCancel(const QString& text) override
    {
        err_ << text << " (cancelar)\n" << Qt::flush;
        return Answer::Cancel;
    }
    int choose(const QString& text, const QStringList& choices) override
    {
        // With no choices it answers -1, and value() prints an empty string.
        err_ << text << " (" << choices.value(choices.size() - 1) << ")\n" << Qt::flush;
        return static_cast<int>(choices.size()) - 1;
    }
    void hint(QWidget*, const QString& text) override { err_ << text << '\n' << Qt::flush; }
    // No file is ever chosen and no printer set up, so callers see the user backing out.
    std::optional<QString> saveFileName(const QString&, const QString&) override { return std::nullopt; }
    bool setUpPrinter(QPrinter&, int) override { return false; }

private:
    QTextStream& out_;
    QTextStream& err_;
};

// One-letter names get one dash and longer ones two, plus the value name in angle brackets, e.g.
// --empresa <N>.
QString optionSyntax(const QCommandLineOption& option)
{
    QStringList names;
    for (const QString& n : option.names())
        names << (n.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + n;
    QString text = names.join(QStringLiteral(", "));
    if (!option.valueName().isEmpty())
        text += QStringLiteral(" <%1>").arg(option.valueName());
    return text;
}

// With a syntax the description starts at column 34. For example, "  -h, --help" is 12 wide, so it
// is padded with 22 spaces; an indented syntax of 34 or more characters is followed by a line
// break and 34 spaces. Lines wrap before 100 columns, except that a word too long for a fresh line
// stays alone on it.
void addLine(QString& text, int indent, const QString& syntax, const QString& description)
{
    // The description starts at its own column beside a syntax, or where the syntax would.
    const int column = syntax.isEmpty() ? indent : 34;
    constexpr int width = 100;
    QString line = QString(indent, u' ') + syntax;
    if (!syntax.isEmpty())
        line += line.size() < column ? QString(column - line.size(), u' ') : QStringLiteral("\n") + QString(column, u' ');
    int used = column;
    for (const QString& word : description.split(u' ', Qt::SkipEmptyParts)) {
        if (used > column && used + 1 + word.size() > width) {
            line += QStringLiteral("\n") + QString(column, u' ');
            used = column;
        }
        if (used > column) {
            line += u' ';
            ++used;
        }
        line += word;
        used += static_cast<int>(word.size());
    }
    text += line + u'\n';
}

// Qt's own options are written with one dash (-platform, -style); ours with two.
bool onlyQtStyleUnknowns(const QCommandLineParser& parser, const QStringList& arguments)
{
    // True only when there is at least one unknown name and each was typed with a single dash,
    // e.g. -platform offscreen; Qt may consume those.
    const QStringList unknown = parser.unknownOptionNames();
    if (unknown.isEmpty())
        return false;
    for (const QString& name : unknown)
        if (!arguments.contains(QStringLiteral("-") + name))
            return false;
    return true;
}

// Qt's parser words its own errors in English (or in the translation loaded, if any); ours are
// Spanish whatever is loaded. Its messages quote the option they are about.
QString spanishError(const QCommandLineParser& parser, const QList<QCommandLineOption>& options)
{
    // Only the first unknown name is reported.
    for (const QString& name : parser.unknownOptionNames())
        return QStringLiteral("Opción desconocida: %1%2")
            .arg(name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--"), name);
    // If the quoted name, with its leading dashes stripped, is one of ours, the message says
    // whether the option takes no value or lacks one.
    const QRegularExpressionMatch quoted = QRegularExpression(QStringLiteral("'-*([^']+)'")).match(parser.errorText());
    if (quoted.hasMatch()) {
        const QString name = quoted.captured(1);
        for (const QCommandLineOption& o : options)
            if (o.names().contains(name))
                return o.valueName().isEmpty() ? QStringLiteral("--%1 no lleva valor").arg(name)
                                               : QStringLiteral("Falta el valor de --%1").arg(name);
    }
    return QStringLiteral("No se entiende la línea de órdenes: %1").arg(parser.errorText());
}

}  // namespace

bool CommandContext::isSet(const QString& option) const
{
    return parser.isSet(option);
}

QString CommandContext::value(const QString& option) const
{
    // Surrounding spaces are trimmed, so a value of only spaces counts as missing.
    const QString v = parser.value(option).trimmed();
    if (v.isEmpty())
        throw CommandLineError(QStringLiteral("Falta --%1").arg(option).toStdString());
    return v;
}

long long CommandContext::number(const QString& option) const
{
    const QString text = value(option);
    bool ok = false;
    // For example, "12" passes, while "12a" or "1.5" fails toLongLong.
    const long long n = text.toLongLong(&ok);
    if (!ok)
        throw CommandLineError(
            QStringLiteral("--%1 %2: debe ser un número entero").arg(option, text).toStdString());
    return n;
}

CommandLine::CommandLine(QList<CommandAction> actions)
    : actions_(std::move(actions)), parser_(std::make_unique<QCommandLineParser>())
{
    // Single-dash words are read as long options, so -platform yields the unknown name "platform";
    // onlyQtStyleUnknowns relies on this.
    parser_->setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    options_ << QCommandLineOption({QStringLiteral("h"), helpName}, QStringLiteral("Muestra esta ayuda y termina."))
             << QCommandLineOption({QStringLiteral("v"), versionName}, QStringLiteral("Muestra la versión y termina."));
    QStringList names;
    // Skips an option whose first name is already known, so an option that two actions read is
    // registered once. options_ keeps the same list for error messages.
    const auto add = [&](const QCommandLineOption& o) {
        if (names.contains(o.names().first()))
            return;  // another action reads it too: declared once
        names << o.names();
        options_ << o;
        parser_->addOption(o);
    };
    for (const QCommandLineOption& o : options_)
        names << o.names();
    for (const QCommandLineOption& o : options_)
        parser_->addOption(o);
    for (const CommandAction& a : actions_) {
        // Each action's switch is itself a value-less option named after the action.
        add(QCommandLineOption(a.name, a.description));
        for (const QCommandLineOption& o : a.options)
            add(o);
    }
}

CommandLine::~CommandLine() = default;

CommandRequest CommandLine::parse(const QStringList& arguments)
{
    CommandRequest request;
    // Parser failures are checked first; help wins over version, and both win over everything else
    // on the line.
    if (!parser_->parse(arguments)) {
        request.kind = CommandRequest::Refuse;
        request.error = spanishError(*parser_, options_);
        request.mayBeQtOptions = onlyQtStyleUnknowns(*parser_, arguments);
        return request;
    }
    if (parser_->isSet(helpName)) {
        request.kind = CommandRequest::ShowHelp;
        return request;
    }
    if (parser_->isSet(versionName)) {
        request.kind = CommandRequest::ShowVersion;
        return request;
    }
    if (!parser_->positionalArguments().isEmpty()) {
        request.kind = CommandRequest::Refuse;
        request.error = QStringLiteral("Sobra «%1»: el programa no recibe nombres de archivo")
                            .arg(parser_->positionalArguments().first());
        return request;
    }
    QStringList chosen;
    // Every action that is set is collected, so that two of them can be named together in the
    // refusal.
    for (int i = 0; i < actions_.size(); ++i)
        if (parser_->isSet(actions_[i].name)) {
            chosen << QStringLiteral("--") + actions_[i].name;
            request.kind = CommandRequest::RunAction;
            request.action = i;
        }
    if (chosen.size() > 1) {
        request.kind = CommandRequest::Refuse;
        request.error = QStringLiteral("Solo una acción cada vez: %1").arg(chosen.join(QStringLiteral(", ")));
        return request;
    }
    if (request.kind == CommandRequest::OpenWindow) {
        // A value option without its action would be silently ignored: say so instead.
        for (const QString& name : parser_->optionNames()) {
            request.kind = CommandRequest::Refuse;
            request.error = QStringLiteral("--%1 solo tiene sentido con una acción (vea velmora --help)").arg(name);
            return request;
        }
    }
    return request;
}

QString CommandLine::helpText() const
{
    QString text = versionText() + QStringLiteral(" — facturación\n\n");
    text += QStringLiteral("Uso: velmora [opción]\n"
                           "     velmora --acción [valores]\n\n"
                           "Sin opciones abre el programa.\n\n"
                           "Opciones:\n");
    addLine(text, 2, QStringLiteral("-h, --help"), QStringLiteral("Muestra esta ayuda y termina."));
    addLine(text, 2, QStringLiteral("-v, --version"), QStringLiteral("Muestra la versión y termina."));
    if (!actions_.isEmpty())
        text += QStringLiteral("\nAcciones (cada una hace su trabajo y termina, sin abrir ventanas):\n");
    for (const CommandAction& a : actions_) {
        QString synopsis = QStringLiteral("--") + a.name;
        for (const QCommandLineOption& o : a.options) {
            QString one = QStringLiteral("--") + o.names().first();
            if (!o.valueName().isEmpty())
                one += u' ' + o.valueName();
            // Options listed in the action's optional names are bracketed, e.g. [--puerto N].
            synopsis += u' ' + (a.optional.contains(o.names().first()) ? u'[' + one + u']' : one);
        }
        text += u'\n';
        addLine(text, 2, {}, synopsis);
        addLine(text, 6, {}, a.description);
        for (const QCommandLineOption& o : a.options)
            addLine(text, 6, optionSyntax(o), o.description());
    }
    text += QStringLiteral(
        "\nLa conexión con la base de datos es la guardada en el programa; las variables de entorno\n"
        "VELMORA_DB_HOST, VELMORA_DB_PORT, VELMORA_DB_SOCKET, VELMORA_DB_NAME, VELMORA_DB_USER,\n"
        "VELMORA_DB_PASSWORD y VELMORA_DB_TLS la sustituyen.\n");
    return text;
}

db::ConnectionSettings commandConnection()
{
    // The environment takes precedence over the saved connection. A connection saved for this PC
    // starts the private server before its settings are returned.
    if (environmentGivesConnection())
        return db::ConnectionSettings::fromEnvironment();
    const std::optional<SavedConnection> saved = ConnectionStore().load();
    if (!saved)
        throw std::runtime_error("No hay ninguna conexión con la base de datos guardada: abra el programa una vez y "
                                 "elíjala en «Conexión con la base de datos», o indíquela con las variables "
                                 "VELMORA_DB_*.");
    if (saved->kind == SavedConnection::Kind::ThisPc)
        startPrivateServer();
    return settingsFor(*saved);
}

QString CommandLine::versionText()
{
    return QStringLiteral("Velmora " VELMORA_VERSION);
}

int CommandLine::run(const CommandRequest& request, QTextStream& out, QTextStream& err, QTextStream& in)
{
    // Everything but RunAction is answered here.
    switch (request.kind) {
    case CommandRequest::ShowHelp:
        out << helpText() << Qt::flush;
        return 0;
    case CommandRequest::ShowVersion:
        out << versionText() << '\n' << Qt::flush;
        return 0;
    case CommandRequest::Refuse:
        err << request.error << '\n' << QStringLiteral("Vea velmora --help\n") << Qt::flush;
        return 2;
    case CommandRequest::OpenWindow:
        return 0;
    case CommandRequest::RunAction:
        break;
    }
    const CommandAction& action = actions_.at(request.action);
    ConsoleDialogs dialogs(out, err);
    CommandContext context{*parser_, out, err, in};
    try {
        const int status = action.run(context);
        out << Qt::flush;
        err << Qt::flush;
        return status;
    } catch (const CommandLineError& e) {
        err << QString::fromUtf8(e.what()) << '\n' << QStringLiteral("Vea velmora --help\n") << Qt::flush;
        return 2;
    } catch (const std::exception& e) {
        ui::reportError(e);
    } catch (...) {
        ui::reportError(std::current_exception());
    }
    err << Qt::flush;
    return 1;
}

int programMain(int& argc, char** argv)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    QTextStream in(stdin);
    // argv is copied before the application object exists, because constructing it removes Qt's
    // options from argc and argv.
    QStringList raw;
    for (int i = 0; i < argc; ++i)
        raw << QString::fromLocal8Bit(argv[i]);
    {
        // Help, version and a mistyped command line need no display: answered before any
        // application object exists. One with Qt's own options (-platform…) is read again once Qt
        // has taken them out.
        CommandLine early;
        const CommandRequest request = early.parse(raw);
        if (request.kind == CommandRequest::ShowHelp || request.kind == CommandRequest::ShowVersion ||
            (request.kind == CommandRequest::Refuse && !request.mayBeQtOptions))
            return early.run(request, out, err, in);
        // Set before the application object chooses its platform; a value already in the
        // environment is kept.
        if (request.kind == CommandRequest::RunAction && !std::getenv("QT_QPA_PLATFORM"))
            setenv("QT_QPA_PLATFORM", "offscreen", 1);  // an action shows nothing, even without a display
    }
    ui::Application app(argc, argv);
    CommandLine commandLine;
    // Parsed again on the arguments Qt left; anything but the window is run here.
    const CommandRequest request = commandLine.parse(QApplication::arguments());
    if (request.kind != CommandRequest::OpenWindow)
        return commandLine.run(request, out, err, in);
    return run(app);
}

}  // namespace velmora::app
