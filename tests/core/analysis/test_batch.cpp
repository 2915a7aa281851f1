// Routes and distances in batches against the single search, pair by pair, and the same bytes
// whatever the number of threads.

#include "analysis/BatchDistances.h"
#include "analysis/BatchRoutes.h"
#include "analysis/GraphCheck.h"
#include "analysis/ShortPath.h"
#include "model/CsvText.h"
#include "model/DrawingFile.h"
#include "model/LengthText.h"
#include "model/NumberText.h"
#include "support/ModelBuilder.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTest>
#include <bit>
#include <cmath>
#include <random>

namespace
{

// Ties, zero lengths, one-way lines, parts that cannot reach each other, negative lines in
// some parts (cycles among them) and labels that CSV must quote.
GraphModel RandomDrawing(std::mt19937& rng)
{
    static const QString names[] = {QStringLiteral("a"),          QStringLiteral("b,c"),
                                    QStringLiteral("say \"hi\""), QStringLiteral("line\nfeed"),
                                    QStringLiteral("节点"),       QStringLiteral(" d ")};
    GraphModel m;
    const int n = 1 + int(rng() % 16);
    for (int i = 1; i <= n; ++i) {
        // The index at the end keeps the labels distinct even when the same name is drawn twice,
        // as in a3 and a7.
        const QString label = rng() % 4 == 0 ? names[rng() % std::size(names)] + QString::number(i)
                                             : QStringLiteral("N%1").arg(i);
        AddTestNode(m, int16_t(i * 20), 0, label);
    }
    const bool negatives = rng() % 3 == 0;
    // With n = 8 and split = 5 the parts are nodes 1 to 4 and 5 to 8. With split = 1 the lower
    // part is empty, and draws for it are skipped below.
    const int split = 1 + int(rng() % n); // nodes below it and from it on rarely meet
    for (int k = int(rng() % (3 * n + 1)); k >= 0; --k) {
        const bool low = rng() % 2 == 0;
        const int lo = low ? 1 : split, hi = low ? split - 1 : n;
        if (hi < lo)
            continue;
        const int16_t a = int16_t(lo + rng() % (hi - lo + 1));
        // One line in ten may end anywhere, which now and then joins the two parts.
        const int16_t b = int16_t(rng() % 10 == 0 ? 1 + rng() % n : lo + rng() % (hi - lo + 1));
        // Negative lines start in the upper part only, so a start in the lower part meets one only
        // by way of a line that crosses over.
        const bool negative = negatives && !low && rng() % 4 == 0;
        // Some lengths whose sums land on and near halves of a hundredth.
        static const char* const odd[] = {"0.005", "2.675", "1.125", "0.333", "7.875", "1e8"};
        // Negative labels run from -1 to -4, some with .125 added to the text, so -3 becomes
        // -3.125; a draw of 0 gives 0 or 0.125. The last branch gives steps of a half, and one in
        // seven has 1e9 added, which counts as no connection. QString::number keeps six digits, so
        // 1e9 + 1.5 is written 1e+09.
        AddTestLine(m, a, b,
                    negative ? QString::number(-int(rng() % 5)) + (rng() % 3 ? "" : ".125")
                    : rng() % 5 == 0
                        ? QString::fromLatin1(odd[rng() % std::size(odd)])
                        : QString::number(int(rng() % 4) * 0.5 + (rng() % 7 == 0 ? 1e9 : 0)));
    }
    for (int i = 1; i <= n; ++i)
        if (!IsNodeLinked(m, int16_t(i)))
            AddTestLine(m, int16_t(i), int16_t(1 + rng() % n), QString::number(rng() % 3));
    return m;
}

// The sink accepts everything and ignores the progress number. A batch that reports a stop yields
// a marker text, so it fails the comparison instead of passing on part of its rows.
QByteArray collect(const std::function<bool(const RowSink&)>& run)
{
    QByteArray all;
    const bool ok = run([&](const QByteArray& bytes, qint64) {
        all += bytes;
        return true;
    });
    return ok ? all : QByteArray("<stopped>");
}

QByteArray field(const AnalysisState& a, int i)
{
    return CsvField(TrimSpaces(a.gNLiveArray[i].Label));
}

// A length as the files for other programs held it in the C locale, the status bar's "##0.##",
// less the point it left at the end of a whole number ("12." is "12").
QByteArray statusBarLength(double d)
{
    QByteArray text = FormatHashZeroDotHashHash(d, QLocale::c()).toLatin1();
    if (text.endsWith('.'))
        text.chop(1);
    return text;
}

// What the single search gives, row by row, in each form: the matrix file's in the locale,
// CSV in none.
struct Expected {
    QByteArray mat, csv, routes;
};

// Builds the expected bytes the slow way, with one search per start and one route per pair. It
// overwrites the search arrays and the chosen start and end in the state it is given.
Expected singleSearches(AnalysisState& a, const QLocale& locale)
{
    Expected e;
    const int n = a.gNLiveCount;
    // A comma goes before each label, which leaves the corner field empty: labels a and b give
    // ",a,b". Without nodes there is no header line at all.
    for (int j = 1; j <= n; ++j)
        e.csv += ',' + field(a, j);
    if (n > 0)
        e.csv += "\r\n";
    for (int s = 1; s <= n; ++s) {
        CalShortPath(a, int16_t(s));
        e.csv += field(a, s);
        for (int j = 1; j <= n; ++j) {
            a.gStartIndex = int16_t(s);
            a.gEndIndex = int16_t(j);
            const std::vector<int16_t> route = ShortRoute(a);
            // The matrix form writes a number for each pair, also where there is no route, and
            // narrows it to float first. Nothing is added between numbers here, so any spacing
            // comes from the formatting call.
            e.mat +=
                QStringEncoder("GB18030").encode(FormatSinglePrint(float(a.gDisArray[j]), locale));
            // Written before the route is looked at, so a pair without one leaves an empty field
            // and the columns stay aligned.
            e.csv += ',';
            e.routes += field(a, s) + ',' + field(a, j) + ',';
            if (!route.empty()) {
                const QByteArray length = statusBarLength(a.gDisArray[j]);
                e.csv += length;
                QStringList labels;
                for (int16_t i : route)
                    labels << TrimSpaces(a.gNLiveArray[i].Label);
                // The labels are joined first and quoted as one field, so a comma or quote inside
                // a label cannot split the route.
                e.routes += length + ',' + CsvField(labels.join(QStringLiteral(" -> ")));
            } else {
                // Leaves both length and route empty, so the row ends in two commas and the line
                // end. The count of pairs without a route looks for exactly that.
                e.routes += ',';
            }
            e.routes += "\r\n";
        }
        e.mat += "\r\n";
        e.csv += "\r\n";
    }
    return e;
}

// Every form and every thread count against the single searches; the number of pairs without a
// route.
int compareWithSingleSearches(AnalysisState& a, const QLocale& locale)
{
    const int n = a.gNLiveCount;
    std::vector<RoutePair> pairs;
    // All ordered pairs, a node with itself included, in the same order as the expected route
    // rows, since the texts are compared as a whole.
    for (int s = 1; s <= n; ++s)
        for (int j = 1; j <= n; ++j)
            pairs.push_back({int16_t(s), int16_t(j)});
    BatchOptions options;
    options.locale = locale;
    const Expected expected = singleSearches(a, locale);
    // QCOMPARE and QVERIFY leave the enclosing function with a bare return, which a function
    // returning int does not allow, so they sit in a lambda. A failure ends only the lambda, and
    // callers have to ask currentTestFailed.
    [&] {
        // Each thread count is held to the same expected bytes, so the outputs also equal one
        // another. With 2 and 7 threads, rows finished out of turn must still arrive in order.
        for (int threads : {1, 2, 7}) {
            options.threads = threads;
            const QByteArray mat = collect([&](const RowSink& sink) {
                return WriteDistanceRows(a, DistanceFormat::Mat, options, sink);
            });
            const QByteArray csv = collect([&](const RowSink& sink) {
                return WriteDistanceRows(a, DistanceFormat::Csv, options, sink);
            });
            const QByteArray routes = collect(
                [&](const RowSink& sink) { return WriteRouteRows(a, pairs, options, sink); });
            QCOMPARE(mat, expected.mat);
            QCOMPARE(csv, expected.csv);
            QCOMPARE(routes, expected.routes);
            QCOMPARE(DistanceRowsExactSize(a, DistanceFormat::Mat, options), qint64(mat.size()));
            QCOMPARE(DistanceRowsExactSize(a, DistanceFormat::Csv, options), qint64(csv.size()));
        }
        // The bound may be larger than the output but never smaller, unlike the exact sizes above,
        // which must match to the byte.
        QVERIFY(DistanceRowsBound(a, DistanceFormat::Mat, locale) >= expected.mat.size());
        QVERIFY(DistanceRowsBound(a, DistanceFormat::Csv, locale) >= expected.csv.size());
    }();
    return int(expected.routes.count(",,\r\n"));
}

} // namespace

