// vectrana-tool routes and distances as a user runs them: the built program through QProcess.

#include "analysis/BatchDistances.h"
#include "analysis/GraphCheck.h"
#include "model/DrawingFile.h"
#include "support/ModelBuilder.h"
#include "support/TestMount.h"
#include "tool/ToolProcess.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTest>

namespace
{

using Run = ToolProcessRun;

// The tool in the C locale, or in the environment given (LANG, LC_ALL, ...), the others unset.
Run runTool(const QStringList& args, const QString& workDir,
            const QStringList& locale = {QStringLiteral("LC_ALL=C.UTF-8")})
{
    QProcess process;
    process.setProgram(ToolProgram());
    process.setArguments(args);
    process.setWorkingDirectory(workDir);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // These variables outrank one another: LC_ALL beats LC_NUMERIC, which beats LANG. One
    // inherited from the machine could override the setting a test passes in, so the four go first
    // and the caller's are added after.
    for (const char* name : {"LC_ALL", "LC_NUMERIC", "LANG", "LANGUAGE"})
        env.remove(QString::fromLatin1(name));
    // Split at the first '=': "LC_ALL=C.UTF-8" sets LC_ALL to "C.UTF-8", and a further '=' would
    // stay in the value.
    for (const QString& setting : locale)
        env.insert(setting.section(u'=', 0, 0), setting.section(u'=', 1));
    process.setProcessEnvironment(env);
    process.start();
    // A run over the time limit comes back with exitCode -1 and empty output, which matches no
    // exit code the tests expect. The QProcess destructor then kills the child.
    if (!process.waitForFinished(60000))
        return {};
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2,
            process.readAllStandardOutput(), QString::fromUtf8(process.readAllStandardError())};
}

// A file that is not there reads as "<absent>", so a comparison fails with that word in the report
// instead of passing for an empty file.
QByteArray readAll(const QString& path) { return ReadFileOrAbsent(path); }

void putFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // QVERIFY leaves just this helper when it fails: the failure is recorded, but the calling test
    // goes on to its next line.
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

// The check's fixture: 甲 乙 丙 丁 戊, 戊 reaches the others and nothing reaches 戊.
const QByteArray kNetDistances = " 0  5  11.25  3  1E+09 \r\n"
                                 " 7  0  7  10  1E+09 \r\n"
                                 " 0  5  0  3  1E+09 \r\n"
                                 " 8.25  13.25  8.25  0  1E+09 \r\n"
                                 " 2  7  13.25  5  0 \r\n";
// The same distances as the matrix, but an unreached node gives an empty field in place of 1E+09:
// the row of 甲 ends in "3," and nothing after it. A header row and a leading label are added.
const QByteArray kNetCsv = ",甲,乙,丙,丁,戊\r\n"
                           "甲,0,5,11.25,3,\r\n"
                           "乙,7,0,7,10,\r\n"
                           "丙,0,5,0,3,\r\n"
                           "丁,8.25,13.25,8.25,0,\r\n"
                           "戊,2,7,13.25,5,0\r\n";

// A chain of nodes, each line of the length given, in a file of its own.
QString writeChain(const QString& path, int nodes, const QString& length = QStringLiteral("1"))
{
    // The lines run one way, from node i to i + 1, so a node reaches those after it and none
    // before. That makes each distance predictable: (j - i) times the length for j > i, and no
    // route for j < i.
    GraphModel m;
    // A hundred columns, 20 apart, keep the positions inside the range written below: node 99 lies
    // at (1980, 0), node 100 at (0, 20) and node 400 at (0, 80).
    for (int i = 1; i <= nodes; ++i)
        AddTestNode(m, int16_t(i % 100 * 20), int16_t(i / 100 * 20), QStringLiteral("N%1").arg(i));
    for (int i = 1; i < nodes; ++i)
        AddTestLine(m, int16_t(i), int16_t(i + 1), length);
    DrawingRange range{0, 0, 2000, 2000};
    // An empty string means the file could not be written; callers check for it before running the
    // tool.
    return WriteDrawingFile(path, m, range) ? path : QString();
}

} // namespace

// Qt Test runs the functions and their data rows on one object, so they share one temporary
// folder, and files left by one row are still there for the next. A test that asserts a file's
// absence has to remove it first, as refusals() does with d.mat.
class TestBatchTool : public QObject
{
    Q_OBJECT
    QTemporaryDir dir;

