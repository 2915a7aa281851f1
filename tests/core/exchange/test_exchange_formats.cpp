// The exchange formats in memory: what each writer puts out, and that a drawing written and
// read back gives the same tables field for field.
#include "ExchangeFixture.h"

#include "exchange/ByteText.h"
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

#include <deque>
#include <limits>
#include <string>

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

// The pair read and built: the drawing, or the refusal's message.
ImportResult ImportCsv(const QByteArray& nodes, const QByteArray& lines, GraphModel& model,
                       ImportNotes& notes, const std::optional<FitWindow>& fit = std::nullopt)
{
    ImportedDrawing drawing;
    const ImportResult read = ReadCsvTables(nodes, lines, CsvPairFor("t.csv"), drawing, notes);
    return read ? BuildDrawing(std::move(drawing), fit, model) : read;
}

// A drawing as a foreign reader leaves it (node ids as texts), one node per position.
ImportedDrawing Described(const std::vector<std::pair<double, double>>& positions)
{
    ImportedDrawing d;
    d.nodesFile = d.linesFile = QStringLiteral("g.graphml");
    static std::deque<std::string> ids;
    for (size_t i = 0; i < positions.size(); ++i) {
        ids.push_back(std::to_string(i + 1));
        d.nodes.push_back({QByteArrayView(ids.back()), 0, positions[i].first, positions[i].second,
                           qsizetype(i + 3)});
        d.nodeRecords.push_back(DefaultNode());
    }
    return d;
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

    // The import kit: texts quoted short and escaped, numbers beyond a double told apart, a
    // leading U+FEFF kept as part of a text.
    void shownText_data()
    {
        QTest::addColumn<QByteArray>("utf8");
        QTest::addColumn<QString>("shown");
        QTest::newRow("plain and Chinese") << QByteArray("ab 北山") << "ab 北山";
        QTest::newRow("breaks, tab, backslash") << QByteArray("a\r\n\tb\\") << "a\\r\\n\\tb\\\\";
        QTest::newRow("escape sequence") << QByteArray("\x1b[31mred\x7f") << "\\x1B[31mred\\x7F";
        QTest::newRow("not UTF-8")
            << QByteArray("a\xff\xc0\x80\xe4\xb8") << "a\\xFF\\xC0\\x80\\xE4\\xB8";
        QTest::newRow("C1 and bidirectional controls")
            << QByteArray("\xc2\x85\xe2\x80\xae\xd8\x9c\xe2\x81\xa6")
            << "\\u{85}\\u{202E}\\u{61C}\\u{2066}";
        QTest::newRow("invisible and noncharacters")
            << QByteArray("\xef\xbb\xbf\xe2\x81\xa0\xef\xbf\xbf\xf3\xa0\x81\x81")
            << "\\u{FEFF}\\u{2060}\\u{FFFF}\\u{E0041}";
        QTest::newRow("forty shown, then cut")
            << QByteArray(39, 'a') + "北" + QByteArray(10000000, 'b') << QString(39, 'a') + "北...";
        QTest::newRow("forty escapes")
            << QByteArray(41, '\x01') << QString("\\x01").repeated(40) + "...";
    }
    void shownText()
    {
        QFETCH(QByteArray, utf8);
        QFETCH(QString, shown);
        QCOMPARE(ShownText(utf8), shown);
    }

    void numbersAndTexts_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("position"); // "none", or the value
        QTest::addColumn<bool>("beyond");
        QTest::newRow("whole") << QByteArray(" 12\t") << "12" << false;
        QTest::newRow("fraction and exponent") << QByteArray("-2.5e1") << "-25" << false;
        QTest::newRow("largest double")
            << QByteArray("1.7976931348623157e308") << "1.79769313486e+308" << false;
        QTest::newRow("too large") << QByteArray("1e400") << "none" << true;
        QTest::newRow("too large, negative") << QByteArray("-1e400") << "none" << true;
        QTest::newRow("too large in digits") << QByteArray(400, '9') << "none" << true;
        QTest::newRow("tiny") << QByteArray("1e-400") << "0" << false;
        QTest::newRow("tiny in digits") << "0." + QByteArray(400, '0') + "1"
                                        << "0" << false;
        QTest::newRow("tiny with a large mantissa") << QByteArray(50, '9') + "e-400"
                                                    << "0" << false;
        QTest::newRow("not a number") << QByteArray("east") << "none" << false;
        QTest::newRow("infinity spelled") << QByteArray("inf") << "none" << false;
    }
    void numbersAndTexts()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, position);
        QFETCH(bool, beyond);
        const std::optional<double> value = PositionNumber(text);
        QCOMPARE(value ? QString::number(*value, 'g', 12) : QStringLiteral("none"), position);
        QCOMPARE(IsBeyondRange(text), beyond);
    }

    void leadingMarkIsKept()
    {
        QCOMPARE(TextOf("\xEF\xBB\xBF"), QString(QChar(0xFEFF)));
        QCOMPARE(TextOf("\xEF\xBB\xBF\xEF\xBB\xBF"
                        "a"),
                 QString(2, QChar(0xFEFF)) + u'a');
        QCOMPARE(TextOf("a\xEF\xBB\xBF"), QString(u'a') + QChar(0xFEFF));
    }

    void notesMergeByCause()
    {
        ImportNotes notes;
        notes.add("a.csv", 5, "ignored x");
        notes.add("b.csv", 6, "ignored x"); // another file, another cause
        notes.add("a.csv", 7, "ignored x");
        notes.add("a.csv", 0, "no line");
        notes.add("a.csv", 9, "ignored x", 1000000);
        notes.add("a.csv", 9, "counted none", 0);
        QCOMPARE(notes.lines(),
                 QStringList({
                     "Note: \"a.csv\", line 5: ignored x (and at 1000001 more places).",
                     "Note: \"b.csv\", line 6: ignored x.",
                     "Note: \"a.csv\": no line.",
                 }));
        QCOMPARE(notes.placeCount(), qsizetype(1000004));
        for (int i = 0; i < 150; ++i)
            notes.add("a.csv", i, QStringLiteral("cause %1").arg(i % 120));
        QCOMPARE(notes.causeCount(), ImportNotes::kMaxCauses);
        QCOMPARE(notes.lines().size(), 101);
        QCOMPARE(notes.lines().back(),
                 QStringLiteral("Note: 23 more notes of other kinds left unsaid."));
        QCOMPARE(notes.lines()[3],
                 QStringLiteral("Note: \"a.csv\": cause 0 (and at 1 more place)."));
    }

    // The CSV pair as it reaches the drawing: the first node's label, or the refusal.
    void csvTexts_data()
    {
        QTest::addColumn<QByteArray>("nodes");
        QTest::addColumn<QString>("expected"); // the label, or "line N: ..." of the refusal
        const QByteArray header = "num,x,y,label\r\n";
        QTest::newRow("CR LF in quotes") << header + "1,0,0,\"one\r\ntwo\"\r\n"
                                         << "one\ntwo";
        QTest::newRow("lone CR in quotes") << header + "1,0,0,\"one\rtwo\r\"\r\n"
                                           << "one\ntwo\n";
        QTest::newRow("CR LF and doubled quotes") << header + "1,0,0,\"say \"\"a\"\"\r\n\r\n\"\r\n"
                                                  << "say \"a\"\n\n";
        QTest::newRow("leading U+FEFF kept, the file's mark taken off")
            << "\xEF\xBB\xBF" + header + "1,0,0,\xEF\xBB\xBFmark\r\n"
            << QString(QChar(0xFEFF)) + "mark";
        QTest::newRow("quoted header names, any case")
            << QByteArray("\"NUM\", X ,\"y\",\"La\r\nbel\"\r\n1,0,0,a\r\n") << "";
        QTest::newRow("tiny position") << header + "1,0.0" + QByteArray(400, '0') + "1,0,a\r\n"
                                       << "a";
        QTest::newRow("position beyond a double")
            << header + "1,1e400,0,a\r\n"
            << "line 2: the x is \"1e400\", a number out of range";
        QTest::newRow("long value quoted short")
            << header + "1,0," + QByteArray(1000000, '7') + "x,a\r\n"
            << "line 2: the y is \"" + QString(40, '7') + "...\", not a number";
        QTest::newRow("escapes in a refusal")
            << header + "\x1b]0;x\x07,0,0,a\r\n"
            << "line 2: the num is \"\\x1B]0;x\\x07\", not a whole number";
        QTest::newRow("lines counted across quoted breaks")
            << header + "1,0,0,\"a\r\nb\rc\"\r\n2,0,0,\xff\r\n"
            << "line 5: the text is not UTF-8";
    }
    void csvTexts()
    {
        QFETCH(QByteArray, nodes);
        QFETCH(QString, expected);
        GraphModel model;
        ImportNotes notes;
        const ImportResult r = ImportCsv(nodes, "from,to\r\n", model, notes);
        if (expected.startsWith("line ")) {
            QVERIFY(!r);
            QVERIFY2(r.message.startsWith("Cannot import \"t.nodes.csv\": " + expected),
                     qPrintable(r.message));
            QVERIFY(r.message.size() < 200);
            return;
        }
        QVERIFY2(r, qPrintable(r.message));
        QCOMPARE(model.gNArray[1].Label, expected);
    }

    // A header row of millions of columns without a name is one note, and costs no memory for
    // each; columns that a drawing has no field for are merged by name.
    void csvHeaderNotes()
    {
        const QByteArray commas(4 << 20, ',');
        GraphModel model;
        ImportNotes notes;
        ImportResult r = ImportCsv("\r\nnum,x,y" + commas + "\r\n", "from,to\r\n", model, notes);
        QVERIFY2(r, qPrintable(r.message));
        QCOMPARE(notes.lines(), QStringList({"Note: \"t.nodes.csv\", line 2: ignored a column "
                                             "without a name: a drawing has no field for it (and "
                                             "at 4194303 more places)."}));
        ImportNotes others;
        r = ImportCsv("num,x,pop,pop,y,X,\"a\"\"\r\nb\",pop\r\n1,2,3,4,5,6,7,8\r\n", "from,to\r\n",
                      model, others);
        QVERIFY2(r, qPrintable(r.message));
        QCOMPARE(others.lines(),
                 QStringList({
                     "Note: \"t.nodes.csv\", line 1: ignored the column \"pop\": a drawing has no "
                     "field for it (and at 2 more places).",
                     "Note: \"t.nodes.csv\", line 1: ignored another column named \"x\": the first "
                     "one gives the field.",
                     "Note: \"t.nodes.csv\", line 1: ignored the column \"a\"\\nb\": a drawing has "
                     "no field for it.",
                 }));
        QCOMPARE(model.gNArray[1].Y, int16_t(5));
    }

    // The 32768th row is refused as it comes: nothing after it is read (here a quote left open
    // and bytes that are not UTF-8, which a reading of the whole table would report first).
    void csvEntryCapsAsRead_data()
    {
        QTest::addColumn<QByteArray>("nodes");
        QTest::addColumn<QByteArray>("lines");
        QTest::addColumn<QString>("message");
        const QByteArray tail = "1,1,\"1\r\n\xff\xfe\r\n";
        QByteArray nodes = "num,x,y\r\n";
        for (int i = 1; i <= 32768; ++i)
            nodes += "1,1,1\r\n";
        QByteArray lines = "from,to\r\n";
        for (int i = 1; i <= 32768; ++i)
            lines += "1,1\r\n";
        QTest::newRow("nodes") << nodes + tail << QByteArray("from,to\r\n")
                               << "Cannot import \"t.nodes.csv\": line 32769: a drawing holds at "
                                  "most 32767 nodes.";
        QTest::newRow("lines") << QByteArray("num,x,y\r\n1,1,1\r\n") << lines + tail
                               << "Cannot import \"t.lines.csv\": line 32769: a drawing holds at "
                                  "most 32767 lines.";
    }
    void csvEntryCapsAsRead()
    {
        QFETCH(QByteArray, nodes);
        QFETCH(QByteArray, lines);
        QFETCH(QString, message);
        ImportedDrawing drawing;
        ImportNotes notes;
        const ImportResult r = ReadCsvTables(nodes, lines, CsvPairFor("t.csv"), drawing, notes);
        QVERIFY(!r);
        QCOMPARE(r.message, message);
        QVERIFY(drawing.nodes.size() <= size_t(kMaxEntries) &&
                drawing.lines.size() <= size_t(kMaxEntries));
    }

    // A text that a drawing file cannot hold is the input's fault, told with the input's name,
    // the entry's line and the field, not a failure to save the drawing later.
    void textsADrawingCannotHold_data()
    {
        QTest::addColumn<int>("field"); // 0 a node's label, 1 its extra3, 2 a line's label
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("CR in a label") << 0 << "a\rb"
                                       << "line 3: the label of node \"1\" holds a carriage "
                                          "return, which a drawing cannot hold.";
        QTest::newRow("CR LF in an extra")
            << 1 << "a\r\nb"
            << "line 3: the extra3 of node \"1\" holds a carriage return";
        QTest::newRow("CR in a line's label")
            << 2 << "\r"
            << "line 9: the label of the line from node \"1\" to node \"1\" holds a "
               "carriage return";
        QTest::newRow("half a surrogate pair")
            << 0 << QString(QChar(0xDC00)) + "x"
            << "line 3: the label of node \"1\" holds half of a surrogate pair (U+DC00), which";
        QTest::newRow("a whole pair and a line feed fit") << 0 << "😀\nb"
                                                          << "";
    }
    void textsADrawingCannotHold()
    {
        QFETCH(int, field);
        QFETCH(QString, text);
        QFETCH(QString, message);
        ImportedDrawing d = Described({{0, 0}});
        d.lines.push_back({d.nodes[0].id, d.nodes[0].id, 0, 0, 9});
        d.lineRecords.push_back(DefaultLine());
        (field == 0   ? d.nodeRecords[1].Label
         : field == 1 ? d.nodeRecords[1].Extra3
                      : d.lineRecords[1].Label) = text;
        GraphModel model;
        const ImportResult r = BuildDrawing(std::move(d), std::nullopt, model);
        if (message.isEmpty()) {
            QVERIFY2(r, qPrintable(r.message));
            return;
        }
        QVERIFY(!r);
        QVERIFY2(r.message.startsWith("Cannot import \"g.graphml\": " + message),
                 qPrintable(r.message));
    }

    // --fit for positions up to the limits of a double: every position inside the window, the
    // order on each axis kept, the same scale on both axes.
    void fitAtTheLimits_data()
    {
        QTest::addColumn<QList<double>>("xy");  // x0, y0, x1, y1, ...
        QTest::addColumn<QList<int>>("fitted"); // into 0,0,1000,500; empty: only in the window
        const double big = std::numeric_limits<double>::max();
        const double tiny = std::numeric_limits<double>::denorm_min();
        QTest::newRow("span beyond a double on x")
            << QList<double>{-big, 0, big, 1} << QList<int>{0, 250, 1000, 250};
        QTest::newRow("span beyond a double on both")
            << QList<double>{-big, -big, big, big, 0, 0} << QList<int>{250, 0, 750, 500, 500, 250};
        QTest::newRow("huge and tiny spans")
            << QList<double>{1.7e308, 0, -1.7e308, tiny} << QList<int>{1000, 250, 0, 250};
        QTest::newRow("span of the smallest double")
            << QList<double>{0, 0, tiny, 0} << QList<int>{0, 250, 1000, 250};
        QTest::newRow("tiny on x, huge on y")
            << QList<double>{0, -big, tiny, big} << QList<int>{500, 0, 500, 500};
        QTest::newRow("one point at the limit")
            << QList<double>{big, -big, big, -big} << QList<int>{500, 250, 500, 250};
        QTest::newRow("mixed") << QList<double>{1e308, 3, -1e-300, -1.5e308, 5e307, 1e300, 0, 0}
                               << QList<int>{};
    }
    void fitAtTheLimits()
    {
        QFETCH(QList<double>, xy);
        QFETCH(QList<int>, fitted);
        std::vector<std::pair<double, double>> positions;
        for (qsizetype i = 0; i + 1 < xy.size(); i += 2)
            positions.push_back({xy[i], xy[i + 1]});
        GraphModel model;
        const ImportResult r =
            BuildDrawing(Described(positions), FitWindow{0, 0, 1000, 500}, model);
        QVERIFY2(r, qPrintable(r.message));
        QList<int> got;
        for (int i = 1; i <= model.gNCount; ++i) {
            const NodeRecord& n = model.gNArray[size_t(i)];
            QVERIFY(n.X >= 0 && n.X <= 1000 && n.Y >= 0 && n.Y <= 500);
            got << n.X << n.Y;
            for (int k = 1; k < i; ++k) {
                const NodeRecord& o = model.gNArray[size_t(k)];
                const auto& a = positions[size_t(i - 1)];
                const auto& b = positions[size_t(k - 1)];
                QVERIFY(a.first < b.first   ? n.X <= o.X
                        : a.first > b.first ? n.X >= o.X
                                            : n.X == o.X);
                QVERIFY(a.second < b.second   ? n.Y <= o.Y
                        : a.second > b.second ? n.Y >= o.Y
                                              : n.Y == o.Y);
            }
        }
        if (!fitted.isEmpty())
            QCOMPARE(got, fitted);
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
