// Writes the benchmarks' largest drawing (32767 nodes and 32767 lines, all labelled) to the
// path given, for the whole-process benchmarks and for trying the program by hand; with --ring,
// its nodes on a ring, where every node reaches every other; with --nodes N, the same with N
// nodes (and N lines), such as the 10000 whose check writes a matrix file of 700 MB.
#include "LargeDrawing.h"

#include "model/DrawingFile.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv)
{
    bool ring = false;
    int nodes = kMaxEntries;
    int i = 1;
    for (; i < argc - 1; ++i) {
        if (std::strcmp(argv[i], "--ring") == 0) {
            ring = true;
        } else if (std::strcmp(argv[i], "--nodes") == 0 && i + 1 < argc - 1) {
            nodes = std::atoi(argv[++i]);
            if (nodes < 1 || nodes > kMaxEntries)
                break;
        } else {
            break;
        }
    }
    // A last argument that looks like an option (--help) is not taken for the output's path.
    if (i != argc - 1 || std::strncmp(argv[argc - 1], "--", 2) == 0) {
        std::fprintf(stderr, "usage: make_large_drawing [--ring] [--nodes N] OUT.xy\n");
        return 64;
    }
    DrawingRange range;
    const Result written =
        WriteDrawingFile(QString::fromLocal8Bit(argv[argc - 1]),
                         ring ? MakeRingDrawing(nodes) : MakeLargeDrawing(nodes, nodes), range);
    if (!written) {
        std::fprintf(stderr, "%s\n", qPrintable(written.message));
        return 2;
    }
    return 0;
}
