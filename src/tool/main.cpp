#include "loader/ModuleLoader.h"
#include "model/FileName.h"
#include "model/SameFile.h"
#include "render/Fonts.h"
#include "tool/BatchCommands.h"
#include "tool/CommandHelp.h"
#include "tool/ExchangeCommands.h"
#include "tool/OutputDevice.h"
#include "tool/ToolOptions.h"
#include "tool/ToolRun.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QStringList>
#include <cstdio>
#include <memory>
#include <unistd.h>

namespace
{

struct RenderArgs {
    QString drawing;
    QString png;
    QSize size{800, 600};
    std::optional<PathLabels> path;
    QString wrong; // why the arguments are wrong, when they are and it can be said
    bool ok = false;
};

RenderArgs parseRender(const QStringList& args)
{
    RenderArgs parsed;
    QStringList positional;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == QLatin1String("--size")) {
            if (i + 1 >= args.size()) {
                parsed.wrong = QStringLiteral("--size needs a value WxH (for instance 800x600)");
                return parsed;
            }
            const std::optional<QSize> size = ParseSizeOption(args[++i], parsed.wrong);
            if (!size)
                return parsed;
            parsed.size = *size;
        } else if (a == QLatin1String("--path")) {
            if (parsed.path) {
                parsed.wrong = QStringLiteral("--path is given twice");
                return parsed;
            }
            if (i + 2 >= args.size()) {
                parsed.wrong = QStringLiteral("--path needs two labels, START and END");
                return parsed;
            }
            parsed.path = PathLabels{args[i + 1], args[i + 2]};
            i += 2;
        } else if (a.startsWith(QLatin1String("--"))) {
            parsed.wrong = UnknownOptionText(u"render", a);
            return parsed;
        } else {
            positional << a;
        }
    }
    if (positional.size() != 2)
        return parsed;
    parsed.drawing = positional[0];
    parsed.png = positional[1];
    if (parsed.png.isEmpty()) {
        parsed.wrong = QStringLiteral("the output path is empty");
        return parsed;
    }
    parsed.ok = true;
    return parsed;
}

// stderr carries the system's messages, one per line, for scripts to read: Qt's own warnings
// (a missing runtime folder, font fallbacks) would interleave with them, so only its errors
// pass.
void toolMessageHandler(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "%s\n", qPrintable(text));
}

// A wrong command line: why, when it can be said, then the synopsis of that one command (the
// shape of every command line when the command is not known).
int usage(QTextStream& err, const QString& command, const QString& why = {})
{
    if (!why.isEmpty())
        err << "vectrana-tool: " << why << '\n';
    const CommandHelp* help = FindCommandHelp(command);
    err << (help ? UsageText(*help) : ToolUsageText());
    err.flush();
    return kExitUsage;
}

// Help asked for goes to stdout and is a success, so that it can be paged and searched.
int printHelp(QTextStream& out, const QString& text)
{
    out << text;
    return kExitOk;
}

// --help, -h, --version and help [COMMAND] in the command's place, and COMMAND --help; nothing
// when the command line asks for none of them. "-h" counts only where no file name can stand.
std::optional<int> runHelp(const QString& command, const QStringList& args, ToolOutput& io)
{
    const bool helpWord = command == QLatin1String("--help") || command == QLatin1String("-h");
    if (helpWord || command == QLatin1String("--version")) {
        if (!args.isEmpty())
            return usage(io.err, QString(), QStringLiteral("%1 takes no arguments").arg(command));
        return printHelp(io.out, helpWord ? ToolHelpText() : ToolVersionText());
    }
    if (command == QLatin1String("help")) {
        if (args.isEmpty())
            return printHelp(io.out, ToolHelpText());
        // help --help is the help of help itself, as COMMAND --help is for every command.
        const CommandHelp* help = args.size() != 1                     ? nullptr
                                  : args[0] == QLatin1String("--help") ? FindCommandHelp(command)
                                                                       : FindCommandHelp(args[0]);
        if (!help)
            return usage(io.err, command,
                         args.size() == 1 ? QStringLiteral("unknown command \"%1\"").arg(args[0])
                                          : QString());
        return printHelp(io.out, CommandHelpText(*help));
    }
    const CommandHelp* help = FindCommandHelp(command);
    if (!help)
        return usage(io.err, command,
                     command.isEmpty() ? QString()
                                       : QStringLiteral("unknown command \"%1\"").arg(command));
    if (!args.isEmpty() && args[0] == QLatin1String("--help"))
        return printHelp(io.out, CommandHelpText(*help));
    return std::nullopt;
}