    void netFixture()
    {
        // QFile::copy does not overwrite, so a copy left by an earlier row must go first or the
        // copy would fail.
        QFile::remove(dir.filePath("net.xy"));
        QVERIFY(QFile::copy(QStringLiteral(VECTRANA_TEST_DATA "/analysis_net.xy"),
                            dir.filePath("net.xy")));
    }

private slots:
    void routes_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QByteArray>("pairsFile");
        QTest::addColumn<QByteArray>("out");
        // The way to 丙 shows that the shortest route wins, not the one with the first node in
        // order: through 丁 it is 3 + 8.25 = 11.25, through 乙 it would be 5 + 7 = 12. The start
        // itself and the unreachable 戊 get no row here.
        QTest::newRow("from alone: every node reached, in order")
            << QStringList{"--from", "甲"} << QByteArray()
            << QByteArray("甲,乙,5,甲 -> 乙\r\n甲,丙,11.25,甲 -> 丁 -> 丙\r\n甲,丁,3,甲 -> 丁\r\n");
        // Ends asked for by name each get a row, in the order given: no route leaves length and
        // route empty, the start itself is 0 away. Spaces around a label are dropped.
        QTest::newRow("from and to, no route, itself, spaces")
            << QStringList{"--from", " 甲",  "--to", "戊",        "--to",
                           "甲",     "--to", "丙 ",  "--threads", "3"}
            << QByteArray()
            << QByteArray("甲,戊,,\r\n甲,甲,0,甲\r\n甲,丙,11.25,甲 -> 丁 -> 丙\r\n");
        // The input mixes what other programs write: a byte order mark, a blank line, a quoted
        // label, and both CRLF and LF endings. The output has one form, with CRLF throughout. 丙 to
        // 乙 is 0 + 5 = 5 through 甲.
        QTest::newRow("pairs file")
            << QStringList{"--pairs", "pairs.csv"}
            << QByteArray("\xEF\xBB\xBF丙,乙\r\n\r\n\"戊\",甲\n甲,戊\n")
            << QByteArray("丙,乙,5,丙 -> 甲 -> 乙\r\n戊,甲,2,戊 -> 甲\r\n甲,戊,,\r\n");
    }
    void routes()
    {
        QFETCH(QStringList, args);
        QFETCH(QByteArray, pairsFile);
        QFETCH(QByteArray, out);
        netFixture();
        // Written for rows without pairs too, as an empty file, so that no row sees the pairs of
        // the one before.
        putFile(dir.filePath("pairs.csv"), pairsFile);
        const Run r = runTool(QStringList{"routes", "net.xy"} + args, dir.path());
        // Compared before the exit code, so that a refusal shows its message in the report and not
        // just a number.
        QCOMPARE(r.err, QString());
        QCOMPARE(r.out, out);
        QCOMPARE(r.exitCode, 0);
    }

    void distances()
    {
        netFixture();
        // Seven threads are more than the five rows of this drawing, so the case of threads left
        // without a row is covered too.
        for (const QString threads : {"1", "2", "7"}) {
            // Without this, the file from the previous thread count could stand in for one that
            // was not written.
            QFile::remove(dir.filePath("d.mat"));
            Run r = runTool({"distances", "net.xy", "d.mat", "--threads", threads}, dir.path());
            QCOMPARE(r.err, QString());
            QCOMPARE(r.exitCode, 0);
            QCOMPARE(readAll(dir.filePath("d.mat")), kNetDistances);
            r = runTool({"distances", "net.xy", "d.csv", "--format", "csv", "--threads", threads},
                        dir.path());
            QCOMPARE(r.exitCode, 0);
            QCOMPARE(readAll(dir.filePath("d.csv")), kNetCsv);
        }
        // Same bytes on a drawing large enough to keep every thread busy.
        const QString chain = writeChain(dir.filePath("chain.xy"), 400);
        QVERIFY(!chain.isEmpty());
        QByteArray first;
        for (const QString threads : {"1", "2", "7"}) {
            const Run r =
                runTool({"distances", "chain.xy", "c.mat", "--threads", threads}, dir.path());
            QCOMPARE(r.exitCode, 0);
            const QByteArray bytes = readAll(dir.filePath("c.mat"));
            // With lines of length 1, node 1 is j away from node j + 1, so its row runs 0, 1, 2 up
            // to 399. Node 400 has no line going out: 399 times 1E+09, then its own 0. Each number
            // has a space on both sides.
            QByteArray firstRow, lastRow;
            for (int j = 0; j < 400; ++j) {
                firstRow += ' ' + QByteArray::number(j) + ' ';
                lastRow += j < 399 ? " 1E+09 " : " 0 ";
            }
            QVERIFY(bytes.startsWith(firstRow + "\r\n"));
            // The line break in front makes this the whole last row, not just the tail of a longer
            // one.
            QVERIFY(bytes.endsWith("\r\n" + lastRow + "\r\n"));
            QCOMPARE(bytes.count('\n'), 400);
            // The run with one thread sets the reference; the runs with 2 and 7 threads must match
            // it byte for byte.
            if (first.isEmpty())
                first = bytes;
            QCOMPARE(bytes, first);
        }
    }

    // The exit codes fall into three groups: 1 when the drawing does not allow the request (an
    // unknown label, an isolated node), 2 when a file cannot be read, understood or written, 64
    // when the command line is wrong.
    void refusals_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QByteArray>("pairsFile");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("err");
        // The messages give the path inside the folder although the argument is a bare pairs.csv,
        // so the expected texts are built from it.
        const QString pairs = dir.filePath("pairs.csv");
        QTest::newRow("unknown start")
            << QStringList{"routes", "net.xy", "--from", "X"} << QByteArray() << 1
            << "No node is labelled \"X\" (--from).\n";
        // The row number counts the --to options: 乙 is row 1 and Y row 2. The good one before it
        // must not be printed either, since refusals() wants an empty standard output.
        QTest::newRow("unknown end, after good ones")
            << QStringList{"routes", "net.xy", "--from", "甲", "--to", "乙", "--to", "Y"}
            << QByteArray() << 1 << "Row 2: no node is labelled \"Y\" (--to).\n";
        // Blank lines count as rows, so the number matches what an editor shows: 甲,乙 is row 1, the
        // empty line row 2, the bad pair row 3.
        QTest::newRow("unknown label in the pairs file")
            << QStringList{"routes", "net.xy", "--pairs", "pairs.csv"}
            << QByteArray("甲,乙\n\n乙,甲甲\n") << 1
            << QStringLiteral("\"%1\", row 3: no node is labelled \"甲甲\".\n").arg(pairs);
        QTest::newRow("pairs row of one field")
            << QStringList{"routes", "net.xy", "--pairs", "pairs.csv"} << QByteArray("甲,乙\n丙\n")
            << 2
            << QStringLiteral(
                   "\"%1\", row 2: a row holds a start label and an end label, not 1 field.\n")
                   .arg(pairs);
        QTest::newRow("pairs quote left open")
            << QStringList{"routes", "net.xy", "--pairs", "pairs.csv"} << QByteArray("甲,\"乙\n")
            << 2
            << QStringLiteral("\"%1\", row 1: not UTF-8 text, or a quote left open.\n").arg(pairs);
        QTest::newRow("no pairs file")
            << QStringList{"routes", "net.xy", "--pairs", "none.csv"} << QByteArray() << 2
            << QStringLiteral("Cannot read \"%1\": No such file.\n").arg(dir.filePath("none.csv"));
        QTest::newRow("isolated node") << QStringList{"distances", "isolated.xy", "d.mat"}
                                       << QByteArray() << 1 << "There have some Isolated Node \n";
        // The same file under another spelling: "./net.xy" has to be recognised as the input
        // "net.xy", which a comparison of the two arguments as text would miss.
        QTest::newRow("output is the drawing")
            << QStringList{"distances", "net.xy", "./net.xy"} << QByteArray() << 2
            << QStringLiteral("Cannot write \"%1\": it is the same file as the input \"net.xy\"; "
                              "nothing was written.\n")
                   .arg(dir.filePath("net.xy"));
        // The text stops before the reason, which this row leaves open; refusals() compares just
        // the beginning.
        QTest::newRow("no such folder")
            << QStringList{"distances", "net.xy", "no/d.mat"} << QByteArray() << 2
            << QStringLiteral("Cannot write \"%1\": ").arg(dir.filePath("no/d.mat"));
        QTest::newRow("threads 0")
            << QStringList{"distances", "net.xy", "d.mat", "--threads", "0"} << QByteArray() << 64
            << "vectrana-tool: --threads takes a whole number from 1 to 1024\nusage: "
               "vectrana-tool distances";
        QTest::newRow("unknown format")
            << QStringList{"distances", "net.xy", "d.mat", "--format", "xls"} << QByteArray() << 64
            << "vectrana-tool: --format takes mat or csv, not \"xls\"\nusage: vectrana-tool "
               "distances DRAWING OUT";
        QTest::newRow("from and pairs")
            << QStringList{"routes", "net.xy", "--from", "甲", "--pairs", "pairs.csv"}
            << QByteArray() << 64 << "usage: vectrana-tool routes DRAWING --from";
        QTest::newRow("to without from")
            << QStringList{"routes", "net.xy", "--pairs", "pairs.csv", "--to", "甲"} << QByteArray()
            << 64 << "usage: vectrana-tool routes DRAWING --from";
    }
    void refusals()
    {
        QFETCH(QStringList, args);
        QFETCH(QByteArray, pairsFile);
        QFETCH(int, exitCode);
        QFETCH(QString, err);
        netFixture();
        QFile::remove(dir.filePath("isolated.xy"));
        QVERIFY(QFile::copy(QStringLiteral(VECTRANA_TEST_DATA "/analysis_isolated.xy"),
                            dir.filePath("isolated.xy")));
        QFile::remove(dir.filePath("d.mat"));
        // Removed, and written again just for rows that bring bytes, so the others run with no
        // pairs file at all.
        QFile::remove(dir.filePath("pairs.csv"));
        if (!pairsFile.isEmpty())
            putFile(dir.filePath("pairs.csv"), pairsFile);
        // Kept to show afterwards that a refusal leaves the drawing as it was, above all where it
        // was named as the output.
        const QByteArray drawing = readAll(dir.filePath("net.xy"));
        const Run r = runTool(args, dir.path());
        QCOMPARE(r.exitCode, exitCode);
        QVERIFY2(r.err.startsWith(err), qPrintable(r.err));
        QCOMPARE(r.out, QByteArray());
        QVERIFY(!QFile::exists(dir.filePath("d.mat")));
        QCOMPARE(readAll(dir.filePath("net.xy")), drawing);
    }

    // A file system too small for the output: refused with the exact size before anything is
    // written, the old file kept; an output whose exact size fits is written, however loose the
    // quick bound is. Needs the right to mount.
    void refusedWhenTheSpaceIsShort_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<int>("nodes");
        QTest::addColumn<bool>("fits");
        // In the matrix each unreached pair costs seven bytes, " 1E+09 ". A chain of 120 nodes has
        // 120 * 119 / 2 = 7140 of them, 49980 bytes before the first real distance. The csv form
        // spends just a comma there, which is why the same chain fits as csv.
        QTest::newRow("mat, too large") << "mat" << 120 << false;
        QTest::newRow("csv, too large") << "csv" << 200 << false;
        // About 30 kB: written whole.
        QTest::newRow("csv, fits") << "csv" << 120 << true;
    }
    void refusedWhenTheSpaceIsShort()
    {
        QFETCH(QString, format);
        QFETCH(int, nodes);
        QFETCH(bool, fits);
        // Declared before the mount on purpose: destruction runs in reverse, so the file system is
        // unmounted before the folder under it is removed.
        QTemporaryDir small;
        TestMount disk = TestMount::Tmpfs(small.path());
        VECTRANA_MOUNT_OR_SKIP(disk, "a full disk");
        const QString chain = writeChain(dir.filePath("big.xy"), nodes);
        QVERIFY(!chain.isEmpty());
        // First written where there is room: this gives the exact bytes and size that the run on
        // the small disk is measured against.
        Run r = runTool({"distances", "big.xy", "roomy.out", "--format", format}, dir.path());
        QCOMPARE(r.exitCode, 0);
        const QByteArray whole = readAll(dir.filePath("roomy.out"));
        // Checks the row's own claim. The limit is the 64 KiB of the mount less 4 KiB for the old
        // file, 61440 bytes; a change in the output's size that moved a row to the other side
        // shows up here.
        QCOMPARE(whole.size() <= 60 * 1024, fits);

        const QString target = QDir(small.path()).filePath("d.out");
        putFile(target, "old");
        r = runTool({"distances", "big.xy", target, "--format", format}, dir.path());
        if (fits) {
            QCOMPARE(r.err, QString());
            QCOMPARE(r.exitCode, 0);
            QCOMPARE(readAll(target), whole);
            return;
        }
        QCOMPARE(r.exitCode, 2);
        // The needed size must be exact; the number of free bytes is left open here and pinned in
        // exactSizeAgainstTheFreeSpace().
        QVERIFY2(r.err.startsWith(QStringLiteral("Cannot write \"%1\": it needs %2 bytes and its "
                                                 "file system has ")
                                      .arg(target)
                                      .arg(whole.size())),
                 qPrintable(r.err));
        QVERIFY2(r.err.endsWith(" bytes free.\n"), qPrintable(r.err));
        QCOMPARE(readAll(target), QByteArray("old"));
    }

    // Files for other programs are the same bytes in every locale; the matrix file keeps the
    // user's separator, which is its contract. de_DE need not be installed for Qt to follow it;
    // where it is, the C library follows it too (the tool's start sets it).
    void localesGiveTheSameBytes_data()
    {
        QTest::addColumn<QStringList>("environment");
        QTest::addColumn<QByteArray>("separator"); // of the matrix file
        QTest::newRow("LANG=de_DE") << QStringList{"LANG=de_DE.UTF-8"} << QByteArray(",");
        QTest::newRow("LC_ALL=de_DE") << QStringList{"LC_ALL=de_DE.UTF-8"} << QByteArray(",");
        // LC_NUMERIC outranks LANG for numbers, so the comma is expected although LANG names the C
        // locale.
        QTest::newRow("LC_NUMERIC=de_DE only")
            << QStringList{"LANG=C.UTF-8", "LC_NUMERIC=de_DE.UTF-8"} << QByteArray(",");
        QTest::newRow("C") << QStringList{"LC_ALL=C"} << QByteArray(".");
    }
    void localesGiveTheSameBytes()
    {
        QFETCH(QStringList, environment);
        QFETCH(QByteArray, separator);
        const QDir examples(QStringLiteral(VECTRANA_SOURCE_DIR "/examples"));
        const QStringList drawings = examples.entryList({"*.xy"});
        // An empty or misplaced folder would make the loop below pass without having run anything.
        QVERIFY(drawings.size() >= 3);
        for (const QString& name : drawings) {
            QFile::remove(dir.filePath(name));
            QVERIFY(QFile::copy(examples.filePath(name), dir.filePath(name)));
            // The reference run, in runTool's default C.UTF-8; the run in the row's environment
            // must give the same bytes.
            Run c = runTool({"distances", name, "c.csv"}, dir.path());
            QCOMPARE(c.exitCode, 0);
            const QByteArray csv = readAll(dir.filePath("c.csv"));
            // Takes a start label from the header row: it begins with a comma, so field 0 is empty
            // and field 1 is the first node, 甲 in ",甲,乙".
            const QString first =
                QString::fromUtf8(csv.left(csv.indexOf("\r\n"))).section(u',', 1, 1);
            c = runTool({"routes", name, "--from", first}, dir.path());
            QCOMPARE(c.exitCode, 0);

            Run r = runTool({"distances", name, "l.csv"}, dir.path(), environment);
            QCOMPARE(r.exitCode, 0);
            QCOMPARE(readAll(dir.filePath("l.csv")), csv);
            r = runTool({"routes", name, "--from", first}, dir.path(), environment);
            QCOMPARE(r.exitCode, 0);
            QCOMPARE(r.out, c.out);
            // Two empty outputs would also be equal, so the comparison counts only with some
            // routes in it.
            QVERIFY(!r.out.isEmpty());
        }
        netFixture();
        const Run r = runTool({"distances", "net.xy", "l.mat"}, dir.path(), environment);
        QCOMPARE(r.exitCode, 0);
        // Works on a copy, since replace changes the array in place. With a comma " 11.25 "
        // becomes " 11,25 "; for the C row nothing changes.
        QCOMPARE(readAll(dir.filePath("l.mat")), QByteArray(kNetDistances).replace(".", separator));
    }

    // Without --format the output's extension picks the form, as export does.
    void formatFromTheExtension_data()
    {
        QTest::addColumn<QString>("out");
        QTest::addColumn<QStringList>("format");
        QTest::addColumn<bool>("csv");
        QTest::newRow(".csv") << "d.csv" << QStringList() << true;
        QTest::newRow(".CSV") << "d.CSV" << QStringList() << true;
        QTest::newRow(".mat") << "d.mat" << QStringList() << false;
        QTest::newRow("another extension") << "d.txt" << QStringList() << false;
        QTest::newRow("no extension") << "d" << QStringList() << false;
        // The extension is taken from the file's name alone; a dot in a folder's name does not
        // make the output csv.
        QTest::newRow("csv, only in the folder's name") << "x.csv/d" << QStringList() << false;
        // An explicit --format wins over the extension, in both directions.
        QTest::newRow("--format mat into .csv")
            << "d.csv" << QStringList{"--format", "mat"} << false;
        QTest::newRow("--format csv into .mat")
            << "d.mat" << QStringList{"--format", "csv"} << true;
    }
    void formatFromTheExtension()
    {
        QFETCH(QString, out);
        QFETCH(QStringList, format);
        QFETCH(bool, csv);
        netFixture();
        // Needed by the row that writes to x.csv/d; when the folder is already there mkpath simply
        // succeeds.
        QDir(dir.path()).mkpath(QStringLiteral("x.csv"));
        QFile::remove(dir.filePath(out));
        const Run r = runTool(QStringList{"distances", "net.xy", out} + format, dir.path());
        QCOMPARE(r.err, QString());
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(readAll(dir.filePath(out)), csv ? kNetCsv : kNetDistances);
    }

    // A file system of 64 KiB holding a file of 4 KiB: a file that does not fit is refused with
    // its exact size before anything is written, and one that fits is written even where the
    // cheap bound is larger than the room. Needs the right to mount.
    void exactSizeAgainstTheFreeSpace_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<int>("nodes");
        QTest::addColumn<QString>("length");
        QTest::addColumn<bool>("fits");
        QTest::newRow("mat, too large") << "mat" << 120 << "1" << false;
        QTest::newRow("csv, too large") << "csv" << 200 << "1.5" << false;
        QTest::newRow("csv, its bound too large, itself not") << "csv" << 120 << "1.5" << true;
        QTest::newRow("mat, its bound too large, itself not") << "mat" << 80 << "1.5" << true;
    }
    void exactSizeAgainstTheFreeSpace()
    {
        QFETCH(QString, format);
        QFETCH(int, nodes);
        QFETCH(QString, length);
        QFETCH(bool, fits);
        QTemporaryDir small;
        TestMount mount = TestMount::Tmpfs(small.path());
        VECTRANA_MOUNT_OR_SKIP(mount, "a small file system");
        QVERIFY(!writeChain(dir.filePath("chain.xy"), nodes, length).isEmpty());
        Run r = runTool({"distances", "chain.xy", "roomy", "--format", format}, dir.path());
        QCOMPARE(r.exitCode, 0);
        const QByteArray roomy = readAll(dir.filePath("roomy"));

        const QString target = QDir(small.path()).filePath("d.out");
        putFile(target, "old");
        // Measured after the old file is in place, so its space already counts as used, as it does
        // when the tool looks.
        const qint64 free = QStorageInfo(small.path()).bytesAvailable();
        GraphModel model;
        DrawingRange range;
        QVERIFY(OpenDrawing(dir.filePath("chain.xy"), model, range));
        AnalysisState state;
        // The state goes through the check before DistanceRowsBound uses it, so the order of these
        // steps matters.
        QCOMPARE(int(RunGraphCheck(model, state)), int(CheckFinding::None));
        const auto form = format == "csv" ? DistanceFormat::Csv : DistanceFormat::Mat;
        // Holds for the fitting rows as well: the bound alone would turn them away, so their
        // success shows that the exact size decided.
        QVERIFY(DistanceRowsBound(state, form, QLocale::c()) > free);
        QCOMPARE(roomy.size() <= free, fits);

        r = runTool({"distances", "chain.xy", target, "--format", format}, dir.path());
        if (fits) {
            QCOMPARE(r.err, QString());
            QCOMPARE(r.exitCode, 0);
            QCOMPARE(readAll(target), roomy);
        } else {
            QCOMPARE(r.err, QStringLiteral("Cannot write \"%1\": it needs %2 bytes and its file "
                                           "system has %3 bytes free.\n")
                                .arg(target)
                                .arg(roomy.size())
                                .arg(free));
            QCOMPARE(r.exitCode, 2);
            QCOMPARE(readAll(target), QByteArray("old"));
        }
        // Whether written or refused, d.out is the one file left; hidden files are listed too, so
        // a leftover temporary file would be seen.
        QCOMPARE(QDir(small.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"d.out"});
    }
};

// Sets up a QCoreApplication without a display; ToolProgram() needs one to find the folder of the
// test program.
QTEST_GUILESS_MAIN(TestBatchTool)
#include "test_batch_tool.moc"
