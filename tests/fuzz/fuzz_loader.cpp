// Fuzz target: the cartridge loader on whatever image file the input is, plain, interleaved
// (a size with bit 9 set), odd-sized or truncated, through load_rom's own path.
#include <cstddef>
#include <cstdint>

#include "core/loadrom.h"
#include "tests/fuzz/fuzz_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    load_rom(fuzz_file_put(data, size));
    return 0;
}
