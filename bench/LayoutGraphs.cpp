/*
 * Builds edges over nodes numbered from 0; a family with no branch, such as "isolated", gets none.
 */
#include "LayoutGraphs.h"

#include <cmath>
#include <random>

GraphLayoutInput MakeLayoutGraph(const std::string& family, int nodes)
{
    GraphLayoutInput in;
    in.nodeCount = nodes;
    if (family == "tree") {
        std::mt19937 random(7);
        // Each node links to an earlier one, so the tree is connected without cycles.
        for (int i = 1; i < nodes; ++i)
            in.edges.emplace_back(int(random() % unsigned(i)), i);
        // These may repeat an edge or join a node to itself.
        for (int k = 0; k < nodes / 20; ++k)
            in.edges.emplace_back(int(random() % unsigned(nodes)), int(random() % unsigned(nodes)));
    } else if (family == "grid") {
        // Ten nodes give width 4: rows of 4, 4 and 2.
        const int width = int(std::ceil(std::sqrt(double(nodes))));
        for (int i = 0; i < nodes; ++i) {
            if ((i + 1) % width != 0 && i + 1 < nodes)
                in.edges.emplace_back(i, i + 1);
            if (i + width < nodes)
                in.edges.emplace_back(i, i + width);
        }
    } else if (family == "pairs") {
        for (int i = 0; i + 1 < nodes; i += 2)
            in.edges.emplace_back(i, i + 1);
    } else if (family == "ring") {
        // A single node gets an edge to itself.
        for (int i = 0; i < nodes; ++i)
            in.edges.emplace_back(i, (i + 1) % nodes);
    }
    return in;
}
