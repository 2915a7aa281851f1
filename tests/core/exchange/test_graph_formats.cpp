// The graph formats of graph editors and graph libraries: GEXF, node-link JSON, DOT, GML and
// Pajek, as networkx, D3, igraph and Graphviz write them; their markup, their attribute names, the
// weight rule, and the refusals that name the file and the line or the entry.
#include "support/ExchangeFixture.h"

#include "exchange/DotFormat.h"
#include "exchange/GexfReader.h"
#include "exchange/GmlReader.h"
#include "exchange/ImportedDrawing.h"
#include "exchange/NodeLinkReader.h"
#include "exchange/PajekReader.h"

#include <QtTest>

namespace
{

using ReadFn = Result (*)(const QByteArray&, const QString&, ImportedDrawing&, ImportNotes&);

struct Read {
    Result result;
    GraphModel model;
    QStringList notes;
};

// The document read and built into tables (the build's refusal where the reader took it).
Read ReadAndBuild(ReadFn read, const QByteArray& doc, const QString& file)
{
    Read out;
    ImportedDrawing drawing;
    ImportNotes notes;
    out.result = read(doc, file, drawing, notes);
    if (out.result)
        out.result = BuildDrawing(std::move(drawing), ImportPlacement{}, out.model, notes);
    out.notes = notes.lines();
    return out;
}

QByteArray Fixture(const char* name)
{
    return ReadBytes(QStringLiteral(VECTRANA_TEST_DATA "/graphs/") + QLatin1String(name));
}

QByteArray Gexf(const QByteArray& graph)
{
    return "<?xml version='1.0' encoding='utf-8'?>\n"
           "<gexf xmlns=\"http://gexf.net/1.3\" xmlns:viz=\"http://gexf.net/1.3/viz\" "
           "version=\"1.3\">\n" +
           graph + "</gexf>\n";
}

} // namespace

class TestGraphFormats : public QObject
{
    Q_OBJECT

private slots:
    // Gephi's markup as networkx writes it: positions, sizes (a diameter) and colours (a solid
    // fill) in viz elements, a directed graph whose edges carry a weight and a label.
    void gexfVizMarkup()
    {
        const Read r = ReadAndBuild(&ReadGexf, Fixture("viz.gexf"), QStringLiteral("viz.gexf"));
        QVERIFY2(r.result, qPrintable(r.result.message));
        QCOMPARE(r.model.gNCount, 6);
        QCOMPARE(r.model.gLCount, 8);
        const NodeRecord& b = r.model.gNArray[2];
        QCOMPARE(b.Label, QStringLiteral("Birch"));
        QCOMPARE(b.Radius, int16_t(6));
        QCOMPARE(b.FillColor, 40 | 100 << 8 | 200 << 16);
        QCOMPARE(b.FillStyle, int16_t(0));
        // 50.5 would round away from the shape of the others: fitted, with its note.
        QCOMPARE(r.model.gLArray[1].Label, QStringLiteral("10 road ab"));
        QVERIFY(r.notes.join(u'\n').contains(QLatin1String("8 edges have a weight and a label")));
    }

