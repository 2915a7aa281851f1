#include "render/Fonts.h"
#include "tool/BatchCommands.h"
#include "tool/ToolRun.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QStringList>
#include <cstdio>
#include <memory>

namespace {

const char* const kUsage =
    "usage: vectrana-tool check DRAWING\n"
    "       vectrana-tool path DRAWING START END\n"
    "       vectrana-tool render DRAWING OUT.png [--size WxH] [--path START END]\n";

constexpr int kMaxSide = 16384;

struct RenderArgs {
    QString drawing;
    QString png;
    QSize size{800, 600};
    std::optional<PathLabels> path;
};

std::optional<QSize> parseSize(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("^([0-9]{1,5})x([0-9]{1,5})$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const int w = match.captured(1).toInt();
    const int h = match.captured(2).toInt();
    if (w < 1 || h < 1 || w > kMaxSide || h > kMaxSide)
        return std::nullopt;
    return QSize(w, h);
}

std::optional<RenderArgs> parseRender(const QStringList& args)
{
    RenderArgs parsed;
    QStringList positional;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == QLatin1String("--size")) {
            if (i + 1 >= args.size())
                return std::nullopt;
            const std::optional<QSize> size = parseSize(args[++i]);
            if (!size)
                return std::nullopt;
            parsed.size = *size;
        } else if (a == QLatin1String("--path")) {
            if (i + 2 >= args.size() || parsed.path)
                return std::nullopt;
            parsed.path = PathLabels{args[i + 1], args[i + 2]};
            i += 2;
        } else if (a.startsWith(QLatin1String("--"))) {
            return std::nullopt;
        } else {
            positional << a;
        }
    }
    if (positional.size() != 2)
        return std::nullopt;
    parsed.drawing = positional[0];
    parsed.png = positional[1];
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

int usage()
{
    std::fputs(kUsage, stderr);
    std::fputs(kBatchUsage, stderr);
    return kExitUsage;
}

}  // namespace

int main(int argc, char** argv)
{
    qInstallMessageHandler(toolMessageHandler);
    const QString command = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    std::unique_ptr<QCoreApplication> app;
    if (command == QLatin1String("render")) {
        // Pictures never need a display: draw offscreen unless told otherwise.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(argc, argv);
        InstallFontSubstitutions();
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    const QStringList args = QCoreApplication::arguments().mid(2);

    QTextStream out(stdout);
    QTextStream err(stderr);
    ToolOutput io{out, err};
    if (command == QLatin1String("check") && args.size() == 1)
        return RunCheck(args[0], io);
    if (command == QLatin1String("path") && args.size() == 3)
        return RunPath(args[0], PathLabels{args[1], args[2]}, io);
    if (command == QLatin1String("routes"))
        return RunRoutes(args, io);
    if (command == QLatin1String("distances"))
        return RunDistances(args, io);
    if (command == QLatin1String("render")) {
        const std::optional<RenderArgs> r = parseRender(args);
        if (r)
            return RunRender(r->drawing, r->png, r->size, r->path, io);
    }
    return usage();
}
