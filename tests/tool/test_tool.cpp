// vectrana-tool as a user runs it: the built program next to this test, through QProcess.

#include "tool/ToolProcess.h"

#include "model/DrawingFile.h"
#include "support/ModelBuilder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>

namespace
{

struct Run {
    // The default -1 stands for a run that never finished, and runTool puts -2 here for a crash.
    // The tool can exit with neither, so every comparison with an expected code fails in both
    // cases.
    int exitCode = -1;
    QString out;
    QString err;
};

// How the tool's standard output is connected.
enum class Stdout { Pipe, Closed, Full };

// Runs the tool once to its end and collects what it printed. Names in args are resolved by the
// tool against workDir, so tests can pass bare file names. With Stdout::Full or Stdout::Closed
// nothing reaches the pipe and out stays empty, which leaves err and exitCode to judge by.
Run runTool(const QStringList& args, const QString& workDir,
            const QString& locale = QStringLiteral("C.UTF-8"), Stdout stdoutTo = Stdout::Pipe)
{
    QProcess process;
    // This device opens like any file but fails each write with "No space left on device", so the
    // tool meets the error only when it writes or flushes.
    if (stdoutTo == Stdout::Full)
        process.setStandardOutputFile(QStringLiteral("/dev/full"));
    // The modifier runs in the child between fork and exec, after QProcess has connected the
    // standard streams. The tool therefore starts with descriptor 1 not open at all, which is
    // different from a pipe that nobody reads.
    if (stdoutTo == Stdout::Closed)
        process.setChildProcessModifier([] { ::close(STDOUT_FILENO); });
    // The path is built from the folder of the test program, so it stays valid whatever working
    // directory is set below.
    process.setProgram(QCoreApplication::applicationDirPath() + QStringLiteral("/vectrana-tool"));
    process.setArguments(args);
    process.setWorkingDirectory(workDir);
    // The inherited environment is kept and only LC_ALL is replaced. LC_ALL overrides LANG and the
    // other LC_ variables, so the settings of the machine that runs the test do not change the
    // number format.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), locale);
    process.setProcessEnvironment(env);
    process.start();
    // False covers a tool that could not be started as well as one still running after 60 seconds.
    // The default Run then carries exit code -1, and the QProcess destructor kills a process that
    // is still running.
    if (!process.waitForFinished(60000))
        return {};
    // QProcess gives a meaningful exitCode only after a normal exit, so the status is asked first
    // and a crash is mapped to -2. The values follow the field order of Run: exitCode, out, err.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2,
            QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

// A file that cannot be opened yields a marker instead of empty bytes, so a missing file and an
// empty one give different results in a comparison.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<absent>");
}

// Row i, column j holds the length of the line from node i to node j, with 0 on the diagonal and
// 1E+09 where no line leads. The six other entries are the six lines of the drawing: 1 to 2 is 5,
// 1 to 4 is 3, 2 to 3 is 7, 3 to 1 is 0, 4 to 3 is 8.25 and 5 to 1 is 2. Rows end in CR LF, and
// the comparison is byte for byte.
const QByteArray kNetMatrix = " 0  5  1E+09  3  1E+09 \r\n"
                              " 1E+09  0  7  1E+09  1E+09 \r\n"
                              " 0  1E+09  0  1E+09  1E+09 \r\n"
                              " 1E+09  1E+09  8.25  0  1E+09 \r\n"
                              " 2  1E+09  1E+09  1E+09  0 \r\n";

} // namespace

// Drives the tool through its commands and compares exit code, both output streams and the files
// left behind. The codes expected here are 0 for success, 1 for a drawing or route that gives no
// result, 2 for a file or stream that fails, and 64 for a wrong command line. One temporary folder
// serves nearly all tests and keeps its files from one to the next, so a test that looks for a
// file, or for its absence, first removes what earlier ones may have left. Qt Test runs the slots
// in the order they are declared, and some checks depend on that.
class TestTool : public QObject
{
    Q_OBJECT
    QTemporaryDir dir;

    // Puts a fresh copy of a test drawing into the shared folder and returns its full path.
    // Callers mostly ignore the path and give the tool the bare name, since it runs in that
    // folder.
    QString fixture(const QString& name)
    {
        const QString target = dir.filePath(name);
        // QFile::copy does not overwrite, so without this removal a copy left or changed by an
        // earlier test would stay in use.
        QFile::remove(target);
        QFile::copy(QStringLiteral(VECTRANA_TEST_DATA "/") + name, target);
        return target;
    }

private slots:
    void checkPassesAndWritesMatrix()
    {
        fixture(QStringLiteral("analysis_net.xy"));
        const Run r = runTool({"check", "analysis_net.xy"}, dir.path());
        // Standard error is compared first because QCOMPARE ends the test at the first mismatch. A
        // failing run then shows the tool's own message instead of only a wrong code.
        QCOMPARE(r.err, QString());
        QCOMPARE(r.out, QStringLiteral("Lines:6 Nodes: 5\n"));
        QCOMPARE(r.exitCode, 0);
        // The matrix file stands beside the drawing under the same base name: analysis_net.xy
        // gives analysis_net.mat.
        QCOMPARE(readAll(dir.filePath("analysis_net.mat")), kNetMatrix);
    }

