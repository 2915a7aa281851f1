// The search's heap against a sorted list: order with ties, growth, and reuse after clear().

#include "analysis/SearchHeap.h"

#include <QTest>
#include <algorithm>
#include <random>
#include <utility>

class TestSearchHeap : public QObject
{
    Q_OBJECT
private slots:
    // Interleaved pushes and pops, with many equal distances and repeated nodes, always give the
    // smallest (distance, node) left; one heap serves every round.
    void popsInDistanceThenNodeOrder()
    {
        std::mt19937 rng(99);
        SearchHeap heap;
        for (int round = 0; round < 200; ++round) {
            heap.clear();
            QVERIFY(heap.empty());
            std::vector<std::pair<double, int32_t>> expected;
            const int operations = 1 + int(rng() % 600); // well past the first growth
            for (int k = 0; k < operations; ++k) {
                if (expected.empty() || rng() % 3 != 0) {
                    const double d = double(rng() % 8) / 2.0;
                    const int32_t v = int32_t(rng() % 50);
                    heap.push(d, v);
                    expected.push_back({d, v});
                    continue;
                }
                const auto smallest = std::min_element(expected.begin(), expected.end());
                double d;
                int32_t v;
                QVERIFY(!heap.empty());
                heap.pop(d, v);
                QCOMPARE(std::make_pair(d, v), *smallest);
                expected.erase(smallest);
            }
            // Some rounds stop half-way: clear() must forget what is left.
            if (round % 2 == 0)
                continue;
            std::sort(expected.begin(), expected.end());
            for (const auto& entry : expected) {
                double d;
                int32_t v;
                QVERIFY(!heap.empty());
                heap.pop(d, v);
                QCOMPARE(std::make_pair(d, v), entry);
            }
            QVERIFY(heap.empty());
        }
    }
};

QTEST_GUILESS_MAIN(TestSearchHeap)
#include "test_search_heap.moc"
