// GraphML as other programs write it: a graph editor's markup, graph libraries' attributes, files
// without positions, labels and weights under their names in any case, the drawing range, and
// documents in Chinese encodings.
#include "support/ExchangeFixture.h"

#include "exchange/GraphMLReader.h"
#include "exchange/GraphMLWriter.h"
#include "exchange/ImportedDrawing.h"
#include "model/NumberText.h"

#include <QStringEncoder>
#include <QTemporaryDir>
#include <QtTest>

namespace
{

QByteArray Fixture(const QString& name)
{
    return ReadBytes(QStringLiteral(VECTRANA_TEST_DATA "/graphml/") + name);
}

// The document read, its notes as the tool prints them.
Result Read(const QByteArray& doc, ImportedDrawing& drawing, QStringList& notes,
            const QString& file = QStringLiteral("g.graphml"))
{
    ImportNotes said;
    const Result r = ReadGraphML(doc, file, drawing, said);
    notes = said.lines();
    return r;
}

// The tables the drawing makes, which must build.
GraphModel Built(ImportedDrawing&& drawing)
{
    GraphModel model;
    const Result r = BuildDrawing(std::move(drawing), std::nullopt, model);
    if (!r)
        qWarning("%s", qPrintable(r.message));
    return model;
}

QList<int> Positions(const GraphModel& m)
{
    QList<int> out;
    for (int i = 1; i <= m.gNCount; ++i)
        out << m.gNArray[size_t(i)].X << m.gNArray[size_t(i)].Y;
    return out;
}

QStringList NodeLabels(const GraphModel& m)
{
    QStringList out;
    for (int i = 1; i <= m.gNCount; ++i)
        out << m.gNArray[size_t(i)].Label;
    return out;
}

QStringList LineLabels(const GraphModel& m)
{
    QStringList out;
    for (int i = 1; i <= m.gLCount; ++i)
        out << m.gLArray[size_t(i)].Label;
    return out;
}

} // namespace

class TestGraphMLSources : public QObject
{
    Q_OBJECT

private slots:
    // A graph editor's file: node kinds of every sort, each with its box (the centre is the
    // position, y turned upwards; half the smaller side the radius), its first label, fill and
    // border; edges with their label and line colour. Attributes are named by their names.
    void graphEditorFile()
    {
        ImportedDrawing drawing;
        QStringList notes;
        const Result r = Read(Fixture("yed.graphml"), drawing, notes, "yed.graphml");
        QVERIFY2(r, qPrintable(r.message));
        QCOMPARE(notes, QStringList({
                            "Note: \"yed.graphml\", line 16: ignored the graph attribute "
                            "\"Description\": a drawing has no field for it.",
                            "Note: \"yed.graphml\", line 18: ignored the node attribute "
                            "\"description\": a drawing has no field for it.",
                            "Note: \"yed.graphml\", line 78: flattened the graphs nested in nodes "
                            "(groups): each group and each node in it is a node of the drawing, "
                            "and their edges are lines.",
                            "Note: \"yed.graphml\", line 97: ignored the edge attribute "
                            "\"description\": a drawing has no field for it.",
                            "Note: \"yed.graphml\", line 106: ignored the data of the document "
                            "itself.",
                            "Note: \"yed.graphml\", line 96: 1 edge has neither a weight nor a "
                            "label that begins with a number (the first has no label): each is a "
                            "line of length 0, where graph libraries count 1.",
                        }));
        const GraphModel m = Built(std::move(drawing));
        QCOMPARE(m.gNCount, int16_t(4));
        QCOMPARE(Positions(m), QList<int>({100, -50, 301, 100, 0, 0, 460, -140}));
        QCOMPARE(NodeLabels(m), QStringList({"北山", "渡口 & ferry", "", "群组"}));
        QList<int> radii, colours, fills, fillStyles;
        for (int i = 1; i <= m.gNCount; ++i) {
            const NodeRecord& n = m.gNArray[size_t(i)];
            radii << n.Radius;
            colours << n.Color;
            fills << n.FillColor;
            fillStyles << n.FillStyle;
        }
        QCOMPARE(radii, QList<int>({15, 10, 1, 40}));
        // #RRGGBB as the file's values, red in the low byte; a border without colour stays black.
        QCOMPARE(colours, QList<int>({0xFF0000, 0, 0, 0}));
        QCOMPARE(fills, QList<int>({0x00CCFF, 0xF7EEE8, 0, 0xF5F5F5}));
        QCOMPARE(fillStyles, QList<int>({0, 0, 1, 0})); // a transparent fill is no fill
        QCOMPARE(LineLabels(m), QStringList({"12.5", ""}));
        QCOMPARE(QList<int>({m.gLArray[1].Color, m.gLArray[2].Color}),
                 QList<int>({0x0000FF, 0x00FF00}));
    }