int run(const QString& command, const QStringList& args, ToolOutput& io)
{
    if (const std::optional<int> helped = runHelp(command, args, io))
        return *helped;
    if (command == QLatin1String("check") || command == QLatin1String("path") ||
        command == QLatin1String("render")) {
        if (!args.isEmpty() && args[0].isEmpty())
            return usage(io.err, command, QStringLiteral("the drawing path is empty"));
    }
    if (command == QLatin1String("check") && args.size() == 1)
        return RunCheck(args[0], io);
    if (command == QLatin1String("path") && args.size() == 3)
        return RunPath(args[0], PathLabels{args[1], args[2]}, io);
    if (command == QLatin1String("check") || command == QLatin1String("path")) {
        // Neither takes an option: one given is why the arguments do not fit.
        for (const QString& a : args)
            if (a.startsWith(QLatin1String("--")))
                return usage(io.err, command, UnknownOptionText(command, a));
        return usage(io.err, command);
    }
    if (command == QLatin1String("render")) {
        const RenderArgs r = parseRender(args);
        if (!r.ok)
            return usage(io.err, command, r.wrong);
        if (const Result apart = CheckOutputsApart({r.drawing}, {r.png}); !apart)
            return ReportFailure(apart, io);
        return RunRender(r.drawing, r.png, r.size, r.path, io);
    }
    int code = kExitUsage;
    if (command == QLatin1String("routes"))
        code = RunRoutes(args, io);
    else if (command == QLatin1String("distances"))
        code = RunDistances(args, io);
    else if (command == QLatin1String("export"))
        code = RunExportCommand(args, io);
    else if (command == QLatin1String("import"))
        code = RunImportCommand(args, io);
    if (code != kExitUsage)
        return code;
    // The command has said what was wrong, where it could; the synopsis follows its words.
    io.err.flush();
    return usage(io.err, command);
}

} // namespace

int main(int argc, char** argv)
{
    HoldClosedStandardStreams();
    qInstallMessageHandler(toolMessageHandler);
    const QString command = argc > 1 ? FileNameFromBytes(argv[1]) : QString();

    // Qt takes the options it knows (-platform, -reverse, -style...) out of the argument list
    // it is given. Every argument here is the tool's, so Qt sees the program name alone.
    static char fallbackName[] = "vectrana-tool";
    static char* qtArgv[] = {argc > 0 && argv[0] ? argv[0] : fallbackName, nullptr};
    static int qtArgc = 1;
    std::unique_ptr<QCoreApplication> app;
    if (command == QLatin1String("render") || command == QLatin1String("export")) {
        // Pictures never need a display: draw offscreen unless told otherwise.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(qtArgc, qtArgv);
        InstallFontSubstitutions();
    } else {
        app = std::make_unique<QCoreApplication>(qtArgc, qtArgv);
    }
    // Names keep their bytes, UTF-8 or not; labels and other texts read as UTF-8 all the same.
    QStringList args;
    for (int i = 2; i < argc; ++i)
        args << FileNameFromBytes(argv[i]);

    OutputDevice stdoutDevice(STDOUT_FILENO);
    QTextStream out(&stdoutDevice);
    QTextStream err(stderr);
    ToolOutput io{out, err};
    int exitCode = run(command, args, io);
    // A command that failed for want of a module failed for that alone: its library is what
    // the user has to install. The module's problem is told once, here if nothing said it.
    if (exitCode != kExitOk && ModuleMissing()) {
        for (const QString& problem : UntoldModuleProblems())
            err << problem << Qt::endl;
        exitCode = kExitUnavailable;
    }

    // A result that never reached its reader is a failure, whatever the command found.
    out.flush();
    if (stdoutDevice.failed()) {
        err << QStringLiteral("Cannot write the standard output: %1.").arg(stdoutDevice.failure())
            << Qt::endl;
        return kExitFileError;
    }
    return exitCode;
}
