// vectrana-tool import as a user runs it: round trips through the files, what it refuses (with
// the file, the line and the reason, and nothing written), --fit, and GraphML written by others.
#include "support/ExchangeFixture.h"
#include "support/ModelBuilder.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

// Runs the tool on files in a temporary directory and compares its exit code, stdout, stderr and
// the files left behind with what is expected. A test writes or copies its input there, calls
// RunTool with bare file names and that directory, then reads the result as bytes or through
// OpenDrawing. Exit code 0 stands for an import done, 2 for input refused and 64 for a command
// line that is wrong. The _data functions fill rows which the test of the same name fetches, and
// these metatype declarations let a model and a range be columns. The directory is shared by the
// tests, so init empties it of files before each row.
Q_DECLARE_METATYPE(GraphModel)
Q_DECLARE_METATYPE(DrawingRange)

namespace
{

// A GraphML document around the given node and edge lines, which begin on line 7.
QByteArray GraphML(const QByteArray& body, const QByteArray& edgedefault = "directed")
{
    // The opening takes exactly six lines, and the messages in refusals_data count on it: the
    // first body line is 7, the second 8. A key added here moves those numbers, and also the place
    // where the "cut short" row cuts.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<graphml xmlns=\"http://graphml.graphdrawing.org/xmlns\">\n"
           "<key id=\"x\" for=\"node\" attr.name=\"x\" attr.type=\"double\"/>\n"
           "<key id=\"y\" for=\"node\" attr.name=\"y\" attr.type=\"double\"/>\n"
           "<key id=\"r\" for=\"node\" attr.name=\"radius\" attr.type=\"int\"/>\n"
           "<graph edgedefault=\"" +
           edgedefault + "\">\n" + body + "</graph>\n</graphml>\n";
}

// One node on one line, so the line a message names can be counted from the calls. The position is
// passed as text, which lets a row give "east" or 40000.5. Nothing is escaped: an id must hold no
// markup characters.
QByteArray Node(const QByteArray& id, const QByteArray& x, const QByteArray& y)
{
    return "<node id=\"" + id + "\"><data key=\"x\">" + x + "</data><data key=\"y\">" + y +
           "</data></node>\n";
}

// An edge with neither weight nor label, also on a line of its own.
QByteArray Edge(const QByteArray& from, const QByteArray& to)
{
    return "<edge source=\"" + from + "\" target=\"" + to + "\"/>\n";
}

const QByteArray kNodesHeader = "num,x,y,label\r\n";
// Without a num column the lines are numbered by their order, as fitScalesIntoTheWindow checks on
// its second line.
const QByteArray kLinesHeader = "from,to,label\r\n";

} // namespace

class TestExchangeReaders : public QObject
{
    Q_OBJECT
    QTemporaryDir dir;

    // For the test's own reading and writing. The tool gets the bare name and the directory
    // instead, and so its messages quote the bare name.
    QString path(const QString& name) const { return dir.filePath(name); }

private slots:
    // Qt Test calls this before every test function and every data row. Rows reuse names such as
    // in.xy and out.xy, and QFile::copy fails when its target exists, so a file left from the row
    // before would break the next one.
    void init()
    {
        for (const QString& name : QDir(dir.path()).entryList(QDir::Files))
            QFile::remove(path(name));
    }

    // The name in a row is both what export writes and what import reads. In the last row it is
    // the nodes table itself, and the four lines expected back show that the lines table beside it
    // is read as well.
    void roundTripThroughTheTool_data()
    {
        QTest::addColumn<QString>("exported");
        QTest::newRow("graphml") << "mixed.graphml";
        QTest::newRow("csv") << "mixed.csv";
        QTest::newRow("csv named by its nodes table") << "mixed.nodes.csv";
    }
    // An empty stderr is part of the check: import tells what it changed or ignored in notes
    // there, and a drawing the tool exported itself must give none.
    void roundTripThroughTheTool()
    {
        QFETCH(QString, exported);
        QVERIFY(WriteDrawing(path("mixed.xy"), MixedDrawing()));
        // Comparing stderr before the exit code makes a failure print the tool's message, since
        // QCOMPARE leaves the test at the first mismatch.
        ToolRun r = RunTool({"export", "mixed.xy", exported}, dir.path());
        QCOMPARE(r.err, QString());
        QCOMPARE(r.exitCode, 0);
        r = RunTool({"import", exported, "back.xy"}, dir.path());
        QCOMPARE(r.err, QString());
        QCOMPARE(r.out, QStringLiteral("Imported 4 nodes and 4 lines.\n"));
        QCOMPARE(r.exitCode, 0);
        // Field for field means byte for byte: the writer is the same and so is its range.
        QCOMPARE(ReadBytes(path("back.xy")), ReadBytes(path("mixed.xy")));
    }

