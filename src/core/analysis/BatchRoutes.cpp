#include "analysis/BatchRoutes.h"

#include "analysis/OrderedWork.h"
#include "analysis/ShortPath.h"
#include "model/CsvText.h"
#include "model/LengthText.h"
#include "model/NumberText.h"

#include <algorithm>
#include <cstring>

namespace
{

struct Labels {
    std::vector<QByteArray> field; // the trimmed label as a CSV field
    std::vector<QByteArray> raw;   // its UTF-8 bytes
    std::vector<char> needsQuotes;
};

Labels labelsOf(const AnalysisState& state)
{
    Labels labels;
    const int n = state.gNLiveCount;
    labels.field.resize(size_t(n) + 1);
    labels.raw.resize(size_t(n) + 1);
    labels.needsQuotes.resize(size_t(n) + 1);
    for (int i = 1; i <= n; ++i) {
        const QString label = TrimSpaces(state.gNLiveArray[i].Label);
        labels.field[i] = CsvField(label);
        labels.raw[i] = label.toUtf8();
        labels.needsQuotes[i] = CsvNeedsQuotes(label);
    }
    return labels;
}

constexpr char kArrow[] = " -> ";
constexpr qsizetype kArrowSize = sizeof kArrow - 1;

// The route to e from the search from s, measured by walking its chain of predecessors: its
// labels joined by " -> " take size bytes. A chain that leaves the nodes or runs longer than
// there are nodes is no route.
struct RouteShape {
    qsizetype size = 0;
    bool quoted = false;
    bool startApart = false; // a chain that does not end in the start itself begins with it
};

bool measureRoute(const SearchWorkspace& ws, int n, int s, int e, const Labels& labels,
                  RouteShape& shape)
{
    const int16_t* pre = ws.pre.data();
    if (s < 1 || s > n || e < 1 || e > n || pre[e] == -e)
        return false;
    int count = 1;
    shape.size = labels.raw[e].size();
    shape.quoted = labels.needsQuotes[e];
    int b = e;
    while (pre[b] != b) {
        b = pre[b];
        if (b < 1 || b > n || count > n)
            return false;
        ++count;
        shape.size += labels.raw[b].size();
        shape.quoted = shape.quoted || labels.needsQuotes[b];
    }
    shape.startApart = b != s;
    if (shape.startApart) {
        ++count;
        shape.size += labels.raw[s].size();
        shape.quoted = shape.quoted || labels.needsQuotes[s];
    }
    shape.size += qsizetype(count - 1) * kArrowSize;
    return true;
}

// The measured route as one CSV field at the end of out, the labels written straight into the
// buffer from its end backwards: a long route is thousands of them.
void appendRoute(QByteArray& out, const SearchWorkspace& ws, int s, int e, const Labels& labels,
                 const RouteShape& shape)
{
    const int16_t* pre = ws.pre.data();
    const qsizetype start = out.size();
    out.resize(start + shape.size);
    char* p = out.data() + start + shape.size;
    const auto put = [&p](const QByteArray& label) {
        p -= label.size();
        std::memcpy(p, label.constData(), size_t(label.size()));
    };
    const auto arrow = [&p] {
        p -= kArrowSize;
        std::memcpy(p, kArrow, size_t(kArrowSize));
    };
    for (int b = e;; b = pre[b]) {
        put(labels.raw[b]);
        if (pre[b] == b)
            break;
        arrow();
    }
    if (shape.startApart) {
        arrow();
        put(labels.raw[s]);
    }
    // Labels are trimmed, but an empty one at either end leaves the arrow's space there.
    if (shape.quoted || (shape.size > 0 && (out[start] == ' ' || out.back() == ' '))) {
        const QByteArray joined = out.sliced(start);
        out.truncate(start);
        out += CsvField(QString::fromUtf8(joined));
    }
}

} // namespace

