// One whole process as import will run it: lay out a generated graph, fit it into the default
// window (grown as it needs), print the window and the close pairs once the positions are
// rounded as a drawing holds them. Time it from outside:
//   /usr/bin/time -f %e build/bin/layout_process tree 32767 [--layout fr]
// With --edges FILE it only writes the graph, one "a b" line per edge after a line with the
// node count, for the other programs to lay out (bench/layout_peers.sh).
#include "LayoutGraphs.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
    const std::string option = argc == 5 ? argv[3] : "";
    if (argc != 3 && option != "--edges" && option != "--layout") {
        std::fprintf(stderr, "usage: layout_process tree|grid|ring|pairs|isolated NODES "
                             "[--edges FILE | --layout NAME]\n");
        return 64;
    }
    const GraphLayoutInput in = MakeLayoutGraph(argv[1], std::atoi(argv[2]));
    if (option == "--edges") {
        FILE* f = std::fopen(argv[4], "w");
        if (!f)
            return 2;
        std::fprintf(f, "%d\n", in.nodeCount);
        for (const auto& [a, b] : in.edges)
            std::fprintf(f, "%d %d\n", a, b);
        return std::fclose(f) == 0 ? 0 : 2;
    }
    const QString method = option == "--layout" ? QString::fromUtf8(argv[4]) : QString();
    const GraphLayoutResult r = LayOutGraph(in, kDefaultWindow, method);
    if (!r.status) {
        std::fprintf(stderr, "%s\n", qPrintable(r.status.message));
        return 1;
    }
    std::vector<LayoutPoint> rounded = r.positions;
    for (LayoutPoint& p : rounded)
        p = {std::nearbyint(p.x), std::nearbyint(p.y)};
    std::printf("%s: %d nodes in %g,%g,%g,%g, %lld close pairs\n", qPrintable(r.algorithm),
                in.nodeCount, r.window.xmin, r.window.ymin, r.window.xmax, r.window.ymax,
                static_cast<long long>(CountClosePairs(rounded, 12.5)));
    return 0;
}