    // xy -> GraphML -> xy gives the same bytes for every drawing the program writes: the shipped
    // examples (whose ranges are not their node extents), and drawings at the edges: empty, one
    // node, negative positions and a fractional range, deleted entries (which the range spans
    // though the file leaves them out), lines that share a number, numbered 0 or negative.
    void graphmlRoundTripIsExact_data()
    {
        QTest::addColumn<QString>("drawing"); // a shipped example, or empty for the model
        QTest::addColumn<GraphModel>("model");
        QTest::addColumn<DrawingRange>("range"); // written as given
        // The rows come from the directory at run time, so an example added there is tested
        // without a change here.
        for (const QString& name :
             QDir(QStringLiteral(VECTRANA_SOURCE_DIR "/examples")).entryList({"*.xy"}))
            QTest::newRow(qPrintable(name)) << name << GraphModel() << DrawingRange();
        // An empty model has no nodes to work a range out from, so these four numbers can come
        // back only if the GraphML carries them. A default DrawingRange would not do here, as the
        // test takes it to mean the range the editor saves.
        QTest::newRow("empty") << QString() << GraphModel() << DrawingRange{-5, -5.5, 20, 30};
        GraphModel one;
        AddTestNode(one, 7, 8, QStringLiteral("独"));
        QTest::newRow("one node") << QString() << one << DrawingRange{0, 0, 100, 100};
        // The second y, 32767, is the largest a 16-bit position can hold.
        GraphModel negative;
        AddTestNode(negative, -300, -20000, QString()); // no label: it stays empty
        AddTestNode(negative, -1, 32767, QStringLiteral("b"));
        AddTestLine(negative, 1, 2, QString());
        AddTestLine(negative, 2, 1, QStringLiteral("no number"));
        // The fractions .25 and .125 are exact in a float, so a difference in the bytes is not due
        // to how these numbers were rounded when given.
        QTest::newRow("negative positions")
            << QString() << negative << DrawingRange{-310.25f, -20010, 9.125f, 1e6f};
        // Six parallel lines from node 1 to node 3, with node 2 left unconnected. The same ends
        // and repeated numbers leave little but their order to tell the lines apart.
        GraphModel numbers;
        for (int16_t x : {0, 50, 100})
            AddTestNode(numbers, x, x, QString::number(x));
        for (const auto& [num, label] :
             {std::pair{7, "3.5"}, std::pair{7, "4 and 7"}, std::pair{0, "zero"},
              std::pair{-3, "-3"}, std::pair{7, ""}, std::pair{0, "1e2"}}) {
            // AddTestLine returns the line's index in gLArray, which is used to overwrite the
            // number it was given. Number 7 then stands three times, 0 twice and -3 once.
            const int16_t line = AddTestLine(numbers, 1, 3, QString::fromLatin1(label));
            numbers.gLArray[size_t(line)].Num = int16_t(num);
        }
        QTest::newRow("shared numbers, 0 and negative")
            << QString() << numbers << DrawingRange{-10, -10, 110, 110};
        // The last argument, true, marks an entry as deleted. The node at (900, 900) is not in the
        // file but still widens its range, so the range cannot be worked out again from the nodes
        // that are left: the GraphML has to carry it.
        GraphModel deleted;
        AddTestNode(deleted, 10, 10, QStringLiteral("a"));
        AddTestNode(deleted, 20, 10, QStringLiteral("b"));
        AddTestNode(deleted, 900, 900, QStringLiteral("gone"), true);
        AddTestLine(deleted, 1, 2, QStringLiteral("5"));
        AddTestLine(deleted, 2, 1, QStringLiteral("6"), true);
        AddTestLine(deleted, 2, 1, QStringLiteral("7"));
        // The default range selects WriteDrawing in the test, which derives the range from the
        // model, deleted node included.
        QTest::newRow("deleted entries") << QString() << deleted << DrawingRange();
    }
    // Gets in.xy in one of three ways, takes it through GraphML and back, and compares the bytes.
    // The document in between is checked too, since two faults that cancel out would pass the
    // comparison alone.
    void graphmlRoundTripIsExact()
    {
        QFETCH(QString, drawing);
        QFETCH(GraphModel, model);
        QFETCH(DrawingRange, range);
        // A drawing's name goes first: the example rows also hold a default range, and would
        // otherwise be taken for an empty model.
        if (!drawing.isEmpty())
            QVERIFY(QFile::copy(QStringLiteral(VECTRANA_SOURCE_DIR "/examples/") + drawing,
                                path("in.xy")));
        else if (range == DrawingRange())
            QVERIFY(WriteDrawing(path("in.xy"), model)); // the range the editor saves
        else
            QVERIFY(WriteDrawingFileWithRange(path("in.xy"), model, range));
        ToolRun r = RunTool({"export", "in.xy", "out.graphml"}, dir.path());
        QCOMPARE(r.err, QString());
        QCOMPARE(r.exitCode, 0);
        const QByteArray doc = ReadBytes(path("out.graphml"));
        QCOMPARE(ExpatError(doc), QString());
        // Edge ids are unique, as GraphML requires, though line numbers need not be.
        QStringList ids;
        // The pattern relies on the writer putting id first in the edge tag.
        for (const QRegularExpressionMatch& m :
             QRegularExpression(QStringLiteral("<edge id=\"([^\"]*)\"")).globalMatch(doc))
            ids << m.captured(1);
        // A repeated id makes the set smaller than the list. With shared numbers there are six
        // edges but only three different line numbers (7, 0 and -3), so ids made from the number
        // alone would fail here.
        QCOMPARE(QSet<QString>(ids.begin(), ids.end()).size(), ids.size());
        r = RunTool({"import", "out.graphml", "back.xy"}, dir.path());
        QCOMPARE(r.err, QString());
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(ReadBytes(path("back.xy")), ReadBytes(path("in.xy")));
    }

