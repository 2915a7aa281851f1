#include "analysis/BatchRoutes.h"

#include "analysis/CsvText.h"
#include "analysis/OrderedWork.h"
#include "analysis/ShortPath.h"
#include "model/NumberText.h"

#include <algorithm>
#include <cstring>

namespace {

struct Labels {
    std::vector<QByteArray> field;  // the trimmed label as a CSV field
    std::vector<QByteArray> raw;    // its UTF-8 bytes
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

void appendRoute(QByteArray& out, const std::vector<int16_t>& route, const Labels& labels)
{
    static const QByteArray arrow(" -> ");
    qsizetype size = qsizetype(route.size() - 1) * arrow.size();
    bool quoted = false;
    for (int16_t i : route) {
        size += labels.raw[i].size();
        quoted = quoted || labels.needsQuotes[i];
    }
    // The labels go straight into the buffer: a long route is thousands of them.
    const qsizetype start = out.size();
    out.resize(start + size);
    char* p = out.data() + start;
    for (size_t k = 0; k < route.size(); ++k) {
        if (k > 0) {
            std::memcpy(p, arrow.constData(), size_t(arrow.size()));
            p += arrow.size();
        }
        const QByteArray& label = labels.raw[route[k]];
        std::memcpy(p, label.constData(), size_t(label.size()));
        p += label.size();
    }
    if (quoted) {
        const QByteArray joined = out.sliced(start);
        out.truncate(start);
        out += CsvField(QString::fromUtf8(joined));
    }
}

// Pairs per task: enough to keep the handing-out cheap, few enough that the rows of a task,
// each up to n labels long, stay within a small multiple of n bytes.
int pairsPerTask(int n) { return std::max(1, 4096 / std::max(1, n)); }

}  // namespace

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
    const int perTask = pairsPerTask(n);
    const int tasks = int((pairs.size() + size_t(perTask) - 1) / size_t(perTask));
    const int threads = std::clamp(options.threads, 1, std::max(1, tasks));
    // Each thread keeps its last search: consecutive pairs from one start cost one search.
    std::vector<SearchWorkspace> workspaces(static_cast<size_t>(threads));
    std::vector<int> searched(static_cast<size_t>(threads), 0);

    const auto produce = [&](int task, int worker, QByteArray& out) {
        SearchWorkspace& ws = workspaces[size_t(worker)];
        const size_t first = size_t(task) * size_t(perTask);
        const size_t last = std::min(pairs.size(), first + size_t(perTask));
        for (size_t p = first; p < last; ++p) {
            const int s = pairs[p].start;
            const int e = pairs[p].end;
            if (searched[size_t(worker)] != s) {
                SearchFrom(m, s, negative[s], ws);
                searched[size_t(worker)] = s;
            }
            out += labels.field[s];
            out += ',';
            out += labels.field[e];
            out += ',';
            const std::vector<int16_t> route = RouteFromPredecessors(ws.pre, n, s, e);
            if (!route.empty()) {
                const QString length = FormatHashZeroDotHashHash(ws.dis[e], options.locale);
                out += CsvField(length);
                out += ',';
                appendRoute(out, route, labels);
            } else {
                out += ',';
            }
            out += "\r\n";
        }
    };
    const auto consume = [&](int task, const QByteArray& bytes) {
        const qint64 done = std::min<qint64>(qint64(pairs.size()), qint64(task + 1) * perTask);
        return sink(bytes, done);
    };
    return RunInOrder(tasks, threads, produce, consume);
}
