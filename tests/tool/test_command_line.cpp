// The options each command takes are declared once (tool/CommandLine.h). The manual page, the
// bash completion, the synopses and summaries of the help and the parsers are written by hand: each
// must name exactly the declared options, so that none is forgotten or left over when one is added.

#include "tool/CommandLine.h"
#include "tool/ToolOptions.h"
#include "tool/ToolProcess.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

namespace
{

QString ReadSource(const QString& relative)
{
    QFile file(QStringLiteral(VECTRANA_SOURCE_DIR "/") + relative);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(file.fileName()));
    return QString::fromUtf8(file.readAll());
}

// Every "--name" in the text, sorted, each once.
QStringList OptionsIn(const QString& text)
{
    static const QRegularExpression option(QStringLiteral("--[a-z][a-z-]*"));
    QSet<QString> names;
    for (const QRegularExpressionMatch& m : option.globalMatch(text))
        names.insert(m.captured());
    QStringList sorted(names.begin(), names.end());
    sorted.sort();
    return sorted;
}

QStringList Sorted(QStringList names)
{
    names.sort();
    return names;
}

// The commands as the tool names them when it is run without one.
QStringList ToolCommands()
{
    const ToolProcessRun run = RunToolProcess({}, QDir::tempPath());
    static const QRegularExpression list(QStringLiteral("Commands: ([a-z, ]+)\\."));
    const QRegularExpressionMatch m = list.match(run.err);
    if (!m.hasMatch())
        qFatal("no list of commands in: %s", qPrintable(run.err));
    return m.captured(1).split(QStringLiteral(", "));
}

void AddCommandRows()
{
    QTest::addColumn<QString>("command");
    for (const QString& command : ToolCommands())
        QTest::newRow(qPrintable(command)) << command;
}

// The manual page's synopsis, command by command: each form's lines up to the next form.
QMap<QString, QString> ManualSynopses()
{
    const QString page = ReadSource(QStringLiteral("packaging/vectrana-tool.1"));
    const qsizetype begin = page.indexOf(QLatin1String("\n.SH SYNOPSIS\n"));
    const qsizetype end = page.indexOf(QLatin1String("\n.SH "), begin + 1);
    QMap<QString, QString> synopses;
    QString command;
    for (QString line : page.mid(begin, end - begin).split(QLatin1Char('\n'))) {
        line.replace(QLatin1String("\\-"), QLatin1String("-"));
        if (line.startsWith(QLatin1String(".B vectrana-tool")))
            command = line.section(QLatin1Char(' '), 2, 2);
        synopses[command] += line + QLatin1Char('\n');
    }
    return synopses;
}

// A case of the completion script, from "case WORD in" to its "esac", after the line "after".
QString CompletionCase(const QString& script, const QString& after, const QString& word)
{
    const qsizetype from = script.indexOf(after);
    const qsizetype begin = script.indexOf(QStringLiteral("case %1 in").arg(word), from);
    // Its own "esac" stands as far in as its "case": the cases inside it stand farther.
    const qsizetype lineStart = script.lastIndexOf(QLatin1Char('\n'), begin) + 1;
    const qsizetype end = script.indexOf(
        QLatin1Char('\n') + script.mid(lineStart, begin - lineStart) + QLatin1String("esac"),
        begin);
    if (from < 0 || begin < 0 || end < 0)
        qFatal("no \"case %s in\" after \"%s\" in the completion", qPrintable(word),
               qPrintable(after));
    return script.mid(begin, end - begin);
}

// The patterns of a case whose branch is the action, such as "((i++))" (lines joined first).
QStringList CasePatterns(QString block, const QString& action)
{
    block.replace(QLatin1String("\\\n"), QLatin1String(" "));
    QStringList patterns;
    for (const QString& line : block.split(QLatin1Char('\n')))
        if (const qsizetype paren = line.indexOf(QLatin1String(") "));
            paren > 0 && line.mid(paren + 2).trimmed() == action)
            patterns << OptionsIn(line.left(paren));
    return Sorted(patterns);
}

