// The scanline renderer, and the frame-buffer descriptor and pixel format that it shares with
// the front end.
#ifndef TRALVIN_RENDER_H
#define TRALVIN_RENDER_H

#include <cstdint>

struct frame_viewport {
    int x, y;           // left margin and top of the picture inside the buffer
    int w, h;           // visible size: 256 or 320 by 224 or 240
    int old_w, old_h;   // size the front end last set its display up for
    int changed;
};

struct frame_bitmap {
    uint8_t* data;      // set by the front end: 1024 x 512, 16-bit
    int width, height, depth, pitch, bytes_per_pixel;
    int remap;
    frame_viewport viewport;
};

extern frame_bitmap bitmap;
extern int pixfmt;      // host pixel format; 7 = RGB565 stored little-endian (RGB16PC)

int render_init(void);
void render_reset(void);
void render_shutdown(void);
void render_line(int line);
void parse_satb(int line_plus_128);

#endif
