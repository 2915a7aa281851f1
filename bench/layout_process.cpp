// One whole process as import will run it: lay out a generated graph, fit it into the default
// window, print the close pairs. Time it from outside:
//   /usr/bin/time -f %e build/bin/layout_process tree 32767
#include "LayoutGraphs.h"

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: layout_process tree|grid|ring NODES\n");
        return 64;
    }
    const GraphLayoutInput in = MakeLayoutGraph(argv[1], std::atoi(argv[2]));
    const GraphLayoutResult r = LayOutGraph(in, kDefaultWindow);
    if (!r.error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(r.error));
        return 1;
    }
    std::printf("%s: %d nodes, %lld close pairs\n", qPrintable(r.algorithm), in.nodeCount,
                static_cast<long long>(CountClosePairs(r.positions, 12.5)));
    return 0;
}