class TestBatch : public QObject
{
    Q_OBJECT
private slots:
    void batchEqualsSingleSearches_data()
    {
        QTest::addColumn<QString>("localeName");
        QTest::newRow("C") << QStringLiteral("C");
        QTest::newRow("de_DE: a comma separator in the matrix file") << QStringLiteral("de_DE");
    }

    void batchEqualsSingleSearches()
    {
        QFETCH(QString, localeName);
        // Both locale rows start from this seed and so see the same drawings.
        std::mt19937 rng(424242);
        int graphs = 0, negativeStarts = 0, noRoute = 0;
        for (int round = 0; round < 300; ++round) {
            const GraphModel model = RandomDrawing(rng);
            AnalysisState a;
            if (RunGraphCheck(model, a) != CheckFinding::None)
                continue;
            ++graphs;
            const std::vector<char> reaches = NodesReachingNegativeLine(a.gDisMatrix);
            // Counts marks that are exactly 1, so the marks must hold that value and not just
            // something other than zero.
            negativeStarts += int(std::count(reaches.begin(), reaches.end(), 1));
            noRoute += compareWithSingleSearches(a, QLocale(localeName));
            if (QTest::currentTestFailed())
                return;
        }
        QVERIFY(graphs > 150);
        QVERIFY(negativeStarts > 100);
        QVERIFY(noRoute > 1000);
    }

