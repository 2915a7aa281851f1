/*
 * Checks drawing files in both directions: models are written to bytes, bytes are read into
 * models, and the results are compared. Reading tests build records with nodeRecord or lineRecord,
 * change single lines by index, join them with crlfFile and pass them to openBytes. Writing tests
 * take their bytes from writeBytes, which may also change the range handed to it. A slot whose
 * name ends in _data fills the table for the slot named without that ending, which Qt Test runs
 * once for each row. The class has no fields, so no state passes from one test to the next.
 */
#include "DrawingFileFixtures.h"

#include "model/FileLines.h"

#include <QtTest>

class TestDrawingFile : public QObject
{
    Q_OBJECT

private slots:
    // Pins the whole layout: the range, then line records of 9 lines, then node records of 14
    // lines, although the nodes were added first. In the records each number has a line of its own
    // with a space on both sides, while texts are written bare, so the five unset texts of a node
    // give five empty lines.
    void writerBytesForWorkedExample()
    {
        GraphModel m;
        AddNodeIntoArrayOfModel(m, 0, 0, {255, 0, 0, 1});
        AddNodeIntoArrayOfModel(m, 100, 50, {255, 0, 0, 1});
        AddLineIntogLArrayInModel(m, 1, 2, {255, 0, 0, 1});
        m.gLArray[1].Label = QStringLiteral("5");
        DrawingRange range{1, 2, 3, 4};
        Result result;
        const QByteArray bytes = writeBytes(m, range, &result);
        QVERIFY2(result, qPrintable(result.message));

        const QByteArray expected = crlfFile({
            "*range", "-10,-10,110,60",
            "*line",  " 1 ",
            " 255 ",  " 0 ",
            " 0 ",    " 1 ",
            " 2 ",    " 1 ",
            "5",      "*node",
            " 1 ",    " 0 ",
            " 0 ",    " 5 ",
            " 255 ",  " 0 ",
            " 0 ",    " 1 ",
            "",       "",
            "",       "",
            "",       "*node",
            " 2 ",    " 100 ",
            " 50 ",   " 5 ",
            " 255 ",  " 0 ",
            " 0 ",    " 1 ",
            "",       "",
            "",       "",
            "",
        });
        QCOMPARE(bytes, expected);
        // The range passed in is replaced by the extent of the nodes plus 10 on each side: 0 - 10,
        // 0 - 10, 100 + 10 and 50 + 10.
        QCOMPARE(range, (DrawingRange{-10, -10, 110, 60}));
    }

    // The minus sign takes the place of the leading space, so -3 becomes "-3 " where 0 becomes " 0
    // ". The trailing space stays in both.
    void negativeNumberLines()
    {
        GraphModel m;
        AddNodeIntoArrayOfModel(m, -3, 0, {});
        DrawingRange range;
        QVERIFY(writeBytes(m, range).contains("\r\n*node\r\n 1 \r\n-3 \r\n 0 \r\n"));
    }

    void roundTripKeepsLiveEntriesFieldForField()
    {
        const GraphModel original = sampleDrawing();
        DrawingRange range;
        const QByteArray bytes = writeBytes(original, range);
        GraphModel read;
        DrawingRange readRange;
        const Result result = openBytes(bytes, read, readRange);
        QVERIFY2(result, qPrintable(result.message));
        QCOMPARE(readRange, range);
        QCOMPARE(read.gNCount, int16_t(3));
        QCOMPARE(read.gLCount, int16_t(2));
        for (int i = 1; i <= 3; ++i)
            QVERIFY(read.gNArray[i] == original.gNArray[i]);
        QVERIFY(read.gLArray[1] == original.gLArray[1]);
        // The second line of the original is not in the file, so its third line lands in slot 2.
        QVERIFY(read.gLArray[2] == original.gLArray[3]);
        // The highest line number stays 3 with only two lines left: numbers of lines, unlike those
        // of nodes, are not closed up on reading.
        QCOMPARE(read.gLMaxNum, int16_t(3));
        QCOMPARE(CheckModelInvariants(read), QString());
        // What was read writes the same bytes again.
        QCOMPARE(writeBytes(read, readRange), bytes);
    }

