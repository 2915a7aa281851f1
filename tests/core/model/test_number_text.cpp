#include "model/NumberText.h"

#include <QtTest>

class TestNumberText : public QObject {
    Q_OBJECT

private slots:
    void conversions_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("strict");   // INT_MIN: refused
        QTest::addColumn<int>("leading");  // INT_MIN: refused
        const int no = INT_MIN;
        QTest::newRow("12 with spaces") << " 12 " << 12 << 12;
        QTest::newRow("12") << "12" << 12 << 12;
        QTest::newRow("7abc") << "7abc" << no << 7;
        QTest::newRow("empty") << "" << no << 0;
        QTest::newRow("2.5") << "2.5" << 2 << 2;
        QTest::newRow("3.5") << "3.5" << 4 << 4;
        QTest::newRow("-2.5") << "-2.5" << -2 << -2;
        QTest::newRow("exponent") << "1e3" << 1000 << 1000;
        QTest::newRow("exponent cut") << "4e" << no << 4;
        QTest::newRow("leading space marker") << " -3 " << -3 << -3;
        QTest::newRow("too big") << "32768" << no << no;
        QTest::newRow("lowest") << "-32768" << -32768 << -32768;
        QTest::newRow("letters") << "abc" << no << 0;
        QTest::newRow("fraction only") << ".5" << 0 << 0;
        QTest::newRow("huge exponent") << "1e999" << no << no;
    }

    void conversions()
    {
        QFETCH(QString, text);
        QFETCH(int, strict);
        QFETCH(int, leading);
        const auto s = StrictInteger(text, -32768, 32767);
        const auto l = LeadingInteger(text, -32768, 32767);
        QCOMPARE(s.value_or(INT_MIN), strict);
        QCOMPARE(l.value_or(INT_MIN), leading);
    }

    void numberLines()
    {
        QCOMPARE(FormatRecordNumber(5), QStringLiteral(" 5 "));
        QCOMPARE(FormatRecordNumber(-3), QStringLiteral("-3 "));
        QCOMPARE(FormatRecordNumber(0), QStringLiteral(" 0 "));
        QCOMPARE(FormatPlainNumber(-10), QStringLiteral("-10"));
        QCOMPARE(FormatPlainNumber(310), QStringLiteral("310"));
        QCOMPARE(FormatPlainNumber(2.5), QStringLiteral("2.5"));
    }

    void printForms()
    {
        const QLocale c = QLocale::c();
        const QLocale de(QLocale::German, QLocale::Germany);
        QCOMPARE(FormatSinglePrint(0, c), QStringLiteral(" 0 "));
        QCOMPARE(FormatSinglePrint(5, c), QStringLiteral(" 5 "));
        QCOMPARE(FormatSinglePrint(1e9f, c), QStringLiteral(" 1E+09 "));
        QCOMPARE(FormatSinglePrint(-2.5f, c), QStringLiteral("-2.5 "));
        QCOMPARE(FormatSinglePrint(2.5f, de), QStringLiteral(" 2,5 "));
        QCOMPARE(FormatSinglePrint(0.1f, c), QStringLiteral(" 0.1 "));
        QCOMPARE(FormatSinglePrint(1234567.f, c), QStringLiteral(" 1234567 "));
        QCOMPARE(FormatHashZeroDotHashHash(12, c), QStringLiteral("12."));
        QCOMPARE(FormatHashZeroDotHashHash(3.456, c), QStringLiteral("3.46"));
        QCOMPARE(FormatHashZeroDotHashHash(0.5, c), QStringLiteral("0.5"));
        QCOMPARE(FormatHashZeroDotHashHash(0, c), QStringLiteral("0."));
        QCOMPARE(FormatHashZeroDotHashHash(12, de), QStringLiteral("12,"));
        QCOMPARE(FormatHashZeroDotHashHash(1234.5, c), QStringLiteral("1234.5"));
    }

    void lineWeights()
    {
        QCOMPARE(LineWeightFromLabel(QStringLiteral("12/ab")), 12.f);
        QCOMPARE(LineWeightFromLabel(QStringLiteral("2.5km")), 2.5f);
        QCOMPARE(LineWeightFromLabel(QStringLiteral("  7  ")), 7.f);
        QCOMPARE(LineWeightFromLabel(QStringLiteral("abc")), 0.f);
        QCOMPARE(LineWeightFromLabel(QString()), 0.f);
        QCOMPARE(LineWeightFromLabel(QStringLiteral("/5")), 0.f);
        QCOMPARE(LineWeightFromLabel(QStringLiteral("-3")), -3.f);
        QCOMPARE(TrimSpaces(QStringLiteral("  a b \t ")), QStringLiteral("a b \t"));
    }

    void singlePrecisionPlainForms()
    {
        // The digits the float holds, not those of its widened double.
        const std::pair<float, const char*> rows[] = {
            {137.6f, "137.6"}, {-0.1f, "-0.1"},        {20.25f, "20.25"},  {310.f, "310"},
            {0.001f, "0.001"}, {16777216.f, "16777216"}, {-0.f, "0"},      {1e-7f, "0.0000001"}};
        for (auto [value, text] : rows)
            QCOMPARE(FormatPlainSingle(value), QString::fromLatin1(text));
        // Plain decimal even where the shortest form would use an exponent, and it reads back.
        const QString big = FormatPlainSingle(3e38f);
        QVERIFY(!big.contains(QLatin1Char('e')));
        QCOMPARE(big.toFloat(), 3e38f);
    }
};

QTEST_APPLESS_MAIN(TestNumberText)
#include "test_number_text.moc"