    // The line after the check's own message names what it found: the first isolated nodes, or
    // the labels that several nodes carry, by label, or by number where the label is empty.
    void checkNamesWhatItFound_data()
    {
        QTest::addColumn<QStringList>("labels"); // one node each, at its own place
        QTest::addColumn<QList<int>>("lines");   // pairs of node numbers; a negative one deleted
        QTest::addColumn<QString>("err");
        QStringList many;
        // Nodes 4, 8 and 12 get an empty label. The expected message lists ten nodes, so 4 and 8
        // appear by number, while 11 and 12 are only part of the total of twelve.
        for (int i = 1; i <= 12; ++i)
            many << (i % 4 == 0 ? QString() : QStringLiteral("n%1").arg(i));
        QTest::newRow("twelve isolated, nodes without a label by number")
            << many << QList<int>{}
            << QStringLiteral(
                   "There have some Isolated Node \n12 isolated nodes (touched by no line): the "
                   "first 10: \"n1\", \"n2\", \"n3\", node 4, \"n5\", \"n6\", \"n7\", node 8, "
                   "\"n9\", \"n10\"\n");
        // The pairs are 1 to 2, which is live, and 2 to 3, which is deleted because of the minus
        // sign. Node 3 is touched by the deleted line alone and so counts as isolated, while nodes
        // 1 and 2 do not.
        QTest::newRow("a deleted line touches nothing")
            << QStringList{"a", "b", "c"} << QList<int>{1, 2, -2, 3}
            << QStringLiteral(
                   "There have some Isolated Node \n1 isolated node (touched by no line): \"c\"\n");
        // " x" and "x " are one label once trimmed, carried by nodes 1 and 4. Label "y" is on
        // nodes 3, 6, 7, 8, 9 and 10, and the message gives the count 6 but lists five numbers
        // before the dots. The lines form a chain from node 1 to node 11, so no node is isolated
        // and the label check is the one that speaks.
        QTest::newRow("labels repeated once trimmed, an empty one, a long run")
            << QStringList{" x", "", "y", "x ", "", "y", "y", "y", "y", "y", "z"}
            << QList<int>{1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10, 11}
            << QStringLiteral("repeat\n3 labels are carried by more than one node: \"x\" (2 "
                              "nodes: 1, 4), no label (2 nodes: 2, 5), \"y\" (6 nodes: 3, 6, 7, "
                              "8, 9, ...)\n");
        // The tab inside the label must appear as a backslash and a t, which keeps the message on
        // one line and the character visible.
        QTest::newRow("a label is quoted escaped")
            << QStringList{"a\tb", "a\tb"} << QList<int>{1, 2}
            << QStringLiteral(
                   "repeat\n1 label is carried by more than one node: \"a\\tb\" (2 nodes: 1, 2)\n");
    }
    // Builds the drawing described by the row, writes it to a file and runs check on it. Only the
    // exit code and standard error are compared here; refusals also compares standard output.
    void checkNamesWhatItFound()
    {
        QFETCH(QStringList, labels);
        QFETCH(QList<int>, lines);
        QFETCH(QString, err);
        // Nodes are numbered from 1 in the order they are added, so labels[0] belongs to node 1,
        // which is what the pairs in lines and the expected messages refer to. Each node has its
        // own x, 100 apart, so no two share a place.
        GraphModel model;
        for (int i = 0; i < labels.size(); ++i)
            AddTestNode(model, int16_t(100 * i), 0, labels[i]);
        // Two entries make one line. Their absolute values are the end nodes, and a minus sign on
        // either only sets the deleted flag: -2, 3 becomes a deleted line from node 2 to node 3.
        for (int i = 0; i + 1 < lines.size(); i += 2)
            AddTestLine(model, int16_t(std::abs(lines[i])), int16_t(std::abs(lines[i + 1])), {},
                        lines[i] < 0 || lines[i + 1] < 0);
        DrawingRange range;
        QVERIFY(WriteDrawingFile(dir.filePath(QStringLiteral("found.xy")), model, range));
        const Run r = runTool({"check", "found.xy"}, dir.path());
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(r.err, err);
    }

