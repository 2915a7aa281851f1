// The exchange formats in memory: what each writer puts out, and that a drawing written and
// read back gives the same tables field for field.
#include "support/ExchangeFixture.h"

#include "exchange/CsvTables.h"
#include "exchange/ExchangeFields.h"
#include "exchange/GeoJsonWriter.h"
#include "exchange/GraphMLReader.h"
#include "exchange/GraphMLWriter.h"
#include "exchange/ImportedDrawing.h"
#include "model/ByteText.h"

#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringEncoder>
#include <QXmlStreamReader>
#include <QtTest>

#include <deque>
#include <limits>
#include <string>

namespace
{

// Compares record by record from index 1, the first used entry of both tables. A failing QCOMPARE
// returns only from this helper, so the caller runs on after the failure is recorded.
void CompareTables(const GraphModel& got, const GraphModel& want)
{
    // The counts come first: the loops run to the wanted counts, and a shorter table would be read
    // past its used entries.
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
        // Only the read side is tested for deletion, as a record that came back from a file must
        // be live.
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
    // Neither CSV header has a column for this value, so the import has to work it out from the
    // rows.
    QCOMPARE(got.gLMaxNum, want.gLMaxNum);
}

// The pair read and built: the drawing, or the refusal's message.
Result ImportCsv(const QByteArray& nodes, const QByteArray& lines, GraphModel& model,
                 ImportNotes& notes, const std::optional<FitWindow>& fit = std::nullopt)
{
    ImportedDrawing drawing;
    const Result read = ReadCsvTables(nodes, lines, CsvPairFor("t.csv"), drawing, notes);
    // The tables are built only from a pair that was read whole. The drawing is moved into
    // BuildDrawing and is of no use here afterwards.
    return read ? BuildDrawing(std::move(drawing), fit, model) : read;
}

// A drawing as a foreign reader leaves it (node ids as texts), one node per position.
ImportedDrawing Described(const std::vector<std::pair<double, double>>& positions)
{
    // Nodes are appended from entry 0, while the records already start with an entry 0 of their
    // own: nodes[0] belongs to nodeRecords[1].
    ImportedDrawing d;
    d.nodesFile = d.linesFile = QStringLiteral("g.graphml");
    // The nodes keep only views of their ids, so the texts must outlive the returned drawing. A
    // deque leaves its elements in place as it grows; a vector would move short strings and leave
    // the views dangling.
    static std::deque<std::string> ids;
    for (size_t i = 0; i < positions.size(); ++i) {
        ids.push_back(std::to_string(i + 1));
        d.nodes.push_back({QByteArrayView(ids.back()), 0, positions[i].first, positions[i].second,
                           qsizetype(i + 3)});
        d.nodeRecords.push_back(DefaultNode());
    }
    return d;
}

// The drawing in short: each node as label(x,y) (or its label alone, for nodes that the
// importer lays out), a bar, each line as from-to:label.
QString Outline(const GraphModel& m, bool positions = true)
{
    // For instance, two nodes without lines give "A(1,2) B(3,4) |"; the bar stays even when
    // nothing follows it.
    QStringList parts;
    for (int i = 1; i <= m.gNCount; ++i) {
        const NodeRecord& n = m.gNArray[size_t(i)];
        parts << (positions ? QStringLiteral("%1(%2,%3)").arg(n.Label).arg(n.X).arg(n.Y) : n.Label);
    }
    parts << QStringLiteral("|");
    for (int i = 1; i <= m.gLCount; ++i) {
        // The ends are indices into the node table, not the ids of the file. A line from id 9 to
        // id 7 shows as 2-1 when 7 is the first node and 9 the second.
        const LineRecord& l = m.gLArray[size_t(i)];
        parts << QStringLiteral("%1-%2:%3").arg(l.Fnode).arg(l.Snode).arg(l.Label);
    }
    return parts.join(u' ');
}

QByteArray Gb18030(const QString& text)
{
    // The encoder does its work when its result is turned into the returned QByteArray, which
    // happens while the encoder still exists.
    QStringEncoder encoder("GB18030");
    return encoder.encode(text);
}

// The outline of what a reader gave and BuildDrawing made of it, or the refusal's message
// without "Cannot import ".
template <typename Read> QString Imported(Read&& read, ImportNotes& notes)
{
    // Takes any reader as a callable, so that the pair, the edge list and the single table are all
    // judged by one text. The notes stay with the caller, who compares them apart from the
    // outline.
    ImportedDrawing drawing;
    GraphModel model;
    Result r = read(drawing, notes);
    // This must be asked before the drawing is moved into BuildDrawing. One node without a
    // position is enough to leave the coordinates out of the outline.
    const bool positioned = std::all_of(drawing.nodes.begin(), drawing.nodes.end(),
                                        [](const ImportedNode& n) { return n.positioned; });
    if (r)
        r = BuildDrawing(std::move(drawing), std::nullopt, model);
    // With the fixed words cut off, a refusal starts with the quoted file name. The callers tell
    // refusals from outlines by that first quote, so no expected outline may start with one.
    if (!r)
        return r.message.mid(QStringLiteral("Cannot import ").size());
    return Outline(model, positioned);
}

} // namespace

// The tests follow the data both ways. Writers turn a GraphModel into bytes that are compared with
// literal text; readers turn bytes into an ImportedDrawing plus ImportNotes, and BuildDrawing
// makes the GraphModel. A refusal can come from the reader or from BuildDrawing, so the tests that
// expect one either name the stage or run both. Slots ending in _data fill the rows of the slot
// they are named after.
class TestExchangeFormats : public QObject
{
    Q_OBJECT

private slots:
    // The row name and the value are the same word; any value other than "graphml" takes the CSV
    // branch.
    void roundTrip_data()
    {
        QTest::addColumn<QString>("format");
        QTest::newRow("graphml") << "graphml";
        QTest::newRow("csv") << "csv";
    }
    // Writes the mixed drawing, reads the bytes back and builds a second model from them, then
    // compares the two. No fit window is given, so the positions have to return exactly as they
    // were.
    void roundTrip()
    {
        QFETCH(QString, format);
        const GraphModel original = MixedDrawing();
        ImportedDrawing imported;
        ImportNotes notes;
        Result read;
        // Both branches end in the same ImportedDrawing and the same kind of Result, so the checks
        // below hold for either format.
        if (format == QLatin1String("graphml"))
            read = ReadGraphML(GraphMLDocument(original), "d.graphml", imported, notes);
        else
            read = ReadCsvTables(CsvNodesTable(original), CsvLinesTable(original),
                                 CsvPairFor("d.csv"), imported, notes);
        QVERIFY2(read.ok(), qPrintable(read.message));
        QCOMPARE(notes.lines(), QStringList()); // everything written has its place
        GraphModel back;
        // The imported drawing is given away here; everything that needs it has to be asked
        // before.
        const Result built = BuildDrawing(std::move(imported), std::nullopt, back);
        QVERIFY2(built.ok(), qPrintable(built.message));
        CompareTables(back, original);
        // Equal fields are not enough: the model that was built must also keep the rules that hold
        // inside any model.
        QCOMPARE(CheckModelInvariants(back), QString());
    }

    // Reads the written document with Qt's parser rather than with the program's own reader, so a
    // mistake shared by writer and reader would still show.
    void graphmlDeclaresTypedKeys()
    {
        const QByteArray doc = GraphMLDocument(MixedDrawing());
        QXmlStreamReader xml(doc);
        // Maps each declared key id to its type; the set beside it collects the ids that data
        // elements refer to. Comparing them after the loop makes the order of declaration and use
        // irrelevant.
        QHash<QString, QString> types;
        QSet<QString> used;
        int nodes = 0, edges = 0;
        while (!xml.atEnd()) {
            // End tags, texts and the document's own events carry nothing to count, and counting
            // end tags would double the nodes and edges.
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            const QXmlStreamAttributes a = xml.attributes();
            if (xml.name() == QLatin1String("key"))
                types.insert(a.value("id").toString(), a.value("attr.type").toString());
            else if (xml.name() == QLatin1String("data"))
                used.insert(a.value("key").toString());
            else if (xml.name() == QLatin1String("graph"))
                QCOMPARE(a.value("edgedefault"), QLatin1String("directed"));
            // The comparison adds 1 or 0, so each start tag counts once for its kind.
            nodes += xml.name() == QLatin1String("node");
            edges += xml.name() == QLatin1String("edge");
        }
        // The loop also ends on a parse error, so the counts mean something only once this has
        // passed.
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        QCOMPARE(nodes, 4);
        QCOMPARE(edges, 4);
        // A key that was used but not declared gives an empty type, which is not in the list, so
        // this check catches missing declarations as well as odd types.
        for (const QString& key : used)
            QVERIFY2(QStringList({"string", "int", "double"}).contains(types.value(key)),
                     qPrintable(key));
        QCOMPARE(types.value("e_weight"), QStringLiteral("double"));
        QVERIFY(doc.contains("<data key=\"e_weight\">12.5</data>")); // the number the check reads
        // The edge's id comes from the line's number 3, not from its place 1 in the table, while
        // source and target name the nodes.
        QVERIFY(doc.contains("<edge id=\"e3\" source=\"n1\" target=\"n2\">"));
        // Quotes, ampersands and angle brackets are escaped in the text, but the apostrophe is
        // written as it is.
        QVERIFY(doc.contains("say &quot;hi&quot;") && doc.contains("&amp;&lt;&gt;'"));
    }

