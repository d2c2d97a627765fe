// Files opened without waiting and read within bounds, through the file descriptor with
// 64-bit sizes: only regular files are read or written (see fileio.h for why).
#include "core/fileio.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

static const char* const not_regular = "not a regular file";

static void say(const char** why, const char* text)
{
    if (why) *why = text;
}

// The system's error as the reason, with the descriptor (when open) closed after it is read.
static int refuse_errno(int fd, const char** why)
{
    say(why, std::strerror(errno));
    if (fd >= 0) close(fd);
    return -1;
}

// O_NONBLOCK lets the open of a pipe or device return at once, for fstat to turn it away;
// a regular file's reads and writes are not affected by it. O_NOCTTY keeps a terminal
// named here from becoming the program's controlling terminal before it is refused.
static int open_regular(const char* path, int flags, struct stat* st, const char** why)
{
    int fd = open(path, flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) return refuse_errno(-1, why);
    if (fstat(fd, st) != 0) return refuse_errno(fd, why);
    if (!S_ISREG(st->st_mode)) {
        close(fd);
        say(why, not_regular);
        return -1;
    }
    return fd;
}

// Reads count bytes; false when the file ends (errno 0) or fails first.
static bool read_exactly(int fd, uint8_t* buffer, size_t count)
{
    size_t done = 0;
    while (done < count) {
        errno = 0;
        ssize_t got = read(fd, buffer + done, count - done);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        done += (size_t)got;
    }
    return true;
}

uint8_t* fileio_read(const char* path, uint64_t limit, uint64_t max_size, uint64_t* size_out,
                     const char** why)
{
    struct stat st;
    int fd = open_regular(path, O_RDONLY, &st, why);
    if (fd < 0) return nullptr;
    uint64_t size = (uint64_t)st.st_size;
    const char* refusal = size == 0 ? "empty" : size > max_size ? "too large" : nullptr;
    uint64_t want = size < limit ? size : limit;
    if (!refusal && want > SIZE_MAX) refusal = std::strerror(ENOMEM);
    uint8_t* buffer = nullptr;
    if (!refusal) {
        buffer = static_cast<uint8_t*>(std::malloc((size_t)want));
        if (!buffer) refusal = std::strerror(ENOMEM);
        else if (!read_exactly(fd, buffer, (size_t)want))
            refusal = errno ? std::strerror(errno) : "shorter than its size";
    }
    close(fd);
    if (refusal) {
        std::free(buffer);
        say(why, refusal);
        return nullptr;
    }
    *size_out = size;
    return buffer;
}

uint8_t* load_archive(const char* path, uint64_t limit, uint64_t* size_out)
{
    return fileio_read(path, limit, UINT64_MAX, size_out, nullptr);
}

std::FILE* fileio_create(const char* path, const char** why)
{
    struct stat st;
    int fd = open_regular(path, O_WRONLY | O_CREAT, &st, why);
    if (fd < 0) return nullptr;
    if (ftruncate(fd, 0) != 0) {
        refuse_errno(fd, why);
        return nullptr;
    }
    std::FILE* f = fdopen(fd, "wb");
    if (!f) refuse_errno(fd, why);
    return f;
}
