// Cartridge image loading into cart_rom: plain images, and interleaved images with a
// 512-byte header and 16 KB blocks of odd then even bytes.
#ifndef TRALVIN_CORE_LOADROM_H
#define TRALVIN_CORE_LOADROM_H

#include <cstdint>

struct gzFile_s;  // zlib's gzip stream

// Stores the image in file byte order with zeros behind it, at most 4 MB of it; exactly one
// system_init must follow. A file is interleaved when its size is 512 plus a whole number (at
// least one) of 16 KB blocks and it lacks "SEGA" at 0x100; every other file is plain. Only
// the part that can be kept is read, whatever the file's size. Returns 1, or 0 with cart_rom
// untouched when that part cannot be read (not a regular file, empty, short read, no memory).
int load_rom(const char* path);

// De-interleaves one 16 KB block in place: out[2j] = in[8192 + j], out[2j + 1] = in[j].
void deinterleave_block(uint8_t* src);

// 1 when the file starts with "PK" (a zip archive), else 0.
int check_zip(const char* path);

// The uncompressed length of an open gzip stream, which is rewound before and after.
int64_t gzsize(gzFile_s* stream);

#endif
