// The peer of a whole `vectrana-tool path` process: the same drawing read and checked by the
// same code, then searched by the Boost Graph Library's Dijkstra instead of the program's own
// search, and the route printed. It links Qt, the core and Boost, and no module.
//   path_peer DRAWING START END
#include "analysis/GraphCheck.h"
#include "model/DrawingFile.h"
#include "model/NumberText.h"

#include <QCoreApplication>
#include <QStringList>

#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/dijkstra_shortest_paths.hpp>

#include <cstdio>
#include <vector>

namespace
{

// Scans the live nodes from index 1 and returns the first match, so 0 is free to mean that no node
// has the label. Spaces are trimmed from the stored label only, and the argument is compared as
// given.
int IndexOf(const AnalysisState& state, const QString& label)
{
    for (int i = 1; i <= state.gNLiveCount; ++i)
        if (TrimSpaces(state.gNLiveArray[size_t(i)].Label) == label)
            return i;
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 4)
        return 64;
    GraphModel model;
    DrawingRange range;
    if (!OpenDrawing(QString::fromLocal8Bit(argv[1]), model, range))
        return 2;
    AnalysisState state;
    // The model is moved into the check, so everything after this reads the nodes and the matrix
    // from state.
    if (RunGraphCheck(std::move(model), state) != CheckFinding::None)
        return 1;
    const int start = IndexOf(state, QString::fromLocal8Bit(argv[2]));
    const int end = IndexOf(state, QString::fromLocal8Bit(argv[3]));
    if (start == 0 || end == 0)
        return 1;

    using Graph =
        boost::adjacency_list<boost::vecS, boost::vecS, boost::directedS, boost::no_property,
                              boost::property<boost::edge_weight_t, double>>;
    const DisMatrix& m = state.gDisMatrix;
    std::vector<std::pair<int, int>> edges;
    std::vector<double> weights;
    // Row i of the matrix holds the entries rowStart[i] up to, but not including, rowStart[i + 1],
    // with rows counted from 1. An entry at kNoConnection or above is left out, since as an edge
    // it would make an unconnected node look reachable.
    for (int i = 1; i <= m.n; ++i)
        for (int k = m.rowStart[size_t(i)]; k < m.rowStart[size_t(i) + 1]; ++k)
            if (m.weight[size_t(k)] < kNoConnection) {
                edges.emplace_back(i, m.column[size_t(k)]);
                weights.push_back(m.weight[size_t(k)]);
            }
    // One vertex more than there are nodes, so that vertex numbers equal node indexes; vertex 0
    // has no edges.
    const Graph g(edges.begin(), edges.end(), weights.begin(), size_t(m.n) + 1);
    std::vector<double> dist(size_t(m.n) + 1);
    std::vector<Graph::vertex_descriptor> pred(size_t(m.n) + 1);
    const auto index = boost::get(boost::vertex_index, g);
    boost::dijkstra_shortest_paths(
        g, Graph::vertex_descriptor(start),
        boost::predecessor_map(boost::make_iterator_property_map(pred.begin(), index))
            .distance_map(boost::make_iterator_property_map(dist.begin(), index)));
    // Dijkstra starts with every vertex as its own predecessor, and one it never reaches stays so.
    // The start keeps itself too, hence the exception for a route from a node to itself.
    if (pred[size_t(end)] == Graph::vertex_descriptor(end) && end != start)
        return 1;
    QStringList names;
    // Walks back from the end until a vertex is its own predecessor, which is the start. With
    // start 2, pred[5] = 3 and pred[3] = 2, the labels of 5, 3 and 2 are each put in front, giving
    // 2 -> 3 -> 5.
    for (auto v = Graph::vertex_descriptor(end);; v = pred[v]) {
        names.prepend(TrimSpaces(state.gNLiveArray[v].Label));
        if (pred[v] == v)
            break;
    }
    std::printf("%.2f\n%s\n", dist[size_t(end)],
                names.join(QStringLiteral(" -> ")).toUtf8().constData());
    return 0;
}
