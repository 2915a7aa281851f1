/*
 * Checks the conversions between numbers and text: strict and leading readings of numbers, and the
 * written, printed and plain decimal forms. Slots with the suffix _data fill a table, and Qt Test
 * runs the slot of the same name once per row, with the refused cases encoded as sentinel values.
 * The same text is often read both as bytes and as characters, because the two must agree. The
 * fast print form is compared byte for byte with a reference built here on std::to_chars, over
 * several hundred thousand floats.
 */
#include "model/NumberText.h"

#include <QtTest>
#include <bit>
#include <charconv>
#include <cmath>
#include <random>

namespace
{

// The print form by the standard general conversion, as the matrix file has always been made.
QByteArray standardSinglePrint(float value)
{
    char buffer[kSinglePrintMax];
    // Negative zero takes the space, not the minus. The sign is settled here because the
    // conversion below gets the absolute value and so writes none itself.
    buffer[0] = std::signbit(value) && value != 0 ? '-' : ' ';
    // Widening to double is exact, so the seven significant digits are rounded once, from the
    // float's true value. General format turns to an exponent from 1e7 upwards and below 1e-4:
    // 1234567 stays plain, 1e9 becomes 1e+09.
    auto [ptr, ec] = std::to_chars(buffer + 1, buffer + kSinglePrintMax - 1,
                                   double(std::fabs(value)), std::chars_format::general, 7);
    // A failed conversion yields a text that no print form equals, so it shows up as a mismatch.
    if (ec != std::errc())
        return "<error>";
    QByteArray text(buffer, ptr - buffer);
    // Upper case turns 1e+09 into 1E+09, and inf and nan into INF and NAN.
    return text.toUpper() + ' ';
}

QByteArray fastSinglePrint(float value)
{
    // The buffer is uninitialised and gets no terminator here; the length that WriteSinglePrint
    // returns decides how much of it is copied.
    char buffer[kSinglePrintMax];
    return QByteArray(buffer, WriteSinglePrint(value, buffer));
}

} // namespace

