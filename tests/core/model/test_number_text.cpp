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

    // The file's bytes convert exactly as the text does; bytes beyond ASCII end a number.
    void byteConversionsMatchText_data() { conversions_data(); }

    void byteConversionsMatchText()
    {
        QFETCH(QString, text);
        QFETCH(int, strict);
        QFETCH(int, leading);
        const QByteArray bytes = text.toLatin1();
        QCOMPARE(StrictInteger(bytes, -32768, 32767).value_or(INT_MIN), strict);
        QCOMPARE(LeadingInteger(bytes, -32768, 32767).value_or(INT_MIN), leading);
        QCOMPARE(StrictNumber(bytes).has_value(), StrictNumber(text).has_value());
    }

    void nonAsciiEndsANumber()
    {
        QCOMPARE(LeadingInteger(QByteArrayView("12\xB0\xA1"), -32768, 32767), std::optional<int32_t>(12));
        QCOMPARE(StrictInteger(QByteArrayView("12\xB0"), -32768, 32767), std::nullopt);
        QCOMPARE(LeadingInteger(QStringView(u"7\u4E03"), -32768, 32767), std::optional<int32_t>(7));
        QCOMPARE(LeadingInteger(QByteArrayView("\xB0" "5"), -32768, 32767), std::optional<int32_t>(0));
        QCOMPARE(StrictNumber(QByteArrayView(" 2.5e1 ")), std::optional<double>(25));
        QCOMPARE(StrictNumber(QByteArrayView(" 2.5e1 x")), std::nullopt);
    }

    // The record and range forms at their extremes, as the writer puts them in the file.
    void writtenForms()
    {
        char buffer[kRecordNumberBytes];
        const auto put = [&](int64_t v) { return QByteArray(buffer, PutRecordNumber(buffer, v) - buffer); };
        QCOMPARE(put(INT32_MIN), QByteArray("-2147483648 "));
        QCOMPARE(put(INT32_MAX), QByteArray(" 2147483647 "));
        QCOMPARE(put(INT64_MIN), QByteArray("-9223372036854775808 "));
        QCOMPARE(FormatRecordNumber(-32768), QStringLiteral("-32768 "));
        QCOMPARE(FormatRangeValue(0.1f), QByteArray("0.1"));  // its own shortest, not the double's
        QCOMPARE(FormatRangeValue(-0.f), QByteArray("0"));
        QCOMPARE(FormatRangeValue(-999990.f), QByteArray("-999990"));
        QCOMPARE(FormatRangeValue(800.5f), QByteArray("800.5"));
        QCOMPARE(FormatRangeValue(3e38f).size(), 39);
        QCOMPARE(FormatPlainNumber(-0.0), QStringLiteral("0"));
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