// The options of the table with that many values, of any command, each once.
QStringList DeclaredWithValues(int count)
{
    QSet<QString> names;
    for (const CommandOption& option : CommandOptions())
        if (option.valueCount() == count)
            names.insert(QString::fromUtf8(option.name));
    return Sorted(QStringList(names.begin(), names.end()));
}

// A value each option can take, so that a parser gets past it.
QStringList SampleValues(const CommandOption& option)
{
    static const QMap<QString, QStringList> values{
        {QStringLiteral("--size"), {QStringLiteral("640x480")}},
        {QStringLiteral("--path"), {QStringLiteral("A"), QStringLiteral("B")}},
        {QStringLiteral("--crs"), {QStringLiteral("EPSG:3857")}},
        {QStringLiteral("--origin"), {QStringLiteral("0,0")}},
        {QStringLiteral("--scale"), {QStringLiteral("1")}},
        {QStringLiteral("--fit"), {QStringLiteral("0,0,10,10")}},
        {QStringLiteral("--layout"), {QStringLiteral("sfdp")}},
        {QStringLiteral("--snap"), {QStringLiteral("1")}},
        {QStringLiteral("--source-crs"), {QStringLiteral("EPSG:4326")}},
        {QStringLiteral("--profile"), {QStringLiteral("car")}},
        {QStringLiteral("--from"), {QStringLiteral("1,2")}},
        {QStringLiteral("--to"), {QStringLiteral("3,4")}},
        {QStringLiteral("--threads"), {QStringLiteral("2")}},
        {QStringLiteral("--geojson"), {QStringLiteral("r.geojson")}},
        {QStringLiteral("--gis"), {QStringLiteral("r.gpkg")}},
        {QStringLiteral("--max-snap"), {QStringLiteral("100")}},
    };
    const QString name = QString::fromUtf8(option.name);
    if (name == QLatin1String("--format"))
        return {
            QString::fromUtf8(option.command) == QLatin1String("export")   ? QStringLiteral("gpkg")
            : QString::fromUtf8(option.command) == QLatin1String("import") ? QStringLiteral("gis")
                                                                           : QStringLiteral("csv")};
    QStringList sample = values.value(name);
    while (sample.size() < option.valueCount())
        sample << QStringLiteral("f");
    return sample;
}

// The files of each form of a command, none of which exists: a parser reads its options first.
QList<QStringList> CommandForms(const QString& command)
{
    const QMap<QString, QList<QStringList>> forms{
        {QStringLiteral("check"), {{QStringLiteral("a.xy")}}},
        {QStringLiteral("path"),
         {{QStringLiteral("a.xy"), QStringLiteral("A"), QStringLiteral("B")}}},
        {QStringLiteral("render"), {{QStringLiteral("a.xy"), QStringLiteral("out.png")}}},
        {QStringLiteral("export"), {{QStringLiteral("a.xy"), QStringLiteral("out.gpkg")}}},
        {QStringLiteral("import"),
         {{QStringLiteral("a.gpkg"), QStringLiteral("out.xy")},
          {QStringLiteral("a.osm"), QStringLiteral("out.xy")}}},
        {QStringLiteral("routes"),
         {{QStringLiteral("a.xy")}, {QStringLiteral("a.osm")}, {QStringLiteral("a.gpkg")}}},
        {QStringLiteral("distances"), {{QStringLiteral("a.xy"), QStringLiteral("out.mat")}}},
    };
    return forms.value(command);
}

// Whether the parser told the option as one the command does not know, in the one wording
// every command and every form of one uses.
bool RefusedAsUnknown(const ToolProcessRun& run, const QString& command, const QString& option)
{
    return run.exitCode == 64 && run.err.contains(UnknownOptionText(command, option));
}

} // namespace

