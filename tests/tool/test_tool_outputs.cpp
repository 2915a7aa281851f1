// What vectrana-tool reads and writes, run as a user runs it: no output replaces an input,
// every input is read up to one cap whatever kind of file it is, and each refusal says why.

#include "model/DrawingFile.h"
#include "support/ModelBuilder.h"
#include "tool/ToolProcess.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

using Run = ToolProcessRun;

// Shortens the calls below. stdoutFile names a file to take standard output, as
// routesToAFullDevice does with /dev/full.
Run runTool(const QStringList& args, const QString& workDir, const QString& stdoutFile = {})
{
    return RunToolProcess(args, workDir, stdoutFile);
}

// Every entry of a folder with its bytes (a link by where it leads).
QMap<QString, QByteArray> contents(const QString& folder)
{
    QMap<QString, QByteArray> all;
    const QDir dir(folder);
    // Hidden entries and, through QDir::System, dangling links are listed too, so a leftover
    // temporary file or a changed link is noticed. The link test comes first because isFile
    // follows links: a link replaced by a plain copy of its target would otherwise look unchanged.
    for (const QFileInfo& info :
         dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
        all.insert(info.fileName(), info.isSymLink() ? "-> " + info.symLinkTarget().toUtf8()
                                    : info.isFile()  ? ReadFileOrAbsent(info.filePath())
                                                     : QByteArray("<other>"));
    return all;
}

// The names in a folder as the system holds them: Qt leaves out a name that is not UTF-8.
std::set<QByteArray> entryBytes(const QString& folder)
{
    // A folder that cannot be opened gives an empty set, which differs from any expectation that
    // holds at least the drawing.
    std::set<QByteArray> names;
    if (DIR* dir = ::opendir(QFile::encodeName(folder).constData())) {
        while (const dirent* entry = ::readdir(dir))
            if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, ".."))
                names.insert(QByteArray(entry->d_name));
        ::closedir(dir);
    }
    return names;
}

} // namespace

// Each test works in a temporary folder of its own, so the state before and after a run can be
// compared as a whole. Most tests build that folder with fixture(), take a snapshot with
// contents() where nothing may change, run the tool and compare. The links made by fixture() are
// the ways by which an output can turn out to be an input.
class TestToolOutputs : public QObject
{
    Q_OBJECT

