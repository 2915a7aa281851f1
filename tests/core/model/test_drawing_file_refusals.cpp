#include "DrawingFileFixtures.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

QList<QByteArray> header()
{
    return {"*range", "0,0,100,100"};
}

QList<QByteArray> withField(QList<QByteArray> record, int index, const QByteArray& text)
{
    record[index] = text;
    return record;
}

}  // namespace

// Every malformed file is refused whole: the message names the file and the line, and what was
// in memory stays exactly as it was.
class TestDrawingFileRefusals : public QObject {
    Q_OBJECT

private slots:
    void malformedFilesAreRefused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("reason");
        const auto row = [](const char* name, const QList<QByteArray>& lines, int line, const char* reason) {
            QTest::newRow(name) << crlfFile(lines) << line << QString::fromUtf8(reason);
        };
        QTest::newRow("empty file") << QByteArray() << 2 << QStringLiteral("has 0 lines");
        QTest::newRow("one line") << QByteArray("*range") << 2 << QStringLiteral("has 1 line,");
        row("range of three parts", {"*range", "0,0,500"}, 2, "needs four values");
        row("range beyond single precision", {"*range", "0,0,1e39,1"}, 2, "beyond single precision");
        row("node cut short", header() + nodeRecord(1, 0, 0).mid(0, 13), 3, "node record that starts here is cut short");
        row("line cut short", header() + nodeRecord(1, 0, 0) + lineRecord(1, 1, 1).mid(0, 5), 17, "line record that starts here is cut short");
        row("node number not a number", header() + withField(nodeRecord(1, 0, 0), 1, "one"), 4, "node number \"one\" is not a number");
        row("node number trailing text", header() + withField(nodeRecord(1, 0, 0), 1, " 1 x"), 4, "is not a number");
        row("node number empty", header() + withField(nodeRecord(1, 0, 0), 1, ""), 4, "is not a number");
        row("line colour not a number", header() + withField(lineRecord(1, 1, 1), 2, "255abc"), 5, "colour \"255abc\" is not a number");
        row("line spare not a number", header() + withField(lineRecord(1, 1, 1), 4, "-"), 7, "spare value \"-\" is not a number");
        row("node number too big", header() + withField(nodeRecord(1, 0, 0), 1, " 32768 "), 4, "does not fit its field (-32768 to 32767)");
        row("x too small", header() + withField(nodeRecord(1, 0, 0), 2, "-32769"), 5, "x \"-32769\" does not fit");
        row("x far too big", header() + withField(nodeRecord(1, 0, 0), 2, "1e300"), 5, "does not fit");
        row("colour beyond 32 bits", header() + withField(nodeRecord(1, 0, 0), 5, " 2147483648 "), 8, "outline colour \" 2147483648 \" does not fit its field (-2147483648 to 2147483647)");
        row("line end too big", header() + withField(lineRecord(1, 1, 1), 6, "99999abc"), 9, "end node number");
        row("label not GB18030", header() + nodeRecord(1, 0, 0) + withField(nodeRecord(2, 0, 0), 12, "ok\xFF"), 29, "not valid GB18030");
        row("label cut in a character", header() + lineRecord(1, 1, 1, "\xB0"), 11, "not valid GB18030");
        row("duplicate node number", header() + nodeRecord(4, 0, 0) + nodeRecord(4, 9, 9), 18, "already borne by the node at line 4");
    }

    void malformedFilesAreRefused()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, line);
        QFETCH(QString, reason);
        GraphModel model = sampleDrawing();
        model.gLMaxNum = 99;
        const GraphModel before = model;
        DrawingRange range{1, 2, 3, 4};
        const FileResult result = openBytes(bytes, model, range);
        QVERIFY(!result);
        QVERIFY2(result.message.startsWith(QStringLiteral("Cannot open \"test.xy\": line %1: ").arg(line)),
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

    void strayLinesThatAreNotTextAreSkipped()
    {
        GraphModel m;
        DrawingRange range;
        QVERIFY(openBytes(crlfFile(header() + QList<QByteArray>{"\xFF\xFF", "*\xFFnode"} + nodeRecord(1, 0, 0)), m, range));
        QCOMPARE(m.gNCount, int16_t(1));
    }

    void unreadablePaths()
    {
        QTemporaryDir dir;
        GraphModel model = sampleDrawing();
        DrawingRange range{1, 2, 3, 4};
        const QString missing = dir.filePath(QStringLiteral("missing.xy"));
        FileResult result = OpenDrawing(missing, model, range);
        QVERIFY(!result);
        QVERIFY2(result.message.startsWith(QStringLiteral("Cannot open \"%1\": ").arg(missing)), qPrintable(result.message));
        result = OpenDrawing(dir.path(), model, range);
        QVERIFY2(result.message.contains(QLatin1String("is a folder")), qPrintable(result.message));
        result = ReadDrawingRange(missing, range);
        QVERIFY(!result);
        QVERIFY(model.gNArray == sampleDrawing().gNArray);
        QCOMPARE(range, (DrawingRange{1, 2, 3, 4}));
    }

    void templateRangeOnly()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("plain.xym"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Only the range counts: a broken record after it does not matter for New.
        file.write(crlfFile({"*range", "-100,-50,900,650", "*node", "bad"}));
        file.close();
        DrawingRange range;
        QVERIFY(ReadDrawingRange(path, range));
        QCOMPARE(range, (DrawingRange{-100, -50, 900, 650}));
    }

    void recordLimits_data()
    {
        QTest::addColumn<int>("nodes");
        QTest::addColumn<int>("lines");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("32767 of each") << 32767 << 32767 << QString();
        QTest::newRow("one node more") << 32768 << 1 << QStringLiteral("more than 32767 node records");
        QTest::newRow("one line more") << 2 << 32768 << QStringLiteral("more than 32767 line records");
    }

    void recordLimits()
    {
        QFETCH(int, nodes);
        QFETCH(int, lines);
        QFETCH(QString, refusal);
        // Lines first so that the file runs far past 32767 text lines before the first node.
        QByteArray bytes = crlfFile(header());
        for (int i = 1; i <= lines; ++i)
            bytes += crlfFile(lineRecord(i, 1, 2, QByteArray::number(i % 97)));
        for (int i = 1; i <= nodes; ++i)
            bytes += crlfFile(nodeRecord(i, i % 1000, i / 1000));
        GraphModel m;
        DrawingRange range;
        const FileResult result = openBytes(bytes, m, range);
        if (refusal.isEmpty()) {
            QVERIFY2(result, qPrintable(result.message));
            QCOMPARE(m.gNCount, int16_t(32767));
            QCOMPARE(m.gLCount, int16_t(32767));
            QCOMPARE(m.gNArray[32767].X, int16_t(767));
            QCOMPARE(m.gLArray[32767].Label, QStringLiteral("78"));
            QCOMPARE(CheckModelInvariants(m), QString());
            QVERIFY(!AddNodeIntoArrayOfModel(m, 0, 0, {}));
        } else {
            QVERIFY(!result);
            // The record past the limit is named by its marker line.
            const qsizetype expectedLine = nodes > 32767 ? 3 + qsizetype(lines) * 9 + 32767 * 14 : 3 + 32767 * 9;
            QVERIFY2(result.message.contains(QStringLiteral("line %1: ").arg(expectedLine)), qPrintable(result.message));
            QVERIFY2(result.message.contains(refusal), qPrintable(result.message));
            QCOMPARE(m.gNCount, int16_t(0));
        }
    }
};

QTEST_GUILESS_MAIN(TestDrawingFileRefusals)
#include "test_drawing_file_refusals.moc"
