// Bytes in as the reader takes them from a file: see GraphReaderFuzz.h.
#include "GraphReaderFuzz.h"
#include "exchange/DotFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return FuzzGraphReader("fuzz_dot_reader", &ReadDot, data, size);
}
