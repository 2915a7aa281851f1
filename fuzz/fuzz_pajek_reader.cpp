// Bytes in as the reader takes them from a file: see GraphReaderFuzz.h.
#include "GraphReaderFuzz.h"
#include "exchange/PajekReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return FuzzGraphReader("fuzz_pajek_reader", &ReadPajek, data, size);
}
