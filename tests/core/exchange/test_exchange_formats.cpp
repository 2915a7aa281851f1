// The exchange formats in memory: what each writer puts out, and that a drawing written and
// read back gives the same tables field for field.
#include "ExchangeFixture.h"

#include "exchange/CsvTables.h"
#include "exchange/ExchangeFields.h"
#include "exchange/GeoJsonWriter.h"
#include "exchange/GraphMLReader.h"
#include "exchange/GraphMLWriter.h"
#include "exchange/ImportedDrawing.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QXmlStreamReader>
#include <QtTest>

namespace
{

void CompareTables(const GraphModel& got, const GraphModel& want)
{
    QCOMPARE(got.gNCount, want.gNCount);
    QCOMPARE(got.gLCount, want.gLCount);
    for (int i = 1; i <= want.gNCount; ++i) {
        const NodeRecord &g = got.gNArray[size_t(i)], &w = want.gNArray[size_t(i)];
        QCOMPARE(g.Num, w.Num);
        QCOMPARE(g.X, w.X);
        QCOMPARE(g.Y, w.Y);
        QCOMPARE(g.Radius, w.Radius);
        QCOMPARE(g.Color, w.Color);
        QCOMPARE(g.DrawStyle, w.DrawStyle);
        QCOMPARE(g.FillColor, w.FillColor);
        QCOMPARE(g.FillStyle, w.FillStyle);
        QCOMPARE(g.Label, w.Label);
        QCOMPARE(QStringList({g.Extra1, g.Extra2, g.Extra3, g.Extra4}),
                 QStringList({w.Extra1, w.Extra2, w.Extra3, w.Extra4}));
        QVERIFY(!g.isDeleted());
    }
    for (int i = 1; i <= want.gLCount; ++i) {
        const LineRecord &g = got.gLArray[size_t(i)], &w = want.gLArray[size_t(i)];
        QCOMPARE(g.Num, w.Num);
        QCOMPARE(g.Fnode, w.Fnode);
        QCOMPARE(g.Snode, w.Snode);
        QCOMPARE(g.Label, w.Label);
        QCOMPARE(g.Color, w.Color);
        QCOMPARE(g.DrawStyle, w.DrawStyle);
        QCOMPARE(g.Spare1, w.Spare1);
        QCOMPARE(g.Spare2, w.Spare2);
        QVERIFY(!g.isDeleted());
    }
    QCOMPARE(got.gLMaxNum, want.gLMaxNum);
}

} // namespace

