#include "DrawingFileFixtures.h"
#include "support/FailingDevice.h"
#include "support/ModelBuilder.h"
#include "support/TestMount.h"

#include <QDir>
#include <qplatformdefs.h>

#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>

namespace
{

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

void putFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

GraphModel drawingOfSize(int nodes)
{
    GraphModel m;
    for (int i = 0; i < nodes; ++i)
        AddTestNode(m, int16_t(i % 100 * 20), int16_t(i / 100 * 20),
                    QStringLiteral("node %1").arg(i + 1));
    return m;
}

void checkRefusedSave(const QString& path, const QByteArray& old, const GraphModel& model,
                      const QString& reason)
{
    const QDir folder(QFileInfo(path).path());
    const QStringList filesBefore = folder.entryList(QDir::Files | QDir::Hidden);
    DrawingRange range{1, 2, 3, 4};
    const Result result = WriteDrawingFile(path, model, range);
    QVERIFY(!result);
    QVERIFY2(result.message.startsWith(QStringLiteral("Cannot save \"%1\": ").arg(path)),
             qPrintable(result.message));
    QVERIFY2(result.message.contains(reason, Qt::CaseInsensitive), qPrintable(result.message));
    QVERIFY2(result.message.endsWith(QLatin1String(". The file on disk was not changed.")),
             qPrintable(result.message));
    QCOMPARE(fileBytes(path), old);
    QCOMPARE(range, (DrawingRange{1, 2, 3, 4}));
    // No half-written file is left beside it.
    QCOMPARE(folder.entryList(QDir::Files | QDir::Hidden), filesBefore);
}

} // namespace

