// Reading a whole file into memory, for cartridge images.
#ifndef TRALVIN_CORE_FILEIO_H
#define TRALVIN_CORE_FILEIO_H

#include <cstdint>

// Reads the whole regular file at path into a buffer from malloc, which the caller frees,
// and stores its size. Returns null (storing nothing) when the path is not a regular file
// that opens, its size cannot be found, it is empty, no buffer can be had, or the read
// delivers fewer bytes than the size.
uint8_t* load_archive(const char* path, uint64_t* size_out);

#endif