    // Another program's attributes: x, y, a size that is a diameter, r, g and b for the fill; an
    // undirected graph.
    void graphExplorerFile()
    {
        ImportedDrawing drawing;
        QStringList notes;
        const Result r = Read(Fixture("gephi.graphml"), drawing, notes);
        QVERIFY2(r, qPrintable(r.message));
        QCOMPARE(notes.size(), 2);
        QVERIFY2(notes[0].contains("ignored the node attribute \"Modularity Class\""),
                 qPrintable(notes[0]));
        const GraphModel m = Built(std::move(drawing));
        QCOMPARE(Positions(m), QList<int>({-120, 64, 230, -17})); // halves to even
        QCOMPARE(NodeLabels(m), QStringList({"Alpha", "Beta"}));
        QCOMPARE(QList<int>({m.gNArray[1].Radius, m.gNArray[2].Radius}), QList<int>({5, 2}));
        QCOMPARE(QList<int>({m.gNArray[1].FillColor, m.gNArray[2].FillColor}),
                 QList<int>({0x3333FF, 0xFF6600}));
        QCOMPARE(QList<int>({m.gNArray[1].FillStyle, m.gNArray[2].FillStyle}), QList<int>({0, 0}));
        QCOMPARE(LineLabels(m), QStringList({"2.5", "2.5"}));
    }

    // A network biology program's file: names, no positions, one key id for nodes and edges
    // alike. The nodes are marked for a layout; labels come from the names.
    void fileWithoutPositions()
    {
        ImportedDrawing drawing;
        QStringList notes;
        const Result r = Read(Fixture("cytoscape.graphml"), drawing, notes);
        QVERIFY2(r, qPrintable(r.message));
        QCOMPARE(drawing.nodes.size(), size_t(2));
        for (const ImportedNode& n : drawing.nodes)
            QVERIFY(!n.positioned);
        QCOMPARE(drawing.nodeRecords[1].Label, QStringLiteral("TP53"));
        QCOMPARE(drawing.nodeRecords[2].Label, QStringLiteral("MDM2"));
        QCOMPARE(drawing.lines.size(), size_t(1));
        QCOMPARE(drawing.lineRecords[1].Label, QString());
        QVERIFY(notes.join('\n').contains("ignored the edge attribute \"shared interaction\""));
        QVERIFY(notes.join('\n').contains("ignored the node attribute \"SUID\""));
    }