class TestDrawingSave : public QObject
{
    Q_OBJECT

private slots:
    void saveReplacesTheFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("d.xy"));
        putFile(path, "old content");
        const GraphModel m = sampleDrawing();
        DrawingRange range;
        const Result result = WriteDrawingFile(path, m, range);
        QVERIFY2(result, qPrintable(result.message));
        DrawingRange again;
        QCOMPARE(fileBytes(path), writeBytes(m, again));
        QCOMPARE(range, again);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"d.xy"});
        GraphModel read;
        DrawingRange readRange;
        QVERIFY(OpenDrawing(path, read, readRange));
        QCOMPARE(read.gNCount, int16_t(3));
    }

    void refusedTextLeavesOldFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("d.xy"));
        putFile(path, "old content");
        GraphModel m = sampleDrawing();
        m.gNArray[1].Label = QStringLiteral("a\rb");
        checkRefusedSave(path, "old content", m, QStringLiteral("the label of node 1"));
    }

    void pathIsAFolder()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("folder.xy"));
        QVERIFY(QDir().mkdir(path));
        DrawingRange range;
        const Result result = WriteDrawingFile(path, sampleDrawing(), range);
        QVERIFY(!result);
        QVERIFY2(result.message.contains(QLatin1String(": It is a folder.")),
                 qPrintable(result.message));
        QVERIFY(QFileInfo(path).isDir());
    }

    // A save renames a new file over the old name; over a pipe (or, as root, over a device
    // such as /dev/null) that would leave a plain file where the special one stood.
    void specialFileIsNotReplaced()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("pipe.xy"));
        QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        DrawingRange range;
        const Result result = WriteDrawingFile(path, sampleDrawing(), range);
        QCOMPARE(
            result.message,
            QStringLiteral("Cannot save \"%1\": it is a device, a pipe or a socket, not a file.")
                .arg(path));
        QT_STATBUF info;
        QCOMPARE(QT_STAT(QFile::encodeName(path).constData(), &info), 0);
        QVERIFY(S_ISFIFO(info.st_mode));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
                 QStringList{"pipe.xy"});
    }

    void missingFolder()
    {
        QTemporaryDir dir;
        DrawingRange range;
        const QString path = dir.filePath(QStringLiteral("no/such/d.xy"));
        const Result result = WriteDrawingFile(path, sampleDrawing(), range);
        // No file stood there, so none can be said to be unchanged.
        QCOMPARE(result.message, QStringLiteral("Cannot save \"%1\": No such folder.").arg(path));
    }

    void readOnlyFolder()
    {
        // As root a chmod protects nothing, so root gets a read-only bind mount; anyone else
        // a folder without write permission, which refuses the new file beside the old one.
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("readonly"));
        QVERIFY(QDir().mkdir(folder));
        putFile(folder + QStringLiteral("/d.xy"), "old content");
        TestMount mount = TestMount::ReadOnly(folder);
        VECTRANA_MOUNT_OR_SKIP(mount, "a read-only folder");
        checkRefusedSave(folder + QStringLiteral("/d.xy"), "old content", sampleDrawing(),
                         geteuid() == 0 ? QStringLiteral("Read-only file system")
                                        : QStringLiteral("Permission denied"));
    }

    void fullDisk_data()
    {
        QTest::addColumn<int>("nodes");
        // A small save fails only when its buffer is flushed; a large one fails while writing.
        QTest::newRow("small save") << 3;
        QTest::newRow("large save") << 2000;
    }

    void fullDisk()
    {
        QFETCH(int, nodes);
        QTemporaryDir dir;
        const QString disk = dir.filePath(QStringLiteral("full"));
        QVERIFY(QDir().mkdir(disk));
        TestMount mount = TestMount::Tmpfs(disk);
        VECTRANA_MOUNT_OR_SKIP(mount, "a full disk needs a small tmpfs");

        const QString path = disk + QStringLiteral("/d.xy");
        DrawingRange range;
        QVERIFY(WriteDrawingFile(path, drawingOfSize(2), range));
        const QByteArray old = fileBytes(path);
        {
            QFile filler(disk + QStringLiteral("/filler"));
            QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
            const QByteArray block(1024, 'x');
            while (filler.write(block) == block.size()) {
            }
        }
        checkRefusedSave(path, old, drawingOfSize(nodes), QStringLiteral("No space left"));
    }

    // A device that refuses to take more, wherever the drawing's bytes are cut: the save is
    // refused with the device's reason and the range stays as it was. Needs no mount.
    void refusingDevice_data()
    {
        QTest::addColumn<int>("failAfter");
        QTest::newRow("nothing taken") << 0;
        QTest::newRow("inside the range line") << 12;
        QTest::newRow("inside the records") << 200;
        QTest::newRow("all but the last byte") << -1;
    }
    void refusingDevice()
    {
        QFETCH(int, failAfter);
        const GraphModel model = sampleDrawing();
        DrawingRange whole;
        const QByteArray bytes = writeBytes(model, whole);
        QVERIFY(bytes.size() > 200);
        FailingDevice device(failAfter < 0 ? bytes.size() - 1 : failAfter);
        QVERIFY(device.open(QIODevice::WriteOnly));
        DrawingRange range{1, 2, 3, 4};
        const Result result = WriteDrawingFile(device, model, range);
        QVERIFY(!result);
        QVERIFY(device.refused());
        QCOMPARE(result.message,
                 QStringLiteral("Cannot save the drawing: No space left on device."));
        QCOMPARE(range, (DrawingRange{1, 2, 3, 4}));
        QVERIFY(bytes.startsWith(device.written()));
        // With room for every byte the same device takes the whole drawing.
        FailingDevice roomy(bytes.size());
        QVERIFY(roomy.open(QIODevice::WriteOnly));
        QVERIFY(WriteDrawingFile(roomy, model, range));
        QCOMPARE(roomy.written(), bytes);
    }

    // A device that fails partway through a read: the open is refused naming the drawing, and
    // the tables and range in memory stay as they were, even where the bytes read so far end
    // on a whole record.
    void unreadableDevice_data()
    {
        QTest::addColumn<int>("failAfter");
        QTest::newRow("nothing read") << 0;
        QTest::newRow("range only") << -2;
        QTest::newRow("all but the last byte") << -1;
    }
    void unreadableDevice()
    {
        QFETCH(int, failAfter);
        DrawingRange whole;
        const QByteArray bytes = writeBytes(sampleDrawing(), whole);
        const qsizetype afterRange = bytes.indexOf("*line");
        QVERIFY(afterRange > 0);
        FailingDevice device(failAfter == -1   ? bytes.size() - 1
                             : failAfter == -2 ? afterRange
                                               : failAfter,
                             bytes);
        QVERIFY(device.open(QIODevice::ReadOnly));
        GraphModel model;
        AddTestNode(model, 7, 8, QStringLiteral("kept"));
        DrawingRange range{1, 2, 3, 4};
        const Result result = OpenDrawing(device, QStringLiteral("test.xy"), model, range);
        QVERIFY(!result);
        QVERIFY2(result.message.contains(QStringLiteral("test.xy")), qPrintable(result.message));
        QVERIFY2(result.message.contains(QStringLiteral("Input/output error")),
                 qPrintable(result.message));
        QCOMPARE(model.gNCount, int16_t(1));
        QCOMPARE(model.gNArray[1].Label, QStringLiteral("kept"));
        QCOMPARE(range, (DrawingRange{1, 2, 3, 4}));
        // The whole of the same bytes reads.
        FailingDevice whole2(bytes.size(), bytes);
        QVERIFY(whole2.open(QIODevice::ReadOnly));
        QVERIFY(OpenDrawing(whole2, QStringLiteral("test.xy"), model, range));
    }
};

QTEST_GUILESS_MAIN(TestDrawingSave)
#include "test_drawing_save.moc"