class TestCommandLine : public QObject
{
    Q_OBJECT

private slots:
    // Each name has one value form wherever it stands, for the completion skips values by name.
    void valueFormsAgree()
    {
        QMap<QString, int> counts;
        for (const CommandOption& option : CommandOptions()) {
            const QString name = QString::fromUtf8(option.name);
            QVERIFY2(!counts.contains(name) || counts[name] == option.valueCount(),
                     qPrintable(name));
            counts[name] = option.valueCount();
        }
        // A help shared by several options must end on the last of them.
        QVERIFY(CommandOptions().back().help);
    }

    void manualPage_data() { AddCommandRows(); }
    void manualPage()
    {
        QFETCH(QString, command);
        static const QMap<QString, QString> synopses = ManualSynopses();
        QVERIFY2(synopses.contains(command), "the manual page has no synopsis for it");
        QCOMPARE(OptionsIn(synopses[command]), Sorted(CommandOptionNames(command)));
    }

    // Wherever the manual page names an option, it is one a command takes.
    void manualPageNamesNoOtherOption()
    {
        QString page = ReadSource(QStringLiteral("packaging/vectrana-tool.1"));
        page.replace(QLatin1String("\\-"), QLatin1String("-"));
        QStringList known{QStringLiteral("--help"), QStringLiteral("--version")};
        for (const CommandOption& option : CommandOptions())
            known << QString::fromUtf8(option.name);
        for (const QString& name : OptionsIn(page))
            QVERIFY2(known.contains(name), qPrintable(name));
    }

    // The synopsis and what the command does, above the option lines made from the table.
    void helpSynopsis_data() { AddCommandRows(); }
    void helpSynopsis()
    {
        QFETCH(QString, command);
        const ToolProcessRun run =
            RunToolProcess({QStringLiteral("help"), command}, QDir::tempPath());
        QCOMPARE(run.exitCode, 0);
        const QString out = QString::fromUtf8(run.out);
        QCOMPARE(OptionsIn(out.left(out.indexOf(QLatin1String("\nOptions:\n")))),
                 Sorted(CommandOptionNames(command)));
    }

    void completion_data() { AddCommandRows(); }
    void completion()
    {
        QFETCH(QString, command);
        const QString script =
            ReadSource(QStringLiteral("packaging/vectrana-tool.bash-completion"));
        QVERIFY(script.contains(
            QStringLiteral("local commands=\"%1\"").arg(ToolCommands().join(QLatin1Char(' ')))));
        // The options offered after a "-": --help and the command's own.
        const QString offered = CompletionCase(script, QStringLiteral("if [[ $cur == -* ]]"),
                                               QStringLiteral("$command"));
        QString line;
        for (const QString& l : offered.split(QLatin1Char('\n')))
            if (l.trimmed().startsWith(command + QLatin1Char(')')))
                line = l;
        QCOMPARE(OptionsIn(line), Sorted(CommandOptionNames(command)));
    }

    // The completion counts file arguments by skipping every option's values, and completes no
    // file name where a value of the user's stands.
    void completionSkipsValues()
    {
        const QString script =
            ReadSource(QStringLiteral("packaging/vectrana-tool.bash-completion"));
        const QString skips =
            CompletionCase(script, QStringLiteral("local i n=0"), QStringLiteral("${words[i]}"));
        QCOMPARE(CasePatterns(skips, QStringLiteral("((i++)) ;;")), DeclaredWithValues(1));
        QCOMPARE(CasePatterns(skips, QStringLiteral("((i += 2)) ;;")), DeclaredWithValues(2));

        const QString values =
            CompletionCase(script, QStringLiteral("local command="), QStringLiteral("$prev"));
        const QStringList handled = OptionsIn(values);
        for (const QString& name : DeclaredWithValues(1) + DeclaredWithValues(2))
            QVERIFY2(handled.contains(name), qPrintable(name));
    }

