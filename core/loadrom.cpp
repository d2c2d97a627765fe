// Loads a cartridge image file into the cartridge memory. An image whose size has bit 9 set
// (an odd number of 512-byte units) carries a copier's header and interleaved blocks.
#include "core/loadrom.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <zlib.h>

#include "core/fileio.h"
#include "core/genesis.h"

enum {
    HEADER_SIZE = 512,
    BLOCK_SIZE = 0x4000,
    HALF_BLOCK = BLOCK_SIZE / 2
};

static uint8_t block[BLOCK_SIZE];

// Each block holds the odd-address bytes in its first half and the even-address bytes in
// its second.
void deinterleave_block(uint8_t* src)
{
    std::memcpy(block, src, BLOCK_SIZE);
    for (int j = 0; j < HALF_BLOCK; j++) {
        src[2 * j] = block[HALF_BLOCK + j];
        src[2 * j + 1] = block[j];
    }
}

int load_rom(const char* path)
{
    uint64_t size = 0;
    uint8_t* buffer = load_archive(path, &size);
    if (!buffer)
        return 0;
    uint8_t* image = buffer;
    if ((size / HEADER_SIZE) & 1) {
        size -= HEADER_SIZE;
        image += HEADER_SIZE;
        // A trailing part shorter than a block is taken as it stands.
        for (uint64_t i = 0; i < size / BLOCK_SIZE; i++)
            deinterleave_block(image + i * BLOCK_SIZE);
    }
    std::memset(cart_rom, 0, sizeof cart_rom);
    if (size > sizeof cart_rom)
        size = sizeof cart_rom;
    std::memcpy(cart_rom, image, (size_t)size);
    std::free(buffer);
    return 1;
}

int check_zip(const char* path)
{
    FILE* f = std::fopen(path, "rb");
    if (!f)
        return 0;
    unsigned char magic[2] = {0, 0};
    size_t got = std::fread(magic, 1, 2, f);
    std::fclose(f);
    return got == 2 && magic[0] == 'P' && magic[1] == 'K';
}

int64_t gzsize(gzFile_s* stream)
{
    static uint8_t piece[0x10000];
    int64_t total = 0;
    gzrewind(stream);
    for (;;) {
        int got = gzread(stream, piece, sizeof piece);
        if (got <= 0)
            break;
        total += got;
        if (gzeof(stream))
            break;
    }
    gzrewind(stream);
    return total;
}
