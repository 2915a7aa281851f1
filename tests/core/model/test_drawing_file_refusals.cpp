/*
 * Checks that damaged or oversized drawing files are refused, and that harmless oddities are not.
 * The main table pairs file bytes with the line and reason the message must give; its test opens
 * them over a filled model and then compares model and range with their earlier state. Further
 * tests cover how file text is shown in messages, paths that cannot be read, reading the range
 * alone, and the limit of 32767 records of a kind. Expected line numbers are worked out from the
 * record lengths, 14 lines for a node and 9 for a line, so a change of layout shifts them.
 */
#include "DrawingFileFixtures.h"

#include "model/TextCodec.h"

#include <QTemporaryDir>
#include <QtTest>

namespace
{

QList<QByteArray> header() { return {"*range", "0,0,100,100"}; }

// Index 0 is the marker, and the index must exist in the record. The record is a copy, so the
// caller's list does not change.
QList<QByteArray> withField(QList<QByteArray> record, int index, const QByteArray& text)
{
    record[index] = text;
    return record;
}

} // namespace

// Every malformed file is refused whole: the message names the file and the line, and what was
// in memory stays exactly as it was.
class TestDrawingFileRefusals : public QObject
{
    Q_OBJECT

private slots:
    // The line column counts from 1 and is 0 where the message names no line. A record cut short
    // is reported at its marker, a bad field at its own line.
    void malformedFilesAreRefused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("reason");
        // Builds the file with crlfFile, so rows about other line ends, or about too few lines,
        // pass their bytes directly. The reason is decoded as UTF-8 because one of them holds a
        // euro sign.
        const auto row = [](const char* name, const QList<QByteArray>& lines, int line,
                            const char* reason) {
            QTest::newRow(name) << crlfFile(lines) << line << QString::fromUtf8(reason);
        };
        QTest::newRow("empty file") << QByteArray() << 2 << QStringLiteral("has 0 lines");
        QTest::newRow("one line") << QByteArray("*range") << 2 << QStringLiteral("has 1 line,");
        row("range of three parts", {"*range", "0,0,500"}, 2, "needs four values");
        // The largest float is about 3.4e38, so 1e39 would turn into infinity.
        row("range beyond single precision", {"*range", "0,0,1e39,1"}, 2,
            "beyond single precision");
        // 13 of 14 lines: a node that lacks only its last text is refused as well.
        row("node cut short", header() + nodeRecord(1, 0, 0).mid(0, 13), 3,
            "node record that starts here is cut short");
        row("line cut short", header() + nodeRecord(1, 0, 0) + lineRecord(1, 1, 1).mid(0, 5), 17,
            "line record that starts here is cut short");
        row("node number not a number", header() + withField(nodeRecord(1, 0, 0), 1, "one"), 4,
            "node number \"one\" is not a number");
        // The node number, and the colour and spare value of a line, must be numbers as a whole.
        // In x the same text would pass as 1.
        row("node number trailing text", header() + withField(nodeRecord(1, 0, 0), 1, " 1 x"), 4,
            "is not a number");
        row("node number empty", header() + withField(nodeRecord(1, 0, 0), 1, ""), 4,
            "is not a number");
        row("line colour not a number", header() + withField(lineRecord(1, 1, 1), 2, "255abc"), 5,
            "colour \"255abc\" is not a number");
        row("line spare not a number", header() + withField(lineRecord(1, 1, 1), 4, "-"), 7,
            "spare value \"-\" is not a number");
        row("node number too big", header() + withField(nodeRecord(1, 0, 0), 1, " 32768 "), 4,
            "does not fit its field (-32768 to 32767)");
        row("x too small", header() + withField(nodeRecord(1, 0, 0), 2, "-32769"), 5,
            "x \"-32769\" does not fit");
        // Far outside every integer type, so the limits have to be checked before the value is
        // converted to one.
        row("x far too big", header() + withField(nodeRecord(1, 0, 0), 2, "1e300"), 5,
            "does not fit");
        // Colours have 32 bits where numbers and coordinates have 16; 2147483648 is the first
        // value too big.
        row("colour beyond 32 bits", header() + withField(nodeRecord(1, 0, 0), 5, " 2147483648 "),
            8,
            "outline colour \" 2147483648 \" does not fit its field (-2147483648 to 2147483647)");
        // Cut down to 32 bits before the check, this would pass as -727379969.
        row("colour of twelve digits", header() + withField(lineRecord(1, 1, 1), 2, "999999999999"),
            5, "colour \"999999999999\" does not fit");
        // This is 2 to the power of 64, plus 1. Arithmetic that wraps at 64 bits would read it as
        // 1, which fits.
        row("x of twenty digits",
            header() + withField(nodeRecord(1, 0, 0), 2, "18446744073709551617"), 5,
            "x \"18446744073709551617\" does not fit");
        // This field takes the number at the start of its line, so the letters are no fault; 99999
        // is too big for 16 bits.
        row("line end too big", header() + withField(lineRecord(1, 1, 1), 6, "99999abc"), 9,
            "end node number");
        row("label not GB18030",
            header() + nodeRecord(1, 0, 0) + withField(nodeRecord(2, 0, 0), 12, "ok\xFF"), 29,
            "not valid GB18030");
        // The byte opens a two-byte character and the line ends there; the line end must not be
        // taken for its second half.
        row("label cut in a character", header() + lineRecord(1, 1, 1, "\xB0"), 11,
            "not valid GB18030");
        // A record cut short by the next one: the marker stands where a number belongs.
        row("node cut by a line",
            header() + nodeRecord(1, 0, 0).mid(0, 3) + lineRecord(1, 1, 1) + nodeRecord(2, 0, 0), 3,
            "node record that starts here is cut short: line 6 holds the record marker \"*line\" "
            "where its y belongs");
        // "*node" is no number, so a strict field would refuse it anyway. The message must still
        // report the cut record, which is the real fault.
        row("line cut by a node, strict field",
            header() + lineRecord(1, 1, 1).mid(0, 2) + nodeRecord(1, 0, 0), 3,
            "line record that starts here is cut short: line 5 holds the record marker \"*node\" "
            "where its colour belongs");
        // This field reads text without a number as 0, so without the look for markers the line
        // record would swallow the start of the node and go on.
        row("marker in capitals with more text",
            header() + lineRecord(1, 1, 1).mid(0, 6) +
                withField(nodeRecord(1, 0, 0), 0, "*NODES 2"),
            3, "line 9 holds the record marker \"*NODES 2\" where its end node number belongs");
        row("cut record before the end of the file",
            header() + nodeRecord(1, 0, 0).mid(0, 8) + lineRecord(1, 1, 1).mid(0, 5), 3,
            "line 11 holds the record marker \"*line\" where its fill style belongs");
        // Whatever a number line holds, the message quotes a short, readable part of it.
        row("binary number line",
            header() + withField(nodeRecord(1, 0, 0), 1,
                                 QByteArray("\x01\x02\tab\\\xFF\x80") + QByteArray(200, '7')),
            4, "node number \"\\x01\\x02\\tab\\\\\\xFF€777777777777777777777...\" is not a number");
        // With no CR anywhere the whole file counts as a single line, so the line ends are named
        // as the cause instead of a missing range.
        QTest::newRow("LF only") << QByteArray("*range\n0,0,1,1\n*node\n 1 \n") << 0
                                 << QStringLiteral(
                                        "its lines end in LF only, where a drawing needs CR LF");
    }

    void malformedFilesAreRefused()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, line);
        QFETCH(QString, reason);
        GraphModel model = sampleDrawing();
        // No row carries line number 99, so a highest number that was reset or taken from the
        // refused file would show below.
        model.gLMaxNum = 99;
        const GraphModel before = model;
        DrawingRange range{1, 2, 3, 4};
        const Result result = openBytes(bytes, model, range);
        QVERIFY(!result);
        // Line 0: the fault is the whole file's, and no line is named.
        const QString start = line == 0
                                  ? QStringLiteral("Cannot open \"test.xy\": ")
                                  : QStringLiteral("Cannot open \"test.xy\": line %1: ").arg(line);
        QVERIFY2(result.message.startsWith(start), qPrintable(result.message));
        QVERIFY2(line != 0 || !result.message.contains(QLatin1String("line ")),
                 qPrintable(result.message));
        QVERIFY2(result.message.contains(reason), qPrintable(result.message));
        QVERIFY(model.gNArray == before.gNArray);
        QVERIFY(model.gLArray == before.gLArray);
        QCOMPARE(model.gNCount, before.gNCount);
        QCOMPARE(model.gLCount, before.gLCount);
        QCOMPARE(model.gNMaxNum, before.gNMaxNum);
        QCOMPARE(model.gLMaxNum, before.gLMaxNum);
        QCOMPARE(range, (DrawingRange{1, 2, 3, 4}));
    }

    // Only the text lines of a record have to be valid GB18030; lines between records are passed
    // over without that demand.
    void strayLinesThatAreNotTextAreSkipped()
    {
        GraphModel m;
        DrawingRange range;
        QVERIFY(openBytes(
            crlfFile(header() + QList<QByteArray>{"\xFF\xFF", "*\xFFnode"} + nodeRecord(1, 0, 0)),
            m, range));
        QCOMPARE(m.gNCount, int16_t(1));
    }

    // Markers are ASCII and are matched on the bytes: non-ASCII bytes among the first five make
    // a stray line (even where upper-casing the decoded text would give a marker letter), and
    // whatever follows the first five does not matter.
    void markersAreMatchedOnTheBytes()
    {
        QList<QByteArray> node = nodeRecord(1, 0, 0, "A");
        node[0] = "*Node\xB0\xA1\xFF";
        // These stand both before and after the real record, so they must neither start a record
        // nor disturb the one between them.
        const QList<QByteArray> stray = {"*\xB0\xA1\xB0\xA1", "*l\xC4\xB1ne", "*\xA3\xCEODE",
                                         "*nod\xB0\xA1"};
        GraphModel m;
        DrawingRange range;
        const Result result = openBytes(crlfFile(header() + stray + node + stray), m, range);
        QVERIFY2(result, qPrintable(result.message));
        QCOMPARE(m.gNCount, int16_t(1));
        QCOMPARE(m.gLCount, int16_t(0));
        QCOMPARE(m.gNArray[1].Label, QStringLiteral("A"));
    }

    void shownTexts_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("shown");
        QTest::newRow("plain") << QByteArray(" 12 x") << QStringLiteral(" 12 x");
        // The length is given because the zero byte would otherwise end the text after the first
        // letter.
        QTest::newRow("control bytes")
            << QByteArray("a\x00\x1B\x7F\n\tb", 7) << QStringLiteral("a\\x00\\x1B\\x7F\\n\\tb");
        // A backslash of the file is doubled, so that these four characters cannot be mistaken for
        // an escaped byte 0x41.
        QTest::newRow("backslash") << QByteArray("a\\x41") << QStringLiteral("a\\\\x41");
        QTest::newRow("Chinese") << QByteArray::fromHex("bdDab5e3") << QStringLiteral("节点");
        QTest::newRow("euro byte") << QByteArray("5\x80") << QStringLiteral("5€");
        QTest::newRow("not text") << QByteArray("\xFF\xB0") << QStringLiteral("\\xFF\\xB0");
        // The lead byte has no valid second half: it alone is escaped, and the space behind it is
        // kept.
        QTest::newRow("half a character") << QByteArray("\xB0\x20") << QStringLiteral("\\xB0 ");
        QTest::newRow("40 kept") << QByteArray(40, 'a') << QString(40, u'a');
        QTest::newRow("41 cut") << QByteArray(41, 'a') << QString(40, u'a') + QStringLiteral("...");
        // The limit of 40 counts characters shown, not bytes read: each escape takes four, so ten
        // fit and the other 90 bytes give way to the dots.
        QTest::newRow("escapes cut")
            << QByteArray(100, '\x01')
            << QStringLiteral("\\x01").repeated(10) + QStringLiteral("...");
    }

    void shownTexts()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, shown);
        QCOMPARE(ShownFileText(bytes), shown);
    }

    // A binary file is refused with a message a person can read: short, no raw control bytes.
    void binaryFileMessageIsShortAndPrintable()
    {
        QByteArray junk;
        for (int i = 0; i < 4096; ++i) {
            // 37 is odd, so the steps run through all 256 byte values before repeating, 16 times
            // over in 4096 bytes.
            const char c = char((i * 37 + 11) % 256);
            // CR and comma become zero bytes, which keeps the junk one long second line with a
            // single part, so it is refused as a range and has to be kept short in the message.
            junk += c == '\r' || c == ',' ? '\0' : c;
        }
        GraphModel m;
        DrawingRange range;
        const Result result = openBytes("*range\r\n" + junk, m, range);
        QVERIFY(!result);
        QVERIFY2(result.message.size() < 300, qPrintable(result.message));
        for (QChar c : result.message)
            QVERIFY2(c.isPrint(), qPrintable(result.message));
    }

    // One model and one range go through all three failing calls and are compared at the end, so a
    // change made by any of them shows.
    void unreadablePaths()
    {
        QTemporaryDir dir;
        GraphModel model = sampleDrawing();
        DrawingRange range{1, 2, 3, 4};
        const QString missing = dir.filePath(QStringLiteral("missing.xy"));
        Result result = OpenDrawing(missing, model, range);
        QVERIFY(!result);
        QVERIFY2(result.message.startsWith(QStringLiteral("Cannot open \"%1\": ").arg(missing)),
                 qPrintable(result.message));
        result = OpenDrawing(dir.path(), model, range);
        QVERIFY2(result.message.contains(QLatin1String("is a folder")), qPrintable(result.message));
        result = ReadDrawingRange(missing, range);
        QVERIFY(!result);
        QVERIFY(model.gNArray == sampleDrawing().gNArray);
        QCOMPARE(range, (DrawingRange{1, 2, 3, 4}));
    }

    // Opening the same file as a drawing would fail, since its node record is cut short;
    // ReadDrawingRange must not look that far.
    void templateRangeOnly()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("plain.xym"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Only the range counts: a broken record after it does not matter for New.
        file.write(crlfFile({"*range", "-100,-50,900,650", "*node", "bad"}));
        // Closed before the read, as buffered bytes may not have reached the file yet.
        file.close();
        DrawingRange range;
        QVERIFY(ReadDrawingRange(path, range));
        QCOMPARE(range, (DrawingRange{-100, -50, 900, 650}));
    }

    // 32767 is the largest value of the 16-bit counts. Each refused row passes the limit for one
    // kind only, so the message can be tied to that kind.
    void recordLimits_data()
    {
        QTest::addColumn<int>("nodes");
        QTest::addColumn<int>("lines");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("32767 of each") << 32767 << 32767 << QString();
        QTest::newRow("one node more")
            << 32768 << 1 << QStringLiteral("more than 32767 node records");
        QTest::newRow("one line more")
            << 2 << 32768 << QStringLiteral("more than 32767 line records");
    }

    void recordLimits()
    {
        QFETCH(int, nodes);
        QFETCH(int, lines);
        QFETCH(QString, refusal);
        // Lines first so that the file runs far past 32767 text lines before the first node.
        QByteArray bytes = crlfFile(header());
        // The labels repeat every 97 lines, which gives the last one a value to check: 32767 is
        // 337 * 97 + 78, hence "78" below.
        for (int i = 1; i <= lines; ++i)
            bytes += crlfFile(lineRecord(i, 1, 2, QByteArray::number(i % 97)));
        for (int i = 1; i <= nodes; ++i)
            bytes += crlfFile(nodeRecord(i, i % 1000, i / 1000));
        GraphModel m;
        DrawingRange range;
        const Result result = openBytes(bytes, m, range);
        if (refusal.isEmpty()) {
            QVERIFY2(result, qPrintable(result.message));
            QCOMPARE(m.gNCount, int16_t(32767));
            QCOMPARE(m.gLCount, int16_t(32767));
            QCOMPARE(m.gNArray[32767].X, int16_t(767));
            QCOMPARE(m.gLArray[32767].Label, QStringLiteral("78"));
            QCOMPARE(CheckModelInvariants(m), QString());
            // The full model must turn down one node more, as its number would no longer fit 16
            // bits.
            QVERIFY(!AddNodeIntoArrayOfModel(m, 0, 0, {}));
        } else {
            QVERIFY(!result);
            // The record past the limit is named by its marker line.
            const qsizetype expectedLine =
                nodes > 32767 ? 3 + qsizetype(lines) * 9 + 32767 * 14 : 3 + 32767 * 9;
            QVERIFY2(result.message.contains(QStringLiteral("line %1: ").arg(expectedLine)),
                     qPrintable(result.message));
            QVERIFY2(result.message.contains(refusal), qPrintable(result.message));
            // The records before the limit had been read without fault, yet none of them may reach
            // the model.
            QCOMPARE(m.gNCount, int16_t(0));
        }
    }
};

QTEST_GUILESS_MAIN(TestDrawingFileRefusals)
#include "test_drawing_file_refusals.moc"
