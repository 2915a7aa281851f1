// The matrix writer on a device that refuses to take more: refused with the device's reason,
// wherever the bytes are cut, on small and large matrices alike. Needs no mount.

#include "analysis/MatrixFile.h"
#include "support/FailingDevice.h"

#include <QBuffer>
#include <QtTest>

namespace
{

// n nodes in a ring: each row holds the diagonal and one weight to the next node.
DisMatrix Ring(int n)
{
    DisMatrix m;
    m.n = n;
    m.rowStart.assign(size_t(n) + 2, 0);
    for (int i = 1; i <= n; ++i) {
        m.rowStart[size_t(i)] = int32_t(m.column.size());
        m.column.push_back(int16_t(i % n + 1));
        m.weight.push_back(float(i) + 0.5f);
    }
    m.rowStart[size_t(n) + 1] = int32_t(m.column.size());
    return m;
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