    // A folder with the drawing net.xy, its exports g.graphml and p.nodes.csv/p.lines.csv, and
    // names that lead to them by other ways.
    static void fixture(const QString& dir, const GraphModel* model = nullptr)
    {
        const QString net = dir + QStringLiteral("/net.xy");
        if (model) {
            DrawingRange range{0, 0, 100, 100};
            QVERIFY(WriteDrawingFile(net, *model, range));
        } else {
            QVERIFY(QFile::copy(QStringLiteral(VECTRANA_TEST_DATA "/analysis_net.xy"), net));
        }
        // The inputs for import are made by the tool itself, so a failing export already shows
        // here. Naming p.csv writes the pair p.nodes.csv and p.lines.csv, and the copy further
        // down needs the first of them.
        QCOMPARE(runTool({"export", "net.xy", "g.graphml"}, dir).exitCode, 0);
        QCOMPARE(runTool({"export", "net.xy", "p.csv"}, dir).exitCode, 0);
        QVERIFY(QDir(dir).mkdir("sub"));
        QVERIFY(QFile::link("net.xy", dir + "/soft.svg"));
        QCOMPARE(::link(qPrintable(net), qPrintable(dir + "/hard.graphml")), 0);
        QVERIFY(QFile::link("g.graphml", dir + "/glink.xy"));
        // An export to n.csv writes its lines table to n.lines.csv, and this link would lead that
        // table into the drawing.
        QVERIFY(QFile::link("net.xy", dir + "/n.lines.csv"));
        // Both tables of an export to q.csv would end in one file, although neither exists before
        // the run. The clash has to be found from the link, not from files already there.
        QVERIFY(QFile::link("q.nodes.csv", dir + "/q.lines.csv")); // leads nowhere yet
        QVERIFY(QFile::copy(dir + "/p.nodes.csv", dir + "/s.nodes.csv"));
        // On the reading side this is the same case: both tables of the pair s.csv are one file.
        QVERIFY(QFile::link("s.nodes.csv", dir + "/s.lines.csv"));
    }

private slots:
    void outputsNeverReplaceInputs_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("err");
        // The first place takes the output and the second the input, each in the spelling the
        // message is expected to use.
        const QString same = QStringLiteral(
            "Cannot write \"%1\": it is the same file as the input \"%2\"; nothing was written.\n");
        // The suffix .xy does not stand for an export format, so --format chooses it. The name
        // check must work whichever way the format is found.
        QTest::newRow("svg over its drawing")
            << QStringList{"export", "net.xy", "net.xy", "--format", "svg"}
            << same.arg("net.xy", "net.xy");
        QTest::newRow("through a link to the drawing")
            << QStringList{"export", "net.xy", "soft.svg"} << same.arg("soft.svg", "net.xy");
        QTest::newRow("pdf, spelt through a folder")
            << QStringList{"export", "net.xy", "sub/../net.xy", "--format", "pdf"}
            << same.arg("sub/../net.xy", "net.xy");
        QTest::newRow("graphml over a hard link") << QStringList{"export", "net.xy", "hard.graphml"}
                                                  << same.arg("hard.graphml", "net.xy");
        QTest::newRow("geojson, drawing named by a link")
            << QStringList{"export", "soft.svg", "./net.xy", "--format", "geojson"}
            << same.arg("./net.xy", "soft.svg");
        // The message names the table that would do the damage, n.lines.csv, and not the n.csv
        // that was typed.
        QTest::newRow("csv whose lines table is the drawing")
            << QStringList{"export", "net.xy", "n.csv"} << same.arg("n.lines.csv", "net.xy");
        QTest::newRow("csv pair that is one file")
            << QStringList{"export", "net.xy", "q.csv"}
            << "Cannot write \"q.lines.csv\": it is the same file as the other output "
               "\"q.nodes.csv\"; nothing was written.\n";
        QTest::newRow("graphml imported over itself")
            << QStringList{"import", "g.graphml", "g.graphml"}
            << same.arg("g.graphml", "g.graphml");
        QTest::newRow("imported through a link to the graph")
            << QStringList{"import", "g.graphml", "glink.xy"} << same.arg("glink.xy", "g.graphml");
        QTest::newRow("csv imported over its nodes table")
            << QStringList{"import", "p.csv", "p.nodes.csv"}
            << same.arg("p.nodes.csv", "p.nodes.csv");
        // The input is given by its nodes table, and the lines table is found from that name. The
        // output hits this second file, which the command line names only as an output.
        QTest::newRow("csv imported over its lines table")
            << QStringList{"import", "p.nodes.csv", "./p.lines.csv", "--format", "csv"}
            << same.arg("./p.lines.csv", "p.lines.csv");
        QTest::newRow("csv pair read from one file")
            << QStringList{"import", "s.csv", "s.xy"}
            << "Cannot import \"s.lines.csv\": it is the same file as \"s.nodes.csv\", and the two "
               "tables of a pair must be two files.\n";
        // distances reports its output with the full path, unlike the rows above. <dir> stands for
        // the temporary folder, which is known only when the test runs.
        QTest::newRow("distances over a hard link")
            << QStringList{"distances", "net.xy", "hard.graphml"}
            << same.arg("<dir>/hard.graphml", "net.xy");
    }
    void outputsNeverReplaceInputs()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, err);
        QTemporaryDir dir;
        fixture(dir.path());
        // Taken after fixture() and before the run. Equality at the end shows that no input was
        // changed, no link replaced and no new file left.
        const auto before = contents(dir.path());
        const Run r = runTool(args, dir.path());
        QCOMPARE(r.err, err.replace("<dir>", dir.path()));
        QCOMPARE(r.exitCode, 2);
        QCOMPARE(r.out, QByteArray());
        QCOMPARE(contents(dir.path()), before);
    }

    void refusalsSaid_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("err");
        // The text stops after "usage:" because each command continues with its own synopsis, and
        // the test compares only the start.
        const QString empty = QStringLiteral("vectrana-tool: the output path is empty\nusage:");
        QTest::newRow("export to no name") << QStringList{"export", "net.xy", ""} << 64 << empty;
        QTest::newRow("import to no name") << QStringList{"import", "g.graphml", ""} << 64 << empty;
        QTest::newRow("distances to no name")
            << QStringList{"distances", "net.xy", ""} << 64 << empty;
        QTest::newRow("pairs file of no name")
            << QStringList{"routes", "net.xy", "--pairs", ""} << 64
            << "vectrana-tool: the pairs file path is empty\nusage:";
        // A folder can be opened like a file on Unix and fails only when read, so it needs a
        // message of its own. It counts as a file error with code 2, while the empty name above is
        // a wrong command line with code 64.
        QTest::newRow("pairs file that is a folder")
            << QStringList{"routes", "net.xy", "--pairs", "/tmp"} << 2
            << "Cannot read \"/tmp\": it is a folder.\n";
        QTest::newRow("graph that is a folder")
            << QStringList{"import", "sub", "x.xy", "--format", "graphml"} << 2
            << "Cannot import \"sub\": it is a folder.\n";
        // Without a format to go by, a folder or a missing input is still told as such.
        QTest::newRow("folder of no format") << QStringList{"import", "sub", "x.xy"} << 2
                                             << "Cannot import \"sub\": it is a folder.\n";
        QTest::newRow("missing input of no format") << QStringList{"import", "none", "x.xy"} << 2
                                                    << "Cannot import \"none\": No such file.\n";
        // A carriage return from a character reference: refused as the input's, whichever reader or
        // writer finds it, never as "Cannot save" the output.
        QTest::newRow("a text no drawing holds is the input's fault")
            << QStringList{"import", "cr.graphml", "cr.xy"} << 2
            << "Cannot import \"cr.graphml\": ";
        QTest::newRow("svg of a text that XML cannot hold")
            << QStringList{"export", "ctl.xy", "o.svg"} << 2
            << "Cannot write \"o.svg\": the label of node 1 holds a character that SVG "
               "cannot hold.\n";
    }
    void refusalsSaid()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QString, err);
        QTemporaryDir dir;
        fixture(dir.path());
        GraphModel control;
        // The label ends in the bell character, which a drawing file can hold but XML 1.0 does not
        // allow even as a character reference.
        AddTestNode(control, 10, 10, QStringLiteral("bell\a"));
        DrawingRange range{0, 0, 100, 100};
        QVERIFY(WriteDrawingFile(dir.filePath("ctl.xy"), control, range));
        QFile graph(dir.filePath("cr.graphml"));
        QVERIFY(graph.open(QIODevice::WriteOnly));
        // The carriage return is written as &#13; because an XML parser turns a literal one into a
        // line feed. Only the reference brings it into the label.
        graph.write("<?xml version=\"1.0\"?><graphml>"
                    "<key id=\"l\" for=\"node\" attr.name=\"label\" attr.type=\"string\"/>"
                    "<key id=\"x\" for=\"node\" attr.name=\"x\" attr.type=\"double\"/>"
                    "<key id=\"y\" for=\"node\" attr.name=\"y\" attr.type=\"double\"/>"
                    "<graph edgedefault=\"directed\"><node id=\"a\"><data key=\"l\">a&#13;b</data>"
                    "<data key=\"x\">1</data><data key=\"y\">2</data></node></graph></graphml>");
        graph.close();
        // The snapshot is taken after ctl.xy and cr.graphml are written; taken earlier, it would
        // count them as changes made by the tool.
        const auto before = contents(dir.path());
        const Run r = runTool(args, dir.path());
        QVERIFY2(r.err.startsWith(err), qPrintable(r.err));
        QCOMPARE(r.exitCode, exitCode);
        QCOMPARE(contents(dir.path()), before);
    }

    // The rows lost on a full device are a failure, with the system's reason.
    // Names that are not UTF-8 are bytes like any other: an input is found under its name, and
    // every output (the matrix file beside a drawing, exports, imports, pictures, GIS files and
    // the new file each is written to first) gets exactly the bytes given, with nothing left
    // beside it. A message shows such a byte escaped. QProcess would pass the names on as UTF-8,
    // so the shell makes them from octal escapes.
    void namesThatAreNotUtf8_data()
    {
        QTest::addColumn<QByteArray>("commands"); // shell lines, names as printf escapes
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("said"); // standard output and error
        QTest::addColumn<QList<QByteArray>>("made");
        // The shell's printf turns the octal \377 into the byte 0xff, so this is the name n, 0xff,
        // .xy. The blank at the end separates it from the next argument in the commands built from
        // it.
        const QByteArray n = "\"$(printf 'n\\377.xy')\" ";
        QTest::newRow("check writes the matrix file beside the drawing")
            << "\"$TOOL\" check " + n << 0 << QStringLiteral("Lines:6 Nodes: 5\n")
            << QList<QByteArray>{"n\xff.mat"};
        // export prints nothing, so the one expected line comes from import. The && keeps import
        // from running after a failed export, whose code then ends the row.
        QTest::newRow("export and import again")
            << "\"$TOOL\" export " + n +
                   "\"$(printf 'o\\376.graphml')\" && \"$TOOL\" import "
                   "\"$(printf 'o\\376.graphml')\" \"$(printf 'b\\375\\376.xy')\""
            << 0 << QStringLiteral("Imported 5 nodes and 6 lines.\n")
            << QList<QByteArray>{"o\xfe.graphml", "b\xfd\xfe.xy"};
        QTest::newRow("a picture") << "\"$TOOL\" render " + n + "\"$(printf 'p\\374.png')\"" << 0
                                   << QString() << QList<QByteArray>{"p\xfc.png"};
        // Two exports and two imports in a row: each import prints its count, hence the line
        // twice. The CSV name has the odd byte before the suffix, and it must survive in both
        // table names.
        QTest::newRow("a CSV pair and a GeoPackage, there and back")
            << "\"$TOOL\" export " + n + "\"$(printf 'c\\377.csv')\" && \"$TOOL\" export " + n +
                   "\"$(printf 'g\\377.gpkg')\" && \"$TOOL\" import \"$(printf 'c\\377.csv')\" "
                   "c.xy && \"$TOOL\" import \"$(printf 'g\\377.gpkg')\" g.xy"
            << 0 << QStringLiteral("Imported 5 nodes and 6 lines.\nImported 5 nodes and 6 lines.\n")
            << QList<QByteArray>{"c\xff.nodes.csv", "c\xff.lines.csv", "g\xff.gpkg", "c.xy",
                                 "g.xy"};
        // The byte 0xff is shown as the four characters \xff, so the message itself stays valid
        // text. No file is expected beside the drawing.
        QTest::newRow("a name that is not there")
            << QByteArray("\"$TOOL\" check \"$(printf 'm\\377.xy')\"") << 2
            << QStringLiteral("Cannot open \"m\\xff.xy\": No such file.\n") << QList<QByteArray>{};
    }
    void namesThatAreNotUtf8()
    {
        QFETCH(QByteArray, commands);
        QFETCH(int, exitCode);
        QFETCH(QString, said);
        QFETCH(QList<QByteArray>, made);
        QTemporaryDir dir;
        const QByteArray drawing = dir.path().toUtf8() + "/n\xff.xy";
        // The copy is made under a plain name first, since QFile would encode a QString as UTF-8
        // and could not produce the byte 0xff. ::rename takes the bytes as they are.
        QVERIFY(QFile::copy(QStringLiteral(VECTRANA_TEST_DATA "/analysis_net.xy"),
                            dir.filePath(QStringLiteral("net.xy"))));
        QCOMPARE(::rename(QFile::encodeName(dir.filePath(QStringLiteral("net.xy"))).constData(),
                          drawing.constData()),
                 0);
        QProcess process;
        process.setProgram(QStringLiteral("/bin/sh"));
        process.setArguments({QStringLiteral("-c"), QString::fromLatin1(commands)});
        process.setWorkingDirectory(dir.path());
        // Both streams are read as one, so a warning on either side breaks the comparison with the
        // expected text.
        process.setProcessChannelMode(QProcess::MergedChannels);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The commands refer to the tool as $TOOL, so its path needs no quoting inside the shell
        // text.
        env.insert(QStringLiteral("TOOL"), ToolProgram());
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        process.setProcessEnvironment(env);
        process.start();
        QVERIFY(process.waitForFinished(60000));
        QCOMPARE(QString::fromUtf8(process.readAll()), said);
        QCOMPARE(process.exitCode(), exitCode);
        // The folder must hold exactly the drawing and the files of the row. Names are compared as
        // bytes, and a file left from a two-step save would be one too many.
        std::set<QByteArray> expected{"n\xff.xy"};
        expected.insert(made.begin(), made.end());
        QCOMPARE(entryBytes(dir.path()), expected);
    }

    // The tool can compute the routes but not deliver them, so it must end with code 2 and must
    // not pass as a success with lost rows.
    void routesToAFullDevice()
    {
        QTemporaryDir dir;
        fixture(dir.path());
        const Run r = runTool({"routes", "net.xy", "--from", "甲"}, dir.path(), "/dev/full");
        QCOMPARE(r.err, QStringLiteral("Cannot write the routes to the standard output: No space "
                                       "left on device.\n"));
        QCOMPARE(r.exitCode, 2);
    }

    // Input that never ends, as a device or as a FIFO whose writer never stops, under a memory
    // limit far below the cap: a refusal, exit 2, never an abort.
    void endlessInputIsRefused_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("err");
        QTest::newRow("graph from a device")
            << QStringList{"import", "/dev/zero", "x.xy", "--format", "graphml"}
            << "Cannot import \"/dev/zero\": ";
        QTest::newRow("graph from a FIFO")
            << QStringList{"import", "endless", "x.xy", "--format", "graphml"}
            << "Cannot import \"endless\": ";
        // The folder has no endless.lines.csv. The message about the nodes table shows that this
        // table is read before the lines table is asked for.
        QTest::newRow("nodes table from a FIFO")
            << QStringList{"import", "endless.nodes.csv", "x.xy"}
            << "Cannot import \"endless.nodes.csv\": ";
        QTest::newRow("pairs from a device")
            << QStringList{"routes", "net.xy", "--pairs", "/dev/zero"}
            << "Cannot read \"/dev/zero\": ";
        // The pairs file is reported with its full path, while import quotes the name as given.
        // The test puts the temporary folder in place of <dir>.
        QTest::newRow("pairs from a FIFO") << QStringList{"routes", "net.xy", "--pairs", "endless"}
                                           << "Cannot read \"<dir>/endless\": ";
    }
    void endlessInputIsRefused()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, err);
        if (Sanitized())
            QSKIP("a sanitizer's allocator does not run under an address-space limit");
        QTemporaryDir dir;
        fixture(dir.path());
        // The FIFO must have the name that the row passes to the tool. In the two device rows it
        // is created as well, but the tool does not open it.
        const QString fifo =
            dir.filePath(args.contains("endless.nodes.csv") ? "endless.nodes.csv" : "endless");
        QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
        // The shell sets the limit, starts yes in the background and becomes the tool through
        // exec. The background is needed because opening a FIFO for writing waits until somebody
        // reads it. "$@" hands over the row's arguments unchanged, and $0 is the tool.
        QProcess tool;
        tool.setProgram(QStringLiteral("bash"));
        tool.setWorkingDirectory(dir.path());
        // The writer feeds the FIFO until its reader closes it.
        tool.setArguments(QStringList{QStringLiteral("-c"),
                                      QStringLiteral("ulimit -v 800000 && { yes '1,1,1' > '%1' & "
                                                     "} && exec \"$0\" \"$@\"")
                                          .arg(fifo),
                                      ToolProgram()} +
                          args);
        const Run r = FinishToolProcess(tool);
        // Should the tool not have opened the FIFO, its writer is let go.
        const int held = ::open(QFile::encodeName(fifo).constData(), O_RDONLY | O_NONBLOCK);
        if (held >= 0)
            ::close(held);
        QCOMPARE(r.exitCode, 2);
        QVERIFY2(r.err.startsWith(err.replace("<dir>", dir.path())), qPrintable(r.err));
        // The limit of 800000 units of 1024 bytes is 819,200,000 bytes, far less than the cap of
        // 4294967294, so memory normally runs out first. The second ending is accepted for a
        // system that does not enforce the limit.
        QVERIFY2(r.err.endsWith(QStringLiteral(": there is not enough memory to read it.\n")) ||
                     r.err.endsWith(QStringLiteral(": it is larger than 4294967294 bytes.\n")),
                 qPrintable(r.err));
        // An import that fails while reading must not leave a started drawing behind.
        QVERIFY(!QFile::exists(dir.filePath("x.xy")));
    }

    void importCountsInWords_data()
    {
        QTest::addColumn<QByteArray>("nodes");
        QTest::addColumn<QByteArray>("lines");
        QTest::addColumn<QByteArray>("said");
        // The line leads from node 1 to itself and still counts as one. With a count of 1 both
        // words must be singular.
        QTest::newRow("one of each")
            << QByteArray("num,x,y\r\n1,0,0\r\n") << QByteArray("from,to,weight\r\n1,1,2\r\n")
            << QByteArray("Imported 1 node and 1 line.\n");
        // The lines table has only its header, and without a weight column. This is a valid empty
        // table, and zero takes the plural.
        QTest::newRow("two and none")
            << QByteArray("num,x,y\r\n1,0,0\r\n2,20,0\r\n") << QByteArray("from,to\r\n")
            << QByteArray("Imported 2 nodes and 0 lines.\n");
    }
    void importCountsInWords()
    {
        QFETCH(QByteArray, nodes);
        QFETCH(QByteArray, lines);
        QTemporaryDir dir;
        // t.csv in the command stands for these two files. Each QFile is closed at the end of its
        // round, which writes its bytes out before the tool runs.
        for (const auto& [name, bytes] :
             {std::pair{"t.nodes.csv", nodes}, {"t.lines.csv", lines}}) {
            QFile table(dir.filePath(name));
            QVERIFY(table.open(QIODevice::WriteOnly) && table.write(bytes) == bytes.size());
        }
        const Run r = runTool({"import", "t.csv", "t.xy"}, dir.path());
        QCOMPARE(r.err, QString());
        // QTEST compares with the column "said" of the current row directly, so the column needs
        // no QFETCH.
        QTEST(r.out, "said");
    }
};

// Defines main, so this test is a program separate from the one in test_tool.cpp. It provides a
// QCoreApplication without any GUI.
QTEST_GUILESS_MAIN(TestToolOutputs)
#include "test_tool_outputs.moc"