    // The shipped drawings give the lengths they gave in the C locale, whatever the locale.
    void shippedExamplesEqualSingleSearches()
    {
        const QStringList examples =
            QDir(QStringLiteral(VECTRANA_SOURCE_DIR "/examples")).entryList({"*.xy"});
        // An empty or misplaced folder would otherwise pass without comparing a single drawing.
        QVERIFY(examples.size() >= 3);
        for (const QString& name : examples) {
            GraphModel model;
            DrawingRange range;
            QVERIFY(
                OpenDrawing(QStringLiteral(VECTRANA_SOURCE_DIR "/examples/") + name, model, range));
            AnalysisState a;
            QCOMPARE(int(RunGraphCheck(model, a)), int(CheckFinding::None));
            for (const char* locale : {"C", "de_DE"}) {
                compareWithSingleSearches(a, QLocale(QString::fromLatin1(locale)));
                // The comparison itself does not say which drawing or locale it was working on, so
                // this adds both to the report.
                if (QTest::currentTestFailed())
                    QFAIL(qPrintable(name + u' ' + QString::fromLatin1(locale)));
            }
        }
    }

    // The lengths of the files for other programs against the status bar's rounding.
    void lengthText_data()
    {
        QTest::addColumn<double>("length");
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("whole") << 36.0 << QByteArray("36");
        QTest::newRow("zero") << 0.0 << QByteArray("0");
        QTest::newRow("negative zero") << -0.0 << QByteArray("0");
        QTest::newRow("two decimals") << 11.25 << QByteArray("11.25");
        QTest::newRow("one decimal") << 0.5 << QByteArray("0.5");
        QTest::newRow("0.005 lies above its half") << 0.005 << QByteArray("0.01");
        QTest::newRow("2.675 lies below its half") << 2.675 << QByteArray("2.67");
        QTest::newRow("0.015 lies below its half") << 0.015 << QByteArray("0.01");
        QTest::newRow("an exact half goes away from zero") << 1.125 << QByteArray("1.13");
        QTest::newRow("negative exact half") << -1.125 << QByteArray("-1.13");
        // The carry runs through all digits, from 99.996 to 100.00, and neither decimals nor a
        // point may remain.
        QTest::newRow("rounds up to whole") << 99.996 << QByteArray("100");
        QTest::newRow("negative") << -3.1 << QByteArray("-3.1");
        QTest::newRow("negative that rounds to zero") << -0.004 << QByteArray("0");
        QTest::newRow("1e9") << 1e9 << QByteArray("1000000000");
        // The two floats are slightly off as doubles and add up to about 137.700006. Rounding to
        // hundredths gives 137.70, and the last zero is dropped.
        QTest::newRow("float sum") << double(137.6f) + double(0.1f) << QByteArray("137.7");
        QTest::newRow("tiny") << 5e-324 << QByteArray("0");
        QTest::newRow("2^64, past the short way") << 0x1p64 << QByteArray("18446744073709551616");
        QTest::newRow("huge negative") << -1e22 << QByteArray("-10000000000000000000000");
    }

