// Nearest-neighbour scaling of an RGB565 picture into a window's pixel memory: one table
// look-up per destination pixel of a new row, one row copy for each row that repeats the
// one above it (an enlarged picture repeats most of its rows).
#include "frontend/host/scale.h"

#include <algorithm>
#include <cstring>

namespace {

// The source pixel under the centre of destination pixel i of n, of a source of src_n.
int centre_source(int i, int n, int src_n)
{
    // The centre of pixel i lies at (2i + 1) / 2n of the width, so integers suffice. With n = 640
    // and src_n = 320, i = 0 and 1 give 0, i = 2 gives 1600 / 1280 = 1, and the last, i = 639,
    // gives 319, so the result stays below src_n. The 64-bit product keeps large sizes from
    // overflowing.
    return static_cast<int>((2 * static_cast<int64_t>(i) + 1) * src_n / (2 * static_cast<int64_t>(n)));
}

template <typename Pixel>
void convert_row(const uint16_t* src, uint8_t* dst, int n, const uint16_t* columns, const uint32_t* lut)
{
    for (int x = 0; x < n; x++) {
        Pixel v = static_cast<Pixel>(lut[src[columns[x]]]);
        // dst is a plain byte pointer, so memcpy stores the pixel without asking for alignment.
        std::memcpy(dst + static_cast<size_t>(x) * sizeof(Pixel), &v, sizeof(Pixel));
    }
}

template <typename Pixel> void fill_run(uint8_t* dst, int n, uint32_t value)
{
    Pixel v = static_cast<Pixel>(value);
    for (int x = 0; x < n; x++) std::memcpy(dst + static_cast<size_t>(x) * sizeof(Pixel), &v, sizeof(Pixel));
}

void fill(const scale_target& dst, int x, int y, int w, int h, uint32_t value)
{
    // scale_fill_outside passes margins that may be zero wide or high; those end here.
    if (w <= 0 || h <= 0) return;
    for (int r = y; r < y + h; r++) {
        uint8_t* row =
            dst.pixels + static_cast<size_t>(r) * dst.pitch + static_cast<size_t>(x) * dst.bytes_per_pixel;
        if (dst.bytes_per_pixel == 4) fill_run<uint32_t>(row, w, value);
        else fill_run<uint16_t>(row, w, value);
    }
}

}  // namespace

scale_box scale_fit(int out_w, int out_h, int shape_w, int shape_h)
{
    if (out_w <= 0 || out_h <= 0 || shape_w <= 0 || shape_h <= 0) return scale_box{0, 0, 0, 0};
    // Cross products compare the two shapes without division. For 4 x 3 in 1920 x 1080, wide is
    // 4320 and tall 5760, so the height is filled: w = 4 * 1080 / 3 = 1440, and x = 240 centres
    // it.
    int64_t wide = static_cast<int64_t>(shape_w) * out_h, tall = static_cast<int64_t>(shape_h) * out_w;
    if (wide == tall) return scale_box{0, 0, out_w, out_h};
    if (wide > tall) {
        int h = static_cast<int>(static_cast<int64_t>(shape_h) * out_w / shape_w);
        return scale_box{0, (out_h - h) / 2, out_w, h};
    }
    int w = static_cast<int>(static_cast<int64_t>(shape_w) * out_h / shape_h);
    return scale_box{(out_w - w) / 2, 0, w, out_h};
}

void scale_picture(const uint16_t* src, int src_w, int src_h, size_t src_pitch, const scale_target& dst,
                   const scale_box& box, const uint32_t* lut, std::vector<uint16_t>* columns)
{
    if (box.w <= 0 || box.h <= 0 || src_w <= 0 || src_h <= 0) return;
    columns->resize(static_cast<size_t>(box.w));
    // The columns are the same for every row, so they are worked out once. Entries are 16 bits,
    // which limits src_w to 65,536.
    for (int x = 0; x < box.w; x++)
        (*columns)[static_cast<size_t>(x)] = static_cast<uint16_t>(centre_source(x, box.w, src_w));
    size_t row_bytes = static_cast<size_t>(box.w) * dst.bytes_per_pixel;
    // No source row is -1, so the first row is always converted and the copy below never reads
    // above the box.
    int shown = -1;
    for (int y = 0; y < box.h; y++) {
        uint8_t* row = dst.pixels + static_cast<size_t>(box.y + y) * dst.pitch +
                       static_cast<size_t>(box.x) * dst.bytes_per_pixel;
        int sy = centre_source(y, box.h, src_h);
        // sy never decreases as y grows, so a repeat is always of the row directly above. Only the
        // box's own bytes are copied, which leaves the margins alone.
        if (sy == shown) {
            std::memcpy(row, row - dst.pitch, row_bytes);
            continue;
        }
        shown = sy;
        const uint16_t* s = src + static_cast<size_t>(sy) * src_pitch;
        if (dst.bytes_per_pixel == 4) convert_row<uint32_t>(s, row, box.w, columns->data(), lut);
        else convert_row<uint16_t>(s, row, box.w, columns->data(), lut);
    }
}

void scale_fill_outside(const scale_target& dst, int out_w, int out_h, const scale_box& box, uint32_t value)
{
    int bottom = std::min(box.y + box.h, out_h);
    // The top and bottom strips take the full width, corners included; the side strips cover only
    // the rows between. An empty box at 0, 0 makes the bottom strip the whole area.
    fill(dst, 0, 0, out_w, box.y, value);
    fill(dst, 0, bottom, out_w, out_h - bottom, value);
    fill(dst, 0, box.y, box.x, bottom - box.y, value);
    fill(dst, box.x + box.w, box.y, out_w - box.x - box.w, bottom - box.y, value);
}
