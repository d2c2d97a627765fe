// Files opened without waiting and read within bounds, as the program opens the files it is
// handed or keeps: cartridge images, the GUI's pictures and preferences, screenshots.
#ifndef TRALVIN_CORE_FILEIO_H
#define TRALVIN_CORE_FILEIO_H

#include <cstdint>
#include <cstdio>

// Only regular files are taken. An ordinary open of a named pipe waits for the other end,
// which may never come; a device such as /dev/zero has no end to read to; a directory opens
// on Linux but holds no data. Every file is therefore opened with O_NONBLOCK, so that a
// pipe's or device's open returns at once, and turned away by fstat before anything is read
// or written. This unit is its own small library, linked by the machine and by the front
// end's host layer alike.
//
// A call that refuses a file points *why (when why is not null) to a few words saying why:
// the system's own for its error ("No such file or directory"), or "not a regular file",
// "too large", "empty", "shorter than its size". The text is not to be freed, and is good
// until the next call.

// Reads the first min(size, limit) bytes of the regular file at path into a buffer from
// malloc, which the caller frees, and stores the file's whole size. A file larger than
// max_size is refused by its size alone, before any buffer is had. Returns null (storing no
// size) when the path does not open, is not a regular file, is empty or too large, no
// buffer can be had, or the read delivers fewer bytes than the file's size promised.
uint8_t* fileio_read(const char* path, uint64_t limit, uint64_t max_size, uint64_t* size_out,
                     const char** why);

// fileio_read of a cartridge image of any size; no reason is kept.
uint8_t* load_archive(const char* path, uint64_t limit, uint64_t* size_out);

// Opens the file at path for writing from its start as a stdio stream ("wb"), creating it
// (mode 0666 less the umask) when it is missing. An existing file that is not a regular file
// is refused and left as it was: it is opened without truncation, and emptied only once
// fstat shows it is a regular file. A named pipe without a reader fails its open at once.
// Returns null when refused.
std::FILE* fileio_create(const char* path, const char** why);

#endif
