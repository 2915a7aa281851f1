// The README's vectrana-tool lines, read from the README itself so that it cannot drift: a line
// with placeholders (DRAWING, OUT.png) is a synopsis and must be one the tool's --help gives;
// every other line is run as written in a scratch copy of the checkout's examples, and where
// the README shows what it prints ("$ command" and the lines below it), that is compared.

#include "support/ExchangeFixture.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace
{

struct ReadmeCommand {
    int line = 0; // in the README, from 1
    QString text;
    QStringList shownOutput; // the lines the README shows under a "$ " command, if any
};

// The vectrana-tool lines of the README's indented blocks, with the prompt and the trailing
// comment taken off.
QList<ReadmeCommand> readmeCommands(const QString& readme)
{
    QFile file(readme);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    static const QRegularExpression comment(QStringLiteral("\\s+#.*$"));
    QList<ReadmeCommand> commands;
    bool collecting = false; // below a "$ " command, in the same block
    for (int i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        if (!line.startsWith(QLatin1String("    "))) {
            collecting = false;
            continue;
        }
        QString text = line.mid(4);
        const bool prompt = text.startsWith(QLatin1String("$ "));
        if (prompt)
            text = text.mid(2);
        if (text.startsWith(QLatin1String("vectrana-tool "))) {
            text.remove(comment);
            commands.append({i + 1, text.trimmed(), {}});
            collecting = prompt;
        } else if (collecting && !prompt) {
            commands.last().shownOutput << text;
        } else {
            collecting = false;
        }
    }
    return commands;
}

// Each file under the folder with its bytes' size and time, to see that nothing changed.
QStringList listing(const QString& folder)
{
    QStringList entries;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        entries << QStringLiteral("%1 %2 %3")
                       .arg(info.filePath())
                       .arg(info.size())
                       .arg(info.lastModified().toMSecsSinceEpoch());
    }
    entries.sort();
    return entries;
}

} // namespace

class TestReadmeCommands : public QObject
{
    Q_OBJECT

    const QString source = QStringLiteral(VECTRANA_SOURCE_DIR);
    QList<ReadmeCommand> commands;

private slots:
    void initTestCase()
    {
        commands = readmeCommands(source + QStringLiteral("/README.md"));
        QVERIFY2(!commands.isEmpty(), "the README shows no vectrana-tool command");
    }

    void synopsesAreTheToolsOwn()
    {
        const ToolRun help = RunTool({QStringLiteral("--help")}, QDir::tempPath());
        QCOMPARE(help.exitCode, 0);
        QStringList helpLines;
        for (const QString& line : help.out.split(QLatin1Char('\n')))
            helpLines << line.trimmed();
        static const QRegularExpression placeholder(QStringLiteral("\\b[A-Z]{2,}\\b"));
        for (const ReadmeCommand& c : commands)
            if (c.text.contains(placeholder))
                QVERIFY2(helpLines.contains(c.text),
                         qPrintable(QStringLiteral("README line %1 is no synopsis of --help: %2")
                                        .arg(c.line)
                                        .arg(c.text)));
    }

    // In order, in one folder: a later command may read what an earlier one wrote.
    void examplesRunAsWritten()
    {
        const QStringList before = listing(source + QStringLiteral("/examples"));
        QTemporaryDir work;
        QVERIFY(work.isValid());
        QVERIFY(QDir().mkpath(work.filePath(QStringLiteral("examples"))));
        for (const QString& name :
             QDir(source + QStringLiteral("/examples")).entryList(QDir::Files))
            QVERIFY(QFile::copy(source + QStringLiteral("/examples/") + name,
                                work.filePath(QStringLiteral("examples/") + name)));

        static const QRegularExpression placeholder(QStringLiteral("\\b[A-Z]{2,}\\b"));
        int ran = 0;
        for (const ReadmeCommand& c : commands) {
            if (c.text.contains(placeholder))
                continue;
            QVERIFY2(
                !c.text.contains(QLatin1Char('"')) && !c.text.contains(QLatin1Char('\'')),
                qPrintable(QStringLiteral("README line %1 quotes: %2").arg(c.line).arg(c.text)));
            QStringList args = c.text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            args.removeFirst();
            const ToolRun r = RunTool(args, work.path());
            const QString where =
                QStringLiteral("README line %1: %2\n%3").arg(c.line).arg(c.text, r.err);
            QVERIFY2(r.exitCode == 0, qPrintable(where));
            if (!c.shownOutput.isEmpty()) {
                QStringList printed = QString(r.out)
                                          .replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
                                          .split(QLatin1Char('\n'));
                while (!printed.isEmpty() && printed.last().isEmpty())
                    printed.removeLast();
                QCOMPARE(printed, c.shownOutput);
            }
            ++ran;
        }
        QVERIFY2(ran > 0, "no README command ran");
        QCOMPARE(listing(source + QStringLiteral("/examples")), before);
    }
};

QTEST_GUILESS_MAIN(TestReadmeCommands)
#include "test_readme_commands.moc"