    void lengthText()
    {
        QFETCH(double, length);
        QFETCH(QByteArray, text);
        // The function under test and the reference are both held to the written text. That ties
        // the reference to known answers before the random test below relies on it.
        QCOMPARE(LengthText(length), text);
        QCOMPARE(statusBarLength(length), text);
    }

    // Every kind of double, and many near the halves of a hundredth.
    void lengthTextAgreesWithTheStatusBar()
    {
        std::mt19937_64 rng(7);
        for (int i = 0; i < 200000; ++i) {
            double d = 0;
            switch (i % 4) {
            case 0:
                // Any bit pattern at all, from the tiniest numbers to the largest, and also
                // infinities and NaN, which are skipped below because they have no length text to
                // compare.
                d = std::bit_cast<double>(rng());
                break;
            case 1:
                // An odd number of eighths lies exactly on a half of a hundredth: 0.125 is 12.5
                // hundredths. The cast to a signed type comes before the subtraction, so negative
                // values occur too.
                d = double(int64_t(rng() % 2000000) - 1000000) / 8; // exact halves and quarters
                break;
            case 2:
                // Thousandths that end in 5 lie next to a half, most of them slightly above or
                // below it in binary, so the rounding has to follow the stored value and not the
                // decimal text.
                d = double(int64_t(rng() % 20000000) - 10000000) / 1000;
                break;
            default:
                // The shift leaves 53 bits, which a double holds exactly. Scaling by 2^-100 to
                // 2^39 then spreads the values from almost nothing to just under 2^92.
                d = std::ldexp(double(rng() >> 11), int(rng() % 140) - 100);
            }
            if (!std::isfinite(d))
                continue;
            // Seventeen digits are enough to get the same double back, so a failure can be
            // repeated from its message.
            if (LengthText(d) != statusBarLength(d))
                QFAIL(qPrintable(QString::number(d, 'g', 17) + u' ' +
                                 QString::fromLatin1(LengthText(d))));
        }
    }