    // A CR ends a line and takes an LF right after it along; an LF anywhere else is an ordinary
    // byte of its line. A line end at the very end of the bytes opens no further line, so
    // "a\r\nb\r\n" gives two lines and not three.
    void lineEnds_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QList<QByteArray>>("lines");
        QTest::newRow("CR LF") << QByteArray("a\r\nb\r\n") << QList<QByteArray>{"a", "b"};
        QTest::newRow("lone CR") << QByteArray("a\rb\r") << QList<QByteArray>{"a", "b"};
        QTest::newRow("lone LF stays") << QByteArray("a\nb\r\nc") << QList<QByteArray>{"a\nb", "c"};
        QTest::newRow("last line unended") << QByteArray("a\r\nb") << QList<QByteArray>{"a", "b"};
        QTest::newRow("trailing LF") << QByteArray("a\r\nb\n") << QList<QByteArray>{"a", "b\n"};
        // Splits into CR LF, a lone CR and CR LF: three line ends, hence three empty lines.
        QTest::newRow("empty lines") << QByteArray("\r\n\r\r\n") << QList<QByteArray>{"", "", ""};
        QTest::newRow("LF CR") << QByteArray("a\n\rb") << QList<QByteArray>{"a\n", "b"};
        QTest::newRow("empty file") << QByteArray() << QList<QByteArray>{};
    }

    void lineEnds()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QList<QByteArray>, lines);
        const FileLines read = ReadFileLines(bytes);
        LineCursor cursor(read);
        QList<QByteArray> got;
        QByteArrayView line;
        while (cursor.next(line))
            got << line.toByteArray();
        QCOMPARE(got, lines);
        // Once next() has run out, lineNumber() still gives the number of the last line handed
        // out, counted from 1, and 0 for an empty file.
        QCOMPARE(cursor.lineNumber(), lines.size());
    }

    // Each row fills two fields that are read by different rules. numLine becomes the node number,
    // which must be a number as a whole; xLine becomes x, which takes the number at the start of
    // its line and gives 0 if there is none. Rows about text that only x accepts therefore give
    // numLine a plain 1.
    void conversions_data()
    {
        QTest::addColumn<QByteArray>("numLine");
        QTest::addColumn<QByteArray>("xLine");
        QTest::addColumn<int>("x");
        QTest::newRow("12 with spaces") << QByteArray(" 12 ") << QByteArray(" 12 ") << 12;
        QTest::newRow("bare 12") << QByteArray("12") << QByteArray("12") << 12;
        QTest::newRow("7abc") << QByteArray("1") << QByteArray("7abc") << 7;
        QTest::newRow("empty") << QByteArray("1") << QByteArray("") << 0;
        QTest::newRow("no number") << QByteArray("1") << QByteArray("abc") << 0;
        // Halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4; rounding halves up
        // would give 3 and 4.
        QTest::newRow("2.5 to even") << QByteArray("2.5") << QByteArray("2.5") << 2;
        QTest::newRow("3.5 to even") << QByteArray("3.5") << QByteArray("3.5") << 4;
        // The exponent counts and the x behind it ends the number: -1.5 times 10 is -15.
        QTest::newRow("exponent") << QByteArray(" 1e1 ") << QByteArray("-1.5e1x") << -15;
        // Whole numbers in forms beside the plain " 12 ": each read the same by either way.
        QTest::newRow("signs") << QByteArray("+1") << QByteArray(" -0 ") << 0;
        QTest::newRow("twelve digits")
            << QByteArray("000000000001") << QByteArray("-000000000012") << -12;
        QTest::newRow("thirteen digits") << QByteArray(" 1 ") << QByteArray("0000000000012") << 12;
        // The space ends the number, so this is 1 and not 12.
        QTest::newRow("space inside") << QByteArray(" 1 ") << QByteArray("1 2") << 1;
        // A sign with no digit right after it starts no number, so this is 0 and not -5.
        QTest::newRow("sign alone then digits") << QByteArray(" 1 ") << QByteArray("- 5") << 0;
    }

    void conversions()
    {
        QFETCH(QByteArray, numLine);
        QFETCH(QByteArray, xLine);
        QFETCH(int, x);
        QList<QByteArray> lines = {"*range", "0,0,1,1"};
        QList<QByteArray> node = nodeRecord(1, 0, 0);
        node[1] = numLine;
        node[2] = xLine;
        lines += node;
        GraphModel m;
        DrawingRange range;
        const Result result = openBytes(crlfFile(lines), m, range);
        QVERIFY2(result, qPrintable(result.message));
        // A numLine that was not accepted would already have failed the open; its value is not
        // compared here.
        QCOMPARE(m.gNCount, int16_t(1));
        QCOMPARE(int(m.gNArray[1].X), x);
    }

    // Both files hold the same records in a different order. Nodes and lines fill separate arrays,
    // so only the order within each kind counts. "*nodes" starts a record because its first five
    // characters match, while "*lin", "x*node" and " *node" are skipped as stray text.
    void markersCaseStrayAndInterleaved()
    {
        // Nodes before lines, interleaved, with stray text and markers in any case.
        QList<QByteArray> node1 = nodeRecord(1, 0, 0, "A");
        node1[0] = "*NODE";
        QList<QByteArray> line1 = lineRecord(1, 1, 2, "5");
        line1[0] = "*Line";
        QList<QByteArray> node2 = nodeRecord(2, 100, 50, "B");
        node2[0] = "*nodes";
        const QByteArray messy =
            crlfFile(QList<QByteArray>{"*range", "-10,-10,110,60", "stray"} + node1 +
                     QList<QByteArray>{"", "*lin", "x*node"} + line1 + QList<QByteArray>{" *node"} +
                     node2 + QList<QByteArray>{"the end"});
        const QByteArray plain =
            crlfFile(QList<QByteArray>{"*range", "-10,-10,110,60"} + lineRecord(1, 1, 2, "5") +
                     nodeRecord(1, 0, 0, "A") + nodeRecord(2, 100, 50, "B"));
        GraphModel a, b;
        DrawingRange ra, rb;
        QVERIFY(openBytes(messy, a, ra));
        QVERIFY(openBytes(plain, b, rb));
        QCOMPARE(a.gNCount, int16_t(2));
        QCOMPARE(a.gLCount, int16_t(1));
        QVERIFY(a.gNArray == b.gNArray);
        QVERIFY(a.gLArray == b.gLArray);
        QCOMPARE(ra, rb);
    }

    // Without its marker in the first column the record is skipped line by line: the 13 lines
    // below " *node" become stray text too, and the open still succeeds.
    void markerAfterLeadingSpaceIsNotARecord()
    {
        QList<QByteArray> node = nodeRecord(1, 0, 0);
        node[0] = " *node";
        GraphModel m;
        DrawingRange range;
        QVERIFY(openBytes(crlfFile(QList<QByteArray>{"*range", "0,0,1,1"} + node), m, range));
        QCOMPARE(m.gNCount, int16_t(0));
    }

    // Lines inside a record are taken by position, so a text line is kept whatever it holds. A
    // marker matters only between records, or where a number belongs, and there it makes the file
    // refused.
    void textsThatLookLikeMarkersStayTexts()
    {
        GraphModel m;
        AddNodeIntoArrayOfModel(m, 0, 0, {});
        AddNodeIntoArrayOfModel(m, 40, 0, {});
        AddLineIntogLArrayInModel(m, 1, 2, {});
        m.gNArray[1].Label = QStringLiteral("*node 1");
        m.gNArray[1].Extra3 = QStringLiteral("*LINE");
        m.gNArray[2].Extra1 = QStringLiteral("*Nodes");
        m.gLArray[1].Label = QStringLiteral("*node");
        DrawingRange range;
        GraphModel read;
        DrawingRange readRange;
        QVERIFY(openBytes(writeBytes(m, range), read, readRange));
        QVERIFY(read.gNArray == m.gNArray);
        QVERIFY(read.gLArray == m.gLArray);
    }

    // On reading, each node's number becomes its position and the ends of the lines are translated
    // along: 1, 3, 7 become 1, 2, 3, so the line from 3 to 7 now joins 2 and 3. The line records
    // come first in the file, so their ends can be settled only after the nodes have been read.
    void nodeNumbersWithGapsBecomePositions()
    {
        // Written after deleting nodes: numbers 1, 3, 7; one line names a number no node bears.
        const QByteArray bytes =
            crlfFile(QList<QByteArray>{"*range", "0,0,1,1"} + lineRecord(1, 3, 7) +
                     lineRecord(2, 7, 1) + lineRecord(3, 1, 9) + nodeRecord(1, 0, 0, "one") +
                     nodeRecord(3, 30, 0, "three") + nodeRecord(7, 70, 0, "seven"));
        GraphModel m;
        DrawingRange range;
        QVERIFY(openBytes(bytes, m, range));
        QCOMPARE(m.gNCount, int16_t(3));
        QCOMPARE(m.gNMaxNum, int16_t(3));
        const QStringList labels = {m.gNArray[1].Label, m.gNArray[2].Label, m.gNArray[3].Label};
        QCOMPARE(labels, (QStringList{"one", "three", "seven"}));
        for (int i = 1; i <= 3; ++i)
            QCOMPARE(int(m.gNArray[i].Num), i);
        QCOMPARE(m.gLArray[1].Fnode, int16_t(2));
        QCOMPARE(m.gLArray[1].Snode, int16_t(3));
        QCOMPARE(m.gLArray[2].Fnode, int16_t(3));
        QCOMPARE(m.gLArray[2].Snode, int16_t(1));
        QCOMPARE(m.gLArray[3].Fnode, int16_t(1));
        QCOMPARE(m.gLArray[3].Snode, int16_t(0)); // touches no node
        QCOMPARE(CheckModelInvariants(m), QString());
        // The new node gets number 4, and no line may touch it. An end left pointing at a number
        // without a node could attach itself to a node added later; 0 rules that out.
        QVERIFY(AddNodeIntoArrayOfModel(m, 500, 500, {}));
        QCOMPARE(m.gNArray[4].Num, int16_t(4));
        QVERIFY(!IsNodeLinked(m, 4));
    }

    // Opening keeps the larger of the model's own highest line number and the file's: 55 against
    // 40 stays 55, 10 against 40 becomes 40. The file's highest is on its first line record, so
    // taking the last one's number would give 3.
    void highestLineNumberIsKept()
    {
        const QByteArray bytes =
            crlfFile(QList<QByteArray>{"*range", "0,0,1,1"} + lineRecord(40, 1, 2) +
                     lineRecord(3, 2, 1) + nodeRecord(1, 0, 0) + nodeRecord(2, 30, 0));
        GraphModel m;
        m.gLMaxNum = 55;
        DrawingRange range;
        QVERIFY(openBytes(bytes, m, range));
        QCOMPARE(m.gLMaxNum, int16_t(55));
        m.gLMaxNum = 10;
        QVERIFY(openBytes(bytes, m, range));
        QCOMPARE(m.gLMaxNum, int16_t(40));
        QVERIFY(AddLineIntogLArrayInModel(m, 1, 2, {}));
        // The line is third by position but numbered 41, one above the highest number and not one
        // above the count.
        QCOMPARE(m.gLArray[3].Num, int16_t(41));
    }

    void rangeLine()
    {
        GraphModel m;
        DrawingRange range;
        // The text of the first line is not checked, and a fifth value is ignored.
        QVERIFY(openBytes(crlfFile({"anything", "0,0,500,400,9"}), m, range));
        QCOMPARE(range, (DrawingRange{0, 0, 500, 400}));
        // Each part is read like x: "1.5e2x" gives 150 and the empty third part gives 0. Four
        // parts must be there, even if empty.
        QVERIFY(openBytes(crlfFile({"*range", " 1.5e2x,-0.25,,7"}), m, range));
        QCOMPARE(range, (DrawingRange{150, -0.25f, 0, 7}));
    }

    void writtenRangeIsNodeExtent()
    {
        GraphModel m;
        AddNodeIntoArrayOfModel(m, 0, 200, {});
        AddNodeIntoArrayOfModel(m, 300, 0, {});
        AddNodeIntoArrayOfModel(m, 150, 100, {});
        DeleteNodeAt(m, 2); // deleted nodes still count for the extent
        DrawingRange range{-999, -999, 999, 999};
        const QByteArray bytes = writeBytes(m, range);
        QVERIFY(bytes.startsWith("*range\r\n-10,-10,310,210\r\n"));
        // Without the deleted node at (300, 0) this would be -10, 90, 160, 210.
        QCOMPARE(range, (DrawingRange{-10, -10, 310, 210}));
    }

    // With no node there is no extent to compute, so the range given is written as it stands. The
    // float 0.1 is written as "0.1", without the digits of its inexact binary value, and must
    // still read back equal.
    void emptyDrawingKeepsItsRange()
    {
        GraphModel m;
        DrawingRange range{0.1f, -5, 800.5f, 600};
        const QByteArray bytes = writeBytes(m, range);
        QCOMPARE(bytes, QByteArray("*range\r\n0.1,-5,800.5,600\r\n"));
        GraphModel read;
        DrawingRange readRange;
        QVERIFY(openBytes(bytes, read, readRange));
        QCOMPARE(readRange, range);
        QCOMPARE(read.gNCount, int16_t(0));
    }

    // Chinese characters of the label take two bytes each and ASCII one: 4 characters, 2 spaces
    // and 3 letters make 8 + 5 = 13 bytes.
    void chineseTextsAreGb18030()
    {
        GraphModel m;
        AddNodeIntoArrayOfModel(m, 0, 0, {});
        m.gNArray[1].Label = QStringLiteral("宋体 节点 ABC");
        m.gNArray[1].Extra1 = QStringLiteral("€ and 😀"); // beyond code page 936: 4 bytes
        DrawingRange range;
        const QByteArray bytes = writeBytes(m, range);
        // The code page 936 bytes of the label.
        QVERIFY(bytes.contains(QByteArray::fromHex("cbcecce520bddab5e320414243") + "\r\n"));
        GraphModel read;
        DrawingRange readRange;
        QVERIFY(openBytes(bytes, read, readRange));
        QCOMPARE(read.gNArray[1].Label, m.gNArray[1].Label);
        QCOMPARE(read.gNArray[1].Extra1, m.gNArray[1].Extra1);
    }

    // The byte 0x80 is the euro sign only where a character starts. Behind a lead byte such as
    // 0x81 it is the second half of a character, so replacing each 0x80 before decoding would
    // break the second row.
    void codePage936Bytes_data()
    {
        QTest::addColumn<QByteArray>("label");
        QTest::addColumn<QString>("text");
        QTest::newRow("lone 0x80 is the euro sign") << QByteArray("5\x80") << QStringLiteral("5€");
        QTest::newRow("0x80 as a trail byte") << QByteArray("\x81\x80") << QStringLiteral("亐");
        QTest::newRow("two-byte") << QByteArray::fromHex("bdDab5e3") << QStringLiteral("节点");
    }

    void codePage936Bytes()
    {
        QFETCH(QByteArray, label);
        QFETCH(QString, text);
        GraphModel m;
        DrawingRange range;
        QVERIFY(
            openBytes(crlfFile(QList<QByteArray>{"*range", "0,0,1,1"} + nodeRecord(1, 0, 0, label)),
                      m, range));
        QCOMPARE(m.gNArray[1].Label, text);
    }

    void lineBreaksInTexts()
    {
        GraphModel m;
        AddNodeIntoArrayOfModel(m, 0, 0, {});
        AddNodeIntoArrayOfModel(m, 50, 0, {});
        AddLineIntogLArrayInModel(m, 1, 2, {});
        // A lone LF sits inside its line and reads back as it was.
        m.gNArray[1].Label = QStringLiteral("two\nrows\n");
        m.gLArray[1].Label = QStringLiteral("\n");
        DrawingRange range;
        Result result;
        const QByteArray bytes = writeBytes(m, range, &result);
        QVERIFY(result);
        GraphModel read;
        DrawingRange readRange;
        QVERIFY(openBytes(bytes, read, readRange));
        QVERIFY(read.gNArray == m.gNArray);
        QVERIFY(read.gLArray == m.gLArray);

        // A CR would end the line: the writer refuses and names the text.
        m.gNArray[2].Extra2 = QStringLiteral("a\r\nb");
        // Set to values that no extent of these nodes gives, so that a refused write which touched
        // the range would show below.
        range = {1, 2, 3, 4};
        // A refused write hands back no bytes at all, not the part before the bad text.
        QVERIFY(writeBytes(m, range, &result).isEmpty());
        QVERIFY(!result);
        QVERIFY2(result.message.contains(QLatin1String("the second spare text of node 2")),
                 qPrintable(result.message));
        QVERIFY(result.message.contains(QLatin1String("carriage return")));
        QCOMPARE(range, (DrawingRange{1, 2, 3, 4}));

        // Cleared so that the label set next is the only fault the message can name.
        m.gNArray[2].Extra2.clear();
        m.gLArray[1].Label = QString(QChar(0xD800)); // half a surrogate pair
        QVERIFY(writeBytes(m, range, &result).isEmpty());
        QVERIFY2(result.message.contains(QLatin1String("the label of line 1")),
                 qPrintable(result.message));
    }
};

QTEST_GUILESS_MAIN(TestDrawingFile)
#include "test_drawing_file.moc"
