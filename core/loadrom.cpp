// Loads a cartridge image file into the cartridge memory. A copier's image is its 512-byte
// header and whole 16 KB interleaved blocks; any other file is the plain ROM.
#include "core/loadrom.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <zlib.h>

#include "core/fileio.h"
#include "core/genesis.h"

enum { HEADER_SIZE = 512, BLOCK_SIZE = 0x4000, HALF_BLOCK = BLOCK_SIZE / 2 };

// No more than the cartridge memory keeps, behind a copier's header, is ever read.
static const uint64_t READ_LIMIT = sizeof cart_rom + HEADER_SIZE;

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

// The copier's image is its 512-byte header and at least one whole 16 KB block. A plain ROM
// that happens to have that size holds the console's name "SEGA" at 0x100, which in the
// copier's image lies inside its header. Homebrew ROMs are often not padded to 1 KB, so no
// other size means the copier's format.
static bool is_interleaved(uint64_t file_size, const uint8_t* head)
{
    if (file_size < HEADER_SIZE + BLOCK_SIZE || (file_size - HEADER_SIZE) % BLOCK_SIZE != 0) return false;
    return std::memcmp(head + 0x100, "SEGA", 4) != 0;
}

int load_rom(const char* path)
{
    uint64_t file_size = 0;
    uint8_t* buffer = load_archive(path, READ_LIMIT, &file_size);
    if (!buffer) return 0;
    uint64_t size = file_size < READ_LIMIT ? file_size : READ_LIMIT;
    uint8_t* image = buffer;
    if (is_interleaved(file_size, buffer)) {
        size -= HEADER_SIZE;
        image += HEADER_SIZE;
        for (uint64_t i = 0; i < size / BLOCK_SIZE; i++) deinterleave_block(image + i * BLOCK_SIZE);
    }
    std::memset(cart_rom, 0, sizeof cart_rom);
    if (size > sizeof cart_rom) size = sizeof cart_rom;
    std::memcpy(cart_rom, image, (size_t)size);
    std::free(buffer);
    return 1;
}

int check_zip(const char* path)
{
    FILE* f = std::fopen(path, "rb");
    if (!f) return 0;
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
        if (got <= 0) break;
        total += got;
        if (gzeof(stream)) break;
    }
    gzrewind(stream);
    return total;
}