std::vector<RoutePair> PairsReachableFrom(const AnalysisState& state, int16_t s)
{
    const DisMatrix& m = state.gDisMatrix;
    SearchWorkspace ws;
    SearchFrom(m, s, m.hasNegative && NodesReachingNegativeLine(m)[s], ws);
    std::vector<RoutePair> pairs;
    for (int j = 1; j <= m.n; ++j)
        if (j != s && ws.pre[j] != -j)
            pairs.push_back({s, int16_t(j)});
    return pairs;
}

bool WriteRouteRows(const AnalysisState& state, const std::vector<RoutePair>& pairs,
                    const BatchOptions& options, const RowSink& sink)
{
    const DisMatrix& m = state.gDisMatrix;
    const int n = m.n;
    const Labels labels = labelsOf(state);
    const std::vector<char> negative = NodesReachingNegativeLine(m);
    const int count = int(pairs.size());
    const int threads = std::clamp(options.threads, 1, std::max(1, count));
    // A route row is at most n labels long.
    const int perTask = RowsPerTask(n, count, threads);
    const int tasks = (count + perTask - 1) / perTask;
    // Pairs from one start share its search, made once before the rows; otherwise each thread
    // keeps its last search, so that consecutive pairs from one start cost one search.
    const bool oneStart = std::all_of(pairs.begin(), pairs.end(), [&](const RoutePair& p) {
        return p.start == pairs.front().start;
    });
    SearchWorkspace shared;
    if (oneStart && count > 0)
        SearchFrom(m, pairs.front().start, negative[size_t(pairs.front().start)], shared);
    std::vector<SearchWorkspace> workspaces(oneStart ? 0 : size_t(threads));
    std::vector<int> searched(size_t(threads), 0);

    const auto produce = [&](int task, int worker, QByteArray& out) {
        for (int k = task * perTask; k < std::min(count, (task + 1) * perTask); ++k) {
            const int s = pairs[size_t(k)].start;
            const int e = pairs[size_t(k)].end;
            const SearchWorkspace* ws = &shared;
            if (!oneStart) {
                ws = &workspaces[size_t(worker)];
                if (searched[size_t(worker)] != s) {
                    SearchFrom(m, s, negative[size_t(s)], workspaces[size_t(worker)]);
                    searched[size_t(worker)] = s;
                }
            }
            out += labels.field[size_t(s)];
            out += ',';
            out += labels.field[size_t(e)];
            out += ',';
            RouteShape shape;
            if (measureRoute(*ws, n, s, e, labels, shape)) {
                out += LengthText(ws->dis[size_t(e)]);
                out += ',';
                appendRoute(out, *ws, s, e, labels, shape);
            } else {
                out += ',';
            }
            out += "\r\n";
        }
    };
    const auto consume = [&](int task, const QByteArray& bytes) {
        return sink(bytes, std::min<qint64>(count, qint64(task + 1) * perTask));
    };
    return RunInOrder(tasks, threads, produce, consume);
}

std::vector<PairRoute> FindRoutes(const AnalysisState& state, const std::vector<RoutePair>& pairs)
{
    const DisMatrix& m = state.gDisMatrix;
    const std::vector<char> negative = NodesReachingNegativeLine(m);
    SearchWorkspace ws;
    int searched = 0;
    std::vector<PairRoute> routes;
    routes.reserve(pairs.size());
    for (const RoutePair& p : pairs) {
        PairRoute route{p, 0, {}};
        if (p.start >= 1 && p.start <= m.n) {
            if (searched != p.start) {
                SearchFrom(m, p.start, negative[size_t(p.start)], ws);
                searched = p.start;
            }
            route.nodes = RouteFromPredecessors(ws.pre, m.n, p.start, p.end);
            if (!route.nodes.empty())
                route.length = LengthText(ws.dis[size_t(p.end)]).toDouble();
        }
        routes.push_back(std::move(route));
    }
    return routes;
}
