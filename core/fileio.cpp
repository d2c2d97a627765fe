// Whole-file reads through the C library's buffered streams, with 64-bit sizes. Only
// regular files are read: a directory, for one, opens on Linux but has no image to give.
#include "core/fileio.h"

#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <sys/types.h>

static bool is_regular(FILE* f)
{
    struct stat st;
    return fstat(fileno(f), &st) == 0 && S_ISREG(st.st_mode);
}

// The size by seeking to the end; -1 when it cannot be found.
static int64_t stream_size(FILE* f)
{
    if (fseeko(f, 0, SEEK_END) != 0)
        return -1;
    off_t end = ftello(f);
    if (end < 0 || fseeko(f, 0, SEEK_SET) != 0)
        return -1;
    return (int64_t)end;
}

static uint8_t* read_all(FILE* f, uint64_t* size_out)
{
    if (!is_regular(f))
        return nullptr;
    int64_t size = stream_size(f);
    if (size <= 0 || (uint64_t)size > SIZE_MAX)
        return nullptr;
    uint8_t* buffer = static_cast<uint8_t*>(std::malloc((size_t)size));
    if (!buffer)
        return nullptr;
    if (std::fread(buffer, 1, (size_t)size, f) != (size_t)size) {
        std::free(buffer);
        return nullptr;
    }
    *size_out = (uint64_t)size;
    return buffer;
}

uint8_t* load_archive(const char* path, uint64_t* size_out)
{
    FILE* f = std::fopen(path, "rb");
    if (!f)
        return nullptr;
    uint8_t* buffer = read_all(f, size_out);
    std::fclose(f);
    return buffer;
}