    // Which of the attributes a label comes from, names in any case: label, else name, else
    // the editor's label, else the node's id. A line's label is the edge's label where that
    // begins with the edge's weight, else the weight, a space and the label.
    void labelsAndWeights_data()
    {
        QTest::addColumn<QByteArray>("node");   // data of node "a"
        QTest::addColumn<QByteArray>("edge");   // data of the edge from a to a
        QTest::addColumn<QString>("nodeLabel"); //
        QTest::addColumn<QString>("lineLabel"); //
        QTest::addColumn<bool>("joined");       // a note tells of a weight put in front
        const auto yed = [](const QByteArray& kind, const char* label) {
            const QByteArray shape = kind == "Node" ? "ShapeNode" : "PolyLineEdge";
            return "<data key=\"" + QByteArray(kind == "Node" ? "ng" : "eg") + "\"><y:" + shape +
                   "><y:" + kind + "Label>" + label + "<y:LabelModel/></y:" + kind +
                   "Label></y:" + shape + "></data>";
        };
        QTest::newRow("the id alone") << QByteArray() << QByteArray() << "a"
                                      << "" << false;
        QTest::newRow("label first")
            << "<data key=\"nn\">N</data><data key=\"nl\">L</data>" + yed("Node", "Y")
            << QByteArray("<data key=\"el\">line</data>") << "L"
            << "line" << false;
        QTest::newRow("an empty label stays")
            << QByteArray("<data key=\"nl\"></data><data key=\"nn\">N</data>") << QByteArray() << ""
            << "" << false;
        QTest::newRow("name") << "<data key=\"nn\">N</data>" + yed("Node", "Y") << QByteArray()
                              << "N"
                              << "" << false;
        QTest::newRow("the editor's label") << yed("Node", "Y") << yed("Edge", "E") << "Y"
                                            << "E" << false;
        QTest::newRow("weight alone")
            << QByteArray() << QByteArray("<data key=\"w\">11.4</data>") << "a"
            << "11.4" << false;
        QTest::newRow("weight with a name")
            << QByteArray() << QByteArray("<data key=\"w\">13.2</data><data key=\"el\">桥</data>")
            << "a"
            << "13.2 桥" << true;
        QTest::newRow("weight with the editor's label")
            << QByteArray() << "<data key=\"w\">3</data>" + yed("Edge", "桥") << "a"
            << "3 桥" << true;
        QTest::newRow("weight, empty label")
            << QByteArray() << QByteArray("<data key=\"el\"></data><data key=\"w\">7</data>") << "a"
            << "7" << false;
        QTest::newRow("label that begins with the weight")
            << QByteArray()
            << QByteArray("<data key=\"w\">12.5</data><data key=\"el\">12.5km</data>") << "a"
            << "12.5km" << false;
        QTest::newRow("label without a number, weight 0")
            << QByteArray() << QByteArray("<data key=\"w\">0</data><data key=\"el\">西</data>")
            << "a"
            << "西" << false;
        QTest::newRow("weight in spaces")
            << QByteArray() << QByteArray("<data key=\"w\"> 2 </data>") << "a"
            << "2" << false;
    }
    void labelsAndWeights()
    {
        QFETCH(QByteArray, node);
        QFETCH(QByteArray, edge);
        QFETCH(QString, nodeLabel);
        QFETCH(QString, lineLabel);
        QFETCH(bool, joined);
        const QByteArray doc =
            "<graphml xmlns:y=\"http://www.yworks.com/xml/graphml\">\n"
            "<key id=\"kx\" for=\"node\" attr.name=\"X\"/><key id=\"ky\" for=\"node\" "
            "attr.name=\"Y\"/>\n"
            "<key id=\"nl\" for=\"node\" attr.name=\"Label\"/><key id=\"nn\" for=\"node\" "
            "attr.name=\"NAME\"/>\n"
            "<key id=\"el\" for=\"edge\" attr.name=\"label\"/><key id=\"w\" for=\"edge\" "
            "attr.name=\"Weight\"/>\n"
            "<key id=\"ng\" for=\"node\" yfiles.type=\"nodegraphics\"/><key id=\"eg\" for=\"edge\" "
            "yfiles.type=\"edgegraphics\"/>\n<graph edgedefault=\"directed\">\n"
            "<node id=\"a\"><data key=\"kx\">1</data><data key=\"ky\">2</data>" +
            node + "</node>\n<edge source=\"a\" target=\"a\">" + edge +
            "</edge>\n</graph></graphml>";
        ImportedDrawing drawing;
        QStringList notes;
        const Result r = Read(doc, drawing, notes);
        QVERIFY2(r, qPrintable(r.message));
        QCOMPARE(drawing.nodeRecords[1].Label, nodeLabel);
        QCOMPARE(drawing.lineRecords[1].Label, lineLabel);
        // Without a weight, none of these labels gives a length, and that is said.
        const QString unweighed =
            "Note: \"g.graphml\", line 8: 1 edge has neither a weight nor a label that begins "
            "with a number (" +
            (lineLabel.isEmpty() ? QStringLiteral("the first has no label")
                                 : "the first: \"" + lineLabel + "\"") +
            "): each is a line of length 0, where graph libraries count 1.";
        QCOMPARE(notes,
                 joined
                     ? QStringList{"Note: \"g.graphml\", line 8: 1 edge has a weight and a label "
                                   "that is not that number: the line's label is the weight, a "
                                   "space and the label (the first: \"" +
                                   lineLabel + "\")."}
                 : edge.contains("key=\"w\"") ? QStringList()
                                              : QStringList{unweighed});
    }

    // Files as networkx writes them, made by it where it is installed: a directed graph with
    // weights where one edge also has a label (so the file declares an edge label key), and a
    // graph without a layout.
    void networkxFiles()
    {
        const QString python = SystemProgram("python3");
        if (python.isEmpty())
            QSKIP("python3 is not installed");
        QTemporaryDir dir;
        const ToolRun made = RunProgram(
            python,
            {"-c", "import networkx as nx\n"
                   "G = nx.DiGraph()\n"
                   "for n, (x, y) in {'甲': (0, 0), '乙': (100, 0), '丙': (100, 50)}.items():\n"
                   "    G.add_node(n, x=x, y=y)\n"
                   "G.add_edge('甲', '乙', weight=11.4)\n"
                   "G.add_edge('乙', '丙', weight=13.2, label='桥')\n"
                   "G.add_edge('丙', '甲', weight=7)\n"
                   "nx.write_graphml(G, 'weights.graphml')\n"
                   "H = nx.path_graph(3)\n"
                   "H.nodes[0]['name'] = 'Alpha'\n"
                   "nx.write_graphml(H, 'plain.graphml')\n"},
            dir.path());
        if (made.exitCode != 0)
            QSKIP(qPrintable("networkx is not usable: " + made.err));

        ImportedDrawing drawing;
        QStringList notes;
        Result r = Read(ReadBytes(dir.filePath("weights.graphml")), drawing, notes);
        QVERIFY2(r, qPrintable(r.message));
        QCOMPARE(notes.size(), 1);
        QVERIFY2(notes[0].contains("1 edge has a weight and a label that is not that number"),
                 qPrintable(notes[0]));
        const GraphModel m = Built(std::move(drawing));
        QCOMPARE(LineLabels(m), QStringList({"11.4", "13.2 桥", "7"}));
        QCOMPARE(NodeLabels(m), QStringList({"甲", "乙", "丙"})); // the ids
        float length = 0;
        for (const QString& label : LineLabels(m))
            length += LineWeightFromLabel(label);
        QCOMPARE(length, 11.4f + 13.2f + 7.0f); // every weight counts

        ImportedDrawing plain;
        r = Read(ReadBytes(dir.filePath("plain.graphml")), plain, notes);
        QVERIFY2(r, qPrintable(r.message));
        QCOMPARE(plain.nodes.size(), size_t(3));
        for (const ImportedNode& n : plain.nodes)
            QVERIFY(!n.positioned);
        QCOMPARE(QStringList({plain.nodeRecords[1].Label, plain.nodeRecords[2].Label,
                              plain.nodeRecords[3].Label}),
                 QStringList({"Alpha", "1", "2"}));
    }

