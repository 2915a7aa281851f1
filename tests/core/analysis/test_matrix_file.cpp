// The matrix writer: the same bytes as printing every cell by itself, whatever the threads and
// the locale, on a device and into a file; and on a device that refuses to take more, refused
// with the device's reason, wherever the bytes are cut, on small and large matrices alike.
// Needs no mount.

#include "analysis/MatrixFile.h"
#include "model/NumberText.h"
#include "support/FailingDevice.h"

#include <QBuffer>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QtTest>

namespace
{

// n nodes in a ring: each row holds the diagonal and one weight to the next node (none for a
// single node).
DisMatrix Ring(int n)
{
    DisMatrix m;
    m.n = n;
    m.rowStart.assign(size_t(n) + 2, 0);
    for (int i = 1; i <= n; ++i) {
        m.rowStart[size_t(i)] = int32_t(m.column.size());
        if (n == 1)
            continue; // the diagonal is never listed
        m.column.push_back(int16_t(i % n + 1));
        m.weight.push_back(float(i) + 0.5f);
    }
    m.rowStart[size_t(n) + 1] = int32_t(m.column.size());
    return m;
}

// Every cell printed by itself, in the file's code page.
QByteArray CellByCell(const DisMatrix& m, const QLocale& locale)
{
    QStringEncoder encoder("GB18030");
    QByteArray bytes;
    for (int i = 1; i <= m.n; ++i) {
        for (int j = 1; j <= m.n; ++j)
            bytes += encoder.encode(FormatSinglePrint(m.at(i, j), locale));
        bytes += "\r\n";
    }
    return bytes;
}

QByteArray Written(const DisMatrix& m)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    WriteMatrixFile(buffer, m, QLocale::c());
    return buffer.data();
}

} // namespace

class TestMatrixFile : public QObject
{
    Q_OBJECT

private slots:
    // A ring longer than the blocks of 1E+09 the rows are copied from, a negative and a zero
    // weight, and a locale whose separator takes four bytes in the file's code page.
    void sameBytesAsCellByCell_data()
    {
        QTest::addColumn<int>("nodes");
        QTest::addColumn<int>("threads");
        QTest::addColumn<QString>("locale");
        for (const char* locale : {"C", "de_DE", "fa_IR"})
            for (int threads : {1, 3, 8})
                for (int nodes : {1, 2, 1100})
                    QTest::newRow(qPrintable(QStringLiteral("%1, %2 threads, %3 nodes")
                                                 .arg(locale)
                                                 .arg(threads)
                                                 .arg(nodes)))
                        << nodes << threads << QString::fromLatin1(locale);
    }
    void sameBytesAsCellByCell()
    {
        QFETCH(int, nodes);
        QFETCH(int, threads);
        QFETCH(QString, locale);
        const QLocale loc(locale);
        DisMatrix m = Ring(nodes);
        if (nodes > 2) {
            m.weight[0] = -2.25f;
            m.weight[1] = 0;
        }
        const QByteArray expected = CellByCell(m, loc);
        QCOMPARE(MatrixFileSize(m, loc), qint64(expected.size()));

        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        std::vector<int> told;
        QVERIFY(WriteMatrixFile(
            buffer, m, loc,
            [&](int rows) {
                told.push_back(rows);
                return true;
            },
            threads));
        QCOMPARE(buffer.data(), expected);
        QCOMPARE(told.front(), 0);
        QCOMPARE(told.back(), nodes);
        QVERIFY(std::is_sorted(told.begin(), told.end()));

        // Into a file over a longer one: nothing of the old file or of what was reserved stays.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("net.mat"));
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(expected.size() + 4096, 'x'));
        old.close();
        QVERIFY(WriteMatrixFile(path, m, loc, {}, threads));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), expected);
    }

    void refusingDevice_data()
    {
        QTest::addColumn<int>("nodes");
        QTest::addColumn<double>("cut"); // the share of the bytes the device takes
        for (int nodes : {3, 3000})
            for (double cut : {0.0, 0.5, 0.999})
                QTest::newRow(qPrintable(QStringLiteral("%1 nodes, cut at %2").arg(nodes).arg(cut)))
                    << nodes << cut;
    }
    void refusingDevice()
    {
        QFETCH(int, nodes);
        QFETCH(double, cut);
        const DisMatrix m = Ring(nodes);
        const QByteArray all = Written(m);
        QVERIFY(all.endsWith("\r\n"));
        QCOMPARE(all.count("\r\n"), qsizetype(nodes));
        FailingDevice device(qint64(double(all.size()) * cut));
        QVERIFY(device.open(QIODevice::WriteOnly));
        const Result result = WriteMatrixFile(device, m, QLocale::c());
        QVERIFY(!result);
        QVERIFY(device.refused());
        QVERIFY2(result.message.contains(QStringLiteral("No space left on device")),
                 qPrintable(result.message));
        QVERIFY(all.startsWith(device.written()));
        QVERIFY(device.written().size() < all.size());
    }
};

QTEST_GUILESS_MAIN(TestMatrixFile)
#include "test_matrix_file.moc"
