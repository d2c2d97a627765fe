// The part of an overlay that both host back ends keep the same way: the screen and window it
// belongs to, its source size and its pixel memory, RGB565 rows that the front end fills.
#ifndef TRALVIN_HOST_VLAYER_H
#define TRALVIN_HOST_VLAYER_H

#include <cstddef>
#include <cstdint>
#include <vector>

struct host_screen;
struct host_window;

struct host_vlayer_base {
    host_screen* screen = nullptr;
    host_window* window = nullptr;  // the window it is attached to
    int width = 0, height = 0;
    std::vector<uint16_t> memory;
};

// A new overlay record of the back end's own type V (derived from host_vlayer_base) for a
// picture of src_width x src_height pixels, its memory cleared; null for an empty size.
template <class V> V* host_vlayer_new(host_screen* screen, int src_width, int src_height)
{
    if (src_width <= 0 || src_height <= 0) return nullptr;
    V* v = new V;
    v->screen = screen;
    v->width = src_width;
    v->height = src_height;
    v->memory.assign(static_cast<size_t>(src_width) * static_cast<size_t>(src_height), 0);
    return v;
}

#endif