    // Attributes by their titles in any case, their defaults, an edge's own type against the
    // graph's, and what has no field named in a note with its line.
    void gexfAttributes()
    {
        const QByteArray doc =
            Gexf("<graph defaultedgetype=\"undirected\">\n"
                 "<attributes class=\"node\">\n"
                 "<attribute id=\"0\" title=\"X\" type=\"double\"/>\n"
                 "<attribute id=\"1\" title=\"y\" type=\"double\"/>\n"
                 "<attribute id=\"2\" title=\"radius\" type=\"integer\"><default>9</default>"
                 "</attribute>\n"
                 "<attribute id=\"3\" title=\"population\" type=\"integer\"/>\n"
                 "</attributes>\n"
                 "<nodes>\n"
                 "<node id=\"n1\"><attvalues><attvalue for=\"0\" value=\"10\"/>"
                 "<attvalue for=\"1\" value=\"20\"/><attvalue for=\"3\" value=\"5\"/></attvalues>"
                 "<viz:position x=\"99\" y=\"99\"/></node>\n"
                 "<node id=\"n2\" label=\"Two\"><attvalues><attvalue for=\"0\" value=\"30\"/>"
                 "<attvalue for=\"1\" value=\"40\"/><attvalue for=\"2\" value=\"3\"/></attvalues>"
                 "</node>\n"
                 "</nodes>\n"
                 "<edges>\n"
                 "<edge source=\"n1\" target=\"n2\" weight=\"2.5\"/>\n"
                 "<edge source=\"n2\" target=\"n1\" type=\"directed\" label=\"back\"/>\n"
                 "</edges>\n"
                 "</graph>\n");
        const Read r = ReadAndBuild(&ReadGexf, doc, QStringLiteral("a.gexf"));
        QVERIFY2(r.result, qPrintable(r.result.message));
        QCOMPARE(r.model.gNCount, 2);
        // The attributes x and y win over the viz position.
        QCOMPARE(r.model.gNArray[1].X, int16_t(10));
        QCOMPARE(r.model.gNArray[1].Y, int16_t(20));
        QCOMPARE(r.model.gNArray[1].Label, QStringLiteral("n1"));
        QCOMPARE(r.model.gNArray[1].Radius, int16_t(9));
        QCOMPARE(r.model.gNArray[2].Radius, int16_t(3));
        QCOMPARE(r.model.gNArray[2].Label, QStringLiteral("Two"));
        QCOMPARE(r.model.gLCount, 3); // the undirected edge each way, the directed one once
        QCOMPARE(r.model.gLArray[1].Label, QStringLiteral("2.5"));
        QCOMPARE(r.model.gLArray[3].Label, QStringLiteral("back"));
        QCOMPARE(r.model.gLArray[3].Fnode, int16_t(2));
        const QString notes = r.notes.join(u'\n');
        QVERIFY2(notes.contains(QLatin1String("line 11: ignored the node attribute "
                                              "\"population\"")),
                 qPrintable(notes));
        QVERIFY(notes.contains(QLatin1String("each edge became a line each way")));
    }

    // networkx's node_link_data: string ids, x and y members, an undirected graph whose links
    // carry weights.
    void nodeLinkFromNetworkx()
    {
        const Read r = ReadAndBuild(&ReadNodeLink, Fixture("networkx-nodelink.json"),
                                    QStringLiteral("g.json"));
        QVERIFY2(r.result, qPrintable(r.result.message));
        QCOMPARE(r.model.gNCount, 6);
        QCOMPARE(r.model.gLCount, 16);
        QCOMPARE(r.model.gNArray[6].Label, QStringLiteral("Fir"));
        // Each edge a line each way, with its weight.
        QCOMPARE(r.model.gLArray[1].Label, QStringLiteral("10"));
        QCOMPARE(r.model.gLArray[2].Label, QStringLiteral("10"));
        QCOMPARE(r.model.gLArray[2].Fnode, r.model.gLArray[1].Snode);
    }

