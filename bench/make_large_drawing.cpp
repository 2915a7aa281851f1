// Writes the benchmarks' largest drawing (32767 nodes and 32767 lines, all labelled) to the
// path given, for the whole-process benchmarks and for trying the program by hand.
#include "LargeDrawing.h"

#include "model/DrawingFile.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_large_drawing OUT.xy\n");
        return 64;
    }
    DrawingRange range;
    const FileResult written =
        WriteDrawingFile(QString::fromLocal8Bit(argv[1]), MakeLargeDrawing(), range);
    if (!written) {
        std::fprintf(stderr, "%s\n", qPrintable(written.message));
        return 2;
    }
    return 0;
}