    // Checks the quoting on whole rows, break to break, so that a quote too many fails as surely
    // as one too few.
    void csvQuotesWhatItMust()
    {
        const QByteArray nodes = CsvNodesTable(MixedDrawing());
        const QByteArray lines = CsvLinesTable(MixedDrawing());
        QVERIFY(nodes.startsWith("num,x,y,radius,color,drawstyle,fillcolor,fillstyle,label,extra1,"
                                 "extra2,extra3,extra4\r\n"));
        QVERIFY(lines.startsWith("num,from,to,label,weight,color,drawstyle,spare1,spare2\r\n"));
        // A comma or a quote in a value puts it in quotes, and an inner quote is doubled: say "hi"
        // becomes "say ""hi""". The plain label and the empty extra2 stay bare.
        QVERIFY(
            nodes.contains("\r\n1,0,0,5,255,0,16776960,0,甲,a,,\"x,y\",\"say \"\"hi\"\"\"\r\n"));
        // A line feed inside a value needs quotes too, while the characters that matter only to
        // XML do not.
        QVERIFY(nodes.contains(",\" 北山 \",,\"line\nfeed\",,&<>'\r\n")); // spaces kept by quoting
        // The weight column is the number the label begins with: 12.5km gives 12.5.
        QVERIFY(lines.contains("\r\n3,1,2,12.5km,12.5,1193046,2,-7,1\r\n"));
        // A line without a label gets weight 0 and an empty label field, so reading it back can
        // tell that no label was there.
        QVERIFY(lines.contains("\r\n9,2,3,,0,0,0,0,0\r\n"));
        // The number ends at the comma, so the weight is 7, and the label is quoted for that same
        // comma.
        QVERIFY(lines.contains("\r\n10,3,1,\"7, with comma\",7,"));
        // The pair's names come from any one name: a final .csv goes, then .nodes or .lines in any
        // case, and each table's ending is added. Thus roads.csv, roads.lines.csv and plain roads
        // all lead to the same two files.
        QCOMPARE(CsvPairFor("a/roads.csv").nodes, QStringLiteral("a/roads.nodes.csv"));
        QCOMPARE(CsvPairFor("a/roads.lines.csv").nodes, QStringLiteral("a/roads.nodes.csv"));
        QCOMPARE(CsvPairFor("a/roads.NODES.csv").lines, QStringLiteral("a/roads.lines.csv"));
        QCOMPARE(CsvPairFor("roads").lines, QStringLiteral("roads.lines.csv"));
    }

    // The collection holds the nodes first and the lines after them, each in table order; the
    // indices below rest on that order.
    void geojsonFeatures()
    {
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(GeoJsonDocument(MixedDrawing()), &error);
        QCOMPARE(error.error, QJsonParseError::NoError);
        const QJsonObject root = doc.object();
        QCOMPARE(root.value("type").toString(), QStringLiteral("FeatureCollection"));
        QVERIFY(!root.contains("crs")); // not part of RFC 7946
        const QJsonArray features = root.value("features").toArray();
        // Four points and four line strings, so index 4 is the first line and index 7 the last.
        QCOMPARE(features.size(), 8);
        const QJsonObject first = features[0].toObject();
        QCOMPARE(first.value("type").toString(), QStringLiteral("Feature"));
        QCOMPARE(first.value("id").toString(), QStringLiteral("n1"));
        QCOMPARE(first["geometry"]["type"].toString(), QStringLiteral("Point"));
        QCOMPARE(first["geometry"]["coordinates"].toArray(), QJsonArray({0, 0}));
        QCOMPARE(first["properties"]["label"].toString(), QStringLiteral("甲"));
        QCOMPARE(first["properties"]["extra4"].toString(), QStringLiteral("say \"hi\""));
        // A tab at the start of a text must survive, and so must the line feed checked next. JSON
        // escapes both, and the parser here has already turned them back.
        QCOMPARE(features[3]["properties"]["extra4"].toString(), QStringLiteral("\tt"));
        QCOMPARE(features[1]["properties"]["extra2"].toString(), QStringLiteral("line\nfeed"));
        const QJsonObject line = features[4].toObject();
        QCOMPARE(line["geometry"]["type"].toString(), QStringLiteral("LineString"));
        // A line has no coordinates of its own: they are the positions of its two nodes, here
        // (0,0) and (100,50).
        QCOMPARE(line["geometry"]["coordinates"].toArray(),
                 QJsonArray({QJsonArray{0, 0}, QJsonArray{100, 50}}));
        // Here the ends are plain numbers, unlike the feature ids, which have a letter in front.
        QCOMPARE(line["properties"]["from"].toInt(), 1);
        QCOMPARE(line["properties"]["to"].toInt(), 2);
        // The weight is a JSON number read from the label 12.5km, not a text.
        QCOMPARE(line["properties"]["weight"].toDouble(), 12.5);
        QCOMPARE(line["properties"]["spare1"].toInt(), -7);
        QCOMPARE(features[7]["properties"]["label"].toString(), QStringLiteral("西 \"q\""));
    }

    // Two lines drop out of every export for different reasons, and only one of them is worth a
    // note.
    void linesWithoutNodesAreLeftOut()
    {
        GraphModel m = MixedDrawing();
        m.gLArray[2].Fnode = 0; // as the reader leaves a line whose node was not in the file
        m.gLArray[4].Deleted = kTrue16;
        QCOMPARE(LeftOutLineNotes(m),
                 QStringList{"line 9 was left out: it does not join two nodes of the drawing"});
        QVERIFY(!GraphMLDocument(m).contains("id=\"e9\""));
        QVERIFY(!GraphMLDocument(m).contains("id=\"e11\""));
        // Three breaks are the header and the two lines still written, 3 and 10. No line label in
        // this drawing holds a CR LF that would add to the count.
        QCOMPARE(CsvLinesTable(m).count("\r\n"), 3);
        // Four nodes and two lines remain.
        QCOMPARE(QJsonDocument::fromJson(GeoJsonDocument(m))["features"].toArray().size(), 6);
    }