    // D3's form: nodes without ids named by their index, links that name those indices, a pos
    // pair, a link of its own direction, numbers that are whole kept whole for integer fields,
    // members that are not fields noted.
    void nodeLinkD3()
    {
        const QByteArray doc = R"({"nodes": [{"x": 0, "y": 0, "name": "zero", "radius": 4.0},
            {"pos": [10, 5], "group": 2}, {"x": 3, "y": 3, "color": "#ff0000"}],
            "links": [{"source": 0, "target": 1, "value": 3},
                      {"source": 2, "target": 1, "weight": 7, "directed": false}]})";
        const Read r = ReadAndBuild(&ReadNodeLink, doc, QStringLiteral("d3.json"));
        QVERIFY2(r.result, qPrintable(r.result.message));
        QCOMPARE(r.model.gNCount, 3);
        QCOMPARE(r.model.gNArray[1].Label, QStringLiteral("zero"));
        QCOMPARE(r.model.gNArray[1].Radius, int16_t(4));
        QCOMPARE(r.model.gNArray[2].X, int16_t(10));
        QCOMPARE(r.model.gNArray[2].Label, QStringLiteral("1"));
        QCOMPARE(r.model.gNArray[3].Color, 0xFF);
        QCOMPARE(r.model.gLCount, 3);
        QCOMPARE(r.model.gLArray[2].Label, QStringLiteral("7"));
        QCOMPARE(r.model.gLArray[3].Fnode, int16_t(2));
        const QString notes = r.notes.join(u'\n');
        QVERIFY2(notes.contains(QLatin1String("ignored the node member \"group\"")),
                 qPrintable(notes));
        QVERIFY(notes.contains(QLatin1String("ignored the link member \"value\"")));
    }

    // Graphviz's attributes: pos with or without its pin, in points; width and height in inches
    // for the radius; colours by name or #RRGGBB; "\\N" and a missing label are the node's name,
    // an empty one is empty where the default is another; x and y as igraph writes them.
    void dotAttributes()
    {
        const QByteArray doc = "/* made by hand */\n"
                               "digraph {\n"
                               "  node [label=\"\\N\"];\n"
                               "  a [pos=\"10,20!\", width=0.5, height=1, color=red, "
                               "fillcolor=\"#00ff00\"];\n"
                               "  b [pos=\" 30,-4\", label=\"Bee \\N\", shape=box, "
                               "population=3];\n"
                               "  c [x=7, y=8, label=\"\", color=\"red:blue\"];\n"
                               "  a -> b [weight=2, label=\"two\"];\n"
                               "  b -> c [color=\"#0000FF\", key=k1];\n"
                               "  subgraph s { c -> a }\n"
                               "}\n";
        const Read r = ReadAndBuild(&ReadDot, doc, QStringLiteral("g.dot"));
        QVERIFY2(r.result, qPrintable(r.result.message));
        QCOMPARE(r.model.gNCount, 3);
        const NodeRecord& a = r.model.gNArray[1];
        QCOMPARE(a.Label, QStringLiteral("a"));
        QCOMPARE(a.Radius, int16_t(18));
        QCOMPARE(a.Color, 0xFF);
        QCOMPARE(a.FillColor, 0xFF00);
        QCOMPARE(a.FillStyle, int16_t(0));
        QCOMPARE(r.model.gNArray[2].Label, QStringLiteral("Bee b"));
        QCOMPARE(r.model.gNArray[3].Label, QString());
        QCOMPARE(a.X, int16_t(10));
        QCOMPARE(a.Y, int16_t(20));
        QCOMPARE(r.model.gNArray[3].X, int16_t(7));
        QCOMPARE(r.model.gLCount, 3);
        QCOMPARE(r.model.gLArray[1].Label, QStringLiteral("2 two"));
        QCOMPARE(r.model.gLArray[2].Color, 0xFF0000);
        QCOMPARE(r.model.gLArray[3].Fnode, int16_t(3)); // in the document's order
        const QString notes = r.notes.join(u'\n');
        QVERIFY2(notes.contains(QLatin1String("ignored the node attribute \"population\"")),
                 qPrintable(notes));
        QVERIFY(notes.contains(QLatin1String("ignored the node color \"red:blue\"")));
        QVERIFY(!notes.contains(QLatin1String("shape")));
    }

    // What a DOT document says that is read otherwise than its writer meant is said: a pos in
    // three dimensions (left out, laid out), and a number that letters follow, which cgraph
    // reads as a number and a name.
    void dotReadOtherwise()
    {
        const Read r = ReadAndBuild(&ReadDot, "graph {\n a [pos=\"1,2,3\"]\n 1e -- b\n}\n",
                                    QStringLiteral("g.dot"));
        QVERIFY2(r.result, qPrintable(r.result.message));
        QCOMPARE(r.model.gNCount, 4); // a, 1, e and b
        const QString notes = r.notes.join(u'\n');
        QVERIFY2(notes.contains(QLatin1String("\"g.dot\", line 3: \"1e\" is not a DOT number")),
                 qPrintable(notes));
        QVERIFY(notes.contains(QLatin1String("ignored a pos that is not \"x,y\" (the first: "
                                             "node \"a\")")));
    }

    // Every field of a drawing comes back from its DOT: texts that DOT quotes, empty labels,
    // colours with high bits, line numbers with gaps.
    void dotRoundTrip()
    {
        const GraphModel m = MixedDrawing();
        QByteArray doc;
        const Result made = DotDocument(m, doc);
        QVERIFY2(made, qPrintable(made.message));
        const Read r = ReadAndBuild(&ReadDot, doc, QStringLiteral("m.dot"));
        QVERIFY2(r.result,
                 qPrintable(r.result.message + QLatin1Char('\n') + QString::fromUtf8(doc)));
        QCOMPARE(r.model.gNCount, m.gNCount);
        for (int i = 1; i <= m.gNCount; ++i)
            QVERIFY2(r.model.gNArray[size_t(i)] == m.gNArray[size_t(i)],
                     qPrintable(QString::number(i)));
        QCOMPARE(r.model.gLCount, m.gLCount);
        for (int i = 1; i <= m.gLCount; ++i)
            QVERIFY2(r.model.gLArray[size_t(i)] == m.gLArray[size_t(i)],
                     qPrintable(QString::number(i)));
    }

    // The positions, sizes and colours in graphics where x and y are not given, &-escapes,
    // comments, keys in any case, lists without a field and later graphs noted.
    void gmlAttributes()
    {
        const QByteArray doc =
            "# a comment\n"
            "Creator \"by hand\"\n"
            "graph [\n"
            "  directed 1\n"
            "  node [ id 1 Label \"A &amp; &#21271;\" graphics [ x 10 y 20 w 8 "
            "H 12 fill \"#FF0000\" outline \"#0000ff\" Line [ point [ x 1 ] ] ] ]\n"
            "  node [ id 2 x 30 y 40 graphics [ x 0 y 0 ] style [ a 1 ] ]\n"
            "  edge [ source 1 target 2 weight 3.5 label \"main\"\n"
            "         graphics [ fill \"#00FF00\" ] ]\n"
            "]\n"
            "graph [ node [ id 9 ] ]\n";
        const Read r = ReadAndBuild(&ReadGml, doc, QStringLiteral("g.gml"));
        QVERIFY2(r.result, qPrintable(r.result.message));
        QCOMPARE(r.model.gNCount, 2);
        const NodeRecord& a = r.model.gNArray[1];
        QCOMPARE(a.Label, QStringLiteral("A & 北"));
        QCOMPARE(a.X, int16_t(10));
        QCOMPARE(a.Radius, int16_t(4));
        QCOMPARE(a.FillColor, 0xFF);
        QCOMPARE(a.FillStyle, int16_t(0));
        QCOMPARE(a.Color, 0xFF0000);
        QCOMPARE(r.model.gNArray[2].X, int16_t(30)); // x and y win over graphics
        QCOMPARE(r.model.gLCount, 1);                // directed
        QCOMPARE(r.model.gLArray[1].Label, QStringLiteral("3.5 main"));
        QCOMPARE(r.model.gLArray[1].Color, 0xFF00);
        const QString notes = r.notes.join(u'\n');
        QVERIFY2(notes.contains(QLatin1String("line 6: ignored the node list \"style\"")),
                 qPrintable(notes));
        QVERIFY(notes.contains(QLatin1String("line 10: ignored every graph after the first")));
    }

    // Text in the format's own ISO-8859-1 is read as such.
    void gmlLatin1()
    {
        const Read r = ReadAndBuild(&ReadGml, "graph [ node [ id 1 label \"Z\xFCrich\" ] ]",
                                    QStringLiteral("g.gml"));
        QVERIFY2(r.result, qPrintable(r.result.message));
        QCOMPARE(r.model.gNArray[1].Label, QStringLiteral("Zürich"));
        QVERIFY(r.notes.join(u'\n').contains(QLatin1String("read as ISO-8859-1")));
    }

    // Vertices not listed are nodes of their number; quoted labels with spaces; Pajek's label
    // and colour keys and networkx's pairs; arcs and edges in one file, and the list forms.
    void pajekSections()
    {
        const QByteArray doc = "% made by hand\r\n"
                               "*Network towns\r\n"
                               "*Vertices 4\r\n"
                               "1 \"North Gate\" 0.1 0.2 0.5 ellipse ic Red radius 7\r\n"
                               "3 c 0.5 0.5 box x_fact 2 population 12\r\n"
                               "*Arcs\r\n"
                               "1 3 2.5 l \"ring\" c Blue\r\n"
                               "*Edges\r\n"
                               "3 4\r\n"
                               "*Arcslist\r\n"
                               "2 1 3 4\r\n"
                               "*Partition p\r\n"
                               "1\r\n";
        const Read r = ReadAndBuild(&ReadPajek, doc, QStringLiteral("g.net"));
        QVERIFY2(r.result, qPrintable(r.result.message));
        QCOMPARE(r.model.gNCount, 4);
        QCOMPARE(r.model.gNArray[1].Label, QStringLiteral("North Gate"));
        QCOMPARE(r.model.gNArray[1].Radius, int16_t(7));
        QCOMPARE(r.model.gNArray[1].FillColor, 0xFF);
        QCOMPARE(r.model.gNArray[2].Label, QStringLiteral("2"));
        QCOMPARE(r.model.gNArray[4].Label, QStringLiteral("4"));
        QCOMPARE(r.model.gLCount, 1 + 2 + 3);
        QCOMPARE(r.model.gLArray[1].Label, QStringLiteral("2.5 ring"));
        QCOMPARE(r.model.gLArray[1].Color, 0xFF0000);
        QCOMPARE(r.model.gLArray[4].Fnode, int16_t(2));
        const QString notes = r.notes.join(u'\n');
        QVERIFY2(notes.contains(QLatin1String("line 5: ignored the vertex key \"population\"")),
                 qPrintable(notes));
        QVERIFY(notes.contains(QLatin1String("line 12: ignored the section *Partition")));
        QVERIFY(!notes.contains(QLatin1String("x_fact")));
    }

    // networkx writes "0.0 0.0" for each vertex of a graph without positions: coordinates that
    // put every vertex on one point are no positions, so the graph is laid out instead of drawn
    // as a single heap. Coordinates that tell vertices apart, or a lone vertex, stay.
    void pajekPlaceholderCoordinates_data()
    {
        QTest::addColumn<QByteArray>("doc");
        QTest::addColumn<bool>("positioned");
        QTest::newRow("networkx, no positions")
            << QByteArray("*vertices 3\n1 0 0.0 0.0 ellipse\n2 1 0.0 0.0 ellipse\n"
                          "3 2 0.0 0.0 ellipse\n*edges\n1 2 1.0\n2 3 1.0\n")
            << false;
        QTest::newRow("one point, one vertex unlisted")
            << QByteArray("*Vertices 3\n1 a 0.5 0.5\n3 c 0.5 0.5\n") << false;
        QTest::newRow("two points") << QByteArray("*Vertices 2\n1 a 0 0\n2 b 0 0.5\n") << true;
        QTest::newRow("a lone vertex") << QByteArray("*Vertices 1\n1 a 0 0\n") << true;
    }
    void pajekPlaceholderCoordinates()
    {
        QFETCH(QByteArray, doc);
        QFETCH(bool, positioned);
        ImportedDrawing drawing;
        ImportNotes notes;
        const Result r = ReadPajek(doc, QStringLiteral("g.net"), drawing, notes);
        QVERIFY2(r, qPrintable(r.message));
        QCOMPARE(drawing.nodes.front().positioned, positioned);
        QCOMPARE(drawing.nodes.back().positioned, positioned);
        QCOMPARE(notes.lines().join(u'\n').contains(QLatin1String("which place none of them")),
                 !positioned);
    }

    // Every reader refuses with the file, the line or the entry and the reason, twice alike (no
    // state is left from one document to the next), and reads the next document as if alone.
    void refusals_data()
    {
        QTest::addColumn<QByteArray>("doc");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("format");
        gexfRefusalRows();
        nodeLinkRefusalRows();
        dotRefusalRows();
        gmlRefusalRows();
        pajekRefusalRows();
    }
    void refusals()
    {
        QFETCH(QByteArray, doc);
        QFETCH(QString, message);
        QFETCH(QString, format);
        const struct {
            const char* format;
            ReadFn read;
            QByteArray next;
        } readers[] = {
            {"gexf", &ReadGexf, Gexf("<graph><nodes><node id=\"z\"/></nodes></graph>")},
            {"json", &ReadNodeLink, R"({"nodes": [{"id": "z"}]})"},
            {"dot", &ReadDot, "graph {\n z\n}\n"},
            {"gml", &ReadGml, "graph [ node [ id 1 label \"z\" ] ]"},
            {"net", &ReadPajek, "*Vertices 1\n1 z\n"},
        };
        for (const auto& reader : readers) {
            if (format != QLatin1String(reader.format))
                continue;
            const QString file = QStringLiteral("bad.") + format;
            for (int twice = 0; twice < 2; ++twice) {
                const Read r = ReadAndBuild(reader.read, doc, file);
                QVERIFY(!r.result);
                QVERIFY2(
                    r.result.message.startsWith(QStringLiteral("Cannot import \"%1\"").arg(file)),
                    qPrintable(r.result.message));
                QVERIFY2(r.result.message.contains(message), qPrintable(r.result.message));
            }
            const Read next = ReadAndBuild(reader.read, reader.next, QStringLiteral("next"));
            QVERIFY2(next.result, qPrintable(next.result.message));
            QCOMPARE(next.model.gNCount, 1);
            QCOMPARE(next.model.gNArray[1].Label, QStringLiteral("z"));
        }
    }