class TestExchangeFormats : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip_data()
    {
        QTest::addColumn<QString>("format");
        QTest::newRow("graphml") << "graphml";
        QTest::newRow("csv") << "csv";
    }
    void roundTrip()
    {
        QFETCH(QString, format);
        const GraphModel original = MixedDrawing();
        ImportedDrawing imported;
        ImportNotes notes;
        ImportResult read;
        if (format == QLatin1String("graphml"))
            read = ReadGraphML(GraphMLDocument(original), "d.graphml", imported, notes);
        else
            read = ReadCsvTables(CsvNodesTable(original), CsvLinesTable(original),
                                 CsvPairFor("d.csv"), imported, notes);
        QVERIFY2(read.ok, qPrintable(read.message));
        QCOMPARE(notes.lines(), QStringList()); // everything written has its place
        GraphModel back;
        const ImportResult built = BuildDrawing(std::move(imported), std::nullopt, back);
        QVERIFY2(built.ok, qPrintable(built.message));
        CompareTables(back, original);
        QCOMPARE(CheckModelInvariants(back), QString());
    }

    void graphmlDeclaresTypedKeys()
    {
        const QByteArray doc = GraphMLDocument(MixedDrawing());
        QXmlStreamReader xml(doc);
        QHash<QString, QString> types;
        QSet<QString> used;
        int nodes = 0, edges = 0;
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            const QXmlStreamAttributes a = xml.attributes();
            if (xml.name() == QLatin1String("key"))
                types.insert(a.value("id").toString(), a.value("attr.type").toString());
            else if (xml.name() == QLatin1String("data"))
                used.insert(a.value("key").toString());
            else if (xml.name() == QLatin1String("graph"))
                QCOMPARE(a.value("edgedefault"), QLatin1String("directed"));
            nodes += xml.name() == QLatin1String("node");
            edges += xml.name() == QLatin1String("edge");
        }
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        QCOMPARE(nodes, 4);
        QCOMPARE(edges, 4);
        for (const QString& key : used)
            QVERIFY2(QStringList({"string", "int", "double"}).contains(types.value(key)),
                     qPrintable(key));
        QCOMPARE(types.value("e_weight"), QStringLiteral("double"));
        QVERIFY(doc.contains("<data key=\"e_weight\">12.5</data>")); // the number the check reads
        QVERIFY(doc.contains("<edge id=\"e3\" source=\"n1\" target=\"n2\">"));
        QVERIFY(doc.contains("say &quot;hi&quot;") && doc.contains("&amp;&lt;&gt;'"));
    }

    void csvQuotesWhatItMust()
    {
        const QByteArray nodes = CsvNodesTable(MixedDrawing());
        const QByteArray lines = CsvLinesTable(MixedDrawing());
        QVERIFY(nodes.startsWith("num,x,y,radius,color,drawstyle,fillcolor,fillstyle,label,extra1,"
                                 "extra2,extra3,extra4\r\n"));
        QVERIFY(lines.startsWith("num,from,to,label,weight,color,drawstyle,spare1,spare2\r\n"));
        QVERIFY(
            nodes.contains("\r\n1,0,0,5,255,0,16776960,0,甲,a,,\"x,y\",\"say \"\"hi\"\"\"\r\n"));
        QVERIFY(nodes.contains(",\" 北山 \",,\"line\nfeed\",,&<>'\r\n")); // spaces kept by quoting
        QVERIFY(lines.contains("\r\n3,1,2,12.5km,12.5,1193046,2,-7,1\r\n"));
        QVERIFY(lines.contains("\r\n9,2,3,,0,0,0,0,0\r\n"));
        QVERIFY(lines.contains("\r\n10,3,1,\"7, with comma\",7,"));
        QCOMPARE(CsvPairFor("a/roads.csv").nodes, QStringLiteral("a/roads.nodes.csv"));
        QCOMPARE(CsvPairFor("a/roads.lines.csv").nodes, QStringLiteral("a/roads.nodes.csv"));
        QCOMPARE(CsvPairFor("a/roads.NODES.csv").lines, QStringLiteral("a/roads.lines.csv"));
        QCOMPARE(CsvPairFor("roads").lines, QStringLiteral("roads.lines.csv"));
    }

    void geojsonFeatures()
    {
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(GeoJsonDocument(MixedDrawing()), &error);
        QCOMPARE(error.error, QJsonParseError::NoError);
        const QJsonObject root = doc.object();
        QCOMPARE(root.value("type").toString(), QStringLiteral("FeatureCollection"));
        QVERIFY(!root.contains("crs")); // not part of RFC 7946
        const QJsonArray features = root.value("features").toArray();
        QCOMPARE(features.size(), 8);
        const QJsonObject first = features[0].toObject();
        QCOMPARE(first.value("type").toString(), QStringLiteral("Feature"));
        QCOMPARE(first.value("id").toString(), QStringLiteral("n1"));
        QCOMPARE(first["geometry"]["type"].toString(), QStringLiteral("Point"));
        QCOMPARE(first["geometry"]["coordinates"].toArray(), QJsonArray({0, 0}));
        QCOMPARE(first["properties"]["label"].toString(), QStringLiteral("甲"));
        QCOMPARE(first["properties"]["extra4"].toString(), QStringLiteral("say \"hi\""));
        QCOMPARE(features[3]["properties"]["extra4"].toString(), QStringLiteral("\tt"));
        QCOMPARE(features[1]["properties"]["extra2"].toString(), QStringLiteral("line\nfeed"));
        const QJsonObject line = features[4].toObject();
        QCOMPARE(line["geometry"]["type"].toString(), QStringLiteral("LineString"));
        QCOMPARE(line["geometry"]["coordinates"].toArray(),
                 QJsonArray({QJsonArray{0, 0}, QJsonArray{100, 50}}));
        QCOMPARE(line["properties"]["from"].toInt(), 1);
        QCOMPARE(line["properties"]["to"].toInt(), 2);
        QCOMPARE(line["properties"]["weight"].toDouble(), 12.5);
        QCOMPARE(line["properties"]["spare1"].toInt(), -7);
        QCOMPARE(features[7]["properties"]["label"].toString(), QStringLiteral("西 \"q\""));
    }

    void linesWithoutNodesAreLeftOut()
    {
        GraphModel m = MixedDrawing();
        m.gLArray[2].Fnode = 0; // as the reader leaves a line whose node was not in the file
        m.gLArray[4].Deleted = kTrue16;
        QCOMPARE(LeftOutLineNotes(m),
                 QStringList{"line 9 was left out: it does not join two nodes of the drawing"});
        QVERIFY(!GraphMLDocument(m).contains("id=\"e9\""));
        QVERIFY(!GraphMLDocument(m).contains("id=\"e11\""));
        QCOMPARE(CsvLinesTable(m).count("\r\n"), 3);
        QCOMPARE(QJsonDocument::fromJson(GeoJsonDocument(m))["features"].toArray().size(), 6);
    }

    // What the GraphML reader's tokenizer takes from XML (the first node's label, or the refusal's
    // line and words): the markup around and inside a value, and what it refuses.
    void graphmlMarkup_data()
    {
        QTest::addColumn<QByteArray>("body");  // inside <graph>, after the key declarations
        QTest::addColumn<QString>("expected"); // the label, or "line N: ..." of the refusal
        const QByteArray pos = "<data key=\"x\">1</data><data key=\"y\">2</data>";
        const auto node = [&](const QByteArray& label) {
            return "<node id=\"a\">" + pos + "<data key=\"l\">" + label + "</data></node>\n";
        };
        QTest::newRow("entities") << node("a&amp;b &lt;&gt; &quot;&apos; &#20013;&#x6587;")
                                  << "a&b <> \"' 中文";
        QTest::newRow("cdata") << node("x<![CDATA[<&]]>y") << "x<&y";
        QTest::newRow("comment and instruction")
            << node("a<!-- not -- this -->b<?note skip?>c") << "abc";
        QTest::newRow("carriage returns") << node("one\r\ntwo\rthree") << "one\ntwo\nthree";
        QTest::newRow("nested text skipped") << node("<b>bold</b>") << "";
        QTest::newRow("attributes spaced and quoted")
            << QByteArray("<node\n id = 'a' >" + pos + "<data key=\"l\">q</data></node>\n") << "q";
        QTest::newRow("entity in an id")
            << QByteArray("<node id=\"a&amp;b\">" + pos +
                          "</node><edge source=\"a&amp;b\" target=\"a&amp;b\"/>\n")
            << "";
        QTest::newRow("undefined entity")
            << node("&nbsp;")
            << "line 5: this is not a well-formed GraphML document (the entity \"&nbsp;\"";
        QTest::newRow("bad reference")
            << node("&#0;")
            << "line 5: this is not a well-formed GraphML document (the character reference";
        QTest::newRow("mismatched end") << QByteArray("<node id=\"a\">\n" + pos + "</nod>\n")
                                        << "line 6: this is not a well-formed GraphML document "
                                           "(the end tag </nod> does not close <node>)";
        QTest::newRow("attribute twice") << QByteArray("<node id=\"a\" id=\"b\"/>\n")
                                         << "line 5: this is not a well-formed GraphML document "
                                            "(the tag <node> gives the attribute id twice)";
        QTest::newRow("unquoted attribute") << QByteArray("<node id=a/>\n")
                                            << "line 5: this is not a well-formed GraphML document "
                                               "(the value of the attribute id is not in quotes)";
        QTest::newRow("open comment") << QByteArray("<!-- and\nso on\n")
                                      << "line 9: this is not a well-formed GraphML document (the "
                                         "document ends inside a comment)";
        QTest::newRow("not utf-8")
            << QByteArray("\n<node id=\"\xff\"/>\n")
            << "line 6: this is not a well-formed GraphML document (the text is not UTF-8)";
    }
    void graphmlMarkup()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, expected);
        const QByteArray doc = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<graphml>\n"
                               "<key id=\"x\" for=\"node\" attr.name=\"x\"/><key id=\"y\" "
                               "for=\"node\" attr.name=\"y\"/>\n"
                               "<key id=\"l\" for=\"node\" attr.name=\"label\"/><graph>\n" +
                               body + "</graph>\n</graphml>\n";
        ImportedDrawing drawing;
        ImportNotes notes;
        const ImportResult r = ReadGraphML(doc, "g.graphml", drawing, notes);
        if (expected.startsWith("line ")) {
            QVERIFY(!r);
            QVERIFY2(r.message.startsWith("Cannot import \"g.graphml\": " + expected),
                     qPrintable(r.message));
            return;
        }
        QVERIFY2(r, qPrintable(r.message));
        QCOMPARE(drawing.nodes.size(), size_t(1));
        QCOMPARE(drawing.nodeRecords[1].Label, expected);
        QCOMPARE(drawing.nodes[0].x, 1.0);
        if (!drawing.lines.empty())
            QCOMPARE(drawing.lines[0].from.toByteArray(), QByteArray("a&b"));
    }

    // Another encoding, a document type or a second root are refused, not guessed at.
    void graphmlRefusesWhatItDoesNotTake_data()
    {
        QTest::addColumn<QByteArray>("doc");
        QTest::addColumn<QString>("reason");
        QTest::newRow("latin-1")
            << QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<graphml/>")
            << "line 1: this is not a well-formed GraphML document (the document says it is in "
               "ISO-8859-1";
        QTest::newRow("doctype")
            << QByteArray("<?xml version=\"1.0\"?>\n<!DOCTYPE graphml>\n<graphml/>")
            << "line 2: this is not a well-formed GraphML document (it declares a document type";
        QTest::newRow("two roots") << QByteArray("<graphml><graph/></graphml>\n<graphml/>")
                                   << "line 2: this is not a well-formed GraphML document (an "
                                      "element <graphml> after the end of the root element)";
        QTest::newRow("late declaration")
            << QByteArray("\n<?xml version=\"1.0\"?><graphml/>")
            << "line 2: this is not a well-formed GraphML document (an XML declaration stands";
        QTest::newRow("empty")
            << QByteArray("")
            << "line 1: this is not a well-formed GraphML document (the document holds no element)";
        QTest::newRow("no graph") << QByteArray("<graphml/>")
                                  << "line 1: this GraphML document holds no graph";
    }
    void graphmlRefusesWhatItDoesNotTake()
    {
        QFETCH(QByteArray, doc);
        QFETCH(QString, reason);
        ImportedDrawing drawing;
        ImportNotes notes;
        const ImportResult r = ReadGraphML(doc, "g.graphml", drawing, notes);
        QVERIFY(!r);
        QVERIFY2(r.message.startsWith("Cannot import \"g.graphml\": " + reason),
                 qPrintable(r.message));
    }

    void controlCharactersDoNotFitXml()
    {
        GraphModel m = MixedDrawing();
        QCOMPARE(FirstTextUnfitForXml(m), QString()); // tab and line feed do
        m.gLArray[3].Label = QStringLiteral("a\x01");
        QCOMPARE(FirstTextUnfitForXml(m), QStringLiteral("the label of line 10"));
        m.gNArray[2].Extra3 = QStringLiteral("\x1b");
        QCOMPARE(FirstTextUnfitForXml(m), QStringLiteral("the extra3 of node 2"));
    }
};

QTEST_GUILESS_MAIN(TestExchangeFormats)
#include "test_exchange_formats.moc"
