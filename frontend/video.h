// Video output: the program's own screen and the play window, the overlay that scales the
// console picture, the pixel table for the display's format, and the blitter that copies the
// visible rectangle of the frame buffer into display memory.
#ifndef TRALVIN_FRONTEND_VIDEO_H
#define TRALVIN_FRONTEND_VIDEO_H

#include <cstdint>

#include "frontend/host/host.h"

// Pixel formats of a pixel rectangle.
enum {
    RTG_LUT8 = 0,
    RTG_RGB15 = 1,
    RTG_BGR15 = 2,
    RTG_RGB15PC = 3,
    RTG_BGR15PC = 4,
    RTG_RGB16 = 5,
    RTG_BGR16 = 6,
    RTG_RGB16PC = 7,
    RTG_BGR16PC = 8,
    RTG_RGB24 = 9,
    RTG_BGR24 = 10,
    RTG_ARGB32 = 11,
    RTG_BGRA32 = 12,
    RTG_RGBA32 = 13
};

// The blitter's description of a rectangle of pixels.
struct rtg_pixmap {
    uint16_t width;  // also the row length that steps from one source row to the next
    uint16_t height;
    int bytes_per_pixel;
    int format;
    int owns_pixels;  // freeing the pixmap frees pixels and alpha
    int convert;      // 0: rows copied unchanged; 1: converted by blend_mode
    int clip;         // 1: the destination is cut to the clip limits
    uint8_t* pixels;
    uint8_t* alpha;
    int blend_mode;  // 0 none, 6 RGB16PC or RGB16 to RGB24 (screenshots)
    int blend_params[3];
};

// Inclusive destination limits of the blitter.
extern int leftclip, topclip, rightclip, bottomclip;

int RTG_ScreenOpen(host_screen** out, int width, int height, int depth);
// On the program's own screen when screen is given, else a sizeable window on the desktop.
int RTG_WindowOpen(host_window** out, int width, int height, int left, int top, host_screen* screen);
int InitOverlay(host_vlayer** out, int width, int height, host_screen* screen, host_window* window);
void RemoveOverlay(host_vlayer* handle);

rtg_pixmap* RTG_AllocBitMap(int width, int height, int format, int clip, int convert);
// Frees the record, and its pixels and alpha only when it owns them.
void RTG_FreeBitmap(rtg_pixmap* pixmap);
// Copies a w x h rectangle from (sx, sy) of source to (dx, dy) of a destination of
// dest_width x dest_height pixels; positions count from 1. override: blend mode record or null.
void RTG_PixBlit(const rtg_pixmap* source, uint8_t* dest, int dest_width, int dest_height, int w, int h,
                 int sx, int sy, int dx, int dy, const int* override_blend);

// Rebuilds the renderer's 16-bit pixel table for the current pixfmt.
void Init_PixelLUT(void);

void video_reset_state(void);

#endif
