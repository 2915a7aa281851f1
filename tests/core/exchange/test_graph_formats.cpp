// The graph formats of graph editors and graph libraries: GEXF and node-link JSON, as networkx
// and D3 write them; their markup, their attribute names, the weight rule, and the refusals
// that name the file and the line or the entry.
#include "support/ExchangeFixture.h"

#include "exchange/GexfReader.h"
#include "exchange/ImportedDrawing.h"
#include "exchange/NodeLinkReader.h"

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

    void gexfRefusals_data()
    {
        QTest::addColumn<QByteArray>("doc");
        QTest::addColumn<QString>("message");
        QTest::newRow("not GEXF") << QByteArray("<graphml/>")
                                  << "line 1: this is not a GEXF document: its root element is "
                                     "<graphml>, not <gexf>";
        QTest::newRow("not XML") << QByteArray("<gexf>\n<graph>\n</gexf>")
                                 << "line 3: this is not a well-formed GEXF document (mismatched "
                                    "tag)";
        QTest::newRow("document type")
            << QByteArray("<!DOCTYPE gexf [<!ENTITY a \"b\">]>\n<gexf/>")
            << "line 1: this is not a well-formed GEXF document (it declares a document type";
        QTest::newRow("no graph") << QByteArray("<gexf>\n</gexf>")
                                  << "line 2: this GEXF document holds no graph";
        QTest::newRow("half a position")
            << Gexf("<graph><attributes class=\"node\"><attribute id=\"0\" title=\"x\"/>"
                    "</attributes>\n<nodes><node id=\"a\"><attvalues><attvalue for=\"0\" "
                    "value=\"1\"/></attvalues></node></nodes></graph>")
            << "line 4: node \"a\" has an x but no y";
        QTest::newRow("a weight that is no number")
            << Gexf("<graph><nodes><node id=\"a\"/></nodes>\n<edges>\n<edge source=\"a\" "
                    "target=\"a\" weight=\"heavy\"/></edges></graph>")
            << "line 5: the weight of the edge from \"a\" to \"a\" is \"heavy\", not a number";
        QTest::newRow("an edge without its target")
            << Gexf("<graph><edges>\n<edge source=\"a\"/></edges></graph>")
            << "line 4: an edge needs both a source and a target";
        QTest::newRow("a line to no node")
            << Gexf("<graph><nodes><node id=\"a\"/></nodes><edges>\n<edge source=\"a\" "
                    "target=\"b\"/></edges></graph>")
            << "b";
    }
    void gexfRefusals()
    {
        QFETCH(QByteArray, doc);
        QFETCH(QString, message);
        const Read r = ReadAndBuild(&ReadGexf, doc, QStringLiteral("bad.gexf"));
        QVERIFY(!r.result);
        QVERIFY2(r.result.message.startsWith(QLatin1String("Cannot import \"bad.gexf\"")),
                 qPrintable(r.result.message));
        QVERIFY2(r.result.message.contains(message), qPrintable(r.result.message));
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

    void nodeLinkRefusals_data()
    {
        QTest::addColumn<QByteArray>("doc");
        QTest::addColumn<QString>("message");
        QTest::newRow("syntax") << QByteArray("{\"nodes\": [\n{\"id\": 1,}\n]}")
                                << "line 2: this is not well-formed JSON";
        QTest::newRow("no nodes") << QByteArray("[1, 2]") << "it is no JSON object";
        QTest::newRow("nodes not an array")
            << QByteArray(R"({"nodes": {}})") << "it has no array \"nodes\"";
        QTest::newRow("a node that is no object") << QByteArray(R"({"nodes": [{"id": "a"}, 7]})")
                                                  << "entry 2 of \"nodes\" is not an "
                                                     "object";
        QTest::newRow("an id that is an object")
            << QByteArray(R"({"nodes": [{"id": {}}]})")
            << "the id of entry 1 of \"nodes\" is not a text or a number";
        QTest::newRow("a link without a target")
            << QByteArray(R"({"nodes": [{"id": "a"}], "links": [{"source": "a"}]})")
            << "the target of entry 1 of \"links\" is not a node's id";
        QTest::newRow("a radius beyond a radius")
            << QByteArray(R"({"nodes": [{"id": "a", "radius": 1e6}]})")
            << "the radius of node \"a\" is \"1000000\", not a whole number from -32768 to 32767";
        QTest::newRow("a position that is no number")
            << QByteArray(R"({"nodes": [{"id": "a", "x": "left", "y": 1}]})")
            << "the x of node \"a\" is \"left\", not a number";
    }
    void nodeLinkRefusals()
    {
        QFETCH(QByteArray, doc);
        QFETCH(QString, message);
        const Read r = ReadAndBuild(&ReadNodeLink, doc, QStringLiteral("bad.json"));
        QVERIFY(!r.result);
        QVERIFY2(r.result.message.contains(message), qPrintable(r.result.message));
    }
};

QTEST_GUILESS_MAIN(TestGraphFormats)
#include "test_graph_formats.moc"
