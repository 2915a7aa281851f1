// The one reader every input goes through: its cap holds for every kind of file, and each
// refusal says why in English.

#include "FifoFeeder.h"
#include "model/InputFile.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

constexpr qsizetype kCap = 1 << 20;

} // namespace

class TestInputFile : public QObject
{
    Q_OBJECT
    QTemporaryDir dir;

private slots:
    void initTestCase()
    {
        // The endless writer learns that the reader stopped from a failed write.
        std::signal(SIGPIPE, SIG_IGN);
    }

    void files_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<qsizetype>("size"); // of a file made under that name; -1 for none
        QTest::addColumn<QString>("reason"); // empty for a read
        QTest::newRow("under the cap") << "a.csv" << kCap << QString();
        QTest::newRow("empty") << "e.csv" << qsizetype(0) << QString();
        QTest::newRow("past the cap, refused unread")
            << "big.csv" << kCap + 1 << QStringLiteral("it is larger than %1 bytes").arg(kCap);
        QTest::newRow("missing") << "none.csv" << qsizetype(-1) << "No such file";
        QTest::newRow("folder") << "." << qsizetype(-1) << "it is a folder";
        QTest::newRow("device that never ends")
            << "/dev/zero" << qsizetype(-1)
            << QStringLiteral("it is larger than %1 bytes").arg(kCap);
        QTest::newRow("empty name") << "" << qsizetype(-1) << "the name is empty";
    }
    void files()
    {
        QFETCH(QString, name);
        QFETCH(qsizetype, size);
        QFETCH(QString, reason);
        const QString path = name.startsWith('/') || name.isEmpty() ? name : dir.filePath(name);
        QByteArray contents(size < 0 ? 0 : size, 'q');
        if (size >= 0) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QCOMPARE(f.write(contents), contents.size());
        }
        QByteArray bytes("left over");
        const Result read = ReadInputFile(path, bytes, kCap);
        QCOMPARE(int(read.kind), int(reason.isEmpty() ? ResultKind::Ok : ResultKind::BadInput));
        QCOMPARE(read.reason, reason);
        if (!read)
            QCOMPARE(read.message, QStringLiteral("Cannot read \"%1\": %2.").arg(path, reason));
        QCOMPARE(bytes, read ? contents : QByteArray());
    }

    // A reader of one kind of file words the folder and the size its own way, and a refusal
    // can be told again about the name the user gave.
    void ownWords()
    {
        const InputWords words{QStringLiteral("Cannot open"), QStringLiteral("not a drawing"),
                               QStringLiteral("over %1")};
        QByteArray bytes;
        QCOMPARE(ReadInputFile(dir.path(), bytes, kCap, words).message,
                 QStringLiteral("Cannot open \"%1\": not a drawing.").arg(dir.path()));
        const Result large = ReadInputFile(QStringLiteral("/dev/zero"), bytes, kCap, words);
        QCOMPARE(large.message, QStringLiteral("Cannot open \"/dev/zero\": over %1.").arg(kCap));
        QCOMPARE(InputRefusal(large, QStringLiteral("Cannot import"), QStringLiteral("z")).message,
                 QStringLiteral("Cannot import \"z\": over %1.").arg(kCap));
    }

    // A FIFO whose writer goes on past the cap is read up to the cap and no further.
    void fifoThatNeverEnds()
    {
        const QString fifo = dir.filePath("endless");
        QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
        // Far more than the cap: the writer ends when the reader closes the FIFO.
        FifoFeeder writer(fifo, QByteArray(16 * kCap, 'x'));
        QByteArray bytes;
        const Result read = ReadInputFile(fifo, bytes, kCap);
        const qint64 written = writer.written();
        QCOMPARE(int(read.kind), int(ResultKind::BadInput));
        QCOMPARE(read.reason, QStringLiteral("it is larger than %1 bytes").arg(kCap));
        QVERIFY(bytes.isEmpty());
        // At most the pipe's buffer and one chunk in flight were written past the cap.
        QVERIFY2(written <= kCap + 4 * 65536, qPrintable(QString::number(written)));
    }

    // A sequential device (a socket, a process) is read whole when it ends within the cap.
    void sequentialDevice()
    {
        QBuffer buffer;
        buffer.setData(QByteArray(3000, 'z'));
        QByteArray bytes;
        QVERIFY(ReadInputDevice(buffer, QStringLiteral("buffer"), bytes, kCap));
        QCOMPARE(bytes, QByteArray(3000, 'z'));
        QBuffer closedForReading;
        QVERIFY(closedForReading.open(QIODevice::WriteOnly));
        const Result read =
            ReadInputDevice(closedForReading, QStringLiteral("buffer"), bytes, kCap);
        QCOMPARE(read.reason, QStringLiteral("it is not open for reading"));
    }
};

QTEST_GUILESS_MAIN(TestInputFile)
#include "test_input_file.moc"
