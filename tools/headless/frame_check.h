// The headless runner's blank-frame check: whether a picture shows more than one colour.
#ifndef TRALVIN_TOOLS_HEADLESS_FRAME_CHECK_H
#define TRALVIN_TOOLS_HEADLESS_FRAME_CHECK_H

#include <cstddef>
#include <cstdint>
#include <cstring>

// A picture of h rows of w 16-bit pixels, the rows pitch bytes apart, is blank when every
// pixel has the first one's value. It is compared by whole rows: the first row is uniform
// when it equals itself one pixel on, and every other row must then equal the first.
inline bool picture_nonblank(const uint8_t* first_row, size_t pitch, int w, int h)
{
    if (w <= 0 || h <= 0) return false;
    size_t row_bytes = (size_t)w * 2;
    if (std::memcmp(first_row, first_row + 2, row_bytes - 2) != 0) return true;
    for (int y = 1; y < h; y++)
        if (std::memcmp(first_row + (size_t)y * pitch, first_row, row_bytes) != 0) return true;
    return false;
}

#endif