// The private slots share no members, so each test stands alone and their order does not matter.
class TestNumberText : public QObject
{
    Q_OBJECT

private slots:
    void conversions_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("strict");  // INT_MIN: refused
        QTest::addColumn<int>("leading"); // INT_MIN: refused
        // INT_MIN lies outside the range -32768 to 32767 that the tests ask for, so it can't be
        // mistaken for a converted value.
        const int no = INT_MIN;
        QTest::newRow("12 with spaces") << " 12 " << 12 << 12;
        QTest::newRow("12") << "12" << 12 << 12;
        QTest::newRow("7abc") << "7abc" << no << 7;
        // Without a number at the start the strict reading refuses, while the leading one gives 0.
        QTest::newRow("empty") << "" << no << 0;
        // Halves round to the even neighbour: 2.5 gives 2, but 3.5 gives 4.
        QTest::newRow("2.5") << "2.5" << 2 << 2;
        QTest::newRow("3.5") << "3.5" << 4 << 4;
        QTest::newRow("-2.5") << "-2.5" << -2 << -2;
        QTest::newRow("exponent") << "1e3" << 1000 << 1000;
        // An exponent mark with no digits after it is not part of the number, so the leading
        // reading stops at 4.
        QTest::newRow("exponent cut") << "4e" << no << 4;
        QTest::newRow("leading space marker") << " -3 " << -3 << -3;
        // A number out of range is refused by both readings, not clamped and not taken for a
        // missing number, which would give 0.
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
        // The rows are plain ASCII, so this loses nothing and the same expected values hold.
        const QByteArray bytes = text.toLatin1();
        QCOMPARE(StrictInteger(bytes, -32768, 32767).value_or(INT_MIN), strict);
        QCOMPARE(LeadingInteger(bytes, -32768, 32767).value_or(INT_MIN), leading);
        // StrictNumber takes no range, so 32768 has a value here although the integer readings
        // refuse it. Only acceptance is compared, not the value.
        QCOMPARE(StrictNumber(bytes).has_value(), StrictNumber(text).has_value());
    }

    void nonAsciiEndsANumber()
    {
        QCOMPARE(LeadingInteger(QByteArrayView("12\xB0\xA1"), -32768, 32767),
                 std::optional<int32_t>(12));
        QCOMPARE(StrictInteger(QByteArrayView("12\xB0"), -32768, 32767), std::nullopt);
        QCOMPARE(LeadingInteger(QStringView(u"7\u4E03"), -32768, 32767), std::optional<int32_t>(7));
        // The literal is split because a hex escape takes every hex digit that follows; joined,
        // the 5 would become part of it. A foreign byte in front means no number, hence 0.
        QCOMPARE(LeadingInteger(QByteArrayView("\xB0"
                                               "5"),
                                -32768, 32767),
                 std::optional<int32_t>(0));
        QCOMPARE(StrictNumber(QByteArrayView(" 2.5e1 ")), std::optional<double>(25));
        QCOMPARE(StrictNumber(QByteArrayView(" 2.5e1 x")), std::nullopt);
    }

    // A plain integer of every length the quick reading takes, and the texts just beside one,
    // as bytes and as characters.
    void plainIntegers_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<qint64>("value"); // -1: refused (no case below is -1 itself)
        const qint64 no = -1;
        QByteArray digits;
        for (int n = 1; n <= 12; ++n) {
            // The digits run 1 to 9, then 0, 1, 2, so the longest text is 123456789012.
            digits += char('0' + n % 10);
            QTest::addRow("%d digits", n) << digits << digits.toLongLong();
        }
        // Twelve digits are the most that is accepted; one more is refused even though it would
        // fit in 64 bits.
        QTest::newRow("13 digits") << QByteArray("1234567890123") << no;
        QTest::newRow("8 nines") << QByteArray("99999999") << qint64(99999999);
        QTest::newRow("leading zeros") << QByteArray("00000042") << qint64(42);
        QTest::newRow("signs") << QByteArray("-30001") << qint64(-30001);
        QTest::newRow("plus") << QByteArray("+8") << qint64(8);
        QTest::newRow("spaces") << QByteArray("  -12345678  ") << qint64(-12345678);
        QTest::newRow("a sign alone") << QByteArray("-") << no;
        QTest::newRow("spaces alone") << QByteArray("   ") << no;
        QTest::newRow("empty") << QByteArray() << no;
        QTest::newRow("two signs") << QByteArray("--1") << no;
        QTest::newRow("sign after") << QByteArray("1-") << no;
        QTest::newRow("space inside") << QByteArray("1 2") << no;
        // The colon and the slash of the next row are the direct neighbours of the digits in
        // ASCII, so they catch a digit test that is off by one at either end.
        QTest::newRow("colon, after 9") << QByteArray("123:5678") << no;
        QTest::newRow("slash, before 0") << QByteArray("/2345678") << no;
        QTest::newRow("letter last of 8") << QByteArray("1234567a") << no;
        QTest::newRow("letter in 3") << QByteArray("1x3") << no;
        // 0xB0 is the character 0 with the top bit set, so a reading that dropped that bit would
        // see 1205. The 5 is added apart to keep it out of the hex escape.
        QTest::newRow("byte beyond ASCII") << QByteArray("12\xB0") + '5' << no;
        QTest::newRow("point") << QByteArray("2.5") << no;
    }

    void plainIntegers()
    {
        QFETCH(QByteArray, text);
        QFETCH(qint64, value);
        QCOMPARE(PlainInteger(QByteArrayView(text)).value_or(-1), value);
        // Latin-1 maps each byte to one character of the same value, so the rows hold for
        // characters too.
        QCOMPARE(PlainInteger(QStringView(QString::fromLatin1(text))).value_or(-1), value);
    }

    // The record and range forms at their extremes, as the writer puts them in the file.
    void writtenForms()
    {
        char buffer[kRecordNumberBytes];
        const auto put = [&](int64_t v) {
            // PutRecordNumber returns the end of what it wrote, which gives the length. The bytes
            // are copied out, so the next call may reuse the buffer.
            return QByteArray(buffer, PutRecordNumber(buffer, v) - buffer);
        };
        QCOMPARE(put(INT32_MIN), QByteArray("-2147483648 "));
        QCOMPARE(put(INT32_MAX), QByteArray(" 2147483647 "));
        // The longest case: 20 characters and the closing space, 21 bytes that kRecordNumberBytes
        // has to cover.
        QCOMPARE(put(INT64_MIN), QByteArray("-9223372036854775808 "));
        QCOMPARE(FormatRecordNumber(-32768), QStringLiteral("-32768 "));
        QCOMPARE(FormatPlainNumber(0.1f),
                 QStringLiteral("0.1")); // its own shortest, not the double's
        QCOMPARE(FormatPlainNumber(-0.f), QStringLiteral("0"));
        QCOMPARE(FormatPlainNumber(-999990.f), QStringLiteral("-999990"));
        QCOMPARE(FormatPlainNumber(800.5f), QStringLiteral("800.5"));
        // A 3 and 38 more digits, with no exponent.
        QCOMPARE(FormatPlainNumber(3e38f).size(), 39);
        QCOMPARE(FormatPlainNumber(-0.0), QStringLiteral("0"));
    }

    void numberLines()
    {
        QCOMPARE(FormatRecordNumber(5), QStringLiteral(" 5 "));
        QCOMPARE(FormatRecordNumber(-3), QStringLiteral("-3 "));
        QCOMPARE(FormatRecordNumber(0), QStringLiteral(" 0 "));
        QCOMPARE(FormatPlainNumber(-10.0), QStringLiteral("-10"));
        QCOMPARE(FormatPlainNumber(310.0), QStringLiteral("310"));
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
        // The decimal separator stays even when no decimals follow it; at most two are kept, and
        // thousands are not grouped.
        QCOMPARE(FormatHashZeroDotHashHash(12, c), QStringLiteral("12."));
        QCOMPARE(FormatHashZeroDotHashHash(3.456, c), QStringLiteral("3.46"));
        QCOMPARE(FormatHashZeroDotHashHash(0.5, c), QStringLiteral("0.5"));
        QCOMPARE(FormatHashZeroDotHashHash(0, c), QStringLiteral("0."));
        QCOMPARE(FormatHashZeroDotHashHash(12, de), QStringLiteral("12,"));
        QCOMPARE(FormatHashZeroDotHashHash(1234.5, c), QStringLiteral("1234.5"));
    }

    // The fast print form gives the standard conversion's bytes: over a sweep of every
    // exponent and sign, around each power of ten (where the exponent and the fixed or
    // exponent form change), on exact ties of the eighth digit (rounded to even), the
    // special values, and random bit patterns.
    void singlePrintMatchesTheStandardConversion()
    {
        // 1234567.5 and 1234568.5 are both exact floats and ties, and both round to 1234568.
        std::vector<float> values = {0.f,
                                     -0.f,
                                     INFINITY,
                                     -INFINITY,
                                     NAN,
                                     -NAN,
                                     1e9f,
                                     1e-45f,
                                     std::numeric_limits<float>::max(),
                                     std::numeric_limits<float>::min(),
                                     9999999.5f,
                                     999999.94f,
                                     0.000099999997f,
                                     1234567.5f,
                                     1234568.5f};
        // 0x7F800000 is the pattern of infinity, so this covers finite values from zero up, about
        // 2000 for each exponent. Finite negative values come from the random patterns.
        for (uint32_t bits = 0; bits < 0x7F800000u; bits += 4099)
            values.push_back(std::bit_cast<float>(bits));
        for (int p = -46; p <= 39; ++p) {
            const uint32_t edge = std::bit_cast<uint32_t>(float(std::pow(10.0, p)));
            // The loop must end on inequality: for the smallest powers edge is below 300, so the
            // start wraps to the top of the unsigned range and a less-than test would stop at
            // once.
            for (uint32_t b = edge - 300; b != edge + 300; ++b)
                values.push_back(std::bit_cast<float>(b));
        }
        for (float tie = 1048576.5f; tie < 1049600.f; tie += 1.f) // 8 digits, the last a 5
            values.push_back(tie);
        // Steps through every float in the range, 1/8192 apart. 1024.5625 is a tie at seven digits
        // and gives 1024.562.
        for (float v = 1024.f; v < 1032.f; v = std::nextafter(v, 2048.f)) // 1024.5625 and the like
            values.push_back(v);
        // The fixed seed gives the same patterns on each run, so a failure can be repeated.
        std::mt19937 rng(7);
        for (int k = 0; k < 200000; ++k)
            values.push_back(std::bit_cast<float>(uint32_t(rng())));
        for (const float v : values) {
            const QByteArray fast = fastSinglePrint(v), standard = standardSinglePrint(v);
            // Comparing texts lets NaN be checked too. The first mismatch ends the test and
            // reports the float's bits in hex, which identify it exactly.
            if (fast != standard)
                QFAIL(
                    qPrintable(QStringLiteral("%1: %2 instead of %3")
                                   .arg(std::bit_cast<uint32_t>(v), 8, 16, QLatin1Char('0'))
                                   .arg(QString::fromLatin1(fast), QString::fromLatin1(standard))));
        }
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
        // Whole numbers take a shorter way; it gives the general conversion's value to the bit,
        // the sign of a negative zero too.
        for (const char* label : {"-0", " -0 ", "+0", "0", "-00", "+5", "007", "999999999999",
                                  "9999999999999", "123456789", "-16777217", " 45"}) {
            const QString text = QString::fromLatin1(label);
            // This is the general way, spelled out as the reference: trim, read the leading
            // number, take 0 if there is none, then narrow to float. -16777217 needs more than a
            // float's 24 bits and becomes -16777216.
            const auto general = float(LeadingNumber(TrimSpaces(text)).value_or(0.0));
            // Bits are compared because -0 and 0 are equal as floats.
            QCOMPARE(std::bit_cast<uint32_t>(LineWeightFromLabel(text)),
                     std::bit_cast<uint32_t>(general));
        }
        // Only spaces are trimmed: the tab stays and shields whatever stands before it.
        QCOMPARE(TrimSpaces(QStringLiteral("  a b \t ")), QStringLiteral("a b \t"));
        QCOMPARE(TrimmedSpaces(u"  a b \t "), QStringView(u"a b \t"));
        QCOMPARE(TrimmedSpaces(u"   "), QStringView());
    }

    void singlePrecisionPlainForms()
    {
        // The digits the float holds, not those of its widened double.
        const std::pair<float, const char*> rows[] = {
            {137.6f, "137.6"}, {-0.1f, "-0.1"},          {20.25f, "20.25"}, {310.f, "310"},
            {0.001f, "0.001"}, {16777216.f, "16777216"}, {-0.f, "0"},       {1e-7f, "0.0000001"}};
        for (auto [value, text] : rows)
            QCOMPARE(FormatPlainNumber(value), QString::fromLatin1(text));
        // Plain decimal even where the shortest form would use an exponent, and it reads back.
        const QString big = FormatPlainNumber(3e38f);
        QVERIFY(!big.contains(QLatin1Char('e')));
        // Reading back must restore the same float, however many digits were written.
        QCOMPARE(big.toFloat(), 3e38f);
    }
};

// No application object is created, so a test that needs one or an event loop calls for another
// main macro.
QTEST_APPLESS_MAIN(TestNumberText)
#include "test_number_text.moc"
