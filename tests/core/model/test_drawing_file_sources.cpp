// Input that is not a regular file: a FIFO, a device that never ends, a process substitution.
// Each is read only up to the size cap and refused past it with the file named, and running out
// of memory on the way is a refusal too (the tool under a memory limit is tested with the tool).
#include "DrawingFileFixtures.h"
#include "FifoFeeder.h"

#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/stat.h>

namespace
{

constexpr qsizetype kCap = 256 * 1024;

// A valid drawing of exactly size bytes: one node, then stray lines.
QByteArray drawingOfSize(qsizetype size)
{
    QByteArray bytes =
        crlfFile(QList<QByteArray>{"*range", "0,0,100,100"} + nodeRecord(1, 0, 0, "A"));
    while (bytes.size() < size)
        bytes += QByteArray(std::min<qsizetype>(size - bytes.size(), 1000), 'x') + "\r\n";
    bytes.truncate(size);
    return bytes;
}

} // namespace

class TestDrawingFileSources : public QObject
{
    Q_OBJECT

    QTemporaryDir dir_;

private slots:
    void initTestCase()
    {
        // A reader that stops early closes the FIFO under its writer.
        std::signal(SIGPIPE, SIG_IGN);
        QVERIFY(dir_.isValid());
    }

    void inputIsCappedWhateverItIs_data()
    {
        QTest::addColumn<bool>("fifo");
        QTest::addColumn<qsizetype>("size");
        QTest::addColumn<bool>("opens");
        QTest::newRow("FIFO, exactly the cap") << true << kCap << true;
        QTest::newRow("FIFO, one byte more") << true << kCap + 1 << false;
        QTest::newRow("FIFO, far more") << true << 16 * kCap << false;
        QTest::newRow("buffer, exactly the cap") << false << kCap << true;
        QTest::newRow("buffer, one byte more") << false << kCap + 1 << false;
    }

    void inputIsCappedWhateverItIs()
    {
        QFETCH(bool, fifo);
        QFETCH(qsizetype, size);
        QFETCH(bool, opens);
        const QByteArray bytes = drawingOfSize(size);
        GraphModel model = sampleDrawing();
        DrawingRange range{1, 2, 3, 4};
        Result result;
        QString name = QStringLiteral("test.xy");
        if (fifo) {
            name = dir_.filePath(QStringLiteral("pipe-%1.xy").arg(size));
            QVERIFY(::mkfifo(QFile::encodeName(name).constData(), 0600) == 0);
            FifoFeeder feeder(name, bytes);
            result = OpenDrawing(name, model, range, kCap);
            // The reader stopped at the cap: at most the pipe's buffer was written past it.
            QVERIFY2(feeder.written() <= kCap + 1 + 4 * 65536,
                     qPrintable(QString::number(feeder.written())));
        } else {
            QBuffer buffer;
            buffer.setData(bytes);
            result = OpenDrawing(buffer, name, model, range, kCap);
        }
        if (opens) {
            QVERIFY2(result, qPrintable(result.message));
            QCOMPARE(model.gNCount, int16_t(1));
            QCOMPARE(model.gNArray[1].Label, QStringLiteral("A"));
        } else {
            QVERIFY(!result);
            QCOMPARE(result.message,
                     QStringLiteral("Cannot open \"%1\": it is too large to be a drawing "
                                    "(more than %2 bytes).")
                         .arg(name)
                         .arg(kCap));
            QVERIFY(model.gNArray == sampleDrawing().gNArray);
            QCOMPARE(range, (DrawingRange{1, 2, 3, 4}));
        }
    }

    void deviceThatNeverEndsIsRefused()
    {
        GraphModel model;
        DrawingRange range{1, 2, 3, 4};
        Result result = OpenDrawing(QStringLiteral("/dev/zero"), model, range, kCap);
        QVERIFY(!result);
        QVERIFY2(
            result.message.startsWith(QLatin1String("Cannot open \"/dev/zero\": it is too large")),
            qPrintable(result.message));
        result = ReadDrawingRange(QStringLiteral("/dev/zero"), range, kCap);
        QVERIFY(!result);
        QVERIFY(result.message.contains(QLatin1String("too large")));
        QCOMPARE(range, (DrawingRange{1, 2, 3, 4}));
    }
};

QTEST_GUILESS_MAIN(TestDrawingFileSources)
#include "test_drawing_file_sources.moc"
