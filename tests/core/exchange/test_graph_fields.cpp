// The fields of the graph readers, alike in GraphML, CSV and node-link JSON: one rule for
// numbers, colours in the forms programs write, groups of a graph editor, keys that graph
// libraries repeat, the direction of a graph that does not say, lines that no number gives a
// length, and UTF-16 text with half of a surrogate pair.
#include "support/ExchangeFixture.h"

#include "exchange/CsvTables.h"
#include "exchange/DotFormat.h"
#include "exchange/GmlReader.h"
#include "exchange/GraphMLReader.h"
#include "exchange/ImportedDrawing.h"
#include "exchange/NodeLinkReader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <QtTest>

namespace
{

QByteArray Fixture(const QString& name)
{
    return ReadBytes(QStringLiteral(VECTRANA_TEST_DATA "/") + name);
}

// A GraphML document of one node "1" (line 3) and a loop on it (line 4), with the texts given
// for the node's x and y, radius and color and for the edge's weight; a field given as null is
// left out.
QByteArray OneNodeGraphML(const QByteArray& position, const QByteArray& radius,
                          const QByteArray& colour, const QByteArray& weight)
{
    const auto data = [](const char* key, const QByteArray& value) {
        return value.isNull() ? QByteArray()
                              : "<data key=\"" + QByteArray(key) + "\">" + value + "</data>";
    };
    return "<graphml><key id=\"x\" for=\"node\" attr.name=\"x\"/><key id=\"y\" for=\"node\" "
           "attr.name=\"y\"/><key id=\"r\" for=\"node\" attr.name=\"radius\"/><key id=\"c\" "
           "for=\"node\" attr.name=\"color\"/><key id=\"w\" for=\"edge\" attr.name=\"weight\"/>\n"
           "<graph edgedefault=\"directed\">\n<node id=\"1\">" +
           data("x", position) + data("y", position) + data("r", radius) + data("c", colour) +
           "</node>\n<edge source=\"1\" target=\"1\">" + data("w", weight) +
           "</edge>\n</graph></graphml>\n";
}

QByteArray CsvField(const QByteArray& value)
{
    return "\"" + QByteArray(value).replace("\"", "\"\"") + "\"";
}

enum class Format { GraphML, Csv, NodeLink, Dot, Gml };
const char* const kFormatNames[] = {"graphml", "csv", "node-link", "dot", "gml"};

// The same node and loop as a CSV pair (the node at line 2 of the nodes table, the loop at line 2
// of the lines table), read into drawing.
Result ReadOneNode(Format format, const QByteArray& position, const QByteArray& radius,
                   const QByteArray& colour, const QByteArray& weight, ImportedDrawing& drawing,
                   ImportNotes& notes)
{
    if (format == Format::GraphML)
        return ReadGraphML(OneNodeGraphML(position, radius, colour, weight), "g.graphml", drawing,
                           notes);
    // DOT: the node's pos is the text of x alone (it holds both numbers) and its width the
    // radius's text, in inches; cgraph gives no line. GML: x and y and w of the node's graphics
    // (node at line 2, its graphics at line 3, the edge at line 4).
    if (format == Format::Dot) {
        const auto attribute = [](const char* name, const QByteArray& value) {
            return value.isNull() ? QByteArray() : QByteArray(name) + "=\"" + value + "\" ";
        };
        return ReadDot("digraph {\n\"1\" [" + attribute("pos", position) +
                           attribute("width", radius) + attribute("color", colour) +
                           "]\n\"1\" -> \"1\" [" + attribute("weight", weight) + "]\n}\n",
                       "g.dot", drawing, notes);
    }
    if (format == Format::Gml) {
        const auto key = [](const char* name, const QByteArray& value) {
            return value.isNull() ? QByteArray() : " " + QByteArray(name) + " \"" + value + "\"";
        };
        return ReadGml("graph [ directed 1\nnode [ id 1" + key("color", colour) + "\ngraphics [" +
                           key("x", position) + key("y", position) + key("w", radius) +
                           " ] ]\nedge [ source 1 target 1" + key("weight", weight) + " ]\n]\n",
                       "g.gml", drawing, notes);
    }
    if (format == Format::NodeLink) {
        QJsonObject node{{"id", "1"}}, link{{"source", "1"}, {"target", "1"}};
        for (const auto& [entry, name, value] : {std::tuple{&node, "x", position},
                                                 {&node, "y", position},
                                                 {&node, "radius", radius},
                                                 {&node, "color", colour},
                                                 {&link, "weight", weight}})
            if (!value.isNull())
                entry->insert(QLatin1String(name), QString::fromUtf8(value));
        const QJsonObject graph{
            {"directed", true}, {"nodes", QJsonArray{node}}, {"links", QJsonArray{link}}};
        return ReadNodeLink(QJsonDocument(graph).toJson(), "g.json", drawing, notes);
    }
    const QByteArray nodes = "num,x,y,radius,color\r\n1," + CsvField(position) + "," +
                             CsvField(position) + "," + CsvField(radius) + "," + CsvField(colour) +
                             "\r\n";
    const QByteArray lines = "from,to,weight\r\n1,1," + CsvField(weight) + "\r\n";
    return ReadCsvTables(nodes, lines, CsvPairFor("t.csv"), drawing, notes);
}

// The text's 16-bit units as they are, half surrogates too (an encoder would replace them),
// after a byte order mark.
QByteArray Utf16(const QString& text, QStringConverter::Encoding encoding)
{
    const QString marked = QChar(0xFEFF) + text;
    QByteArray bytes;
    for (const QChar c : marked) {
        const auto high = char(c.unicode() >> 8), low = char(c.unicode() & 0xFF);
        const bool big = encoding == QStringConverter::Utf16BE;
        bytes.append(big ? high : low).append(big ? low : high);
    }
    return bytes;
}

} // namespace

