// The scanline renderer's interface: the frame-buffer descriptor and pixel format that it
// shares with the front end, its life cycle and the two calls the frame scheduler makes. Its
// inside (pixel and merge tables, pattern cache, line buffers, sprites) is video/renderint.h.
#ifndef TRALVIN_RENDER_H
#define TRALVIN_RENDER_H

#include <cstdint>

struct frame_viewport {
    int x, y;          // left margin of the picture; y is never read: picture line n is buffer row n
    int w, h;          // visible size: 256 or 320 by 224 or 240
    int old_w, old_h;  // size the front end last set its display up for
    int changed;
};

struct frame_bitmap {
    uint8_t* data;  // set by the front end: 1024 x 512, 16-bit
    int width, height, depth, pitch, bytes_per_pixel;
    int remap;
    frame_viewport viewport;
};

extern frame_bitmap bitmap;
extern int pixfmt;  // host pixel format; 7 = RGB565 stored little-endian (RGB16PC)

// The frame buffer the renderer draws into: 1024 x 512 pixels of 16 bits in 2048-byte rows,
// each picture line behind the renderer's 32-pixel left margin.
enum { FRAME_BUFFER_BYTES = 1024 * 512 * 2 };
// Describes data (at least FRAME_BUFFER_BYTES) in bitmap, the rest of the record cleared and
// the first visible area 256 x 224; pixfmt and render_init are the caller's.
void render_attach_frame_buffer(uint8_t* data);

int render_init(void);
void render_reset(void);
void render_shutdown(void);
void render_line(int line);
void parse_satb(int line_plus_128);
// Every active line of a frame, with each line's sprites parsed as the frame scheduler does
// (line 0's before the frame, line n + 1's after line n): for the VDP's tests and benchmark,
// which drive the chip without the processors.
void render_frame(void);

// [0 shadow, 1 normal, 2 highlight][9-bit colour] as 16-bit pixels, laid out in memory as
// `pixfmt` names.
extern uint16_t pixel_16_lut[3][512];
// Rebuilds pixel_16_lut for the current `pixfmt` (the front end calls it when its display
// format changes between runs), then refreshes the live pixel table from colour RAM.
void render_build_pixel_16_lut(void);

#endif
