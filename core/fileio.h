// Reading the head of a cartridge image file into memory: at most as many bytes as the
// cartridge memory can keep, whatever the file's size.
#ifndef TRALVIN_CORE_FILEIO_H
#define TRALVIN_CORE_FILEIO_H

#include <cstdint>

// Reads the first min(size, limit) bytes of the regular file at path into a buffer from
// malloc, which the caller frees, and stores the file's whole size. The file is opened
// without waiting, so a named pipe or a device is refused rather than waited on. Returns null
// (storing nothing) when the path is not a regular file that opens, it is empty, no buffer can
// be had, or the read delivers fewer bytes than it should.
uint8_t* load_archive(const char* path, uint64_t limit, uint64_t* size_out);

#endif
