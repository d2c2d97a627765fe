// Hands a fuzz input to code that reads files by path: the bytes go into an in-memory file of
// this process (each worker has its own), named by a path that fopen opens like any other.
#ifndef TRALVIN_TESTS_FUZZ_FILE_H
#define TRALVIN_TESTS_FUZZ_FILE_H

#include <cstddef>
#include <cstdint>

// Replaces the file's contents with data and returns its path; aborts when the host refuses,
// since every later input would then test nothing.
const char* fuzz_file_put(const uint8_t* data, size_t size);

#endif
