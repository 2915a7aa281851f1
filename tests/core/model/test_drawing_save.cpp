#include "DrawingFileFixtures.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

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

// A file system mounted for one test and unmounted when it ends; needs the right to mount.
class ScopedMount {
public:
    explicit ScopedMount(const QStringList& arguments) { ok = run(arguments); }
    ~ScopedMount()
    {
        for (auto it = points.rbegin(); it != points.rend(); ++it)
            run({QStringLiteral("-l"), *it}, QStringLiteral("umount"));
    }
    bool also(const QStringList& arguments) { return ok = ok && run(arguments); }
    bool ok = false;
    QString why;
    QStringList points;

private:
    bool run(const QStringList& arguments, const QString& program = QStringLiteral("mount"))
    {
        QProcess process;
        process.start(program, arguments);
        if (!process.waitForFinished(10000) || process.exitStatus() != QProcess::NormalExit
            || process.exitCode() != 0) {
            why = QStringLiteral("%1 %2 failed: %3").arg(program, arguments.join(u' '),
                                                         QString::fromLocal8Bit(process.readAllStandardError()).trimmed());
            return false;
        }
        if (program == QLatin1String("mount") && !points.contains(arguments.last()))
            points << arguments.last();
        return true;
    }
};

GraphModel drawingOfSize(int nodes)
{
    GraphModel m;
    for (int i = 0; i < nodes; ++i) {
        AddNodeIntoArrayOfModel(m, int16_t(i % 100 * 20), int16_t(i / 100 * 20), {});
        m.gNArray[size_t(i) + 1].Label = QStringLiteral("node %1").arg(i + 1);
    }
    return m;
}

void checkRefusedSave(const QString& path, const QByteArray& old, const GraphModel& model,
                      const QString& reason)
{
    const QDir folder(QFileInfo(path).path());
    const QStringList filesBefore = folder.entryList(QDir::Files | QDir::Hidden);
    DrawingRange range{1, 2, 3, 4};
    const FileResult result = WriteDrawingFile(path, model, range);
    QVERIFY(!result);
    QVERIFY2(result.message.startsWith(QStringLiteral("Cannot save \"%1\": ").arg(path)), qPrintable(result.message));
    QVERIFY2(result.message.contains(reason, Qt::CaseInsensitive), qPrintable(result.message));
    QVERIFY2(result.message.endsWith(QLatin1String(". The file on disk was not changed.")), qPrintable(result.message));
    QCOMPARE(fileBytes(path), old);
    QCOMPARE(range, (DrawingRange{1, 2, 3, 4}));
    // No half-written file is left beside it.
    QCOMPARE(folder.entryList(QDir::Files | QDir::Hidden), filesBefore);
}

}  // namespace

class TestDrawingSave : public QObject {
    Q_OBJECT

private slots:
    void saveReplacesTheFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("d.xy"));
        putFile(path, "old content");
        const GraphModel m = sampleDrawing();
        DrawingRange range;
        const FileResult result = WriteDrawingFile(path, m, range);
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
        const FileResult result = WriteDrawingFile(path, sampleDrawing(), range);
        QVERIFY(!result);
        QVERIFY2(result.message.contains(QLatin1String(": It is a folder.")), qPrintable(result.message));
        QVERIFY(QFileInfo(path).isDir());
    }

    void missingFolder()
    {
        QTemporaryDir dir;
        DrawingRange range;
        const QString path = dir.filePath(QStringLiteral("no/such/d.xy"));
        const FileResult result = WriteDrawingFile(path, sampleDrawing(), range);
        // No file stood there, so none can be said to be unchanged.
        QCOMPARE(result.message, QStringLiteral("Cannot save \"%1\": No such folder.").arg(path));
    }

    void readOnlyFolder()
    {
        // As root a chmod protects nothing, so the folder is a read-only bind mount.
        QTemporaryDir dir;
        const QString source = dir.filePath(QStringLiteral("source"));
        const QString mounted = dir.filePath(QStringLiteral("readonly"));
        QVERIFY(QDir().mkdir(source) && QDir().mkdir(mounted));
        putFile(source + QStringLiteral("/d.xy"), "old content");
        ScopedMount mount({QStringLiteral("--bind"), source, mounted});
        mount.also({QStringLiteral("-o"), QStringLiteral("remount,bind,ro"), mounted});
        if (!mount.ok)
            QSKIP(qPrintable(QStringLiteral("cannot make a read-only bind mount (%1)").arg(mount.why)));
        checkRefusedSave(mounted + QStringLiteral("/d.xy"), "old content", sampleDrawing(),
                         QStringLiteral("Read-only file system"));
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
        ScopedMount mount({QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                           QStringLiteral("size=64k"), QStringLiteral("tmpfs"), disk});
        if (!mount.ok)
            QSKIP(qPrintable(QStringLiteral("cannot mount a small tmpfs (%1)").arg(mount.why)));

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
};

QTEST_GUILESS_MAIN(TestDrawingSave)
#include "test_drawing_save.moc"
