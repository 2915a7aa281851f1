#include "render/Scene.h"

#include <QtTest>

#include <cmath>

class TestLineGeometry : public QObject {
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
        QTest::newRow("horizontal reversed") << 100 << 0 << 5 << 0 << 0 << 5 << 95. << 0. << 5. << 0.;
        // Only the to-node's radius counts, at both ends.
        QTest::newRow("different radii") << 0 << 0 << 20 << 100 << 0 << 8 << 8. << 0. << 92. << 0.;
        QTest::newRow("coincident centres: vertical diameter")
            << 7 << 9 << 5 << 7 << 9 << 5 << 7. << 14. << 7. << 4.;
        const double c = 10 * std::cos(double(float(std::atan(double(float(0.75))))));
        const double s = 10 * std::sin(double(float(std::atan(double(float(0.75))))));
        QTest::newRow("oblique 3-4-5") << 0 << 0 << 5 << 40 << 30 << 10 << c << s << 40 - c << 30 - s;
        QTest::newRow("oblique reversed") << 40 << 30 << 5 << 0 << 0 << 10 << 40 - c << 30 - s << c << s;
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
        AddNodeIntoArrayOfModel(m, int16_t(X1), int16_t(Y1), {});
        m.gNArray.resize(3);
        m.gNArray[2] = m.gNArray[1];
        m.gNArray[2].Num = 2;
        m.gNArray[2].X = int16_t(X2);
        m.gNArray[2].Y = int16_t(Y2);
        m.gNCount = 2;
        m.gNArray[1].Radius = int16_t(R1);
        m.gNArray[2].Radius = int16_t(R2);
        double x1, y1, x2, y2;
        QVERIFY(GetLineEndPoints(m, 1, 2, x1, y1, x2, y2));
        QTEST(x1, "x1");
        QTEST(y1, "y1");
        QTEST(x2, "x2");
        QTEST(y2, "y2");
    }

    void noNodeEntryGivesNoEndPoints()
    {
        GraphModel m;
        AddNodeIntoArrayOfModel(m, 0, 0, {});
        double x1, y1, x2, y2;
        QVERIFY(!GetLineEndPoints(m, 1, 2, x1, y1, x2, y2));
        QVERIFY(!GetLineEndPoints(m, 0, 1, x1, y1, x2, y2));
        QVERIFY(!GetLineEndPoints(m, -3, 1, x1, y1, x2, y2));
    }
};

QTEST_GUILESS_MAIN(TestLineGeometry)
#include "test_line_geometry.moc"
