/*
 * Checks where a line between two round nodes starts and ends once it is cut back from their
 * centres. A data table feeds one test that builds a two-node model per row and compares both
 * computed ends with the expected ones. A second test covers node numbers that have no entry in
 * the model.
 */
#include "render/Scene.h"
#include "support/ModelBuilder.h"

#include <QtTest>

class TestLineGeometry : public QObject
{
    Q_OBJECT

private slots:
    void endPoints_data()
    {
        QTest::addColumn<int>("X1");
        QTest::addColumn<int>("Y1");
        QTest::addColumn<int>("R1");
        QTest::addColumn<int>("X2");
        QTest::addColumn<int>("Y2");
        QTest::addColumn<int>("R2");
        QTest::addColumn<double>("x1");
        QTest::addColumn<double>("y1");
        QTest::addColumn<double>("x2");
        QTest::addColumn<double>("y2");
        QTest::newRow("vertical up") << 0 << 0 << 5 << 0 << 100 << 5 << 0. << 5. << 0. << 95.;
        QTest::newRow("vertical down") << 0 << 100 << 5 << 0 << 0 << 5 << 0. << 95. << 0. << 5.;
        QTest::newRow("horizontal right") << 0 << 0 << 5 << 100 << 0 << 5 << 5. << 0. << 95. << 0.;
        QTest::newRow("horizontal reversed")
            << 100 << 0 << 5 << 0 << 0 << 5 << 95. << 0. << 5. << 0.;
        // Only the to-node's radius counts, at both ends.
        QTest::newRow("different radii") << 0 << 0 << 20 << 100 << 0 << 8 << 8. << 0. << 92. << 0.;
        // Equal centres give no direction, so the ends fall straight above and below: 9 + 5 = 14
        // and 9 - 5 = 4.
        QTest::newRow("coincident centres: vertical diameter")
            << 7 << 9 << 5 << 7 << 9 << 5 << 7. << 14. << 7. << 4.;
        // A 30-40-50 triangle: a radius of 10 along the line is 8 across and 6 up.
        QTest::newRow("oblique 3-4-5") << 0 << 0 << 5 << 40 << 30 << 10 << 8. << 6. << 32. << 24.;
        QTest::newRow("oblique reversed")
            << 40 << 30 << 5 << 0 << 0 << 10 << 32. << 24. << 8. << 6.;
        // The direction is (-0.8, 0.6), so radius 10 moves the start to (40 - 8, 30 + 6) and the
        // end to (0 + 8, 60 - 6).
        QTest::newRow("oblique down and left")
            << 40 << 30 << 5 << 0 << 60 << 10 << 32. << 36. << 8. << 54.;
    }
    void endPoints()
    {
        QFETCH(int, X1);
        QFETCH(int, Y1);
        QFETCH(int, R1);
        QFETCH(int, X2);
        QFETCH(int, Y2);
        QFETCH(int, R2);
        GraphModel m;
        // Nodes are numbered from 1 in the order they are added, which the call with 1 and 2
        // relies on.
        AddTestNode(m, int16_t(X1), int16_t(Y1), {}, false, {int16_t(R1)});
        AddTestNode(m, int16_t(X2), int16_t(Y2), {}, false, {int16_t(R2)});
        QFETCH(double, x1);
        QFETCH(double, y1);
        QFETCH(double, x2);
        QFETCH(double, y2);
        double gx1, gy1, gx2, gy2;
        QVERIFY(GetLineEndPoints(m, 1, 2, gx1, gy1, gx2, gy2));
        // Ends on an axis are exact; oblique ones go through single-precision angles.
        const double tolerance = X1 == X2 || Y1 == Y2 ? 0 : 1e-5;
        // With a tolerance of 0 the comparison demands equality; the message shows the computed
        // ends, which the bare condition would not.
        QVERIFY2(
            qAbs(gx1 - x1) <= tolerance && qAbs(gy1 - y1) <= tolerance &&
                qAbs(gx2 - x2) <= tolerance && qAbs(gy2 - y2) <= tolerance,
            qPrintable(QStringLiteral("(%1, %2) - (%3, %4)").arg(gx1).arg(gy1).arg(gx2).arg(gy2)));
    }

    // Only node 1 exists, so a missing number must fail as either end of the line.
    void noNodeEntryGivesNoEndPoints()
    {
        GraphModel m;
        AddTestNode(m, 0, 0);
        double x1, y1, x2, y2;
        QVERIFY(!GetLineEndPoints(m, 1, 2, x1, y1, x2, y2));
        QVERIFY(!GetLineEndPoints(m, 0, 1, x1, y1, x2, y2));
        QVERIFY(!GetLineEndPoints(m, -3, 1, x1, y1, x2, y2));
    }
};

QTEST_GUILESS_MAIN(TestLineGeometry)
#include "test_line_geometry.moc"