    // A message is the start of what follows "Cannot import ", so a row may stop before the end of
    // the sentence. Lines count from 1. For a name ending in .csv the two byte columns are the
    // nodes and the lines table, otherwise only the first is used.
    void refusals_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QByteArray>("first");  // the GraphML document, or the nodes table
        QTest::addColumn<QByteArray>("second"); // the lines table
        QTest::addColumn<QString>("message");

        // The name decides the format: a table called .graphml is read as XML and fails on its
        // first line.
        QTest::newRow("csv named graphml")
            << "in.graphml" << QByteArray("num,x,y\n1,2,3\n") << QByteArray()
            << "\"in.graphml\": line 1: this is not a well-formed GraphML document";
        QTest::newRow("other xml")
            << "in.graphml" << QByteArray("<?xml version=\"1.0\"?>\n<svg/>\n") << QByteArray()
            << "\"in.graphml\": line 2: this is not a GraphML document: its root element is <svg>, "
               "not <graphml>";
        QTest::newRow("cut short")
            << "in.graphml" << GraphML(Node("a", "1", "2")).left(300) << QByteArray()
            << "\"in.graphml\": line 6: this is not a well-formed GraphML document";
        QTest::newRow("half a position")
            << "in.graphml"
            << GraphML(Node("a", "1", "2") + "<node id=\"b\"><data key=\"y\">4</data></node>\n")
            << QByteArray()
            << "\"in.graphml\": line 8: node \"b\" has a y but no x (a position needs both)";
        // 40000.5 is beyond 32767, the largest 16-bit position. The message gives both coordinates
        // though only y is out of range.
        QTest::newRow("position too far")
            << "in.graphml" << GraphML(Node("a", "1", "40000.5")) << QByteArray()
            << "\"in.graphml\": line 7: the position (1, 40000.5) of node \"a\" does not fit the "
               "drawing's range";
        QTest::newRow("position not a number")
            << "in.graphml" << GraphML(Node("a", "east", "2")) << QByteArray()
            << "\"in.graphml\": line 7: the x of node \"a\" is \"east\", not a number";
        QTest::newRow("radius too big")
            << "in.graphml"
            << GraphML("<node id=\"a\"><data key=\"x\">1</data><data key=\"y\">1</data>\n<data "
                       "key=\"r\">70000</data></node>\n")
            << QByteArray()
            << "\"in.graphml\": line 8: the radius of node \"a\" is \"70000\", not a whole number "
               "from -32768 to 32767";
        QTest::newRow("edge to nowhere")
            << "in.graphml" << GraphML(Node("a", "1", "2") + Edge("a", "z")) << QByteArray()
            << "\"in.graphml\": line 8: the line names node \"z\", which is not there";
        // Ids of one prefix and the numbers from the first's on are found by their number: one
        // spelled otherwise, or beyond them, is none of them.
        for (const char* end : {"n01", "n3", "n0", "n", "n+2"})
            QTest::newRow(qPrintable(QStringLiteral("edge to numbered %1").arg(end)))
                << QStringLiteral("in.graphml")
                << GraphML(Node("n1", "1", "2") + Node("n2", "3", "4") + Edge("n2", end))
                << QByteArray()
                << QStringLiteral(
                       "\"in.graphml\": line 9: the line names node \"%1\", which is not "
                       "there")
                       .arg(QLatin1String(end));
        QTest::newRow("edge without target")
            << "in.graphml" << GraphML(Node("a", "1", "2") + "<edge source=\"a\"/>\n")
            << QByteArray() << "\"in.graphml\": line 8: an edge needs both a source and a target";
        QTest::newRow("duplicate id")
            << "in.graphml" << GraphML(Node("a", "1", "2") + Node("a", "3", "4")) << QByteArray()
            << "\"in.graphml\": line 8: node id \"a\" is already the id of the node at line 7";
        // JSON ids are compared as text: the number 1 and the string "1" are the same id. The
        // message names no line for this format.
        QTest::newRow("duplicate id without lines")
            << "in.json"
            << QByteArray("{\"directed\":true,\"nodes\":[{\"id\":1},{\"id\":\"1\"}],\"links\":[]}")
            << QByteArray()
            << "\"in.json\": node id \"1\" is already the id of node 1 of the file.";