    // From one start: the reachable nodes in index order, the start itself left out.
    void pairsReachableFromAStart()
    {
        GraphModel m;
        for (int i = 1; i <= 5; ++i)
            AddTestNode(m, int16_t(i * 20), 0, QStringLiteral("N%1").arg(i));
        AddTestLine(m, 2, 4, QStringLiteral("1"));
        AddTestLine(m, 4, 1, QStringLiteral("0"));
        AddTestLine(m, 3, 2, QStringLiteral("1"));
        AddTestLine(m, 5, 2, QStringLiteral("1e9")); // no connection
        AnalysisState a;
        QCOMPARE(int(RunGraphCheck(m, a)), int(CheckFinding::None));
        std::vector<int> ends;
        for (const RoutePair& p : PairsReachableFrom(a, 2)) {
            QCOMPARE(int(p.start), 2);
            ends.push_back(p.end);
        }
        // Node 4 is reached directly and node 1 through it over a line of length 0, yet 1 comes
        // first because the order is by index. Node 3 only leads into 2 and is not listed.
        QCOMPARE(ends, (std::vector<int>{1, 4}));
        // The only line of node 5 has length 1e9, so nothing is reachable from it, although the
        // graph passed the check above.
        QVERIFY(PairsReachableFrom(a, 5).empty());
    }

    // A sink that refuses stops the batch: no row after it, and the call says so.
    void refusingSinkStops()
    {
        GraphModel m;
        for (int i = 1; i <= 300; ++i)
            AddTestNode(m, int16_t(i * 20), 0, QStringLiteral("N%1").arg(i));
        // A chain in which each node leads to the next, long enough that a refusal after a few
        // rows leaves most of the 300 undone.
        for (int i = 1; i < 300; ++i)
            AddTestLine(m, int16_t(i), int16_t(i + 1), QStringLiteral("1"));
        AnalysisState a;
        QCOMPARE(int(RunGraphCheck(m, a)), int(CheckFinding::None));
        BatchOptions options;
        options.threads = 4;
        qint64 calls = 0, lastDone = 0;
        const bool ok =
            WriteDistanceRows(a, DistanceFormat::Mat, options, [&](const QByteArray&, qint64 done) {
                lastDone = done;
                // Accepts nine calls and refuses the tenth, so exactly ten may arrive even with
                // four threads at work. The plain counters rely on the sink not being called by
                // two threads at once.
                return ++calls < 10;
            });
        QVERIFY(!ok);
        QCOMPARE(calls, qint64(10));
        QVERIFY(lastDone >= 10 && lastDone < 300);
    }

