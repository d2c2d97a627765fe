// Nearest-neighbour scaling of an RGB565 picture into a window's own pixel memory, through a
// table from RGB565 to the window's pixel value: the SDL back end's way to show a picture
// where no graphics processor does the scaling.
#ifndef TRALVIN_HOST_SCALE_H
#define TRALVIN_HOST_SCALE_H

#include <cstddef>
#include <cstdint>
#include <vector>

struct scale_box {
    int x, y, w, h;
};

// The largest box of the shape shape_w x shape_h inside out_w x out_h, centred: where a
// picture of that shape goes when it must keep it (the program's own screen). The box fills
// the width when the shape is wider than the area, else the height; the rest stays black.
scale_box scale_fit(int out_w, int out_h, int shape_w, int shape_h);

// The destination: pixels of 2 or 4 bytes, rows pitch bytes apart.
struct scale_target {
    uint8_t* pixels;
    int pitch;
    int bytes_per_pixel;
};

// Copies the src_w x src_h picture (rows src_pitch pixels apart) scaled into box of the
// target, each destination pixel taking the source pixel under its centre, converted through
// lut (65,536 entries: the target's value of each RGB565 value). columns is scratch memory.
void scale_picture(const uint16_t* src, int src_w, int src_h, size_t src_pitch, const scale_target& dst,
                   const scale_box& box, const uint32_t* lut, std::vector<uint16_t>* columns);

// Fills the target outside box (of an out_w x out_h area) with one pixel value.
void scale_fill_outside(const scale_target& dst, int out_w, int out_h, const scale_box& box, uint32_t value);

#endif