        // Import is given in.csv, but the message must name the table at fault, here in.nodes.csv.
        QTest::newRow("no x column")
            << "in.csv" << QByteArray("num,y\r\n1,2\r\n") << kLinesHeader
            << "\"in.nodes.csv\": line 1: the header row (separated by ',') has no column \"x\"";
        // An empty file has no line to point to, so the message goes without a number.
        QTest::newRow("empty nodes table")
            << "in.csv" << QByteArray() << kLinesHeader
            << "\"in.nodes.csv\": the table is empty: it has no header row";
        QTest::newRow("short row")
            << "in.csv" << kNodesHeader + "1,2,3,a\r\n2,4\r\n"
            << kLinesHeader
            << "\"in.nodes.csv\": line 3: the row has 2 fields where the header has 4";
        QTest::newRow("quote left open")
            << "in.csv" << kNodesHeader + "1,2,3,\"a\r\n2,4,5,b\r\n"
            << kLinesHeader
            << "\"in.nodes.csv\": line 2: the quote opened on line 2 is never closed";
        QTest::newRow("text after quote")
            << "in.csv" << kNodesHeader + "1,2,3,\"a\"b\r\n"
            << kLinesHeader
            << "\"in.nodes.csv\": line 2: a quoted field goes on after its closing quote";
        QTest::newRow("neither utf-8 nor gb18030")
            << "in.csv" << kNodesHeader + "1,2,3,a\r\n2,4,5,\xff\r\n"
            << kLinesHeader << "\"in.nodes.csv\": line 3: the text is neither UTF-8 nor GB18030";
        QTest::newRow("no number") << "in.csv" << kNodesHeader + "1,2,3,a\r\n,4,5,b\r\n"
                                   << kLinesHeader << "\"in.nodes.csv\": line 3: the num is empty";
        // This lines table brings its own num column. A number followed by a letter is refused
        // rather than read as 1.
        QTest::newRow("line number not whole")
            << "in.csv" << kNodesHeader + "1,2,3,a\r\n"
            << QByteArray("num,from,to\r\n1x,1,1\r\n")
            << "\"in.lines.csv\": line 2: the num is \"1x\", not a whole number";
        QTest::newRow("duplicate number")
            << "in.csv" << kNodesHeader + "1,2,3,a\r\n\r\n1,4,5,b\r\n"
            << kLinesHeader
            << "\"in.nodes.csv\": line 4: node id \"1\" is already the id of the node at line 2";
        // One below -32768, the smallest 16-bit position.
        QTest::newRow("position too far")
            << "in.csv" << kNodesHeader + "1,-32769,3,a\r\n"
            << kLinesHeader
            << "\"in.nodes.csv\": line 2: the position (-32769, 3) of node \"1\" does not fit";
        QTest::newRow("line to nowhere")
            << "in.csv" << kNodesHeader + "1,2,3,a\r\n"
            << kLinesHeader + "1,2,x\r\n"
            << "\"in.lines.csv\": line 2: the line names node \"2\", which is not there";
        // "<absent>" tells refusals() to write no lines table at all. An empty QByteArray would
        // not do, as it would write an empty file.
        QTest::newRow("lines table absent")
            << "in.csv" << kNodesHeader + "1,2,3,a\r\n"
            << QByteArray("<absent>") << "\"in.lines.csv\": No such file.";