    // What the GraphML reader's tokenizer takes from XML (the first node's label, or the refusal's
    // line and words): the markup around and inside a value, and what it refuses.
    void graphmlMarkup_data()
    {
        QTest::addColumn<QByteArray>("body");  // inside <graph>, after the key declarations
        QTest::addColumn<QString>("expected"); // the label, or "line N: ..." of the refusal
        const QByteArray pos = "<data key=\"x\">1</data><data key=\"y\">2</data>";
        // Gives the node a fixed id and position, so that the label is the one thing that differs
        // between most rows.
        const auto node = [&](const QByteArray& label) {
            return "<node id=\"a\">" + pos + "<data key=\"l\">" + label + "</data></node>\n";
        };
        // The five entities that XML defines, then a character by its decimal number and one by
        // its hexadecimal number: 20013 is U+4E2D.
        QTest::newRow("entities") << node("a&amp;b &lt;&gt; &quot;&apos; &#20013;&#x6587;")
                                  << "a&b <> \"' 中文";
        QTest::newRow("cdata") << node("x<![CDATA[<&]]>y") << "x<&y";
        // A comment and an instruction split the text into three pieces, which have to be joined
        // into one label.
        QTest::newRow("comment and instruction")
            << node("a<!-- not this -->b<?note skip?>c") << "abc";
        // XML turns CR LF and a lone CR into one line feed before the reader sees the text.
        QTest::newRow("carriage returns") << node("one\r\ntwo\rthree") << "one\ntwo\nthree";
        QTest::newRow("carriage returns in cdata")
            << node("<![CDATA[one\r\ntwo\rthree]]>") << "one\ntwo\nthree";
        // A carriage return written as a reference is not a line end of the file, so it passes
        // unchanged.
        QTest::newRow("carriage return by reference") << node("one&#13;two") << "one\rtwo";
        // The bytes EF BB BF are a byte order mark only at the start of the document; inside a
        // value they are the character U+FEFF and stay.
        QTest::newRow("leading U+FEFF")
            << node("\xEF\xBB\xBFmark") << QChar(0xFEFF) + QString("mark");
        QTest::newRow("leading U+FEFF by reference")
            << node("&#xFEFF;mark") << QChar(0xFEFF) + QString("mark");
        // A label of markup is no label: the node's id stands in.
        QTest::newRow("nested text skipped") << node("<b>bold</b>") << "a";
        // Single quotes, blanks around the equals sign and a break inside the tag are all proper
        // XML.
        QTest::newRow("attributes spaced and quoted")
            << QByteArray("<node\n id = 'a' >" + pos + "<data key=\"l\">q</data></node>\n") << "q";
        // This node has no label element, so its id shows as the label. The edge writes the same
        // id with the same entity, and its unescaped form is checked too.
        QTest::newRow("entity in an id")
            << QByteArray("<node id=\"a&amp;b\">" + pos +
                          "</node><edge source=\"a&amp;b\" target=\"a&amp;b\"/>\n")
            << "a&b";
        // HTML's nbsp is not among the entities that XML knows without a declaration.
        QTest::newRow("undefined entity")
            << node("&nbsp;")
            << "line 5: this is not a well-formed GraphML document (undefined entity)";
        QTest::newRow("bad reference")
            << node("&#0;")
            << "line 5: this is not a well-formed GraphML document (reference to invalid "
               "character number)";
        QTest::newRow("mismatched end") << QByteArray("<node id=\"a\">\n" + pos + "</nod>\n")
                                        << "line 6: this is not a well-formed GraphML document "
                                           "(mismatched tag)";
        QTest::newRow("attribute twice") << QByteArray("<node id=\"a\" id=\"b\"/>\n")
                                         << "line 5: this is not a well-formed GraphML document "
                                            "(duplicate attribute)";
        QTest::newRow("unquoted attribute") << QByteArray("<node id=a/>\n")
                                            << "line 5: this is not a well-formed GraphML document "
                                               "(not well-formed (invalid token))";
        // The line named is where the comment opens, not where the document runs out.
        QTest::newRow("open comment") << QByteArray("<!-- and\nso on\n")
                                      << "line 5: this is not a well-formed GraphML document "
                                         "(unclosed token)";
        QTest::newRow("not utf-8")
            << QByteArray("\n<node id=\"\xff\"/>\n")
            << "line 6: this is not a well-formed GraphML document (the text is not UTF-8)";
        // These three bytes would be U+D800. UTF-8 has no place for surrogates, so the text counts
        // as not being UTF-8 at all.
        QTest::newRow("surrogate in utf-8")
            << node("\xED\xA0\x80")
            << "line 5: this is not a well-formed GraphML document (the text is not UTF-8)";
        // Characters that XML holds nowhere, raw in a text or an attribute.
        const char* const kUnfit = "line 5: this is not a well-formed GraphML document (it holds ";
        QTest::newRow("control character") << node("a\x01")
                                           << kUnfit + QString("the control "
                                                               "character U+0001");
        QTest::newRow("escape in an attribute") << QByteArray("<node id=\"\x1b[2J\"/>\n")
                                                << kUnfit + QString("the control character "
                                                                    "U+001B");
        // The length is given because a literal without it would end at the zero byte, leaving
        // just "a".
        QTest::newRow("nul") << node(QByteArray("a\0b", 3))
                             << kUnfit + QString("the control character U+0000");
        // EF BF BF is well-formed UTF-8 for U+FFFF, so the refusal has to name the character and
        // not the encoding.
        QTest::newRow("U+FFFF") << node("a\xEF\xBF\xBF")
                                << kUnfit + QString("the character U+FFFF");
        QTest::newRow("U+FFFE") << node("\xEF\xBF\xBE") << kUnfit + QString("the character U+FFFE");
    }
    // Each body is placed in a document that declares keys for x, y and label, and goes through
    // the reader alone. BuildDrawing is left out, so a label that a drawing could not hold, such
    // as one with a CR, can still be looked at.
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
        const Result r = ReadGraphML(doc, "g.graphml", drawing, notes);
        // The first word decides which way the row is judged, so an expected label must not begin
        // with "line ".
        if (expected.startsWith("line ")) {
            QVERIFY(!r);
            // Only the start is compared, so a row may leave out the end of the message.
            QVERIFY2(r.message.startsWith("Cannot import \"g.graphml\": " + expected),
                     qPrintable(r.message));
            return;
        }
        QVERIFY2(r, qPrintable(r.message));
        QCOMPARE(drawing.nodes.size(), size_t(1));
        // The records count from 1 and the nodes from 0: both indices here mean the same node.
        QCOMPARE(drawing.nodeRecords[1].Label, expected);
        QCOMPARE(drawing.nodes[0].x, 1.0);
        // Only the row with an entity in the id has an edge; the others leave the lines empty.
        if (!drawing.lines.empty())
            QCOMPARE(drawing.lines[0].from.toByteArray(), QByteArray("a&b"));
    }

    // Another encoding, a document type or a second root are refused, not guessed at.
    // What is refused, with the line and the reason, by the reader or as the tables are built:
    // documents that are not GraphML as this reader takes it, and entries a drawing cannot hold.
    void graphmlRefusesWhatItDoesNotTake_data()
    {
        QTest::addColumn<QByteArray>("doc");
        QTest::addColumn<QString>("reason");
        // The bracket stays open here, as each row goes on with its own reason. Rows without the
        // closing one pass because the start of the message is what is compared.
        const char* const kNotWellFormed = "this is not a well-formed GraphML document (";
        QTest::newRow("doctype") << QByteArray(
                                        "<?xml version=\"1.0\"?>\n<!DOCTYPE graphml>\n<graphml/>")
                                 << "line 2: " + QString(kNotWellFormed) +
                                        "it declares a document type";
        QTest::newRow("entity expansion")
            << QByteArray("<!DOCTYPE g [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;\">]>\n"
                          "<graphml><graph><node id=\"&b;\"/></graph></graphml>")
            << "line 1: " + QString(kNotWellFormed) + "it declares a document type";
        QTest::newRow("external entity")
            << QByteArray(
                   "<?xml version=\"1.0\"?>\n<!DOCTYPE g SYSTEM \"/etc/passwd\">\n<graphml/>")
            << "line 2: " + QString(kNotWellFormed) + "it declares a document type";
        // The encoding is refused by its name, and the message lists the ones that are read.
        QTest::newRow("encoding not taken")
            << QByteArray("<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n<graphml/>")
            << "line 1: " + QString(kNotWellFormed) +
                   "it is in windows-1252; UTF-8, UTF-16, ISO-8859-1, US-ASCII, GB18030, GBK and "
                   "GB2312 are read)";
        // The prefix y is bound to no namespace, so the element's name cannot be resolved.
        QTest::newRow("unbound prefix") << QByteArray("<graphml>\n<y:graph/></graphml>")
                                        << "line 2: " + QString(kNotWellFormed) + "unbound prefix)";
        QTest::newRow("two roots")
            << QByteArray("<graphml><graph/></graphml>\n<graphml/>")
            << "line 2: " + QString(kNotWellFormed) + "junk after document element)";
        // One line feed in front is enough: the XML declaration may stand only at the very start.
        QTest::newRow("late declaration") << QByteArray("\n<?xml version=\"1.0\"?><graphml/>")
                                          << "line 2: " + QString(kNotWellFormed) +
                                                 "XML or text declaration not at start of entity)";
        // No bytes at all still give a line number, 1, like any other refusal.
        QTest::newRow("empty") << QByteArray("")
                               << "line 1: " + QString(kNotWellFormed) + "no element found)";
        QTest::newRow("no graph") << QByteArray("<graphml/>")
                                  << "line 1: this GraphML document holds no graph";

        const QByteArray keys = "<graphml>\n<key id=\"x\" for=\"node\" attr.name=\"x\"/>\n"
                                "<key id=\"y\" for=\"node\" attr.name=\"y\"/>\n"
                                "<key id=\"r\" for=\"node\" attr.name=\"radius\"/>\n<graph>\n";
        const auto doc = [&](const QByteArray& body) {
            return keys + body + "</graph></graphml>\n";
        };
        // The y is always 0, so only the id, the x and any extra data can give a row its refusal.
        const auto node = [](const QByteArray& id, const QByteArray& x,
                             const QByteArray& more = {}) {
            return "<node id=\"" + id + "\"><data key=\"x\">" + x +
                   "</data><data key=\"y\">0</data>" + more + "</node>\n";
        };
        // One id for the same domain twice; for nodes and edges apart it would be taken.
        QTest::newRow("key id twice")
            << doc("</graph><key id=\"y\" attr.name=\"label\"/><graph>")
            << "line 6: the key id \"y\" is already the id of the key at line 3";
        // 1e400 is past the largest double, about 1.8e308, and is told as out of range rather than
        // as not a number.
        QTest::newRow("position out of range")
            << doc(node("a", "1e400"))
            << "line 6: the x of node \"a\" is \"1e400\", a number out of range";
        // A radius is a whole number of 16 bits, so the message adds the range that the field
        // takes.
        QTest::newRow("radius out of range")
            << doc(node("a", "1", "<data key=\"r\">-1e999</data>"))
            << "line 6: the radius of node \"a\" is \"-1e999\", a number out of range (a whole "
               "number from -32768 to 32767 is needed)";
        // An offending text is quoted short, its escapes shown, never sent raw to a terminal.
        const QByteArray longId = "\t\xE2\x80\xAE" + QByteArray(100000, 'a');
        // The tab is written as a reference because XML turns a raw tab in an attribute into a
        // space. The id that arrives is then the same as longId above.
        const QByteArray rawId = "&#9;\xE2\x80\xAE" + QByteArray(100000, 'a');
        QTest::newRow("long id quoted short") << doc(node(rawId, "1") + node(rawId, "2"))
                                              << "line 7: node id \"" + ShownText(longId) +
                                                     "\" is already the id of the node at line 6";
        // Forty nines are shown and the rest cut, so the x at the end, which makes it no number,
        // is not in the message.
        QTest::newRow("long value quoted short")
            << doc(node("a", QByteArray(100000, '9') + "x"))
            << "line 6: the x of node \"a\" is \"" + QString(40, u'9') + "...\", not a number";

        QTest::newRow("weight not a number")
            << QByteArray("<graphml><key id=\"w\" for=\"edge\" attr.name=\"weight\"/>\n<graph>"
                          "<edge source=\"a\" target=\"b\">\n<data key=\"w\">heavy</data></edge>"
                          "</graph></graphml>")
            << "line 3: the weight of the edge from \"a\" to \"b\" is \"heavy\", not a number";
        // 1e39 is a proper double but past the largest float, about 3.4e38.
        QTest::newRow("range not a number")
            << QByteArray("<graphml><key id=\"r\" attr.name=\"xmin\"/><key id=\"s\" "
                          "attr.name=\"ymin\"/><key id=\"t\" attr.name=\"xmax\"/><key id=\"u\" "
                          "attr.name=\"ymax\"/><graph><data key=\"r\">0</data><data "
                          "key=\"s\">0</data>\n<data key=\"t\">1e39</data><data "
                          "key=\"u\">9</data></graph></graphml>")
            << "line 2: the xmax of the graph is \"1e39\", not a number that a drawing range holds";

        // The caps apply as entries are read: the entry past them is refused, with its line.
        QByteArray nodes;
        for (int i = 1; i <= 32768; ++i)
            nodes += node("n" + QByteArray::number(i), "0");
        QTest::newRow("32768 nodes")
            << doc(nodes) << "line 32773: a drawing holds at most 32767 nodes";
        QByteArray edges = node("a", "0") + node("b", "0");
        for (int i = 1; i <= 16383; ++i)
            edges += "<edge source=\"a\" target=\"b\"/>\n";
        edges += "<edge source=\"a\" target=\"a\"/>\n<edge source=\"b\" target=\"a\"/>\n";
        QTest::newRow("32768 lines, undirected")
            << QByteArray(doc(edges)).replace("<graph>", "<graph edgedefault=\"undirected\">")
            << "line 16392: a drawing holds at most 32767 lines";
    }
    // One test serves both stages: the row does not say whether the reader or BuildDrawing
    // refuses, but the message must have the same form from either.
    void graphmlRefusesWhatItDoesNotTake()
    {
        QFETCH(QByteArray, doc);
        QFETCH(QString, reason);
        ImportedDrawing drawing;
        ImportNotes notes;
        Result r = ReadGraphML(doc, "g.graphml", drawing, notes);
        GraphModel model;
        // Building runs only on what the reader accepted, and its result then stands in for the
        // reader's.
        if (r) // what the reader takes and the tables cannot (yet) hold
            r = BuildDrawing(std::move(drawing), std::nullopt, model);
        QVERIFY(!r);
        QVERIFY2(r.message.startsWith("Cannot import \"g.graphml\": " + reason),
                 qPrintable(r.message));
    }

    // The import kit: texts quoted short and escaped, numbers beyond a double told apart, a
    // leading U+FEFF kept as part of a text.
    void shownText_data()
    {
        // Bytes go in and printable text comes out, so a row can hold what is not valid UTF-8.
        QTest::addColumn<QByteArray>("utf8");
        QTest::addColumn<QString>("shown");
        QTest::newRow("plain and Chinese") << QByteArray("ab 北山") << "ab 北山";
        // The backslash itself is doubled; without that, an escape in the output could not be told
        // from the same letters in the input.
        QTest::newRow("breaks, tab, backslash") << QByteArray("a\r\n\tb\\") << "a\\r\\n\\tb\\\\";
        QTest::newRow("escape sequence") << QByteArray("\x1b[31mred\x7f") << "\\x1B[31mred\\x7F";
        // A stray FF, the overlong pair C0 80 and a character cut off after two bytes: each bad
        // byte is shown by itself.
        QTest::newRow("not UTF-8")
            << QByteArray("a\xff\xc0\x80\xe4\xb8") << "a\\xFF\\xC0\\x80\\xE4\\xB8";
        // Characters are shown by their number, without leading zeros: C2 85 is U+0085, E2 80 AE
        // is U+202E. The form with braces keeps them apart from single bad bytes.
        QTest::newRow("C1 and bidirectional controls")
            << QByteArray("\xc2\x85\xe2\x80\xae\xd8\x9c\xe2\x81\xa6")
            << "\\u{85}\\u{202E}\\u{61C}\\u{2066}";
        // The last four bytes are one character, U+E0041, outside the first 65536, and show as one
        // escape.
        QTest::newRow("invisible and noncharacters")
            << QByteArray("\xef\xbb\xbf\xe2\x81\xa0\xef\xbf\xbf\xf3\xa0\x81\x81")
            << "\\u{FEFF}\\u{2060}\\u{FFFF}\\u{E0041}";
        // The limit counts characters, not bytes: 39 letters and one Chinese character make 40,
        // though they take 42 bytes. The ten million bytes behind them leave only the three dots.
        QTest::newRow("forty shown, then cut")
            << QByteArray(39, 'a') + "北" + QByteArray(10000000, 'b') << QString(39, 'a') + "北...";
        // The limit counts what is read, not what is printed: forty control characters show as 160
        // characters of escapes.
        QTest::newRow("forty escapes")
            << QByteArray(41, '\x01') << QString("\\x01").repeated(40) + "...";
    }
    void shownText()
    {
        QFETCH(QByteArray, utf8);
        QFETCH(QString, shown);
        QCOMPARE(ShownText(utf8), shown);
    }

    // Three outcomes are told apart: a value, a number too large for a double, and no number. The
    // last two both give "none", and only the third column separates them.
    void numbersAndTexts_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("position"); // "none", or the value
        QTest::addColumn<bool>("beyond");
        QTest::newRow("whole") << QByteArray(" 12\t") << "12" << false;
        QTest::newRow("fraction and exponent") << QByteArray("-2.5e1") << "-25" << false;
        // The value is printed with 12 digits, so the expected text is a rounded form of the
        // largest double.
        QTest::newRow("largest double")
            << QByteArray("1.7976931348623157e308") << "1.79769313486e+308" << false;
        QTest::newRow("too large") << QByteArray("1e400") << "none" << true;
        QTest::newRow("too large, negative") << QByteArray("-1e400") << "none" << true;
        // Four hundred nines are about 1e400, too large without any exponent in the text.
        QTest::newRow("too large in digits") << QByteArray(400, '9') << "none" << true;
        // Too small is not out of range: the value becomes 0 and is taken.
        QTest::newRow("tiny") << QByteArray("1e-400") << "0" << false;
        QTest::newRow("tiny in digits") << "0." + QByteArray(400, '0') + "1"
                                        << "0" << false;
        // The digits alone are about 1e50, but the exponent brings the whole to about 1e-350,
        // below the smallest double. The judgement has to weigh both parts together.
        QTest::newRow("tiny with a large mantissa") << QByteArray(50, '9') + "e-400"
                                                    << "0" << false;
        QTest::newRow("not a number") << QByteArray("east") << "none" << false;
        // An infinity spelled out is a word like any other, not a number beyond the range.
        QTest::newRow("infinity spelled") << QByteArray("inf") << "none" << false;
    }
    void numbersAndTexts()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, position);
        QFETCH(bool, beyond);
        // The two functions are called apart on the same text; where the value is missing, the
        // second one says whether size was the reason.
        const std::optional<double> value = PositionNumber(text);
        QCOMPARE(value ? QString::number(*value, 'g', 12) : QStringLiteral("none"), position);
        QCOMPARE(IsBeyondRange(text), beyond);
    }

    void leadingMarkIsKept()
    {
        QCOMPARE(TextOf("\xEF\xBB\xBF"), QString(QChar(0xFEFF)));
        // The literal is split because "a" is a hexadecimal digit: written together, it would be
        // read as part of the escape before it.
        QCOMPARE(TextOf("\xEF\xBB\xBF\xEF\xBB\xBF"
                        "a"),
                 QString(2, QChar(0xFEFF)) + u'a');
        QCOMPARE(TextOf("a\xEF\xBB\xBF"), QString(u'a') + QChar(0xFEFF));
    }

    // Notes with the same file and the same words become one line that keeps the first place and
    // counts the others.
    void notesMergeByCause()
    {
        ImportNotes notes;
        notes.add("a.csv", 5, "ignored x");
        notes.add("b.csv", 6, "ignored x"); // another file, another cause
        notes.add("a.csv", 7, "ignored x");
        notes.add("a.csv", 0, "no line");
        notes.add("a.csv", 9, "ignored x", 1000000);
        // A count of 0 adds neither a line nor a place.
        notes.add("a.csv", 9, "counted none", 0);
        QCOMPARE(notes.lines(),
                 QStringList({
                     "Note: \"a.csv\", line 5: ignored x (and at 1000001 more places).",
                     "Note: \"b.csv\", line 6: ignored x.",
                     "Note: \"a.csv\": no line.",
                 }));
        QCOMPARE(notes.placeCount(), qsizetype(1000004));
        // These are 120 different causes, the first 30 of them given twice. Three causes are there
        // already, so 97 more fill the table to its limit of 100, and causes 97 to 119 find no
        // room.
        for (int i = 0; i < 150; ++i)
            notes.add("a.csv", i, QStringLiteral("cause %1").arg(i % 120));
        QCOMPARE(notes.causeCount(), ImportNotes::kMaxCauses);
        // One hundred causes and a last line for the rest.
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
        // Inside quotes a CR LF belongs to the value and becomes one line feed, the only break a
        // drawing's text holds.
        QTest::newRow("CR LF in quotes") << header + "1,0,0,\"one\r\ntwo\"\r\n"
                                         << "one\ntwo";
        QTest::newRow("lone CR in quotes") << header + "1,0,0,\"one\rtwo\r\"\r\n"
                                           << "one\ntwo\n";
        // Doubled quotes become single ones, and two breaks in a row stay two.
        QTest::newRow("CR LF and doubled quotes") << header + "1,0,0,\"say \"\"a\"\"\r\n\r\n\"\r\n"
                                                  << "say \"a\"\n\n";
        // Only the mark at the very start of the file is taken off; the same three bytes at the
        // start of a label are part of its text.
        QTest::newRow("leading U+FEFF kept, the file's mark taken off")
            << "\xEF\xBB\xBF" + header + "1,0,0,\xEF\xBB\xBFmark\r\n"
            << QString(QChar(0xFEFF)) + "mark";
        // Names are matched without case, and blanks around them are dropped, but a break inside a
        // name is not: the last column is not "label", so the node has no label.
        QTest::newRow("quoted header names, any case")
            << QByteArray("\"NUM\", X ,\"y\",\"La\r\nbel\"\r\n1,0,0,a\r\n") << "";
        // The position is about 1e-402, which a double holds as 0, so the row is accepted.
        QTest::newRow("tiny position") << header + "1,0.0" + QByteArray(400, '0') + "1,0,a\r\n"
                                       << "a";
        QTest::newRow("position beyond a double")
            << header + "1,1e400,0,a\r\n"
            << "line 2: the x is \"1e400\", a number out of range";
        QTest::newRow("long value quoted short")
            << header + "1,0," + QByteArray(1000000, '7') + "x,a\r\n"
            << "line 2: the y is \"" + QString(40, '7') + "...\", not a number";
        // The value holds raw control characters; the message must show them as escapes.
        QTest::newRow("escapes in a refusal")
            << header + "1,\x1b]0;x\x07,0,a\r\n"
            << "line 2: the x is \"\\x1B]0;x\\x07\", not a number";
        QTest::newRow("lines counted across quoted breaks")
            << header + "1,0,0,\"a\r\nb\rc\"\r\n2,0,0,\xff\r\n"
            << "line 5: the text is neither UTF-8 nor GB18030";
    }
    void csvTexts()
    {
        QFETCH(QByteArray, nodes);
        QFETCH(QString, expected);
        GraphModel model;
        ImportNotes notes;
        // The lines table is a bare header, so whatever is refused comes from the nodes.
        const Result r = ImportCsv(nodes, "from,to\r\n", model, notes);
        if (expected.startsWith("line ")) {
            QVERIFY(!r);
            QVERIFY2(r.message.startsWith("Cannot import \"t.nodes.csv\": " + expected),
                     qPrintable(r.message));
            // One of the rows has a value of a million characters; the message must stay short all
            // the same.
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
        // 4 << 20 is 4194304 commas, and each one after "num,x,y" opens a column without a name:
        // the first is named in the note and 4194303 are counted.
        const QByteArray commas(4 << 20, ',');
        GraphModel model;
        ImportNotes notes;
        Result r = ImportCsv("\r\nnum,x,y" + commas + "\r\n", "from,to\r\n", model, notes);
        QVERIFY2(r, qPrintable(r.message));
        QCOMPARE(notes.lines(), QStringList({"Note: \"t.nodes.csv\", line 2: ignored a column "
                                             "without a name: a drawing has no field for it (and "
                                             "at 4194303 more places)."}));
        ImportNotes others;
        // Three columns named pop become one note, the second x is told in other words than an
        // unknown name, and the break in the last odd name shows as an escape.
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
        // The ignored columns must not shift the values: y is the fifth column, and its value is
        // 5.
        QCOMPARE(model.gNArray[1].Y, int16_t(5));
    }

    // The 32768th row is refused as it comes: nothing after it is read (here a quote left open
    // and bytes that are not UTF-8, which a reading of the whole table would report first).
    void csvEntryCapsAsRead_data()
    {
        QTest::addColumn<QByteArray>("nodes");
        QTest::addColumn<QByteArray>("lines");
        QTest::addColumn<QString>("message");
        // This tail would be refused for its open quote and its bytes if it were read.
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
        // The nodes table is good and has a single node, so the refusal can only come from the
        // lines and must name their file.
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
        // Only the reader is called: the limit has to hold here already and not first in
        // BuildDrawing.
        const Result r = ReadCsvTables(nodes, lines, CsvPairFor("t.csv"), drawing, notes);
        QVERIFY(!r);
        QCOMPARE(r.message, message);
        // What had been read before the refusal stays within the limit as well.
        QVERIFY(drawing.nodes.size() <= size_t(kMaxEntries) &&
                drawing.lines.size() <= size_t(kMaxEntries));
    }

    // A line's length is read from its label: a data tool's weight comes in front of a label
    // that is not that number, an empty label takes the weight, our own rows (the weight is the
    // label's number, 0 for an empty label) stay as they are; a given number 0 stays 0.
    void csvWeightsJoinLabels()
    {
        const QByteArray nodes = "num,x,y\r\n1,0,0\r\n2,30,0\r\n";
        // The six rows in turn: an empty label, a label without the number, one that is the
        // number, an empty label with weight 0, a text with weight 0, and one that begins with the
        // number.
        const QByteArray lines = "num,from,to,label,weight\r\n"
                                 "0,1,2,,13.2\r\n"
                                 "5,2,1,桥,13.2\r\n"
                                 "6,1,2,11.4,11.4\r\n"
                                 ",2,1,,0\r\n"
                                 "-3,1,2,西,0\r\n"
                                 "7,2,1,12.5km,12.5\r\n";
        GraphModel model;
        ImportNotes notes;
        const Result r = ImportCsv(nodes, lines, model, notes);
        QVERIFY2(r, qPrintable(r.message));
        const QStringList labels = {"13.2", "13.2 桥", "11.4", "", "西", "12.5km"};
        // A given number is kept, whether 0 or negative; the fourth row gives none and gets 4, its
        // place in the table.
        const QList<int> numbers = {0, 5, 6, 4, -3, 7};
        QCOMPARE(model.gLCount, 6);
        for (int i = 0; i < 6; ++i) {
            QCOMPARE(model.gLArray[size_t(i + 1)].Label, labels[i]);
            QCOMPARE(int(model.gLArray[size_t(i + 1)].Num), numbers[i]);
        }
        QCOMPARE(
            notes.lines(),
            QStringList{"Note: \"t.lines.csv\", line 3: 1 row has a weight and a label that is "
                        "not that number: the line's label is the weight, a space and the "
                        "label (the first: \"13.2 桥\")."});
    }

    // Tables as spreadsheets and data tools write them: the separator found from the header,
    // other names for the id, label and end columns, ids that are texts, GB18030, empty rows.
    void csvDialects_data()
    {
        // An expected text starting with a quote is a refusal; any other is an outline, and only
        // then are the notes compared.
        QTest::addColumn<QByteArray>("nodes");
        QTest::addColumn<QByteArray>("lines");
        QTest::addColumn<QString>("expected"); // the outline, or the refusal
        QTest::addColumn<QStringList>("notes");
        // The place for the id is filled in by each row; the line is 2 because the first node
        // already has the id that is not a number.
        const QString textIds = QStringLiteral(
            "Note: \"t.nodes.csv\", line 2: the node id \"%1\" is not a whole number: the nodes "
            "are numbered in file order, and a node without a label takes its id as its label.");
        // A European sheet saved as CSV: semicolons, a byte order mark, CR LF, quotes where a
        // text holds a semicolon, and the empty rows below the data.
        QTest::newRow("spreadsheet: semicolons, mark, CR LF, empty rows")
            << QByteArray("\xEF\xBB\xBFnum;x;y;label\r\n1;0;0;\"a;b\"\r\n;;;\r\n2;10;-5;c,d\r\n"
                          ";;;\r\n;;;\r\n")
            << QByteArray("from;to;label\r\n1;2;7\r\n;;\r\n") << "a;b(0,0) c,d(10,-5) | 1-2:7"
            << QStringList();
        // With semicolons as separator, "1,5" is one field. It is refused with a hint and not read
        // as 1.5 or 15.
        QTest::newRow("decimal comma refused with a hint")
            << QByteArray("num;x;y\r\n1;1,5;0\r\n") << QByteArray("from;to\r\n")
            << "\"t.nodes.csv\": line 2: the x is \"1,5\", not a number (a decimal comma? numbers "
               "need a point)."
            << QStringList();
        QTest::newRow("decimal comma in a whole-number field")
            << QByteArray("num;x;y;radius\r\n1;1;0;\"2,0\"\r\n") << QByteArray("from;to\r\n")
            << "\"t.nodes.csv\": line 2: the radius is \"2,0\", not a whole number from -32768 to "
               "32767 (a decimal comma? numbers need a point)."
            << QStringList();
        // Names are found without case, with "id" and "name" standing for the number and the
        // label. The line from 9 to 7 becomes 2-1, the places of these nodes in the table.
        QTest::newRow("tabs, LF, other names")
            << QByteArray("id\tX\tY\tname\n7\t1\t2\t北\n9\t3\t4\t\"南\tb\"\n")
            << QByteArray("Source\tTarget\n9\t7\n") << "北(1,2) 南\tb(3,4) | 2-1:" << QStringList();
        // The separator is judged by the header alone, so the semicolon and the tab in the label
        // do not matter. In the lines header each of the three occurs once, the comma wins, and
        // the first column's name is then no known one.
        QTest::newRow("commas win a tie; a single column is comma-separated")
            << QByteArray("num,x,y,label\r\n1,0,0,a;b\tc\r\n")
            << QByteArray("from;to\tlabel,x\r\n") // one tab, one semicolon, one comma
            << "\"t.lines.csv\": line 1: the header row (separated by ',') has no column for the "
               "start of each line: from or source."
            << QStringList();
        // The message names the separator that was chosen, since a wrong choice is a likely reason
        // for a missing column.
        QTest::newRow("no id column, separator named")
            << QByteArray("name;x;y\r\nA;1;2\r\n") << QByteArray("from;to\r\n")
            << "\"t.nodes.csv\": line 1: the header row (separated by ';') has no column for the "
               "node ids: num, id or node."
            << QStringList();
        // The name to_node only contains a known name; the whole name has to match.
        QTest::newRow("no end column, tabs named")
            << QByteArray("num,x,y\r\n") << QByteArray("source\tto_node\r\n")
            << "\"t.lines.csv\": line 1: the header row (separated by tabs) has no column for "
               "the end of each line: to or target."
            << QStringList();
        // The end " n1 " is trimmed before the search. Node n2 comes first in the file and gets
        // index 1, and having no label it shows its id.
        QTest::newRow("string ids numbered in file order, ids as labels")
            << QByteArray("id,x,y,label\r\nn2,0,0,\r\nn1, 5,0,one\r\n")
            << QByteArray("source,target\r\n n1 ,n2\r\nn2,n2\r\n")
            << "n2(0,0) one(5,0) | 2-1: 1-1:" << QStringList{textIds.arg("n2")};
        // As numbers, 1 and 01 would be the same id. The end "c" makes all ids texts, so they are
        // two nodes and the refusal is about the missing "c".
        QTest::newRow("one id that is a text makes every id a text")
            << QByteArray("num,x,y\r\n1,0,0\r\n01,5,0\r\n") << QByteArray("from,to\r\n01,c\r\n")
            << "\"t.lines.csv\": line 2: the line names node \"c\", which is not there."
            << QStringList();
        // As long as each id is a whole number, the value counts and not the spelling: 7.0 finds 7
        // and -3e0 finds -3. Such ids do not become labels.
        QTest::newRow("whole numbers in any form are numbers")
            << QByteArray("num,x,y\r\n7,0,0\r\n-3,5,0\r\n") << QByteArray("from,to\r\n7.0,-3e0\r\n")
            << "(0,0) (5,0) | 1-2:" << QStringList();
        // 4294967296 is 2 to the power 32, one more than 32 bits hold, so it is kept as a text
        // instead of wrapping round.
        QTest::newRow("numbers past 32 bits are texts")
            << QByteArray("num,x,y\r\n4294967296,0,0\r\n") << QByteArray("from,to\r\n")
            << "4294967296(0,0) |" << QStringList{textIds.arg("4294967296")};
        // Once A has made the ids texts, 1 and 1.0 are two nodes, where numbers would have made
        // them one.
        QTest::newRow("texts: same digits, other ids")
            << QByteArray("num,x,y\r\nA,0,0\r\n1,1,0\r\n1.0,2,0\r\n")
            << QByteArray("from,to\r\n1,1.0\r\n")
            << "A(0,0) 1(1,0) 1.0(2,0) | 2-3:" << QStringList{textIds.arg("A")};
        QTest::newRow("texts: duplicate id refused")
            << QByteArray("num,x,y\r\nA,0,0\r\nA,1,0\r\n") << QByteArray("from,to\r\n")
            << "\"t.nodes.csv\": line 3: node id \"A\" is already the id of the node at line 2."
            << QStringList();
        // The same id in two spellings: quoted with the quote doubled, and bare with a single
        // quote inside, which then is an ordinary character.
        QTest::newRow("texts: a quoted id with a doubled quote")
            << QByteArray("num,x,y\r\n\"a\"\"b\",0,0\r\n")
            << QByteArray("from,to\r\n\"a\"\"b\",a\"b\r\n")
            << "a\"b(0,0) | 1-1:" << QStringList{textIds.arg("a\"b")};
        QTest::newRow("texts: end not there")
            << QByteArray("num,x,y\r\nA,0,0\r\n") << QByteArray("from,to\r\nA,B\r\n")
            << "\"t.lines.csv\": line 2: the line names node \"B\", which is not there."
            << QStringList{textIds.arg("A")};
        // Blanks do not make an id: after trimming, nothing is left.
        QTest::newRow("empty id refused")
            << QByteArray("id,x,y\r\n  ,0,0\r\n") << QByteArray("from,to\r\n")
            << "\"t.nodes.csv\": line 2: the id is empty." << QStringList();
        // The order of preference is num, id, node for the id and label before name, wherever the
        // columns stand. The id is therefore 3, which is what the lines refer to, and the label is
        // "l". The two columns named node share one note.
        QTest::newRow("the first listed name wins")
            << QByteArray("node,ID,x,y,name,Label,num,node\r\n1,2,0,0,n,l,3,4\r\n")
            << QByteArray("source,from,to,target\r\n3,3,3,3\r\n") << "l(0,0) | 1-1:"
            << QStringList{"Note: \"t.nodes.csv\", line 1: ignored the column \"node\": the column "
                           "\"num\" gives the field (and at 1 more place).",
                           "Note: \"t.nodes.csv\", line 1: ignored the column \"id\": the column "
                           "\"num\" gives the field.",
                           "Note: \"t.nodes.csv\", line 1: ignored the column \"name\": the column "
                           "\"label\" gives the field.",
                           "Note: \"t.lines.csv\", line 1: ignored the column \"target\": the "
                           "column \"to\" gives the field.",
                           "Note: \"t.lines.csv\", line 1: ignored the column \"source\": the "
                           "column \"from\" gives the field."};
        const QString gb = QStringLiteral("num,x,y,label\r\n1,0,0,北山\r\n2,5,5,\u20AC 渡口\r\n");
        // GB18030 writes the euro sign as A2 E3; the row puts the single byte 80 in its place, and
        // the reader has to take that as the euro sign too. The note's line is the first that is
        // not UTF-8.
        QTest::newRow("GB18030, a lone 0x80 the euro sign")
            << Gb18030(gb).replace("\xA2\xE3", "\x80") << QByteArray("from,to\r\n1,2\r\n")
            << "北山(0,0) € 渡口(5,5) | 1-2:"
            << QStringList{"Note: \"t.nodes.csv\", line 2: read as GB18030: the text is not "
                           "UTF-8."};
        // The four bytes in front are U+FEFF in GB18030. The lines table is read twice, first as
        // UTF-8, yet the note on its column "pop" comes once.
        QTest::newRow("GB18030 with its mark, notes of the first reading not repeated")
            << QByteArray("num,x,y,pop\r\n1,0,0,1\r\n")
            << "\x84\x31\x95\x33" + Gb18030(QStringLiteral("from,to,label,pop\r\n1,1,北山,1\r\n"))
            << "(0,0) | 1-1:北山"
            << QStringList{"Note: \"t.nodes.csv\", line 1: ignored the column \"pop\": a drawing "
                           "has no field for it.",
                           "Note: \"t.lines.csv\", line 1: read as GB18030: the text is not "
                           "UTF-8.",
                           "Note: \"t.lines.csv\", line 1: ignored the column \"pop\": a drawing "
                           "has no field for it."};
        QTest::newRow("neither UTF-8 nor GB18030, told at both lines")
            << QByteArray("num,x,y,label\r\n1,0,0,\xE5\x8C\x97\r\n2,0,0,\xB1\xB1\r\n")
            << QByteArray("from,to\r\n")
            << "\"t.nodes.csv\": line 3: the text is not UTF-8, and line 2 is not GB18030."
            << QStringList();
        // The mark says UTF-8, so the bad bytes are a fault and not a reason to try the other
        // encoding, although GB18030 would take them.
        QTest::newRow("a UTF-8 mark is not read as GB18030")
            << QByteArray("\xEF\xBB\xBFnum,x,y,label\r\n1,0,0,\xB1\xB1\r\n")
            << QByteArray("from,to\r\n") << "\"t.nodes.csv\": line 2: the text is not UTF-8."
            << QStringList();
    }
    // Goes through the reader and BuildDrawing in one call, then compares the notes that the
    // reading left behind.
    void csvDialects()
    {
        QFETCH(QByteArray, nodes);
        QFETCH(QByteArray, lines);
        QFETCH(QString, expected);
        QFETCH(QStringList, notes);
        ImportNotes got;
        QCOMPARE(Imported(
                     [&](ImportedDrawing& d, ImportNotes& n) {
                         return ReadCsvTables(nodes, lines, CsvPairFor("t.csv"), d, n);
                     },
                     got),
                 expected);
        // A refusal's notes are not shown; the note of lines without a length is another
        // test's, and most rows here have no weight.
        QStringList said = got.lines();
        // The filter goes by words in the note's text, so a change to that wording has to be made
        // here too.
        said.removeIf([](const QString& note) { return note.contains("neither a weight nor"); });
        if (!expected.startsWith(u'"'))
            QCOMPARE(said, notes);
    }

    // A lines table alone: its nodes are the ends as they first come, labelled by their ids,
    // without positions (the outline leaves positions out then).
    void csvEdgeLists_data()
    {
        QTest::addColumn<QByteArray>("lines");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QStringList>("notes");
        // What networkx's to_pandas_edgelist(G).to_csv(index=False) writes for a DiGraph with
        // weights (pandas is not installed here, so written as pandas writes it: LF rows, the
        // attribute columns after source and target, floats once one weight is a float, a
        // missing weight empty, quotes only where a text needs them).
        QTest::newRow("networkx through pandas")
            << QByteArray("source,target,weight\n北山,渡口,11.4\n渡口,南桥,13.2\n北山,南桥,7.0\n"
                          "南桥,\"X, Y\",\n")
            << "北山 渡口 南桥 X, Y | 1-2:11.4 2-3:13.2 1-3:7.0 3-4:"
            << QStringList{"Note: \"edges.csv\", line 5: 1 row has neither a weight nor a label "
                           "that begins with a number (the first has no label): each is a line "
                           "of length 0, where graph libraries count 1."};
        // The number 7 is first met as 07, and that spelling becomes the label; the later 7,7
        // finds the same node. The row of commas is skipped, which leaves four rows to be counted
        // in the note.
        QTest::newRow("numbers stay numbers, each labelled as written")
            << QByteArray("from,to\r\n5,9\r\n9,5\r\n07,5\r\n,,\r\n7,7\r\n")
            << "5 9 07 | 1-2: 2-1: 3-1: 3-3:"
            << QStringList{"Note: \"edges.csv\", line 2: 4 rows have neither a weight nor a label "
                           "that begins with a number (the first has no label): each is a line "
                           "of length 0, where graph libraries count 1."};
        // The change of encoding is noted first, then the length. A label that does not begin with
        // a number gives no length, and the note quotes it.
        QTest::newRow("semicolons in GB18030")
            << Gb18030(QStringLiteral("Source;Target;label\r\n北山;渡口;桥\r\n"))
            << "北山 渡口 | 1-2:桥"
            << QStringList{"Note: \"edges.csv\", line 2: read as GB18030: the text is not UTF-8.",
                           "Note: \"edges.csv\", line 2: 1 row has neither a weight nor a label "
                           "that begins with a number (the first: \"桥\"): each is a line of "
                           "length 0, where graph libraries count 1."};
        // Only a wholly empty row is skipped; with one end given, the empty one is refused by its
        // column's name.
        QTest::newRow("an empty end")
            << QByteArray("source,target\nA,\n") << "\"edges.csv\": line 2: the target is empty."
            << QStringList();
        QByteArray many = "source,target\n";
        for (int i = 0; i < 16384; ++i)
            many += "a" + QByteArray::number(i) + ",b" + QByteArray::number(i) + "\n";
        QTest::newRow("32768 ends") << many + "a0,b0\n"
                                    << "\"edges.csv\": line 16385: a drawing holds at most 32767 "
                                       "nodes."
                                    << QStringList();
    }
    void csvEdgeLists()
    {
        QFETCH(QByteArray, lines);
        QFETCH(QString, expected);
        QFETCH(QStringList, notes);
        // The header alone must mark the table as lines; the second pass below depends on that.
        QCOMPARE(CsvTableKindOf(lines), CsvTableKind::Lines);
        // The same bytes are read once as an edge list by name and once as a table whose kind is
        // found out. Both ways must give the same drawing and the same notes.
        for (const bool single : {false, true}) {
            ImportNotes got;
            QCOMPARE(Imported(
                         [&](ImportedDrawing& d, ImportNotes& n) {
                             return single ? ReadCsvTable(lines, "edges.csv", d, n)
                                           : ReadCsvEdgeList(lines, "edges.csv", d, n);
                         },
                         got),
                     expected);
            if (!expected.startsWith(u'"'))
                QCOMPARE(got.lines(), notes);
        }
    }

    // A single table is told by its header; one of neither kind is refused, naming both.
    void csvSingleTables()
    {
        // The mark, the empty row and the row of bare separators are passed over on the way to the
        // header.
        QCOMPARE(CsvTableKindOf("\xEF\xBB\xBF\r\n;;\r\nid;X;Y\r\n"), CsvTableKind::Nodes);
        // A header that fits both kinds counts as a nodes table.
        QCOMPARE(CsvTableKindOf("num,x,y,source,target\r\n"), CsvTableKind::Nodes);
        // One end column is enough to mark a lines table; that the other is missing is for the
        // reader to say.
        QCOMPARE(CsvTableKindOf("\"Source\"\t\"weight\"\n"), CsvTableKind::Lines);
        QCOMPARE(CsvTableKindOf("a,b\r\n1,2\r\n"), CsvTableKind::Unknown);
        QCOMPARE(CsvTableKindOf(""), CsvTableKind::Unknown);
        ImportNotes notes;
        // All calls share one set of notes, which is never looked at here: only the outline or the
        // refusal counts.
        const auto single = [&](const QByteArray& bytes) {
            return Imported([&](ImportedDrawing& d,
                                ImportNotes& n) { return ReadCsvTable(bytes, "one.csv", d, n); },
                            notes);
        };
        QCOMPARE(single("node,x,y\r\nA,1,2\r\nB,3,4\r\n"), QStringLiteral("A(1,2) B(3,4) |"));
        QCOMPARE(single("a;b\r\n1;2\r\n"),
                 QStringLiteral("\"one.csv\": line 1: the header row (separated by ';') has the "
                                "columns of neither a nodes table (x and y) nor a lines table "
                                "(from and to, or source and target)."));
        // A row of separators is an empty row, so there is no header and the message gives no
        // line.
        QCOMPARE(single(",,\r\n"), QStringLiteral("\"one.csv\": the table is empty: it has no "
                                                  "header row."));
        // An id and an x are enough to be treated as a nodes table, so the message asks for the
        // missing y and not for another kind of table.
        QCOMPARE(single("num,x\r\n"),
                 QStringLiteral("\"one.csv\": line 1: the header row (separated by ',') has no "
                                "column \"y\"."));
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
        // U+DC00 is the second half of a pair without its first half, and the message names the
        // code.
        QTest::newRow("half a surrogate pair")
            << 0 << QString(QChar(0xDC00)) + "x"
            << "line 3: the label of node \"1\" holds half of a surrogate pair (U+DC00), which";
        // An empty message means that the drawing is accepted.
        QTest::newRow("a whole pair and a line feed fit") << 0 << "😀\nb"
                                                          << "";
    }
    // Builds straight from a described drawing, without a reader, as the texts must be refused
    // whichever format they came from.
    void textsADrawingCannotHold()
    {
        QFETCH(int, field);
        QFETCH(QString, text);
        QFETCH(QString, message);
        ImportedDrawing d = Described({{0, 0}});
        // Both ends are views of the one node's id, so the line runs from node 1 to itself; the
        // final 9 is its line in the input.
        d.lines.push_back({d.nodes[0].id, d.nodes[0].id, 0, 0, 9});
        d.lineRecords.push_back(DefaultLine());
        (field == 0   ? d.nodeRecords[1].Label
         : field == 1 ? d.nodeRecords[1].Extra3
                      : d.lineRecords[1].Label) = text;
        GraphModel model;
        const Result r = BuildDrawing(std::move(d), std::nullopt, model);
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
        // Each two numbers are one node. An empty second list leaves only the general rules of the
        // test below to be checked.
        QTest::addColumn<QList<double>>("xy");  // x0, y0, x1, y1, ...
        QTest::addColumn<QList<int>>("fitted"); // into 0,0,1000,500; empty: only in the window
        const double big = std::numeric_limits<double>::max();
        const double tiny = std::numeric_limits<double>::denorm_min();
        // From -big to big is more than a double holds, so a plain subtraction would give
        // infinity. At the scale that x needs, a height of 1 is nothing, and both nodes lie at the
        // middle, 250.
        QTest::newRow("span beyond a double on x")
            << QList<double>{-big, 0, big, 1} << QList<int>{0, 250, 1000, 250};
        // Both spans are equal, so the lower side of the window decides: 500 high and 500 wide,
        // centred from 250 to 750.
        QTest::newRow("span beyond a double on both")
            << QList<double>{-big, -big, big, big, 0, 0} << QList<int>{250, 0, 750, 500, 500, 250};
        // The first node has the larger x here, so it must land at 1000 and not at 0.
        QTest::newRow("huge and tiny spans")
            << QList<double>{1.7e308, 0, -1.7e308, tiny} << QList<int>{1000, 250, 0, 250};
        // The scale itself, 1000 divided by the smallest double, would be too large for a double,
        // and still the two nodes must reach both edges.
        QTest::newRow("span of the smallest double")
            << QList<double>{0, 0, tiny, 0} << QList<int>{0, 250, 1000, 250};
        // Now the height decides the scale, and the width vanishes: both nodes stand at the middle
        // of x, 500.
        QTest::newRow("tiny on x, huge on y")
            << QList<double>{0, -big, tiny, big} << QList<int>{500, 0, 500, 500};
        // Two equal positions have no span on either axis; they go to the centre of the window and
        // not through a division by zero.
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
        // Stops before an odd number left at the end, so a half-given pair is not read.
        for (qsizetype i = 0; i + 1 < xy.size(); i += 2)
            positions.push_back({xy[i], xy[i + 1]});
        GraphModel model;
        const Result r = BuildDrawing(Described(positions), FitWindow{0, 0, 1000, 500}, model);
        QVERIFY2(r, qPrintable(r.message));
        QList<int> got;
        for (int i = 1; i <= model.gNCount; ++i) {
            const NodeRecord& n = model.gNArray[size_t(i)];
            QVERIFY(n.X >= 0 && n.X <= 1000 && n.Y >= 0 && n.Y <= 500);
            got << n.X << n.Y;
            // Compares the node with all earlier ones. Rounding may bring different positions
            // together, hence "not greater" and "not less", but equal positions have to stay
            // equal.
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

    // Expat reads the encodings XML names besides UTF-8; texts and ids arrive as UTF-8 alike.
    void graphmlEncodings_data()
    {
        QTest::addColumn<QByteArray>("doc");
        QTest::addColumn<QString>("label"); // and node id
        // The second place is filled four times with the same text: as the node's id, its label
        // and both ends of the edge. The test thus sees the text both in attributes and between
        // tags.
        const QString text = QStringLiteral(
            "<?xml version=\"1.0\" encoding=\"%1\"?>\n<graphml><key id=\"x\" attr.name=\"x\"/>"
            "<key id=\"y\" attr.name=\"y\"/><key id=\"l\" attr.name=\"label\"/><graph>"
            "<node id=\"%2\"><data key=\"x\">1</data><data key=\"y\">2</data><data "
            "key=\"l\">%2</data></node><edge source=\"%2\" target=\"%2\"/></graph></graphml>\n");
        // The emoji lies outside the first 65536 characters, so UTF-16 writes it as a surrogate
        // pair that must come out as one character.
        const QString chinese = QStringLiteral("北京 é 😀");
        const QString utf16 = text.arg("UTF-16", chinese);
        const auto encoded = [](const QString& t, QStringConverter::Encoding e, bool bom) {
            QStringEncoder encoder(e, bom ? QStringConverter::Flag::WriteBom
                                          : QStringConverter::Flag::Default);
            // The result is turned into bytes here, while the encoder is still there to do it.
            return QByteArray(encoder.encode(t));
        };
        QTest::newRow("utf-16 le, mark")
            << encoded(utf16, QStringConverter::Utf16LE, true) << chinese;
        QTest::newRow("utf-16 be, mark")
            << encoded(utf16, QStringConverter::Utf16BE, true) << chinese;
        // Without a mark the declaration says UTF-16 but not the byte order, which has to be told
        // from the first bytes.
        QTest::newRow("utf-16 le, declared")
            << encoded(utf16, QStringConverter::Utf16LE, false) << chinese;
        QTest::newRow("utf-8, mark")
            << "\xEF\xBB\xBF" + text.arg("UTF-8", chinese).toUtf8() << chinese;
        const QString latin = QStringLiteral("café ÿ");
        // In Latin-1 the accented letters are single bytes that are not valid UTF-8, so the
        // declared encoding must be followed.
        QTest::newRow("latin-1") << text.arg("ISO-8859-1", latin).toLatin1() << latin;
    }
    void graphmlEncodings()
    {
        QFETCH(QByteArray, doc);
        QFETCH(QString, label);
        ImportedDrawing drawing;
        ImportNotes notes;
        const Result r = ReadGraphML(doc, "g.graphml", drawing, notes);
        QVERIFY2(r, qPrintable(r.message));
        QCOMPARE(drawing.nodes.size(), size_t(1));
        QCOMPARE(drawing.nodeRecords[1].Label, label);
        // The id is held as bytes, and they must be UTF-8 whatever the document was written in.
        QCOMPARE(QString::fromUtf8(drawing.nodes[0].id), label);
        QCOMPARE(drawing.lines.size(), size_t(1));
        // The edge's end and the node's id come from different places in the document and must be
        // equal byte for byte, or the line would not find its node.
        QCOMPARE(drawing.lines[0].from, drawing.nodes[0].id);
        QCOMPARE(drawing.nodes[0].y, 2.0);
    }

    // A data element whose key names no declared key, the key id holding an entity, with a
    // nested element whose attribute holds one too: the note names the key as the document
    // gave it, whatever the nested element held.
    void graphmlNoteNamesAnUndeclaredKey()
    {
        const QByteArray doc =
            "<graphml><key id=\"x\" for=\"node\" attr.name=\"x\"/><key id=\"y\" for=\"node\" "
            "attr.name=\"y\"/><graph edgedefault=\"directed\">\n<node id=\"a\"><data "
            "key=\"x\">1</data><data "
            "key=\"y\">2</data>\n"
            "<data key=\"k&amp;1\"><nested at=\"&lt;" +
            QByteArray(4096, 'v') + "&gt;\" more=\"&amp;" + QByteArray(4096, 'w') +
            "\"/></data></node>\n</graph></graphml>\n";
        ImportedDrawing drawing;
        ImportNotes notes;
        const Result r = ReadGraphML(doc, "g.graphml", drawing, notes);
        QVERIFY2(r, qPrintable(r.message));
        QCOMPARE(notes.lines(), QStringList{"Note: \"g.graphml\", line 3: ignored the node "
                                            "attribute \"k&1\": a drawing has no field for it."});
    }

    // The same data key means the same field in every node: two keys of one id are refused (see
    // graphmlRefusesWhatItDoesNotTake), and data find their key by id in any order.
    void graphmlDataFindTheirKeyInAnyOrder()
    {
        // Long ids alike but for their ends, the data in the reverse order of the keys: a search
        // through the keys for each data element takes minutes.
        const int keys = 40000;
        // 64 equal letters and then five digits: a comparison has to go almost to the end of the
        // id before it finds a difference.
        const auto id = [](int i) {
            return QByteArray(64, 'k') + QByteArray::number(i).rightJustified(5, '0');
        };
        QByteArray doc = "<graphml>\n";
        for (int i = 0; i < keys; ++i)
            doc += "<key id=\"" + id(i) + "\" for=\"node\" attr.name=\"a" + QByteArray::number(i) +
                   "\"/>\n";
        doc += "<key id=\"x\" attr.name=\"x\"/><key id=\"y\" attr.name=\"y\"/><key id=\"l\" "
               "attr.name=\"label\"/>\n<graph edgedefault=\"directed\"><node id=\"a\">";
        // The first data element refers to the last key, so a search from the front would be at
        // its longest at the start.
        for (int i = keys - 1; i >= 0; --i)
            doc += "<data key=\"" + id(i) + "\">v</data>";
        // Label and position come last and in another order than their keys, and each must still
        // reach its field.
        doc += "<data key=\"y\">2</data><data key=\"l\">L</data><data key=\"x\">1</data></node>"
               "</graph></graphml>\n";
        ImportedDrawing drawing;
        ImportNotes notes;
        QElapsedTimer clock;
        clock.start();
        const Result r = ReadGraphML(doc, "g.graphml", drawing, notes);
        QVERIFY2(r, qPrintable(r.message));
        // The limit is far above what a lookup by id needs and is there to catch a search whose
        // time grows with the square of the keys.
        QVERIFY2(clock.elapsed() < 10000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(drawing.nodeRecords[1].Label, QStringLiteral("L"));
        QCOMPARE(QList<double>({drawing.nodes[0].x, drawing.nodes[0].y}), QList<double>({1, 2}));
        // Each of the 40000 fields unknown to a drawing counts as a place, even though the notes
        // keep far fewer causes than that.
        QCOMPARE(notes.placeCount(), qsizetype(keys));
    }

    // Expat tells a duplicate attribute in time linear in the attributes of the element.
    void graphmlManyAttributesOnOneElement_data()
    {
        QTest::addColumn<bool>("duplicate");
        QTest::newRow("all distinct") << false;
        QTest::newRow("the last one twice") << true;
    }
    void graphmlManyAttributesOnOneElement()
    {
        QFETCH(bool, duplicate);
        const int count = 200000;
        QByteArray doc = "<graphml><key id=\"x\" attr.name=\"x\"/><key id=\"y\" attr.name=\"y\"/>"
                         "<graph>\n<node id=\"a\"";
        // The names a0 to a199999 are all different from each other and from "id".
        for (int i = 0; i < count; ++i)
            doc += " a" + QByteArray::number(i) + "=\"1\"";
        // Repeats a199999, so the clash is with the attribute just before it and shows only once
        // all the others have been taken in.
        if (duplicate)
            doc += " a" + QByteArray::number(count - 1) + "=\"2\"";
        doc += "><data key=\"x\">1</data><data key=\"y\">2</data></node></graph></graphml>\n";
        ImportedDrawing drawing;
        ImportNotes notes;
        QElapsedTimer clock;
        clock.start();
        const Result r = ReadGraphML(doc, "g.graphml", drawing, notes);
        // The time is checked before the result, so that a slow refusal fails as well as a slow
        // success.
        QVERIFY2(clock.elapsed() < 10000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(bool(r), !duplicate);
        if (duplicate)
            QVERIFY2(r.message.startsWith("Cannot import \"g.graphml\": line 2: this is not a "
                                          "well-formed GraphML document (duplicate attribute)"),
                     qPrintable(r.message));
    }

    // Inputs that once made the reader fail, kept as the fuzz target found them: each is read
    // or refused cleanly, and nothing the reader says holds a raw control character.
    void fuzzRegressionsReadCleanly()
    {
        // The source folder comes from the build as a string literal and is joined to the rest by
        // the compiler.
        const QDir folder(QStringLiteral(VECTRANA_SOURCE_DIR "/fuzz/regressions/graphml"));
        const QStringList files = folder.entryList(QDir::Files);
        // A missing or empty folder would let the loop pass without reading anything.
        QVERIFY(!files.isEmpty());
        for (const QString& name : files) {
            ImportedDrawing drawing;
            ImportNotes notes;
            const Result r = ReadGraphML(ReadBytes(folder.filePath(name)), name, drawing, notes);
            // The notes and the refusal are both put before the user, so both are searched.
            QStringList said = notes.lines();
            said << r.message;
            for (const QString& line : said)
                for (const QChar c : line)
                    QVERIFY2(c.unicode() >= 0x20, qPrintable(name + ": " + line));
            GraphModel model;
            if (r)
                (void)BuildDrawing(std::move(drawing), std::nullopt, model);
        }
    }

    // Export refuses a text that XML cannot hold, naming its record and field; what XML holds
    // (tab, line feed, pairs of surrogates, every other character) passes.
    void textsUnfitForXml_data() { AddTextsUnfitForXml(); }
    // The search goes through the nodes before the lines and reports the first text it finds,
    // which the order of the changes below makes visible.
    void textsUnfitForXml()
    {
        QFETCH(QString, text);
        GraphModel m = MixedDrawing();
        QCOMPARE(FirstTextUnfitForXml(m), QString()); // tabs, line feeds, emoji
        // Characters near the forbidden ones that XML still allows: only U+FFFE and U+FFFF
        // themselves are shut out, not U+1FFFE.
        m.gNArray[4].Label = QStringLiteral("ok \u0080\u00A0\uFFFD\U0001FFFE\U0010FFFF");
        QCOMPARE(FirstTextUnfitForXml(m), QString());
        m.gLArray[3].Label = text;
        // The message names the line by its number, 10, and not by its place 3 in the table.
        QCOMPARE(FirstTextUnfitForXml(m), QStringLiteral("the label of line 10"));
        m.gNArray[2].Extra3 = text;
        // The line's label is still unfit, but the node comes first.
        QCOMPARE(FirstTextUnfitForXml(m), QStringLiteral("the extra3 of node 2"));
        m.gNArray[2].Deleted = kTrue16; // a deleted node is not exported
        QCOMPARE(FirstTextUnfitForXml(m), QStringLiteral("the label of line 10"));
    }

    // Whatever a drawing holds that passes the check, the GraphML is XML to expat, and reads back.
    void graphmlWrittenIsWellFormed()
    {
        GraphModel m = MixedDrawing();
        // The three characters at the end may not stand bare in XML text, so the writer has to
        // escape the last one even where no tag is open.
        m.gNArray[4].Label = QStringLiteral("<&>\"' \u0080\uFFFD\U0010FFFF\t\n]]>");
        QCOMPARE(FirstTextUnfitForXml(m), QString());
        const QByteArray doc = GraphMLDocument(m);
        // A separate check by the parser: a text the reader tolerated but XML forbids would show
        // here.
        QCOMPARE(ExpatError(doc), QString());
        ImportedDrawing imported;
        ImportNotes notes;
        QVERIFY(ReadGraphML(doc, "d.graphml", imported, notes));
        // Being well formed is not enough; the label must come back character for character.
        QCOMPARE(imported.nodeRecords[4].Label, m.gNArray[4].Label);
    }
};

// The tests need an application object but no window, so this main runs without a display. The moc
// output is included below because the class with Q_OBJECT is defined in a source file.
QTEST_GUILESS_MAIN(TestExchangeFormats)
#include "test_exchange_formats.moc"