    // The drawing range is the graph's data: read back as the same single-precision values,
    // and only as a whole.
    void drawingRange()
    {
        const DrawingRange range{-0.1f, 3.4e38f, 1e-45f, 12345.678f};
        ImportedDrawing drawing;
        QStringList notes;
        QVERIFY(Read(GraphMLDocument(MixedDrawing(), range), drawing, notes));
        QCOMPARE(notes, QStringList());
        QVERIFY(drawing.range);
        QCOMPARE(*drawing.range, range);

        ImportedDrawing without;
        QVERIFY(Read(GraphMLDocument(MixedDrawing()), without, notes));
        QVERIFY(!without.range);

        const QByteArray partial =
            "<graphml><key id=\"a\" for=\"graph\" attr.name=\"xmin\"/><key id=\"b\" for=\"graph\" "
            "attr.name=\"ymax\"/>\n<graph edgedefault=\"directed\">\n<data key=\"a\">1</data><data "
            "key=\"b\">2</data>\n</graph></graphml>";
        ImportedDrawing half;
        QVERIFY(Read(partial, half, notes));
        QVERIFY(!half.range);
        QCOMPARE(notes, QStringList{"Note: \"g.graphml\", line 3: ignored the drawing range: it "
                                    "needs all of xmin, ymin, xmax and ymax."});
    }

    // A declared Chinese encoding other than UTF-8 is read, its lines counted as in the file.
    void chineseEncodings_data()
    {
        QTest::addColumn<QByteArray>("encoding");
        QTest::addColumn<QString>("label");
        QTest::newRow("GB18030, four-byte characters")
            << QByteArray("GB18030") << QStringLiteral("北京 é 😀 𠀀");
        QTest::newRow("GBK, lower case") << QByteArray("gbk") << QStringLiteral("北京 欧元€");
        QTest::newRow("GB2312") << QByteArray("GB2312") << QStringLiteral("北京 中文");
    }
    void chineseEncodings()
    {
        QFETCH(QByteArray, encoding);
        QFETCH(QString, label);
        const QString text =
            QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?>\n<graphml>\n<key id=\"x\" "
                           "attr.name=\"x\"/><key id=\"y\" attr.name=\"y\"/><key id=\"r\" "
                           "attr.name=\"radius\"/>\n<graph>\n<node id=\"%2\"><data "
                           "key=\"x\">1</data><data key=\"y\">2</data>\n<data "
                           "key=\"r\">%3</data></node>\n</graph></graphml>\n")
                .arg(QString::fromLatin1(encoding), label);
        QStringEncoder encoder("GB18030");
        ImportedDrawing drawing;
        QStringList notes;
        Result r = Read(encoder.encode(text.arg("7")), drawing, notes);
        QVERIFY2(r, qPrintable(r.message));
        QCOMPARE(drawing.nodeRecords[1].Label, label); // the id stands in
        QCOMPARE(drawing.nodeRecords[1].Radius, int16_t(7));

        ImportedDrawing refused;
        r = Read(encoder.encode(text.arg("seven")), refused, notes);
        QVERIFY(!r);
        QVERIFY2(r.message.startsWith("Cannot import \"g.graphml\": line 6: the radius of node"),
                 qPrintable(r.message));

        // Bytes that the encoding does not hold are refused with their line.
        QByteArray bad = encoder.encode(text.arg("7"));
        bad.replace("<graph>", "<graph>\xFF\xFF");
        r = Read(bad, refused, notes);
        QVERIFY(!r);
        QCOMPARE(r.message,
                 "Cannot import \"g.graphml\": line 4: this is not a well-formed GraphML document "
                 "(its bytes are not in the encoding it names, " +
                     QString::fromLatin1(encoding) + ").");
    }
};

QTEST_GUILESS_MAIN(TestGraphMLSources)
#include "test_graphml_sources.moc"