    // The words the completion offers as an option's value are the ones the help lists.
    void completionValues_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("option");
        QTest::newRow("export --format") << "export"
                                         << "--format";
        QTest::newRow("import --format") << "import"
                                         << "--format";
        QTest::newRow("import --layout") << "import"
                                         << "--layout";
        QTest::newRow("routes --profile") << "routes"
                                          << "--profile";
        QTest::newRow("distances --format") << "distances"
                                            << "--format";
    }
    void completionValues()
    {
        QFETCH(QString, command);
        QFETCH(QString, option);
        const ToolProcessRun run =
            RunToolProcess({QStringLiteral("help"), command}, QDir::tempPath());
        QString head, meaning;
        for (const QString& line : QString::fromUtf8(run.out).split(QLatin1Char('\n')))
            if (line.startsWith(QLatin1String("  ") + option + QLatin1Char(' '))) {
                head = line.left(20).trimmed();
                meaning = line.mid(20);
            }
        QVERIFY2(!meaning.isEmpty(), qPrintable(option));
        // The value form itself, "mat|csv", or the help's list: "a, b or c (default: ...)",
        // "car (default), bike or foot", "... (sfdp, fr, kk, drl):".
        QStringList listed;
        if (head.contains(QLatin1Char('|'))) {
            listed = head.section(QLatin1Char(' '), 1).split(QLatin1Char('|'));
        } else {
            meaning = meaning.section(QLatin1String(" (default:"), 0, 0)
                          .remove(QLatin1String(" (default)"));
            if (meaning.endsWith(QLatin1String("):")))
                meaning.chop(1);
            if (meaning.endsWith(QLatin1Char(')')))
                meaning = meaning.section(QLatin1Char('('), -1).chopped(1);
            static const QRegularExpression separator(QStringLiteral(", | or "));
            listed = meaning.split(separator);
        }
        listed.sort();

        const QString script =
            ReadSource(QStringLiteral("packaging/vectrana-tool.bash-completion"));
        const QString values =
            CompletionCase(script, QStringLiteral("local command="), QStringLiteral("$prev"));
        const qsizetype begin =
            values.indexOf(QLatin1String("\n        ") + option + QLatin1Char(')'));
        QVERIFY2(begin > 0, qPrintable(option));
        QString branch = values.mid(begin, values.indexOf(QLatin1String("return"), begin) - begin);
        for (const QString& line : branch.split(QLatin1Char('\n')))
            if (line.trimmed().startsWith(command + QLatin1Char(')')))
                branch = line;
        static const QRegularExpression words(QStringLiteral("compgen -W \"([^\"$]*) *\""));
        const QRegularExpressionMatch offered = words.match(branch);
        QVERIFY2(offered.hasMatch(), qPrintable(branch));
        QCOMPARE(Sorted(offered.captured(1).split(QLatin1Char(' '), Qt::SkipEmptyParts)), listed);
    }

    // Each command's parser takes its declared options in one of its forms, and refuses every
    // other as an option it does not know, in each form.
    void parsing_data()
    {
        QTest::addColumn<QString>("command");
        for (const QString& command : ToolCommands())
            if (!CommandForms(command).isEmpty())
                QTest::newRow(qPrintable(command)) << command;
    }
    void parsing()
    {
        QFETCH(QString, command);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QStringList own = CommandOptionNames(command);
        QSet<QString> tried;
        for (const CommandOption& option : CommandOptions()) {
            const QString name = QString::fromUtf8(option.name);
            const bool isOwn = own.contains(name);
            if (isOwn ? command != QLatin1String(option.command) : tried.contains(name))
                continue;
            tried.insert(name);
            bool taken = false;
            for (const QStringList& files : CommandForms(command)) {
                const ToolProcessRun run = RunToolProcess(
                    QStringList{command} + files + QStringList{name} + SampleValues(option),
                    dir.path());
                const bool refused = RefusedAsUnknown(run, command, name);
                taken = taken || !refused;
                if (!isOwn)
                    QVERIFY2(refused, qPrintable(files.join(' ') + QLatin1Char(' ') + name +
                                                 QLatin1String(": ") + run.err));
            }
            if (isOwn)
                QVERIFY2(taken, qPrintable(name));
        }
        QCOMPARE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
                 QStringList());
    }
};

QTEST_GUILESS_MAIN(TestCommandLine)
#include "test_command_line.moc"
