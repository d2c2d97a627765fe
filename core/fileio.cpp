// Bounded reads of cartridge image files through the file descriptor, with 64-bit sizes.
// Only regular files are read: a directory opens on Linux but has no image to give, and an
// ordinary open of a named pipe waits for a writer that may never come.
#include "core/fileio.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

// O_NONBLOCK lets the open of a pipe or device return at once, for fstat to turn it away;
// a regular file's reads are not affected by it.
static int open_regular(const char* path, uint64_t* size_out)
{
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0) {
        close(fd);
        return -1;
    }
    *size_out = (uint64_t)st.st_size;
    return fd;
}

// Reads count bytes; false when the file ends or fails first.
static bool read_exactly(int fd, uint8_t* buffer, size_t count)
{
    size_t done = 0;
    while (done < count) {
        ssize_t got = read(fd, buffer + done, count - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        done += (size_t)got;
    }
    return true;
}

uint8_t* load_archive(const char* path, uint64_t limit, uint64_t* size_out)
{
    uint64_t size = 0;
    int fd = open_regular(path, &size);
    if (fd < 0)
        return nullptr;
    uint64_t want = size < limit ? size : limit;
    uint8_t* buffer = nullptr;
    if (want <= SIZE_MAX)
        buffer = static_cast<uint8_t*>(std::malloc((size_t)want));
    if (buffer && !read_exactly(fd, buffer, (size_t)want)) {
        std::free(buffer);
        buffer = nullptr;
    }
    close(fd);
    if (buffer)
        *size_out = size;
    return buffer;
}