        QByteArray many = kNodesHeader;
        for (int i = 1; i <= 32768; ++i)
            many += QByteArray::number(i) + ",0,0,\r\n";
        QTest::newRow("32768 nodes")
            << "in.csv" << many << kLinesHeader
            << "\"in.nodes.csv\": line 32769: a drawing holds at most 32767 nodes";
        // The same count for lines, between two nodes that exist, so that the limit is the only
        // reason to refuse them.
        QByteArray lines = kLinesHeader;
        for (int i = 1; i <= 32768; ++i)
            lines += "1,2,\r\n";
        QTest::newRow("32768 lines")
            << "in.csv" << kNodesHeader + "1,0,0,\r\n2,50,0,\r\n"
            << lines << "\"in.lines.csv\": line 32769: a drawing holds at most 32767 lines";
    }
    // Writes the row's input, imports it over an existing drawing and checks that the tool says
    // one thing and changes nothing.
    void refusals()
    {
        QFETCH(QString, input);
        QFETCH(QByteArray, first);
        QFETCH(QByteArray, second);
        QFETCH(QString, message);
        if (!input.endsWith(".csv")) {
            QVERIFY(WriteBytes(path(input), first));
        } else {
            QVERIFY(WriteBytes(path("in.nodes.csv"), first));
            if (second != "<absent>")
                QVERIFY(WriteBytes(path("in.lines.csv"), second));
        }
        // An output that already exists shows that a refused import neither truncates nor replaces
        // it.
        QVERIFY(WriteBytes(path("out.xy"), "the old drawing"));
        const ToolRun r = RunTool({"import", input, "out.xy"}, dir.path());
        QCOMPARE(r.exitCode, 2);
        QCOMPARE(r.out, QString());
        QVERIFY2(r.err.startsWith("Cannot import " + message), qPrintable(r.err));
        // Exactly one line end: the refusal is a single line, with no notes before it and no usage
        // text after it.
        QCOMPARE(r.err.count('\n'), 1);
        QCOMPARE(ReadBytes(path("out.xy")), QByteArray("the old drawing"));
        // No half-written file may stay behind either. QDir::Hidden is needed for the ".*" pattern
        // to list anything on systems where a leading dot hides a file.
        QCOMPARE(QDir(dir.path()).entryList({"*.new", ".*"}, QDir::Files | QDir::Hidden),
                 QStringList());
    }

    // Apart from the unknown format, the inputs do not exist. Exit code 64 instead of 2 thus shows
    // that the arguments are refused before the input is missed.
    void usage_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("one file") << QStringList{"import", "a.graphml"};
        // A file that is there, of a name no format reads (a missing one is told as missing).
        QTest::newRow("unknown format")
            << QStringList{"import", QStringLiteral(VECTRANA_SOURCE_DIR "/README.md"), "b.xy"};
        QTest::newRow("gis options of csv")
            << QStringList{"import", "a.csv", "b.xy", "--snap", "1"};
        // --fit takes four numbers: left and lower x and y, then upper x and y.
        QTest::newRow("fit of three") << QStringList{"import", "a.csv", "b.xy", "--fit", "0,0,10"};
        // The y values run from 10 down to 0.
        QTest::newRow("fit inverted")
            << QStringList{"import", "a.csv", "b.xy", "--fit", "0,10,10,0"};
        // The window itself must lie within 16-bit positions, and 40000 does not.
        QTest::newRow("fit too far")
            << QStringList{"import", "a.csv", "b.xy", "--fit", "0,0,40000,10"};
        QTest::newRow("option") << QStringList{"import", "a.csv", "b.xy", "--size", "10x10"};
    }
    // A wrong command line gives the reason and the usage on stderr, and creates no output.
    void usage()
    {
        QFETCH(QStringList, args);
        const ToolRun r = RunTool(args, dir.path());
        QCOMPARE(r.exitCode, 64);
        QVERIFY2(r.err.startsWith("vectrana-tool: "), qPrintable(r.err));
        QVERIFY2(r.err.contains("usage: vectrana-tool"), qPrintable(r.err));
        QVERIFY(!QFile::exists(path("b.xy")));
    }

    // Positions far outside the 16-bit range, scaled into the window the same on both axes.
    // A lines table without its nodes table, or a table named by itself, is an edge list whose
    // nodes are laid out; the routes then follow its lengths.
    void edgeListsAlone_data()
    {
        // "file" is what the test writes and "input" what the tool is given. In the second row
        // they differ: r.csv is not there and stands for the pair r.nodes.csv and r.lines.csv, of
        // which only the lines table exists.
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("input");
        QTest::newRow("a table by itself") << "edges.csv"
                                           << "edges.csv";
        QTest::newRow("the lines table of a pair") << "r.lines.csv"
                                                   << "r.csv";
    }
    void edgeListsAlone()
    {
        QFETCH(QString, file);
        QFETCH(QString, input);
        // The headings are source, target and weight here, not the from, to and label of the other
        // tables. Three different names in two rows make three nodes and two lines.
        QVERIFY(WriteBytes(path(file), "source,target,weight\r\n北山,渡口,3\r\n渡口,西湾,4\r\n"));
        ToolRun r = RunTool({"import", input, "e.xy"}, dir.path());
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.out, QStringLiteral("Imported 3 nodes and 2 lines.\n"));
        // The made-up positions must be told to the user, so stderr is not expected to be empty
        // here.
        QVERIFY2(r.err.contains("laid out by"), qPrintable(r.err));
        r = RunTool({"routes", "e.xy", "--from", "北山"}, dir.path());
        QCOMPARE(r.exitCode, 0);
        // The second length is the sum of both weights, 3 + 4 = 7, which shows that the weights
        // became the lengths of the lines.
        QCOMPARE(r.out, QStringLiteral(
                            "北山,渡口,3,北山 -> 渡口\r\n北山,西湾,7,北山 -> 渡口 -> 西湾\r\n"));
        // The table is an input like any other: never the output.
        r = RunTool({"import", input, file}, dir.path());
        // In the second row the output is r.lines.csv while the input is given as r.csv: the
        // refusal has to look at the tables that are read, not just at the name typed.
        QCOMPARE(r.exitCode, 2);
    }

    void fitScalesIntoTheWindow()
    {
        // x spans 100000 and y 20000. For a window of 1000 by 500 that allows a scale of 0.01
        // across and 0.025 up; the smaller is used on both axes, so that everything fits.
        QVERIFY(
            WriteBytes(path("far.nodes.csv"),
                       "num,x,y\r\n1,500000,100000\r\n2,600000,120000\r\n3,550000,110000.5\r\n"));
        QVERIFY(WriteBytes(path("far.lines.csv"), "from,to\r\n1,2\r\n2,3\r\n"));
        // Without --fit these positions are refused, and the message points to the option.
        ToolRun r = RunTool({"import", "far.csv", "far.xy"}, dir.path());
        QCOMPARE(r.exitCode, 2);
        QVERIFY2(r.err.contains("(--fit scales positions into a window)"), qPrintable(r.err));
        r = RunTool({"import", "far.csv", "far.xy", "--fit", "0,0,1000,500"}, dir.path());
        // Both rows lack a length, but the note comes once, with the count and the line of the
        // first.
        QCOMPARE(r.err, QStringLiteral("Note: \"far.lines.csv\", line 2: 2 rows have neither a "
                                       "weight nor a label that begins with a number (the first "
                                       "has no label): each is a line of length 0, where graph "
                                       "libraries count 1.\n"));
        QCOMPARE(r.exitCode, 0);
        GraphModel m;
        DrawingRange range;
        QVERIFY(OpenDrawing(path("far.xy"), m, range));
        // Scale 0.01 (x decides); the 200 units of height are centred in the 500.
        QCOMPARE(QList<int>({m.gNArray[1].X, m.gNArray[1].Y}), QList<int>({0, 150}));
        // y is 20000 * 0.01 = 200 above node 1, which stands at 150.
        QCOMPARE(QList<int>({m.gNArray[2].X, m.gNArray[2].Y}), QList<int>({1000, 350}));
        QCOMPARE(QList<int>({m.gNArray[3].X, m.gNArray[3].Y}), QList<int>({500, 250})); // 250.005
        // Defaults of a node and a line drawn in the program.
        QCOMPARE(m.gNArray[1].Radius, int16_t(5));
        // The fill style of a node with no colour given; graphmlFromOtherTools has one whose
        // colour sets it to 0.
        QCOMPARE(m.gNArray[1].FillStyle, int16_t(1));
        // The table has no num column, so the second row became number 2.
        QCOMPARE(m.gLArray[2].Num, int16_t(2));
        QCOMPARE(m.gLArray[2].Spare2, int16_t(1));
        QCOMPARE(m.gLArray[2].Label, QString());

        // One point: the window's centre.
        QVERIFY(WriteBytes(path("one.nodes.csv"), "num,x,y\r\n7,-90000,5\r\n"));
        // A header with no rows is a valid lines table, unlike an empty file.
        QVERIFY(WriteBytes(path("one.lines.csv"), "from,to\r\n"));
        // The value of --fit begins with a minus sign here and must still be taken as a value, not
        // as an option.
        r = RunTool({"import", "one.nodes.csv", "one.xy", "--fit", "-100,-100,100,300"},
                    dir.path());
        QCOMPARE(r.exitCode, 0);
        QVERIFY(OpenDrawing(path("one.xy"), m, range));
        // Halfway from -100 to 100 is 0, and halfway from -100 to 300 is 100.
        QCOMPARE(QList<int>({m.gNArray[1].X, m.gNArray[1].Y}), QList<int>({0, 100}));
    }

    // Files that graph libraries, a spreadsheet library, a graph editor and the format's own
    // primer write, as the tool takes them: read with what changed said, or refused for a
    // number that is none.
    void filesOfOtherPrograms_data()
    {
        QTest::addColumn<QStringList>("fixtures"); // under tests/data; the first is imported
        QTest::addColumn<int>("exitCode");
        // It is searched for within single lines of stderr, so it may be part of a line but must
        // not run over a line end.
        QTest::addColumn<QString>("said"); // a line that stderr holds
        QTest::newRow("a decimal comma from pandas")
            << QStringList{"csv/pandas_decimal_comma.csv"} << 2
            << "Cannot import \"pandas_decimal_comma.csv\": line 2: the weight is \"12,5\", not a "
               "number (a decimal comma? numbers need a point).";
        // Only the first file is passed to the tool; the second has to be there for the pair to be
        // found.
        QTest::newRow("a nodes table without positions")
            << QStringList{"csv/pandas_ids.nodes.csv", "csv/pandas_ids.lines.csv"} << 0
            << "Note: \"pandas_ids.nodes.csv\": the file gives no positions: every node was laid "
               "out by Graphviz sfdp";
        QTest::newRow("networkx's keys named by attributes")
            << QStringList{"graphml/networkx_named_keys.graphml"} << 0
            << "Note: \"networkx_named_keys.graphml\", line 3: the key id \"weight\" is declared "
               "for edges as long at line 2 and as double: read as one attribute, double.";
        QTest::newRow("the primer's colour names")
            << QStringList{"graphml/primer_attributes.graphml"} << 0
            << "Note: \"primer_attributes.graphml\", line 25: the graph is undirected: each edge "
               "became a line each way.";
        QTest::newRow("a group of a graph editor")
            << QStringList{"graphml/yed_group.graphml"} << 0
            << "Note: \"yed_group.graphml\", line 23: flattened the graphs nested in nodes "
               "(groups): each group and each node in it is a node of the drawing, and their "
               "edges are lines.";
    }
    // Copies the fixtures next to each other, imports the first and looks for the expected line.
    void filesOfOtherPrograms()
    {
        QFETCH(QStringList, fixtures);
        QFETCH(int, exitCode);
        QFETCH(QString, said);
        // The folder under tests/data is dropped, so a nodes table and its lines table land side
        // by side and messages quote the bare name.
        for (const QString& f : fixtures)
            QVERIFY(QFile::copy(QStringLiteral(VECTRANA_TEST_DATA "/") + f,
                                path(QFileInfo(f).fileName())));
        const ToolRun r =
            RunTool({"import", QFileInfo(fixtures.first()).fileName(), "out.xy"}, dir.path());
        QCOMPARE(r.exitCode, exitCode);
        // Exactly one line may match: a note repeated for every edge or node would fail as surely
        // as one left out.
        QVERIFY2(r.err.split('\n').filter(said).size() == 1, qPrintable(r.err));
        // A drawing is written if, and only if, the exit code is 0.
        QCOMPARE(QFile::exists(path("out.xy")), exitCode == 0);
    }

    // As graph libraries write it from Python: keys d0, d1..., float positions, a weight and no
    // label on edges, an undirected graph, attributes and nested data a drawing cannot hold, and a
    // graph editor's markup.
    void graphmlFromOtherTools()
    {
        const QByteArray doc =
            "<?xml version='1.0' encoding='utf-8'?>\n"
            "<graphml xmlns=\"http://graphml.graphdrawing.org/xmlns\" "
            "xmlns:y=\"http://www.yworks.com/xml/graphml\">\n"
            "  <key id=\"d0\" for=\"node\" attr.name=\"label\" attr.type=\"string\"/>\n"
            "  <key id=\"d1\" for=\"node\" attr.name=\"x\" attr.type=\"double\"/>\n"
            "  <key id=\"d2\" for=\"node\" attr.name=\"y\" attr.type=\"double\"/>\n"
            "  <key id=\"d3\" for=\"node\" attr.name=\"population\" attr.type=\"long\"/>\n"
            "  <key id=\"d4\" for=\"edge\" attr.name=\"weight\" attr.type=\"double\"/>\n"
            "  <key id=\"d5\" for=\"node\" attr.name=\"radius\" "
            "attr.type=\"int\"><default>9</default></key>\n"
            "  <key id=\"d6\" for=\"node\" yfiles.type=\"nodegraphics\"/>\n"
            "  <graph edgedefault=\"undirected\">\n"
            "    <node id=\"Beijing\"><data key=\"d0\">北京</data><data "
            "key=\"d1\">116.4</data><data key=\"d2\">39.5</data>\n"
            "      <data key=\"d3\">21540000</data></node>\n"
            "    <node id=\"Tianjin\"><data key=\"d0\">天津</data><data "
            "key=\"d1\">117.2</data><data key=\"d2\">39.1</data>\n"
            "      <data key=\"d6\"><y:ShapeNode><y:Fill "
            "color=\"#FFCC00\"/></y:ShapeNode></data></node>\n"
            "    <node id=\"Loop\"><data key=\"d1\">1</data><data key=\"d2\">2</data><port "
            "name=\"p\"/></node>\n"
            "    <edge source=\"Beijing\" target=\"Tianjin\"><data key=\"d4\">137.5</data></edge>\n"
            "    <edge source=\"Loop\" target=\"Loop\"><data key=\"d4\">1</data></edge>\n"
            "    <edge source=\"Loop\" target=\"Beijing\" directed=\"true\"/>\n"
            "  </graph>\n"
            "  <graph id=\"second\"/>\n"
            "</graphml>\n";
        QVERIFY(WriteBytes(path("cities.graphml"), doc));
        const ToolRun r = RunTool({"import", "cities.graphml", "cities.xy"}, dir.path());
        QCOMPARE(r.exitCode, 0);
        // The first edge becomes two lines, the loop one and the directed edge one: 2 + 1 + 1 = 4.
        QCOMPARE(r.out, QStringLiteral("Imported 3 nodes and 4 lines.\n"));
        const QStringList notes = r.err.split('\n', Qt::SkipEmptyParts);
        QCOMPARE(notes,
                 QStringList({
                     "Note: \"cities.graphml\", line 12: ignored the node attribute "
                     "\"population\": a drawing has no field for it.",
                     "Note: \"cities.graphml\", line 15: ignored the ports of nodes.",
                     "Note: \"cities.graphml\", line 16: the graph is undirected: each edge became "
                     "a line each way.",
                     "Note: \"cities.graphml\", line 20: ignored every graph after the first.",
                     "Note: \"cities.graphml\", line 18: 1 edge has neither a weight nor a label "
                     "that begins with a number (the first has no label): each is a line of "
                     "length 0, where graph libraries count 1.",
                 }));
        GraphModel m;
        DrawingRange range;
        QVERIFY(OpenDrawing(path("cities.xy"), m, range));
        QCOMPARE(m.gNArray[1].Label, QStringLiteral("北京"));
        // 116.4 and 39.5 become 116 and 40, 117.2 and 39.1 become 117 and 39.
        QCOMPARE(QList<int>({m.gNArray[1].X, m.gNArray[1].Y, m.gNArray[2].X, m.gNArray[2].Y}),
                 QList<int>({116, 40, 117, 39}));             // rounded, halves to even
        QCOMPARE(m.gNArray[3].Radius, int16_t(9));            // the key's default
        QCOMPARE(m.gNArray[3].Label, QStringLiteral("Loop")); // no label: the id
        // The editor's fill colour, red in the low byte, drawn solid.
        QCOMPARE(m.gNArray[2].FillColor, 0x00CCFF);
        // A colour in the file changes the style from 1, the default that fitScalesIntoTheWindow
        // checks, to 0.
        QCOMPARE(m.gNArray[2].FillStyle, int16_t(0));
        // The two node indices of line i, in the line's direction. Index 1 is the first line of
        // the drawing.
        const auto ends = [&](int i) {
            return QList<int>({m.gLArray[size_t(i)].Fnode, m.gLArray[size_t(i)].Snode});
        };
        QCOMPARE(ends(1), QList<int>({1, 2}));
        QCOMPARE(ends(2), QList<int>({2, 1}));
        QCOMPARE(ends(3), QList<int>({3, 3})); // a loop once
        QCOMPARE(ends(4), QList<int>({3, 1})); // directed edge once
        QCOMPARE(m.gLArray[1].Label,
                 QStringLiteral("137.5")); // the weight, where the check reads it
        // The reverse line carries the weight too, so the way back is as long as the way there.
        QCOMPARE(m.gLArray[2].Label, QStringLiteral("137.5"));
        // This edge has no weight and its label stays empty; it is the one the last note counts as
        // a line of length 0.
        QCOMPARE(m.gLArray[4].Label, QString());
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The .moc include after it is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestExchangeReaders)
#include "test_exchange_readers.moc"