private:
    static void gexfRefusalRows()
    {
        QTest::newRow("not GEXF") << QByteArray("<graphml/>")
                                  << "line 1: this is not a GEXF document: its root element is "
                                     "<graphml>, not <gexf>"
                                  << QStringLiteral("gexf");
        QTest::newRow("not XML") << QByteArray("<gexf>\n<graph>\n</gexf>")
                                 << "line 3: this is not a well-formed GEXF document (mismatched "
                                    "tag)"
                                 << QStringLiteral("gexf");
        QTest::newRow("document type")
            << QByteArray("<!DOCTYPE gexf [<!ENTITY a \"b\">]>\n<gexf/>")
            << "line 1: this is not a well-formed GEXF document (it declares a document type"
            << QStringLiteral("gexf");
        QTest::newRow("no graph") << QByteArray("<gexf>\n</gexf>")
                                  << "line 2: this GEXF document holds no graph"
                                  << QStringLiteral("gexf");
        QTest::newRow("half a position")
            << Gexf("<graph><attributes class=\"node\"><attribute id=\"0\" title=\"x\"/>"
                    "</attributes>\n<nodes><node id=\"a\"><attvalues><attvalue for=\"0\" "
                    "value=\"1\"/></attvalues></node></nodes></graph>")
            << "line 4: node \"a\" has an x but no y" << QStringLiteral("gexf");
        QTest::newRow("a weight that is no number")
            << Gexf("<graph><nodes><node id=\"a\"/></nodes>\n<edges>\n<edge source=\"a\" "
                    "target=\"a\" weight=\"heavy\"/></edges></graph>")
            << "line 5: the weight of the edge from \"a\" to \"a\" is \"heavy\", not a number"
            << QStringLiteral("gexf");
        QTest::newRow("a size below 0")
            << Gexf("<graph><nodes>\n<node id=\"a\"><viz:size value=\"-10\"/></node></nodes>"
                    "</graph>")
            << "line 4: the size of node \"a\" is a diameter below 0" << QStringLiteral("gexf");
        // Lines ended by CR LF and by a CR alone count as expat counts them.
        QTest::newRow("a weight that is no number, CR LF and CR lines")
            << Gexf("<graph><nodes><node id=\"a\"/></nodes>\r\n<edges>\r<edge source=\"a\" "
                    "target=\"a\" weight=\"heavy\"/></edges></graph>")
            << "line 5: the weight of the edge from \"a\" to \"a\" is \"heavy\", not a number"
            << QStringLiteral("gexf");
        QTest::newRow("an edge without its target")
            << Gexf("<graph><edges>\n<edge source=\"a\"/></edges></graph>")
            << "line 4: an edge needs both a source and a target" << QStringLiteral("gexf");
        QTest::newRow("a line to no node")
            << Gexf("<graph><nodes><node id=\"a\"/></nodes><edges>\n<edge source=\"a\" "
                    "target=\"b\"/></edges></graph>")
            << "b" << QStringLiteral("gexf");
    }
    static void nodeLinkRefusalRows()
    {
        QTest::newRow("syntax") << QByteArray("{\"nodes\": [\n{\"id\": 1,}\n]}")
                                << "line 2: this is not well-formed JSON" << QStringLiteral("json");
        QTest::newRow("no nodes") << QByteArray("[1, 2]") << "it is no JSON object"
                                  << QStringLiteral("json");
        QTest::newRow("nodes not an array")
            << QByteArray(R"({"nodes": {}})") << "it has no array \"nodes\""
            << QStringLiteral("json");
        QTest::newRow("a node that is no object") << QByteArray(R"({"nodes": [{"id": "a"}, 7]})")
                                                  << "entry 2 of \"nodes\" is not an "
                                                     "object"
                                                  << QStringLiteral("json");
        QTest::newRow("an id that is an object")
            << QByteArray(R"({"nodes": [{"id": {}}]})")
            << "the id of entry 1 of \"nodes\" is not a text or a number" << QStringLiteral("json");
        QTest::newRow("a link without a target")
            << QByteArray(R"({"nodes": [{"id": "a"}], "links": [{"source": "a"}]})")
            << "the target of entry 1 of \"links\" is not a node's id" << QStringLiteral("json");
        QTest::newRow("a radius beyond a radius")
            << QByteArray(R"({"nodes": [{"id": "a", "radius": 1e6}]})")
            << "the radius of node \"a\" is \"1000000\", not a whole number from -32768 to 32767"
            << QStringLiteral("json");
        QTest::newRow("a position that is no number")
            << QByteArray(R"({"nodes": [{"id": "a", "x": "left", "y": 1}]})")
            << "the x of node \"a\" is \"left\", not a number" << QStringLiteral("json");
        // Plain ASCII texts are let through unchecked: a carriage return, wherever a text of the
        // drawing takes it from, must still be found after them.
        QTest::newRow("a carriage return in a label")
            << QByteArray(R"({"nodes": [{"id": "a"}, {"id": "b", "label": "x\ry"}]})")
            << "the label of node \"b\" holds a carriage return" << QStringLiteral("json");
        QTest::newRow("a carriage return in an id that labels its node")
            << QByteArray(R"({"nodes": [{"id": "a"}, {"id": "b\r"}]})") << "holds a carriage return"
            << QStringLiteral("json");
        QTest::newRow("a carriage return in a link's label")
            << QByteArray(R"({"nodes": [{"id": "a"}], "links": [{"source": "a", "target": "a",)"
                          R"( "label": "\r"}]})")
            << "the label of the line from node \"a\" to node \"a\" holds a carriage return"
            << QStringLiteral("json");
    }
    static void dotRefusalRows()
    {
        QTest::newRow("syntax") << QByteArray("graph {\n a -- b\n c -- \n}\n")
                                << "line 4: this is not a well-formed DOT document (syntax error "
                                   "near '}')"
                                << QStringLiteral("dot");
        // The scanner splits a number that letters follow and warns of it before the error.
        QTest::newRow("an exponent unquoted")
            << QByteArray("graph {\n a [width=1e308]\n}\n")
            << "line 2: this is not a well-formed DOT document (syntax error near ']', after "
               "\"1e\", which is not a DOT number: a value such as 1e308 needs quotes)"
            << QStringLiteral("dot");
        QTest::newRow("empty") << QByteArray("\n") << "this DOT document holds no graph"
                               << QStringLiteral("dot");
        // Each leaves cgraph's scanner in a state that the next document must not inherit.
        QTest::newRow("an unclosed string") << QByteArray("graph {\n a [label=\"x")
                                            << "scanning a quoted string" << QStringLiteral("dot");
        QTest::newRow("an unclosed comment")
            << QByteArray("/* graph {}") << "holds no graph" << QStringLiteral("dot");
        QTest::newRow("text after the graph")
            << QByteArray("graph { a [radius=x] } \"") << "the radius of node \"a\" is \"x\""
            << QStringLiteral("dot");
        QTest::newRow("NUL") << QByteArray("graph {\n a\0 }", 12)
                             << "line 2: this is not DOT "
                                "text: it holds a NUL byte"
                             << QStringLiteral("dot");
        QTest::newRow("not UTF-8") << QByteArray("graph {\n\n \"\xff\" }")
                                   << "line 3: the text is not UTF-8" << QStringLiteral("dot");
        QTest::newRow("a radius beyond a radius")
            << QByteArray("graph { a [radius=40000] }")
            << "the radius of node \"a\" is \"40000\", not a whole number from -32768 to 32767"
            << QStringLiteral("dot");
    }
    static void gmlRefusalRows()
    {
        QTest::newRow("no graph") << QByteArray("Creator \"x\"\n")
                                  << "line 2: this GML document "
                                     "holds no graph"
                                  << QStringLiteral("gml");
        QTest::newRow("unclosed list") << QByteArray("graph [\n node [ id 1 ]\n")
                                       << "line 3: this is not a well-formed GML document (it "
                                          "ends where a key or \"]\" is needed)"
                                       << QStringLiteral("gml");
        QTest::newRow("unclosed string") << QByteArray("graph [\n node [ id 1 label \"x ]\n]")
                                         << "line 2: this is not a "
                                            "well-formed GML document (a "
                                            "string is not closed)"
                                         << QStringLiteral("gml");
        QTest::newRow("a value missing") << QByteArray("graph [\n node [ id ]\n]")
                                         << "line 2: this is not a well-formed GML "
                                            "document (\"]\" stands where a value is "
                                            "needed)"
                                         << QStringLiteral("gml");
        QTest::newRow("a node without an id")
            << QByteArray("graph [\n node [ label \"a\" ]\n]") << "line 2: a node has no id"
            << QStringLiteral("gml");
        QTest::newRow("an edge without a target")
            << QByteArray("graph [\n node [ id 1 ]\n edge [ source 1 ]\n]")
            << "line 3: an edge needs both a source and a target" << QStringLiteral("gml");
        QTest::newRow("a weight that is a string")
            << QByteArray("graph [ node [ id 1 ]\n edge [ source 1 target 1 weight \"w\" ] ]")
            << "line 2: the weight of the edge from \"1\" to \"1\" is \"w\", not a number"
            << QStringLiteral("gml");
    }
    static void pajekRefusalRows()
    {
        QTest::newRow("no vertices")
            << QByteArray("% nothing\n")
            << "line 1: this is not a Pajek network: it has no *Vertices" << QStringLiteral("net");
        QTest::newRow("a line before the vertices")
            << QByteArray("1 2\n*Vertices 2\n") << "line 1: this is not a Pajek network"
            << QStringLiteral("net");
        QTest::newRow("too many vertices")
            << QByteArray("*Vertices 40000\n") << "line 1: *Vertices needs the number of vertices"
            << QStringLiteral("net");
        QTest::newRow("a vertex beyond the count") << QByteArray("*Vertices 2\n3 c\n")
                                                   << "line 2: \"3\" is not the number of a vertex "
                                                      "from 1 to 2"
                                                   << QStringLiteral("net");
        QTest::newRow("vertices out of order")
            << QByteArray("*Vertices 3\n2 b\n1 a\n") << "line 3: vertex 1 comes after vertex 2"
            << QStringLiteral("net");
        QTest::newRow("an arc to no vertex") << QByteArray("*Vertices 2\n*Arcs\n1 5\n")
                                             << "line 3: \"5\" is not the number of a "
                                                "vertex from 1 to 2"
                                             << QStringLiteral("net");
        QTest::newRow("arcs before vertices")
            << QByteArray("*Arcs\n1 2\n") << "line 1: *Arcs comes before *Vertices"
            << QStringLiteral("net");
        QTest::newRow("not UTF-8") << QByteArray("*Vertices 1\n1 \"\xFF\"\n")
                                   << "line 2: the text is not UTF-8" << QStringLiteral("net");
    }
};

QTEST_GUILESS_MAIN(TestGraphFormats)
#include "test_graph_formats.moc"