    // Each row is a well-formed command on a readable drawing that still has to end with code 1.
    // The first line of each message is a fixed text, and the second names the node or label
    // concerned.
    void refusals_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");
        QTest::newRow("check isolated")
            << QStringList{"check", "analysis_isolated.xy"} << 1 << ""
            << "There have some Isolated Node \n1 isolated node (touched by no line): \"戊\"\n";
        // The count of lines and nodes goes to standard output before the labels are examined, so
        // this refusal has text on both streams. The isolated node above is refused before that
        // count is printed.
        QTest::newRow("check repeat")
            << QStringList{"check", "analysis_repeat.xy"} << 1 << "Lines:6 Nodes: 5\n"
            << "repeat\n1 label is carried by more than one node: \"甲\" (2 nodes: 1, 5)\n";
        // path makes the same label check before it looks for a route, since a label carried by
        // two nodes does not name one start. The output equals that of check on the same drawing.
        QTest::newRow("path repeat")
            << QStringList{"path", "analysis_repeat.xy", "甲", "乙"} << 1 << "Lines:6 Nodes: 5\n"
            << "repeat\n1 label is carried by more than one node: \"甲\" (2 nodes: 1, 5)\n";
        // Neither label exists in the drawing, yet only the start is reported: the two are looked
        // up in order and the first failure ends the run.
        QTest::newRow("no start, no end")
            << QStringList{"path", "analysis_net.xy", "甲甲", "无"} << 1 << ""
            << "起始结点不存在！\nno node is labelled \"甲甲\" (the start)\n";
        QTest::newRow("other case") << QStringList{"path", "analysis_net.xy", "甲", "X"} << 1 << ""
                                    << "终止结点不存在！\nno node is labelled \"X\" (the end)\n";
        // No line enters the fifth node: the last column of kNetMatrix holds 1E+09 everywhere but
        // on the diagonal. 戊 can be left, by its line of length 2, but not reached.
        QTest::newRow("no route")
            << QStringList{"path", "analysis_net.xy", "甲", "戊"} << 1 << ""
            << "二结点之间没有最短路径！\nno line leads from \"甲\" to \"戊\"\n";
        // The route is part of the request, so a missing one refuses the whole picture. The test
        // below checks that out.png was not created.
        QTest::newRow("render no route")
            << QStringList{"render", "analysis_net.xy", "out.png", "--path", "甲", "戊"} << 1 << ""
            << "二结点之间没有最短路径！\nno line leads from \"甲\" to \"戊\"\n";
    }
    // Compares code and both streams in full, then checks that a refused command left no result
    // file in the folder.
    void refusals()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QString, out);
        QFETCH(QString, err);
        for (const char* name : {"analysis_net.xy", "analysis_isolated.xy", "analysis_repeat.xy"})
            fixture(QString::fromLatin1(name));
        // The folder is shared, and checkPassesAndWritesMatrix has left analysis_net.mat in it.
        // Without this removal the check for written files below would count that as output of the
        // refused run.
        for (const char* name :
             {"analysis_net.mat", "analysis_isolated.mat", "analysis_repeat.mat", "out.png"})
            QFile::remove(dir.filePath(QString::fromLatin1(name)));
        const Run r = runTool(args, dir.path());
        QCOMPARE(r.exitCode, exitCode);
        QCOMPARE(r.out, out);
        QCOMPARE(r.err, err);
        // The patterns take in every matrix and picture in the folder, not just the names removed
        // above, so a result written under an unexpected name is found too.
        const QStringList written = QDir(dir.path()).entryList({"*.mat", "*.png"});
        QVERIFY2(written.isEmpty(), qPrintable(written.join(' ')));
    }

    // Start and end may carry blanks around the label, as " 甲" and "丙 " do, and are matched
    // without them. The route is printed with the labels as the drawing has them.
    void paths_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("out");
        // There is no direct line from 甲 to 丙. By 乙 the route costs 5 + 7 = 12, by 丁 it costs 3 +
        // 8.25 = 11.25, so the second is the shortest.
        QTest::newRow("detour") << " 甲"
                                << "丙"
                                << "C.UTF-8"
                                << "Short Path:11.25\n甲 -> 丁 -> 丙\n";
        // The decimal sign of the length follows the locale of the run; the labels and the fixed
        // words stay the same.
        QTest::newRow("German separator") << "甲"
                                          << "丙 "
                                          << "de_DE.UTF-8"
                                          << "Short Path:11,25\n甲 -> 丁 -> 丙\n";
        // From a node to itself the route is that one node and its length is 0. A whole number is
        // printed with a bare decimal point at its end.
        QTest::newRow("itself") << "乙"
                                << "乙"
                                << "C.UTF-8"
                                << "Short Path:0.\n乙\n";
        // A line of length 0 is a real line. It must not be taken for a missing one, which the
        // matrix marks with 1E+09.
        QTest::newRow("route of length 0") << "丙"
                                           << "甲"
                                           << "C.UTF-8"
                                           << "Short Path:0.\n丙 -> 甲\n";
        // The zero-length line is one step of a longer route: 0 + 5 = 5, and 甲 must still be
        // listed between the ends.
        QTest::newRow("zero length line") << "丙"
                                          << "乙"
                                          << "C.UTF-8"
                                          << "Short Path:5.\n丙 -> 甲 -> 乙\n";
    }
    void paths()
    {
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QString, locale);
        QFETCH(QString, out);
        fixture(QStringLiteral("analysis_net.xy"));
        // Only check writes a matrix file. One left by an earlier test has to go first, or the
        // last line of this test would fail without any fault of path.
        QFile::remove(dir.filePath("analysis_net.mat"));
        const Run r = runTool({"path", "analysis_net.xy", start, end}, dir.path(), locale);
        QCOMPARE(r.err, QString());
        QCOMPARE(r.out, out);
        QCOMPARE(r.exitCode, 0);
        QVERIFY(!QFile::exists(dir.filePath("analysis_net.mat")));
    }

    // Every failure to read or write a file must end with code 2 and name the file concerned. The
    // messages are searched for the name only, so the wording of the reason may vary.
    void fileErrors()
    {
        fixture(QStringLiteral("analysis_net.xy"));
        // Missing drawing.
        Run r = runTool({"path", "nothing.xy", "a", "b"}, dir.path());
        QCOMPARE(r.exitCode, 2);
        QVERIFY2(r.err.contains("nothing.xy"), qPrintable(r.err));
        // Malformed drawing.
        QFile bad(dir.filePath("bad.xy"));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        // The range line holds three numbers where a drawing range has four, and neither nodes nor
        // lines follow, so the file opens but cannot be read as a drawing.
        bad.write("*range\r\n0,0,10\r\n");
        bad.close();
        r = runTool({"check", "bad.xy"}, dir.path());
        QCOMPARE(r.exitCode, 2);
        QVERIFY2(r.err.contains("bad.xy"), qPrintable(r.err));
        // A matrix file that cannot be written: a folder is in its place.
        QVERIFY(QDir(dir.path()).mkpath("analysis_net.mat"));
        r = runTool({"check", "analysis_net.xy"}, dir.path());
        QCOMPARE(r.exitCode, 2);
        QVERIFY2(r.err.contains("analysis_net.mat"), qPrintable(r.err));
        // A folder left under this name would make later runs of check on this drawing fail in the
        // same way.
        QDir(dir.filePath("analysis_net.mat")).removeRecursively();
        // A picture that cannot be written.
        r = runTool({"render", "analysis_net.xy", "missing/out.png"}, dir.path());
        QCOMPARE(r.exitCode, 2);
        QVERIFY2(r.err.contains("out.png"), qPrintable(r.err));
    }

    // The real cap, through the tool as a user runs it: input that never ends, under a memory
    // limit far below the cap, so memory runs out first. That is a refusal, exit 2, not an abort.
    void toolRefusesEndlessInputWithinItsMemory_data()
    {
        // The input is pasted into a bash command without quotes, so that bash expands the process
        // substitution. The other column is how the name quoted in the message must begin.
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("named");
        // bash replaces this expression by a path such as /dev/fd/63. The number is not fixed, so
        // only the part before it is expected.
        QTest::newRow("process substitution")
            << QStringLiteral("<(yes '*range')") << QStringLiteral("/dev/fd/");
        QTest::newRow("device") << QStringLiteral("/dev/zero") << QStringLiteral("/dev/zero");
    }

    void toolRefusesEndlessInputWithinItsMemory()
    {
        QFETCH(QString, input);
        QFETCH(QString, named);
        if (Sanitized())
            QSKIP("a sanitizer's allocator does not run under an address-space limit");
        // The limit is in units of 1024 bytes, so 800000 allows 819,200,000 bytes of address
        // space, and the tool inherits it. The argument after the script becomes $0, which spares
        // quoting the tool's path inside the script. exec replaces bash with the tool, so the exit
        // status seen here is the tool's own.
        QProcess tool;
        tool.setProgram(QStringLiteral("bash"));
        tool.setArguments(
            {QStringLiteral("-c"),
             QStringLiteral("ulimit -v 800000 && exec \"$0\" check %1").arg(input),
             QCoreApplication::applicationDirPath() + QStringLiteral("/vectrana-tool")});
        tool.start();
        QVERIFY(tool.waitForFinished(120000));
        const QString err = QString::fromLocal8Bit(tool.readAllStandardError());
        // An abort on failed allocation would show as a crash and not as an exit code, so the kind
        // of exit is checked before the number.
        QCOMPARE(tool.exitStatus(), QProcess::NormalExit);
        QVERIFY2(tool.exitCode() == 2,
                 qPrintable(QString::number(tool.exitCode()) + QLatin1Char(' ') + err));
        QVERIFY2(err.startsWith(QStringLiteral("Cannot open \"") + named), qPrintable(err));
        // Either reason is a proper refusal. Which one comes first depends on whether the memory
        // or the size cap is reached sooner.
        QVERIFY2(err.contains(QLatin1String("not enough memory")) ||
                     err.contains(QLatin1String("too large")),
                 qPrintable(err));
    }

    // The drawings named here, such as a.xy, do not exist in the folder. Code 64 instead of 2
    // therefore also shows that the command line is judged before any file is opened.
    void usage_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("why"); // the line before the usage, if any
        QTest::newRow("nothing") << QStringList{} << "";
        QTest::newRow("unknown") << QStringList{"draw", "a.xy"} << "unknown command \"draw\"";
        QTest::newRow("check without drawing") << QStringList{"check"} << "";
        QTest::newRow("path with one label") << QStringList{"path", "a.xy", "x"} << "";
        QTest::newRow("render without output") << QStringList{"render", "a.xy"} << "";
        // Two messages are told apart for --size. Text of the form digits, x, digits gets the
        // message about the range 1 to 16384; anything else gets the one about the form WxH.
        QTest::newRow("size zero")
            << QStringList{"render", "a.xy", "o.png", "--size", "0x10"}
            << "--size \"0x10\": the width and the height must each be from 1 to 16384 pixels";
        QTest::newRow("size too large")
            << QStringList{"render", "a.xy", "o.png", "--size", "16385x10"}
            << "--size \"16385x10\": the width and the height must each be from 1 to 16384 pixels";
        // 99999999999 does not fit a 32-bit int, whose largest value is 2147483647. It still has
        // the right form, so it must be reported as out of range and not as malformed.
        QTest::newRow("size past int")
            << QStringList{"render", "a.xy", "o.png", "--size", "99999999999x1"}
            << "--size \"99999999999x1\": the width and the height must each be from 1 to 16384 "
               "pixels";
        QTest::newRow("size text")
            << QStringList{"render", "a.xy", "o.png", "--size", "big"}
            << "--size \"big\" is not WxH, two whole numbers joined by an x (for instance 800x600)";
        // The word after --size is taken as its value even when it starts with a dash, so this is
        // a malformed size and not an unknown option.
        QTest::newRow("size negative") << QStringList{"render", "a.xy", "o.png", "--size", "-5x5"}
                                       << "--size \"-5x5\" is not WxH, two whole numbers joined by "
                                          "an x (for instance 800x600)";
        QTest::newRow("size without value") << QStringList{"render", "a.xy", "o.png", "--size"}
                                            << "--size needs a value WxH (for instance 800x600)";
        QTest::newRow("path half") << QStringList{"render", "a.xy", "o.png", "--path", "x"}
                                   << "--path needs two labels, START and END";
        // The second --path is complete in itself; it is refused because the option may stand only
        // once.
        QTest::newRow("path twice")
            << QStringList{"render", "a.xy", "o.png", "--path", "x", "y", "--path", "x", "y"}
            << "--path is given twice";
        // One wording for an option a command does not take, whichever the command.
        QTest::newRow("unknown option") << QStringList{"render", "a.xy", "o.png", "--zoom"}
                                        << "render does not take --zoom here";
        QTest::newRow("option of check")
            << QStringList{"check", "a.xy", "--zoom"} << "check does not take --zoom here";
        QTest::newRow("option of path")
            << QStringList{"path", "a.xy", "x", "y", "--zoom"} << "path does not take --zoom here";
        QTest::newRow("option of routes") << QStringList{"routes", "a.xy", "--from", "x", "--zoom"}
                                          << "routes does not take --zoom here";
        QTest::newRow("option of distances") << QStringList{"distances", "a.xy", "d.mat", "--zoom"}
                                             << "distances does not take --zoom here";
        QTest::newRow("empty output")
            << QStringList{"render", "a.xy", ""} << "the output path is empty";
        QTest::newRow("empty drawing") << QStringList{"check", ""} << "the drawing path is empty";
        QTest::newRow("empty drawing to render")
            << QStringList{"render", "", "o.png"} << "the drawing path is empty";
    }
    void usage()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, why);
        // The folder is the shared one, but none of these commands should get as far as using it.
        const Run r = runTool(args, dir.path());
        QCOMPARE(r.exitCode, 64);
        QCOMPARE(r.out, QString());
        const QString prefix =
            why.isEmpty() ? QString() : QStringLiteral("vectrana-tool: ") + why + '\n';
        // The reason line comes directly before the synopsis. With an empty reason, standard error
        // must begin with the synopsis at once, so an unexpected reason line fails the test as
        // well.
        QVERIFY2(r.err.startsWith(prefix + QStringLiteral("usage: vectrana-tool")),
                 qPrintable(r.err));
        // This covers the whole shared folder and holds because the tests declared before this one
        // leave no picture in it. Tests declared later do leave some, so this slot must run before
        // them.
        QVERIFY(QDir(dir.path()).entryList({"*.png"}).isEmpty());
    }

    // Help that is asked for is a success on stdout; a wrong command line gets the synopsis of
    // its own command only, on stderr.
    void help_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("out"); // how stdout starts
        QTest::addColumn<QString>("err"); // all of stderr
        // This is only the first line of the general help. It can serve both as the start of the
        // long text and, further down, as a part of a message that is compared in full.
        const QString tool = QStringLiteral("usage: vectrana-tool COMMAND ARGUMENT...\n");
        // The same text is used in two ways: as the start of standard output when help is asked
        // for, and as the exact end of standard error when export is called wrongly.
        const QString exportUsage =
            QStringLiteral("usage: vectrana-tool export DRAWING OUT [--format F] [--size WxH] "
                           "[--path START END]\n       vectrana-tool export DRAWING OUT "
                           "[--format F] [--crs EPSG:N [--origin X,Y] [--scale S]]\n");
        const QString routesUsage = QStringLiteral(
            "usage: vectrana-tool routes DRAWING --from START [--to END]... "
            "[--threads N] [LAYER]\n       vectrana-tool routes DRAWING --pairs FILE "
            "[--threads N] [LAYER]\n         LAYER: --geojson OUT | --gis OUT "
            "[--crs EPSG:N [--origin X,Y] [--scale S]]\n"
            "       vectrana-tool routes STREETS --from LON,LAT --to LON,LAT [--to LON,LAT]... "
            "[STREET]\n       vectrana-tool routes STREETS --pairs FILE [STREET]\n"
            "         STREET: [--profile P] [--max-snap M] [--crs EPSG:N] [--threads N] "
            "[--geojson OUT | --gis OUT]\n");
        QTest::newRow("--help") << QStringList{"--help"} << 0 << tool << "";
        QTest::newRow("-h") << QStringList{"-h"} << 0 << tool << "";
        QTest::newRow("help") << QStringList{"help"} << 0 << tool << "";
        QTest::newRow("help export") << QStringList{"help", "export"} << 0 << exportUsage << "";
        QTest::newRow("export --help") << QStringList{"export", "--help"} << 0 << exportUsage << "";
        QTest::newRow("routes --help") << QStringList{"routes", "--help"} << 0 << routesUsage << "";
        QTest::newRow("help --help")
            << QStringList{"help", "--help"} << 0 << "usage: vectrana-tool help [COMMAND]\n"
            << "";
        QTest::newRow("check --help")
            << QStringList{"check", "--help"} << 0 << "usage: vectrana-tool check DRAWING\n"
            << "";
        // Only the major number is expected, so a new minor version does not break the row.
        QTest::newRow("--version") << QStringList{"--version"} << 0 << "vectrana-tool 1."
                                   << "";
        // help itself was called wrongly here, so its own synopsis follows, not the general one.
        QTest::newRow("help of no command")
            << QStringList{"help", "draw"} << 64 << ""
            << "vectrana-tool: unknown command \"draw\"\nusage: vectrana-tool help [COMMAND]\n";
        // --version is no command, so the general usage line and the list of commands follow the
        // reason. A new command changes this list and this row with it.
        QTest::newRow("--version with more")
            << QStringList{"--version", "x"} << 64 << ""
            << "vectrana-tool: --version takes no arguments\n" + tool +
                   "Commands: check, path, render, export, import, routes, distances, help. "
                   "vectrana-tool --help tells more.\n";
        QTest::newRow("export wrong")
            << QStringList{"export", "a.xy"} << 64 << ""
            << "vectrana-tool: export takes a drawing and an output file\n" + exportUsage;
        QTest::newRow("routes wrong") << QStringList{"routes", "a.xy"} << 64 << "" << routesUsage;
        QTest::newRow("check wrong") << QStringList{"check"} << 64 << ""
                                     << "usage: vectrana-tool check DRAWING\n";
        // After the command word a single dash is a file name, as everywhere.
        QTest::newRow("-h as a drawing") << QStringList{"check", "-h"} << 2 << ""
                                         << "Cannot open \"-h\"";
    }
    void help()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QString, out);
        QFETCH(QString, err);
        const Run r = runTool(args, dir.path());
        QCOMPARE(r.exitCode, exitCode);
        // Every string starts with the empty string, so startsWith would accept any output here.
        // An expected empty output needs the exact comparison.
        if (out.isEmpty())
            QCOMPARE(r.out, QString());
        else
            QVERIFY2(r.out.startsWith(out), qPrintable(r.out));
        // Code 2 is a file error, and the row gives only the part up to the file name, leaving the
        // reason open. In the other rows the whole of standard error is known, including that it
        // is empty when help succeeds.
        if (exitCode == 2)
            QVERIFY2(r.err.startsWith(err), qPrintable(r.err));
        else
            QCOMPARE(r.err, err);
    }

    // A result that cannot be printed is a failure; a command that prints nothing is not.
    void standardOutputThatTakesNothing_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("stdoutTo");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("err");
        // The two failures need separate texts. A closed stream is stated in the tool's own words,
        // while the full device gives the system's reason.
        const QString closed = QStringLiteral("Cannot write the standard output: it is closed.\n");
        const QString full =
            QStringLiteral("Cannot write the standard output: No space left on device.\n");
        const QStringList check{"check", "analysis_net.xy"};
        const QStringList path{"path", "analysis_net.xy", "甲", "丙"};
        QTest::newRow("check, closed") << check << int(Stdout::Closed) << 2 << closed;
        QTest::newRow("check, full") << check << int(Stdout::Full) << 2 << full;
        QTest::newRow("path, closed") << path << int(Stdout::Closed) << 2 << closed;
        QTest::newRow("path, full") << path << int(Stdout::Full) << 2 << full;
        // The count line was due on standard output before the refusal, and it could not be
        // delivered. The code is therefore 2 and not the 1 of an ordinary refusal, and both
        // messages appear, the refusal first.
        QTest::newRow("repeat printed before refusal")
            << QStringList{"check", "analysis_repeat.xy"} << int(Stdout::Full) << 2
            << QStringLiteral(
                   "repeat\n1 label is carried by more than one node: \"甲\" (2 nodes: 1, 5)\n") +
                   full;
        // Nothing was to be printed, so the closed stream does not matter and the code stays the 1
        // of a missing route.
        QTest::newRow("no route prints nothing")
            << QStringList{"path", "analysis_net.xy", "甲", "戊"} << int(Stdout::Closed) << 1
            << QStringLiteral("二结点之间没有最短路径！\nno line leads from \"甲\" to \"戊\"\n");
        QTest::newRow("isolated prints nothing")
            << QStringList{"check", "analysis_isolated.xy"} << int(Stdout::Full) << 1
            << QStringLiteral("There have some Isolated Node \n1 isolated node (touched by no "
                              "line): \"戊\"\n");
        // The result of render is the picture file, so it succeeds even with standard output
        // closed.
        QTest::newRow("render prints nothing")
            << QStringList{"render", "analysis_net.xy", "out.png"} << int(Stdout::Closed) << 0
            << QString();
    }
    void standardOutputThatTakesNothing()
    {
        QFETCH(QStringList, args);
        QFETCH(int, stdoutTo);
        QFETCH(int, exitCode);
        QFETCH(QString, err);
        for (const char* name : {"analysis_net.xy", "analysis_isolated.xy", "analysis_repeat.xy"})
            fixture(QString::fromLatin1(name));
        // The table carries the connection as an int, which is turned back into the enum here.
        // Standard output is not compared, since in both modes nothing can be read from it.
        const Run r = runTool(args, dir.path(), QStringLiteral("C.UTF-8"), Stdout(stdoutTo));
        QCOMPARE(r.err, err);
        QCOMPARE(r.exitCode, exitCode);
    }

    // Every argument is the tool's: names that Qt would take as its own options are files.
    void qtOptionNamesAreFileNames_data()
    {
        // An empty picture name marks a row that must be refused and so has no picture to look at.
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("picture");
        // The drawing named -platform is a copy of analysis_net.xy that the test makes. Had Qt
        // taken the word as its own option, x.png would have moved up to the place of the drawing.
        QTest::newRow("-platform as the drawing")
            << QStringList{"render", "-platform", "x.png"} << 0 << "x.png";
        QTest::newRow("-reverse as the output")
            << QStringList{"render", "analysis_net.xy", "-reverse"} << 0 << "-reverse";
        QTest::newRow("-style as the output")
            << QStringList{"render", "-platform", "-style"} << 0 << "-style";
        // The command already has its two files, so -session and its value are left over and make
        // the command line wrong. They must not vanish silently as a Qt option would.
        QTest::newRow("-session is no option")
            << QStringList{"render", "analysis_net.xy", "o.png", "-session", "s"} << 64 << "";
    }
    void qtOptionNamesAreFileNames()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QString, picture);
        fixture(QStringLiteral("analysis_net.xy"));
        QFile::remove(dir.filePath("-platform"));
        QVERIFY(QFile::copy(dir.filePath("analysis_net.xy"), dir.filePath("-platform")));
        // Pictures of earlier rows are removed, so the size check below can only pass on a picture
        // made by this run.
        for (const char* name : {"x.png", "-reverse", "-style", "o.png"})
            QFile::remove(dir.filePath(QLatin1String(name)));
        const Run r = runTool(args, dir.path());
        QCOMPARE(r.exitCode, exitCode);
        if (!picture.isEmpty()) {
            QCOMPARE(r.err, QString());
            // The names have no suffix that tells the format, so it is given explicitly. A missing
            // or unreadable file gives a null image of size 0 by 0, which fails the comparison
            // with the default size.
            QCOMPARE(QImage(dir.filePath(picture), "PNG").size(), QSize(800, 600));
        }
    }

    // The output may not be the drawing, however the two are named; a copy is another file.
    void outputThatIsTheDrawing_data()
    {
        QTest::addColumn<QString>("drawing");
        QTest::addColumn<QString>("output");
        QTest::addColumn<bool>("refused");
        QTest::newRow("same name") << "net.xy"
                                   << "net.xy" << true;
        QTest::newRow("dot slash") << "net.xy"
                                   << "./net.xy" << true;
        // <folder> stands for the name of the folder the tool runs in, <path> for its path.
        QTest::newRow("through the parent") << "net.xy"
                                            << "../<folder>/net.xy" << true;
        QTest::newRow("absolute") << "net.xy"
                                  << "<path>/net.xy" << true;
        QTest::newRow("hard link") << "net.xy"
                                   << "hard.xy" << true;
        QTest::newRow("symbolic link as output") << "net.xy"
                                                 << "soft.xy" << true;
        // Here the drawing is named by the link and the output by the real name, the reverse of
        // the row before. Both names have to be followed to the file they reach.
        QTest::newRow("symbolic link as drawing") << "soft.xy"
                                                  << "net.xy" << true;
        QTest::newRow("folder link") << "net.xy"
                                     << "linked/net.xy" << true;
        // The copy has the same bytes but is a file of its own, so it may be overwritten. What
        // counts is which file it is, not what it contains.
        QTest::newRow("a copy") << "net.xy"
                                << "copy.xy" << false;
    }
    // Uses a folder of its own, because the whole list of entries is compared before and after and
    // must hold only what this test put there.
    void outputThatIsTheDrawing()
    {
        QFETCH(QString, drawing);
        QFETCH(QString, output);
        QFETCH(bool, refused);
        QTemporaryDir work;
        const QString net = work.filePath("net.xy");
        QVERIFY(QFile::copy(QStringLiteral(VECTRANA_TEST_DATA "/analysis_net.xy"), net));
        QVERIFY(QFile::copy(net, work.filePath("copy.xy")));
        // A hard link is a second name of the same file, with no link to follow. Comparing
        // resolved paths would not reveal it.
        QCOMPARE(::link(qPrintable(net), qPrintable(work.filePath("hard.xy"))), 0);
        // The link texts are relative and are resolved from the folder that holds the link.
        // "linked" points to its own folder, so linked/net.xy is net.xy again.
        QVERIFY(QFile::link("net.xy", work.filePath("soft.xy")));
        QVERIFY(QFile::link(".", work.filePath("linked")));
        // Taken before the run: the bytes of the drawing and the names of all entries, hidden ones
        // and dangling links included. A temporary file left by a refused run would show up as an
        // extra name.
        const QByteArray before = readAll(net);
        const QStringList entries =
            QDir(work.path()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden);
        // In a work folder /tmp/abc, "../<folder>/net.xy" becomes "../abc/net.xy" and
        // "<path>/net.xy" becomes "/tmp/abc/net.xy".
        output.replace("<folder>", QFileInfo(work.path()).fileName())
            .replace("<path>", work.path());

        const Run r = runTool({"render", drawing, output}, work.path());
        if (!refused) {
            QCOMPARE(r.exitCode, 0);
            QCOMPARE(QImage(work.filePath(output), "PNG").size(), QSize(800, 600));
            return;
        }
        QCOMPARE(r.exitCode, 2);
        // Both names are quoted as the user typed them, not as resolved paths, so the expected
        // text is built from the row's own strings.
        QCOMPARE(r.err, QStringLiteral("Cannot write \"%1\": it is the same file as the input "
                                       "\"%2\"; nothing was written.\n")
                            .arg(output, drawing));
        QCOMPARE(readAll(net), before);
        QCOMPARE(QDir(work.path()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden),
                 entries);
    }

    // render and export read --size alike: the same texts are taken, the same refused.
    void sizeOfRenderAndExport_data()
    {
        // Refused rows hold a default QSize, for which isEmpty() is true. The test uses that to
        // choose between its two halves.
        QTest::addColumn<QString>("size");
        QTest::addColumn<QSize>("taken"); // empty: refused
        QTest::newRow("plain") << "320x240" << QSize(320, 240);
        QTest::newRow("leading zeros") << "000320x0240" << QSize(320, 240);
        // 16384 is the largest value for a side. With a height of 1 the picture stays at 16384
        // pixels, so the limit is tried without a huge image.
        QTest::newRow("largest") << "16384x1" << QSize(16384, 1);
        QTest::newRow("too wide") << "16385x1" << QSize();
        QTest::newRow("zero") << "0x240" << QSize();
        QTest::newRow("digits beyond an int") << "99999999999x1" << QSize();
        QTest::newRow("capital X") << "320X240" << QSize();
    }
    void sizeOfRenderAndExport()
    {
        QFETCH(QString, size);
        QFETCH(QSize, taken);
        fixture(QStringLiteral("analysis_net.xy"));
        const Run render =
            runTool({"render", "analysis_net.xy", "sized.png", "--size", size}, dir.path());
        const Run exported =
            runTool({"export", "analysis_net.xy", "sized.svg", "--size", size}, dir.path());
        QCOMPARE(render.exitCode, taken.isEmpty() ? 64 : 0);
        // The code of export is compared with that of render, not with a constant, because
        // agreement of the two commands is the point.
        QCOMPARE(exported.exitCode, render.exitCode);
        if (taken.isEmpty()) {
            // The same sentence says what is wrong, before each command's own synopsis.
            const QString why = render.err.section(QLatin1Char('\n'), 0, 0);
            QVERIFY2(why.startsWith(QStringLiteral("vectrana-tool: --size \"%1\"").arg(size)),
                     qPrintable(why));
            QCOMPARE(exported.err.section(QLatin1Char('\n'), 0, 0), why);
        } else {
            QCOMPARE(QImage(dir.filePath("sized.png")).size(), taken);
            const QByteArray svg = ReadFileOrAbsent(dir.filePath("sized.svg"));
            // The SVG states its size as attributes, so leading zeros must be gone by then:
            // 000320x0240 has to give width 320 and height 240.
            QVERIFY(svg.contains(QStringLiteral("width=\"%1\" height=\"%2\"")
                                     .arg(taken.width())
                                     .arg(taken.height())
                                     .toLatin1()));
        }
        // Both files are removed so that the next accepted row cannot pass on a picture left by
        // this one.
        QFile::remove(dir.filePath("sized.png"));
        QFile::remove(dir.filePath("sized.svg"));
    }

    // Checks the default size, a chosen size and the drawing of a route. For the route it compares
    // two pictures of the same drawing pixel by pixel.
    void renderWithAndWithoutRoute()
    {
        fixture(QStringLiteral("analysis_net.xy"));
        Run r = runTool({"render", "analysis_net.xy", "plain.png"}, dir.path());
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(QImage(dir.filePath("plain.png")).size(), QSize(800, 600));
        r = runTool({"render", "analysis_net.xy", "small.png", "--size", "320x240"}, dir.path());
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(QImage(dir.filePath("small.png")).size(), QSize(320, 240));

        // The option stands before the two files. --path must take exactly the next two words, so
        // that the drawing and the output are still found after them.
        r = runTool({"render", "--path", "甲", "丙", "analysis_net.xy", "route.png"}, dir.path());
        QCOMPARE(r.err, QString());
        QCOMPARE(r.exitCode, 0);
        // Both pictures are brought to one pixel format, so a difference in how the files store
        // colour does not count as a changed pixel.
        const QImage plain =
            QImage(dir.filePath("plain.png")).convertToFormat(QImage::Format_RGB32);
        const QImage route =
            QImage(dir.filePath("route.png")).convertToFormat(QImage::Format_RGB32);
        QCOMPARE(route.size(), plain.size());
        int changed = 0;
        for (int y = 0; y < route.height(); ++y)
            for (int x = 0; x < route.width(); ++x)
                if (route.pixel(x, y) != plain.pixel(x, y)) {
                    // A route may only turn pixels into pure green. A blended edge, a shifted node
                    // or a changed scale would produce another colour and fail at once.
                    ++changed;
                    QCOMPARE(QColor(route.pixel(x, y)), QColor(0, 255, 0));
                }
        // The loop alone would also pass if nothing had changed. This lower bound makes sure that
        // a route was really drawn.
        QVERIFY(changed > 500);
    }
};

// Creates a QCoreApplication, which applicationDirPath needs to find the tool, but no GUI
// application. QImage reads files without one, so the test needs no display.
QTEST_GUILESS_MAIN(TestTool)
#include "test_tool.moc"