class TestGraphFields : public QObject
{
    Q_OBJECT

private slots:
    // One text, one outcome, whichever reader reads it: a text that is not a number is refused
    // naming the file, the line and the text (with a hint for a decimal comma); an empty field is
    // an absent value, and the field keeps what a drawing gives it.
    void numbersOneRule_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("field"); // weight, x (and y) or radius
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QString>("fault"); // what the refusal says of the text; empty: read
        QTest::addColumn<int>("radius");    // read: the node's radius, 0 when not the field
        const QString comma =
            QStringLiteral("not a number (a decimal comma? numbers need a point)");
        const QString notNumber = QStringLiteral("not a number");
        const QString range = QStringLiteral("a number out of range");
        const QString negative = QStringLiteral("a size below 0");
        const QString tooLarge = QStringLiteral("a size beyond a radius of 32767");
        struct Case {
            const char* field;
            QByteArray value;
            QString fault;
            int radius = 0;
        };
        const Case weights[] = {
            {"weight", "12,5", comma},    {"weight", "abc", notNumber},
            {"weight", "nan", notNumber}, {"weight", "inf", notNumber},
            {"weight", "", {}},           {"weight", " \t", {}},
            {"weight", "1e400", range},
        };
        const Case positions[] = {
            {"x", "12,5", comma},
            {"x", "abc", notNumber},
            {"x", "nan", notNumber},
            {"x", "", {}},
        };
        const Case radii[] = {
            {"radius", "12,5",
             "not a whole number from -32768 to 32767 (a decimal comma? "
             "numbers need a point)"},
            {"radius", "abc", "not a whole number from -32768 to 32767"},
            {"radius", "nan", "not a whole number from -32768 to 32767"},
            {"radius", "", {}, 5},
            {"radius", " 7.5 ", {}, 8},
        };
        // DOT's pos holds both numbers and its width is in inches; GML's graphics w is a
        // diameter.
        const Case dotOwn[] = {
            {"x", "12,5", {}},
            {"x", "abc", notNumber},
            {"x", "nan,2", notNumber},
            {"x", "1,inf", notNumber},
            {"x", "1e400,2", range},
            {"x", "1,", QStringLiteral("not \"x,y\" (two numbers)")},
            {"x", "", {}},
            {"radius", "12,5", comma},
            {"radius", "nan", notNumber},
            {"radius", "-3", negative},
            {"radius", "1e308", tooLarge},
            {"radius", "", {}, 5},
            {"radius", "0.25", {}, 9},
        };
        const Case gmlOwn[] = {
            {"x", "1e400", range},         {"radius", "12,5", comma},
            {"radius", "nan", notNumber},  {"radius", "-10", negative},
            {"radius", "1e300", tooLarge}, {"radius", "", {}, 5},
            {"radius", " 7.5 ", {}, 4},
        };
        const auto add = [](Format format, const auto& cases) {
            for (const Case& c : cases)
                QTest::addRow("%s %s \"%s\"", kFormatNames[int(format)], c.field,
                              c.value.constData())
                    << int(format) << QString::fromLatin1(c.field) << c.value << c.fault
                    << c.radius;
        };
        for (const Format format : {Format::Csv, Format::GraphML, Format::NodeLink}) {
            add(format, weights);
            add(format, positions);
            add(format, radii);
        }
        add(Format::Dot, weights);
        add(Format::Dot, dotOwn);
        add(Format::Gml, weights);
        add(Format::Gml, positions);
        add(Format::Gml, gmlOwn);
    }
    void numbersOneRule()
    {
        QFETCH(int, format);
        QFETCH(QString, field);
        QFETCH(QByteArray, value);
        QFETCH(QString, fault);
        QFETCH(int, radius);
        const QByteArray given = value.isEmpty() ? QByteArray("") : value;
        ImportedDrawing drawing;
        ImportNotes notes;
        const Result r = ReadOneNode(Format(format), field == "x" ? given : QByteArray("3"),
                                     field == "radius" ? given : QByteArray("9"), QByteArray(),
                                     field == "weight" ? given : QByteArray("4"), drawing, notes);
        if (!fault.isEmpty()) {
            QVERIFY(!r);
            const bool weight = field == "weight";
            QString where;
            switch (Format(format)) {
            case Format::GraphML:
                where = QStringLiteral("\"g.graphml\": line %1: ").arg(weight ? 4 : 3);
                break;
            case Format::NodeLink:
                where = QStringLiteral("\"g.json\": ");
                break;
            case Format::Dot:
                where = QStringLiteral("\"g.dot\": ");
                break;
            case Format::Gml:
                where = QStringLiteral("\"g.gml\": line %1: ").arg(weight ? 4 : 3);
                break;
            case Format::Csv:
                where = QStringLiteral("\"t.%1.csv\": line 2: ").arg(weight ? "lines" : "nodes");
                break;
            }
            QVERIFY2(r.message.startsWith("Cannot import " + where), qPrintable(r.message));
            QVERIFY2(r.message.endsWith("is \"" + value.trimmed() + "\", " + fault + "."),
                     qPrintable(r.message));
            return;
        }
        QVERIFY2(r, qPrintable(r.message));
        if (field == "weight") {
            QCOMPARE(drawing.lineRecords[1].Label, QString()); // no weight: no length
        } else if (field == "x" && !value.isEmpty()) {         // a DOT pos of two numbers
            QVERIFY(drawing.nodes[0].positioned);
            QCOMPARE(drawing.nodes[0].x, 12.0);
            QCOMPARE(drawing.nodes[0].y, 5.0);
        } else if (field == "x") {
            QVERIFY(!drawing.nodes[0].positioned); // laid out, as a node without x and y
        } else {
            QCOMPARE(drawing.nodeRecords[1].Radius, int16_t(radius)); // 7.5 rounds to even
        }
    }

    // Colours as programs write them: the file's value, #RRGGBB, #RGB, colour names. Anything
    // else is left out with a note naming it, and the rest of the file is read.
    void colours_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("colour"); // red in the low byte; -2: left out (black stays)
        const struct {
            QByteArray text;
            int colour;
        } cases[] = {
            {"green", 0x008000}, {" Teal ", 0x808000},  {"#00ff00", 0x00FF00},
            {"#F00", 0x0000FF},  {"#123456", 0x563412}, {"16711680", 0xFF0000},
            {"-1", -1},          {"transparent", -2},   {"#FF00FF00", -2},
            {"#12345", -2},      {"12,5", -2},          {"sea-blue", -2},
            {"rgb(1,2,3)", -2},
        };
        for (const Format format : {Format::Csv, Format::GraphML, Format::NodeLink})
            for (const auto& c : cases)
                QTest::addRow("%s \"%s\"", kFormatNames[int(format)], c.text.constData())
                    << int(format) << c.text << c.colour;
    }
    void colours()
    {
        QFETCH(int, format);
        QFETCH(QByteArray, text);
        QFETCH(int, colour);
        ImportedDrawing drawing;
        ImportNotes notes;
        const Result r = ReadOneNode(Format(format), "3", "9", text, "4", drawing, notes);
        QVERIFY2(r, qPrintable(r.message));
        QCOMPARE(drawing.nodeRecords[1].Color, colour == -2 ? 0 : colour);
        const QString note = QStringLiteral("ignored the node color \"%1\": a colour is a whole "
                                            "number, #RRGGBB, #RGB or a colour name")
                                 .arg(QString::fromUtf8(text.trimmed()));
        QCOMPARE(notes.lines().filter(note).size(), colour == -2 ? 1 : 0);
    }

    // Files that name their colours: the GraphML Primer's own example (names and a default),
    // and one that igraph wrote.
    void colourFiles()
    {
        ImportedDrawing primer;
        ImportNotes notes;
        Result r =
            ReadGraphML(Fixture("graphml/primer_attributes.graphml"), "p.graphml", primer, notes);
        QVERIFY2(r, qPrintable(r.message));
        QList<int> colours;
        for (size_t i = 1; i < primer.nodeRecords.size(); ++i)
            colours << primer.nodeRecords[i].Color;
        // green, yellow (the default), blue, red, yellow, turquoise.
        QCOMPARE(colours, QList<int>({0x008000, 0x00FFFF, 0xFF0000, 0x0000FF, 0x00FFFF, 0xD0E040}));

        ImportedDrawing plotted;
        ImportNotes said;
        r = ReadGraphML(Fixture("graphml/igraph_colours.graphml"), "i.graphml", plotted, said);
        QVERIFY2(r, qPrintable(r.message));
        colours.clear();
        for (size_t i = 1; i < plotted.nodeRecords.size(); ++i)
            colours << plotted.nodeRecords[i].Color;
        QCOMPARE(colours, QList<int>({0x008000, 0x00FF00, 0x0000FF, 0xFF0000, 0}));
        QCOMPARE(said.lines(),
                 QStringList{"Note: \"i.graphml\", line 35: ignored the node color \"sea-blue\": "
                             "a colour is a whole number, #RRGGBB, #RGB or a colour name."});
    }

    // A graph editor's group: the group and the nodes in it are nodes, the edges inside it and
    // into it (to a nested node or to the group itself) lines; the nested graph's own data is
    // left out.
    void editorGroups()
    {
        ImportedDrawing drawing;
        ImportNotes notes;
        const Result r =
            ReadGraphML(Fixture("graphml/yed_group.graphml"), "y.graphml", drawing, notes);
        QVERIFY2(r, qPrintable(r.message));
        QCOMPARE(notes.lines(),
                 QStringList({"Note: \"y.graphml\", line 23: flattened the graphs nested in nodes "
                              "(groups): each group and each node in it is a node of the drawing, "
                              "and their edges are lines.",
                              "Note: \"y.graphml\", line 24: ignored the data of graphs nested in "
                              "nodes."}));
        GraphModel m;
        QVERIFY(BuildDrawing(std::move(drawing), std::nullopt, m));
        QStringList labels;
        QList<int> positions;
        for (int i = 1; i <= m.gNCount; ++i) {
            labels << m.gNArray[size_t(i)].Label;
            positions << m.gNArray[size_t(i)].X << m.gNArray[size_t(i)].Y;
        }
        QCOMPARE(labels, QStringList({"Harbour", "Quay", "Dock", "Town"}));
        QCOMPARE(positions, QList<int>({110, -70, 35, -75, 175, -75, 415, -75}));
        QStringList lines;
        for (int i = 1; i <= m.gLCount; ++i) {
            const LineRecord& l = m.gLArray[size_t(i)];
            lines << QStringLiteral("%1-%2:%3").arg(l.Fnode).arg(l.Snode).arg(l.Label);
        }
        QCOMPARE(lines, QStringList({"2-3:140", "4-3:240", "4-1:300"}));
    }

    // Two keys of one id for one domain: one attribute when their names agree and their types
    // are numbers (as networkx writes an attribute of integer and fractional values with
    // named_key_ids), the wider type said; refused otherwise.
    void repeatedKeyIds_data()
    {
        QTest::addColumn<QByteArray>("keys");
        QTest::addColumn<QString>("said"); // the note, or the refusal
        const QByteArray first = "<key id=\"w\" for=\"edge\" attr.name=\"weight\" "
                                 "attr.type=\"double\"/>\n";
        QTest::newRow("numbers of one name")
            << first + "<key id=\"w\" for=\"edge\" attr.name=\"weight\" attr.type=\"int\"/>\n"
            << "Note: \"g.graphml\", line 3: the key id \"w\" is declared for edges as double at "
               "line 2 and as int: read as one attribute, double.";
        QTest::newRow("other names")
            << first + "<key id=\"w\" for=\"edge\" attr.name=\"length\" attr.type=\"long\"/>\n"
            << "\"g.graphml\": line 3: the key id \"w\" is already the id of the key at line 2.";
        QTest::newRow("a number and a text")
            << first + "<key id=\"w\" for=\"edge\" attr.name=\"weight\" attr.type=\"string\"/>\n"
            << "\"g.graphml\": line 3: the key id \"w\" is already the id of the key at line 2.";
        QTest::newRow("edges and everything")
            << first + "<key id=\"w\" attr.name=\"weight\" attr.type=\"double\"/>\n"
            << "\"g.graphml\": line 3: the key id \"w\" is already the id of the key at line 2.";
    }
    void repeatedKeyIds()
    {
        QFETCH(QByteArray, keys);
        QFETCH(QString, said);
        const QByteArray doc = "<graphml>\n" + keys +
                               "<graph edgedefault=\"directed\"><node id=\"a\"/><edge source=\"a\" "
                               "target=\"a\"><data key=\"w\">2.5</data></edge></graph></graphml>";
        ImportedDrawing drawing;
        ImportNotes notes;
        const Result r = ReadGraphML(doc, "g.graphml", drawing, notes);
        if (said.startsWith("Note: ")) {
            QVERIFY2(r, qPrintable(r.message));
            QCOMPARE(notes.lines(), QStringList{said});
            QCOMPARE(drawing.lineRecords[1].Label, QStringLiteral("2.5"));
        } else {
            QCOMPARE(r.message, "Cannot import " + said);
        }
    }

    // As networkx writes it: the weight key twice, long and double; each weight counts.
    void networkxNamedKeys()
    {
        ImportedDrawing drawing;
        ImportNotes notes;
        const Result r = ReadGraphML(Fixture("graphml/networkx_named_keys.graphml"), "n.graphml",
                                     drawing, notes);
        QVERIFY2(r, qPrintable(r.message));
        QCOMPARE(notes.lines().first(),
                 QStringLiteral("Note: \"n.graphml\", line 3: the key id \"weight\" is declared "
                                "for edges as long at line 2 and as double: read as one "
                                "attribute, double."));
        QStringList labels;
        for (size_t i = 1; i < drawing.lineRecords.size(); ++i)
            labels << drawing.lineRecords[i].Label;
        QCOMPARE(labels, QStringList({"1.5", "1.5", "2", "2"}));
    }

    // A graph that does not say how its edges go is undirected, as graph libraries read it;
    // a nested graph that does not say goes as the graph around it.
    void edgeDefault_data()
    {
        QTest::addColumn<QByteArray>("graph");
        QTest::addColumn<int>("lines");
        QTest::addColumn<QString>("note"); // empty: none
        QTest::newRow("not said") << QByteArray("<graph>") << 2
                                  << "Note: \"g.graphml\", line 2: the graph does not say whether "
                                     "its edges are directed (edgedefault): read as undirected, "
                                     "as graph libraries read it.";
        QTest::newRow("directed") << QByteArray("<graph edgedefault=\"directed\">") << 1
                                  << QString();
        QTest::newRow("undirected")
            << QByteArray("<graph edgedefault=\"undirected\">") << 2 << QString();
        QTest::newRow("something else")
            << QByteArray("<graph edgedefault=\"sideways\">") << 2
            << "Note: \"g.graphml\", line 2: the graph's edgedefault is \"sideways\", neither "
               "directed nor undirected: read as undirected, as graph libraries read it.";
    }
    void edgeDefault()
    {
        QFETCH(QByteArray, graph);
        QFETCH(int, lines);
        QFETCH(QString, note);
        const QByteArray doc = "<graphml><key id=\"w\" for=\"edge\" attr.name=\"weight\"/>\n" +
                               graph +
                               "<node id=\"a\"/><node id=\"b\"><graph><node id=\"c\"/></graph>"
                               "</node>\n<edge source=\"a\" target=\"b\"><data "
                               "key=\"w\">1</data></edge></graph></graphml>";
        ImportedDrawing drawing;
        ImportNotes notes;
        const Result r = ReadGraphML(doc, "g.graphml", drawing, notes);
        QVERIFY2(r, qPrintable(r.message));
        QCOMPARE(int(drawing.lines.size()), lines);
        const QStringList said = notes.lines();
        QCOMPARE(said.filter("edgedefault").size(), note.isEmpty() ? 0 : 1);
        if (!note.isEmpty())
            QCOMPARE(said.first(), note);
    }

    // The cap on lines, reached by an undirected graph, says that each edge made two.
    void undirectedCapSaysWhy()
    {
        QByteArray doc = "<graphml>\n<graph edgedefault=\"undirected\">\n<node id=\"a\"/><node "
                         "id=\"b\"/>\n";
        for (int i = 0; i < 16384; ++i)
            doc += "<edge source=\"a\" target=\"b\"/>\n";
        doc += "</graph></graphml>\n";
        ImportedDrawing drawing;
        ImportNotes notes;
        const Result r = ReadGraphML(doc, "g.graphml", drawing, notes);
        QCOMPARE(r.message, QStringLiteral("Cannot import \"g.graphml\": line 16387: a drawing "
                                           "holds at most 32767 lines, and each undirected edge "
                                           "gives one line each way."));
    }

    // Lines that no number gives a length are counted in a note: they count 0 in the analysis,
    // where graph libraries count 1. As networkx writes them, and as a table.
    void linesWithoutLength()
    {
        ImportedDrawing drawing;
        ImportNotes notes;
        Result r = ReadGraphML(Fixture("graphml/networkx_unweighted.graphml"), "n.graphml", drawing,
                               notes);
        QVERIFY2(r, qPrintable(r.message));
        QCOMPARE(notes.lines(),
                 QStringList{"Note: \"n.graphml\", line 17: 2 edges have neither a weight nor a "
                             "label that begins with a number (the first: \"coast\"): each is a "
                             "line of length 0, where graph libraries count 1."});
        ImportedDrawing table;
        ImportNotes said;
        r = ReadCsvEdgeList("from,to,label,weight\r\n1,2,coast,\r\n2,3,7 km,\r\n3,1,,4\r\n"
                            "1,3,hill,\r\n",
                            "e.csv", table, said);
        QVERIFY2(r, qPrintable(r.message));
        QCOMPARE(said.lines(),
                 QStringList{"Note: \"e.csv\", line 2: 2 rows have neither a weight nor a label "
                             "that begins with a number (the first: \"coast\"): each is a line of "
                             "length 0, where graph libraries count 1."});
    }

    // A length the analysis takes as no line (1e9 and more) is said, not left to make a route
    // vanish; just below it nothing is said.
    void linesBeyondTheSearch()
    {
        ImportedDrawing table;
        ImportNotes notes;
        Result r = ReadCsvEdgeList("from,to,weight\r\n1,2,999999000\r\n2,3,1e9\r\n3,1,1e300\r\n",
                                   "e.csv", table, notes);
        QVERIFY2(r, qPrintable(r.message));
        GraphModel m;
        r = BuildDrawing(std::move(table), {}, m, notes);
        QVERIFY2(r, qPrintable(r.message));
        const QStringList said = notes.lines().filter("1e9");
        QCOMPARE(said, QStringList{"Note: \"e.csv\": 2 lines are of length 1e9 or more (the "
                                   "first: \"1e9\"), which the check and the search take "
                                   "as no line."});
    }

    // A nodes table without positions is laid out, as a GraphML without them; with one of x
    // and y alone it is refused.
    void nodesTableWithoutPositions()
    {
        ImportedDrawing drawing;
        ImportNotes notes;
        Result r =
            ReadCsvTables(Fixture("csv/pandas_ids.nodes.csv"), Fixture("csv/pandas_ids.lines.csv"),
                          CsvPairFor("p.csv"), drawing, notes);
        QVERIFY2(r, qPrintable(r.message));
        GraphModel m;
        r = BuildDrawing(std::move(drawing), {}, m, notes);
        QVERIFY2(r, qPrintable(r.message));
        QCOMPARE(m.gNCount, int16_t(3));
        QCOMPARE(m.gNArray[2].Label, QStringLiteral("ferry"));
        QVERIFY(m.gNArray[1].X != m.gNArray[2].X || m.gNArray[1].Y != m.gNArray[2].Y);
        QVERIFY2(notes.lines().join('\n').contains("the file gives no positions"),
                 qPrintable(notes.lines().join('\n')));

        ImportedDrawing half;
        r = ReadCsvTables("num,x\r\n1,5\r\n", "from,to\r\n", CsvPairFor("h.csv"), half, notes);
        QCOMPARE(r.message, QStringLiteral("Cannot import \"h.nodes.csv\": line 1: the header row "
                                           "(separated by ',') has no column \"y\"."));
        ImportedDrawing oneCell;
        r = ReadCsvTables("num,x,y\r\n1,5,\r\n", "from,to\r\n", CsvPairFor("h.csv"), oneCell,
                          notes);
        QCOMPARE(r.message, QStringLiteral("Cannot import \"h.nodes.csv\": line 2: node 1 has an "
                                           "x but no y (a position needs both)."));
    }

    // A label whose number is beyond any weight goes out without one, and comes back as it was,
    // with nothing to say.
    void labelBeyondAnyWeight()
    {
        GraphModel model;
        NodeRecord node;
        node.Num = 1;
        model.gNArray.push_back(node);
        LineRecord line;
        line.Num = 1;
        line.Fnode = line.Snode = 1;
        line.Label = QStringLiteral("1e400 km");
        model.gLArray.push_back(line);
        model.gNCount = model.gNMaxNum = model.gLCount = model.gLMaxNum = 1;
        ImportedDrawing drawing;
        ImportNotes notes;
        const Result r = ReadCsvTables(CsvNodesTable(model), CsvLinesTable(model),
                                       CsvPairFor("t.csv"), drawing, notes);
        QVERIFY2(r, qPrintable(r.message));
        QCOMPARE(drawing.lineRecords[1].Label, line.Label);
        QCOMPARE(notes.lines(), QStringList());
    }

    // Half of a surrogate pair in UTF-16, which expat pairs with whatever follows, is refused
    // at its line; so is its UTF-8 form, which is no UTF-8. A whole pair is a character. A
    // fault before it is the one told.
    void halfSurrogates_data()
    {
        QTest::addColumn<QByteArray>("doc");
        QTest::addColumn<QString>("refusal"); // empty: read
        const QString head = QStringLiteral("<graphml>\n<graph edgedefault=\"directed\">\n");
        const QString node = QStringLiteral("<node id=\"a\"/>\n");
        const QString tail = QStringLiteral("</graph></graphml>\n");
        const QString lone = QStringLiteral("\"g.graphml\": line 4: this is not a well-formed "
                                            "GraphML document (its UTF-16 holds half of a "
                                            "surrogate pair alone, which is no character).");
        const auto withUnit = [&](QChar unit, QStringConverter::Encoding encoding) {
            return Utf16(head + node + "<node id=\"b" + unit + u'A' + "\"/>\n" + tail, encoding);
        };
        QTest::newRow("high half, little-endian")
            << withUnit(QChar(0xD800), QStringConverter::Utf16LE) << lone;
        QTest::newRow("high half, big-endian")
            << withUnit(QChar(0xD800), QStringConverter::Utf16BE) << lone;
        QTest::newRow("low half") << withUnit(QChar(0xDC00), QStringConverter::Utf16LE) << lone;
        QByteArray noMark = withUnit(QChar(0xD800), QStringConverter::Utf16LE).mid(2);
        QTest::newRow("no byte order mark") << noMark << lone;
        QTest::newRow("a whole pair")
            << Utf16(head + node + QStringLiteral("<node id=\"b\U0001F600\"/>\n") + tail,
                     QStringConverter::Utf16LE)
            << QString();
        QTest::newRow("a fault before it")
            << Utf16(head + "<node/>\n<node id=\"b" + QChar(0xD800) + "A\"/>\n" + tail,
                     QStringConverter::Utf16LE)
            << "\"g.graphml\": line 3: a node has no id.";
        QTest::newRow("in UTF-8")
            << (head + node).toUtf8() + "<node id=\"b\xED\xA0\x80\"/>\n" + tail.toUtf8()
            << "\"g.graphml\": line 4: this is not a well-formed GraphML document (the text is "
               "not UTF-8).";
    }
    void halfSurrogates()
    {
        QFETCH(QByteArray, doc);
        QFETCH(QString, refusal);
        ImportedDrawing drawing;
        ImportNotes notes;
        const Result r = ReadGraphML(doc, "g.graphml", drawing, notes);
        if (refusal.isEmpty()) {
            QVERIFY2(r, qPrintable(r.message));
            QCOMPARE(drawing.nodes.size(), size_t(2));
        } else {
            QCOMPARE(r.message, "Cannot import " + refusal);
        }
    }
};

QTEST_GUILESS_MAIN(TestGraphFields)
#include "test_graph_fields.moc"
