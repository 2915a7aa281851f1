/*
 * Copies the live records of a model into index order, checks them and finds shortest routes over
 * them. PlainCheck returns at the first finding, so the matrix that matrixFileBytes and
 * PlainCalShortPath read is filled only when finding is None. PlainCalShortPath settles nodes
 * nearest first and leaves predecessors, which PlainRouteSegments follows back to the start.
 * Indices run from 1; element 0 is a filler.
 */
#include "PlainAnalysis.h"

#include "model/NumberText.h"

#include <QStringEncoder>

PlainAnalysis PlainCheck(const GraphModel& model)
{
    PlainAnalysis a;
    for (int i = 1; i <= model.gLCount; ++i)
        if (!model.gLArray[i].isDeleted())
            a.lines.push_back(model.gLArray[i]);
    for (int i = 1; i <= model.gNCount; ++i)
        if (!model.gNArray[i].isDeleted())
            a.nodes.push_back(model.gNArray[i]);
    a.n = int(a.nodes.size()) - 1;
    for (int i = 1; i <= model.gNCount; ++i) {
        if (!model.gNArray[i].isDeleted() && !IsNodeLinked(model, model.gNArray[i].Num)) {
            a.finding = PlainAnalysis::Isolated;
            return a;
        }
    }
    for (int i = 1; i <= a.n; ++i)
        for (int j = i + 1; j <= a.n; ++j)
            if (TrimSpaces(a.nodes[i].Label) == TrimSpaces(a.nodes[j].Label)) {
                a.finding = PlainAnalysis::Repeated;
                return a;
            }
    a.matrix.assign(size_t(a.n + 1) * (a.n + 1), 0.0f);
    for (int i = 1; i <= a.n; ++i) {
        for (int j = 1; j <= a.n; ++j) {
            float& entry = a.matrix[size_t(i) * (a.n + 1) + j];
            if (i == j) {
                entry = 0;
                continue;
            }
            // 1e9 stands for no line. The first matching line decides the entry, even if a later
            // parallel one is shorter.
            entry = 1e9f;
            for (size_t k = 1; k < a.lines.size(); ++k) {
                if (a.lines[k].Fnode == a.nodes[i].Num && a.lines[k].Snode == a.nodes[j].Num) {
                    entry = LineWeightFromLabel(a.lines[k].Label);
                    break;
                }
            }
        }
    }
    return a;
}

QByteArray PlainAnalysis::matrixFileBytes(const QLocale& locale) const
{
    QString text;
    for (int i = 1; i <= n; ++i) {
        for (int j = 1; j <= n; ++j)
            text += FormatSinglePrint(at(i, j), locale);
        text += QStringLiteral("\r\n");
    }
    QStringEncoder encoder("GB18030");
    return encoder.encode(text);
}

namespace
{

int SelectNearestNode(const PlainAnalysis& a, const PlainSearch& r)
{
    double bound = 1e9;
    int candidate = 0;
    for (int i = 1; i <= a.n; ++i) {
        // Strictly less, so the lowest index wins a tie and a node at 1e9 or more is not chosen; 0
        // means none is left.
        if (r.visit[i] == 0 && r.dis[i] < bound) {
            candidate = i;
            bound = r.dis[i];
        }
    }
    return candidate;
}

} // namespace

// Needs a start that reaches no negative line: with dis[u] at -2 a missing line would give
// 999999998, which passes for a route.
PlainSearch PlainCalShortPath(const PlainAnalysis& a, int s)
{
    PlainSearch r;
    r.dis.assign(a.n + 1, 0);
    r.pre.assign(a.n + 1, 0);
    r.visit.assign(a.n + 1, 0);
    for (int i = 1; i <= a.n; ++i) {
        r.dis[i] = double(a.at(s, i));
        r.pre[i] = i;
    }
    r.visit[s] = 1;
    for (int pass = 1; pass <= a.n; ++pass) {
        const int u = SelectNearestNode(a, r);
        if (u == 0)
            break;
        r.visit[u] = 1;
        for (int j = 1; j <= a.n; ++j) {
            if (r.visit[j] == 1)
                continue;
            const double t = r.dis[u] + double(a.at(u, j));
            // An equal distance keeps the earlier predecessor.
            if (r.dis[j] > t) {
                r.pre[j] = u;
                r.dis[j] = t;
            }
        }
    }
    for (int i = 1; i <= a.n; ++i)
        if (r.dis[i] >= 1e9 && r.pre[i] == i)
            r.pre[i] = -i;
    return r;
}

// With s = 1, pre[4] = 3 and pre[3] = 3 this gives (4,3), (3,1). The end needs a route, since -e
// is no index; e = s gives (s,s).
std::vector<std::pair<int, int>> PlainRouteSegments(const PlainSearch& r, int s, int e)
{
    std::vector<std::pair<int, int>> segments;
    int b = e;
    while (r.pre[b] != b) {
        segments.push_back({b, r.pre[b]});
        b = r.pre[b];
    }
    segments.push_back({b, s});
    return segments;
}
