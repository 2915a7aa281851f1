#pragma once

// The check and the search done the straightforward way, over a dense matrix, to hold the fast
// implementation to: every pair of labels compared, every line scanned for every pair of nodes,
// n passes that each scan all nodes to select and to relax.

#include "model/GraphModel.h"

#include <QByteArray>
#include <QLocale>
#include <vector>

struct PlainAnalysis {
    enum Finding { None, Isolated, Repeated } finding = None;
    std::vector<NodeRecord> nodes{1};
    std::vector<LineRecord> lines{1};
    int n = 0;
    std::vector<float> matrix; // (n + 1) x (n + 1), row-major

    float at(int i, int j) const { return matrix[size_t(i) * (n + 1) + j]; }
    QByteArray matrixFileBytes(const QLocale& locale) const;
};

PlainAnalysis PlainCheck(const GraphModel& model);

struct PlainSearch {
    std::vector<double> dis;
    std::vector<int> pre;
    std::vector<int> visit;
};

PlainSearch PlainCalShortPath(const PlainAnalysis& a, int s);
// The segments the route display draws, as (from, to) node index pairs, end to start.
std::vector<std::pair<int, int>> PlainRouteSegments(const PlainSearch& r, int s, int e);