    void parsesCsv_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("rows"); // fields joined by |, rows as "line:fields" by ;
        QTest::addColumn<int>("badRow");
        QTest::newRow("plain, CR LF and LF")
            << QByteArray("a,b\r\nc,d\ne,f") << "1:a|b;2:c|d;3:e|f" << 0;
        QTest::newRow("empty lines left out")
            << QByteArray("\r\na,b\n\n\nc,d\n") << "2:a|b;5:c|d" << 0;
        QTest::newRow("quotes") << QByteArray("\"a,1\",\"say \"\"x\"\"\"\n\"\",b")
                                << "1:a,1|say \"x\";2:|b" << 0;
        QTest::newRow("line feed in a field")
            << QByteArray("\"x\ny\",b\nc,d") << "1:x\ny|b;3:c|d" << 0;
        QTest::newRow("byte order mark, spaces kept")
            << QByteArray("\xEF\xBB\xBF a ,b") << "1: a |b" << 0;
        QTest::newRow("one field, three fields") << QByteArray("a\nb,c,d") << "1:a;2:b|c|d" << 0;
        QTest::newRow("CR LF and a lone CR in quotes are line feeds")
            << QByteArray("\"x\r\ny\",\"a\rb\"\r\nc,d") << "1:x\ny|a\nb;3:c|d" << 0;
        QTest::newRow("a lone CR outside quotes stays")
            << QByteArray("a\rb,c\r\n") << "1:a\rb|c" << 0;
        // Only the first mark belongs to the file; the second is part of the text. The literals
        // are split because a, b and c are hex digits and would be taken into the escape before
        // them.
        QTest::newRow("U+FEFF of a text kept, the file's mark taken off")
            << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF"
                          "a,\xEF\xBB\xBF\xEF\xBB\xBF"
                          "b\n\xEF\xBB\xBF"
                          "c,d")
            << "1:\uFEFFa|\uFEFF\uFEFFb;2:\uFEFFc|d" << 0;
        // For refused input the expected rows stay empty and the last value is the line of the row
        // at fault. A value of 0 means the input was read in full.
        QTest::newRow("quote left open") << QByteArray("a,b\nc,\"d\n") << "" << 2;
        QTest::newRow("not UTF-8") << QByteArray("a,b\nc,d\ne,\xFF\n") << "" << 3;
    }

    void parsesCsv()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, rows);
        QFETCH(int, badRow);
        const CsvParse parsed = ParseCsv(bytes);
        QCOMPARE(parsed.badRow, badRow);
        if (badRow)
            return;
        QStringList got;
        for (const CsvRow& row : parsed.rows)
            got << QStringLiteral("%1:%2").arg(row.number).arg(row.fields.join(u'|'));
        QCOMPARE(got.join(u';'), rows);
        // One row at a time, the same rows; and the reading stops where the caller says.
        QStringList streamed;
        // The callback returns false at its second row. Stopping there is no error, so the result
        // is still 0, and input with a single row simply ends before that.
        QCOMPARE(ForEachCsvRow(bytes,
                               [&](int number, const QStringList& fields) {
                                   streamed << QStringLiteral("%1:%2").arg(number).arg(
                                       fields.join(u'|'));
                                   return streamed.size() < 2;
                               }),
                 0);
        QCOMPARE(streamed, got.mid(0, 2));
    }

    // What the fuzzer found, kept: rows written again as CSV (every field quoted, after a byte
    // order mark) read back as the same fields (three U+FEFF at the start of a field once lost
    // one each time).
    void pairsFileRegressions()
    {
        const QDir dir(QStringLiteral(VECTRANA_SOURCE_DIR "/fuzz/regressions/pairs"));
        const QStringList names = dir.entryList(QDir::Files);
        QVERIFY(!names.isEmpty());
        for (const QString& name : names) {
            QFile f(dir.filePath(name));
            QVERIFY(f.open(QIODevice::ReadOnly));
            const CsvParse parsed = ParseCsv(f.readAll());
            if (parsed.badRow)
                continue;
            QByteArray written("\xEF\xBB\xBF");
            for (const CsvRow& row : parsed.rows) {
                QStringList quoted;
                // Each field is taken as a copy, because replace changes the string in place and
                // the parsed rows are needed again for the comparison.
                for (QString field : row.fields)
                    quoted << u'"' + field.replace(u'"', QStringLiteral("\"\"")) + u'"';
                written += quoted.join(u',').toUtf8() + "\r\n";
            }
            const CsvParse again = ParseCsv(written);
            QCOMPARE(again.rows.size(), parsed.rows.size());
            for (size_t i = 0; i < again.rows.size(); ++i) {
                QStringList expected = parsed.rows[i].fields; // a lone CR outside quotes stays,
                // The pair has to be replaced before the lone CR. The other way round, a CR LF
                // would turn into two line feeds.
                expected.replaceInStrings(QStringLiteral("\r\n"), QStringLiteral("\n"));
                expected.replaceInStrings(QStringLiteral("\r"), QStringLiteral("\n")); // inside: LF
                QCOMPARE(again.rows[i].fields, expected);
            }
        }
    }
};

QTEST_GUILESS_MAIN(TestBatch)
#include "test_batch.moc"
