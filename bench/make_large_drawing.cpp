// Writes the benchmarks' largest drawing (32767 nodes and 32767 lines, all labelled) to the
// path given, for the whole-process benchmarks and for trying the program by hand; with --ring,
// its nodes on a ring, where every node reaches every other.
#include "LargeDrawing.h"

#include "model/DrawingFile.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    const bool ring = argc == 3 && std::strcmp(argv[1], "--ring") == 0;
    if (argc != 2 && !ring) {
        std::fprintf(stderr, "usage: make_large_drawing [--ring] OUT.xy\n");
        return 64;
    }
    DrawingRange range;
    const Result written = WriteDrawingFile(QString::fromLocal8Bit(argv[argc - 1]),
                                            ring ? MakeRingDrawing() : MakeLargeDrawing(), range);
    if (!written) {
        std::fprintf(stderr, "%s\n", qPrintable(written.message));
        return 2;
    }
    return 0;
}
