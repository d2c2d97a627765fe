// The in-memory file behind fuzz_file_put: a memfd, reached again through /proc/self/fd.
#include "tests/fuzz/fuzz_file.h"

#include <cstdio>
#include <cstdlib>
#include <sys/mman.h>
#include <unistd.h>

// The first call creates the descriptor and it stays open, so later calls reuse it and file_path.
static int file_fd = -1;
static char file_path[64];

static void die(const char* what)
{
    std::perror(what);
    std::abort();
}

const char* fuzz_file_put(const uint8_t* data, size_t size)
{
    if (file_fd < 0) {
        file_fd = memfd_create("tralvin-fuzz-input", 0);
        if (file_fd < 0)
            die("memfd_create");
        std::snprintf(file_path, sizeof file_path, "/proc/self/fd/%d", file_fd);
    }
    // Without this, a shorter input would keep the tail of a longer one before it.
    if (ftruncate(file_fd, 0) != 0)
        die("ftruncate");
    size_t done = 0;
    // pwrite may store fewer bytes than asked, so each pass resumes at done; an empty input skips
    // the loop.
    while (done < size) {
        ssize_t n = pwrite(file_fd, data + done, size - done, (off_t)done);
        if (n <= 0)
            die("pwrite");
        done += (size_t)n;
    }
    return file_path;
}
