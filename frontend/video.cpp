// Video output: opens the display pieces through the host layer and copies the picture
// from the frame buffer into display memory, row by row, already in the display's format.
#include "frontend/video.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "video/render.h"

// Two groups of code share this file: openers that hand back a host object through an out pointer
// with 1 or 0 as the result, and the blitter. RTG_PixBlit turns its one-based positions into
// zero-based ones, clips the destination, packs the outcome into a blit_job and picks a row
// routine by source format, convert flag and blend mode. The four clip limits are shared state
// that must be set before a clipped blit. While all are 0, a pixmap with clip 1 can reach only the
// top left destination pixel.
int leftclip = 0, topclip = 0, rightclip = 0, bottomclip = 0;

void video_reset_state(void) { leftclip = topclip = rightclip = bottomclip = 0; }

int RTG_ScreenOpen(host_screen** out, int width, int height, int depth)
{
    *out = host_screen_open(width, height, depth);
    return *out != nullptr;
}

int RTG_WindowOpen(host_window** out, int width, int height, int left, int top, host_screen* screen)
{
    // Zeroed first, so each gadget, flag and limit that a branch below does not set stays off.
    host_window_spec spec{};
    spec.left = left;
    spec.top = top;
    spec.width = width;
    spec.height = height;
    if (screen) {
        // A borderless backdrop that covers the program's own screen and takes only keys.
        spec.min_width = spec.max_width = width;
        spec.min_height = spec.max_height = height;
        spec.borderless = spec.backdrop = 1;
        spec.idcmp = HOST_IDCMP_RAWKEY | HOST_IDCMP_MOUSEBUTTONS;
        spec.screen = screen;
        *out = host_window_open(&spec);
        return *out != nullptr;
    }
    spec.title = "Tralvin - MorphOS";
    spec.min_width = 160;
    spec.min_height = 120;
    spec.max_width = 2560;
    spec.max_height = 1920;
    spec.size_gadget = spec.drag_bar = spec.close_gadget = spec.depth_gadget = 1;
    spec.idcmp = HOST_IDCMP_NEWSIZE | HOST_IDCMP_MOUSEBUTTONS | HOST_IDCMP_CLOSEWINDOW | HOST_IDCMP_RAWKEY;
    // The lock is held across the open because the spec refers to this screen; it is given back
    // whether or not the window opened.
    host_screen* pub = host_pubscreen_lock();
    spec.screen = pub;
    *out = host_window_open(&spec);
    host_pubscreen_unlock(pub);
    return *out != nullptr;
}

int InitOverlay(host_vlayer** out, int width, int height, host_screen* screen, host_window* window)
{
    *out = host_vlayer_create(screen, width, height);
    if (!*out) return 0;
    // Attach reports success as 0. After a failure the new layer is deleted and the out pointer
    // cleared, so the caller never holds a layer without a window.
    if (host_vlayer_attach(*out, window) == 0) return 1;
    host_vlayer_delete(*out);
    *out = nullptr;
    return 0;
}

// Undoes InitOverlay in reverse order, detaching before deleting; null is accepted.
void RemoveOverlay(host_vlayer* handle)
{
    if (!handle) return;
    host_vlayer_detach(handle);
    host_vlayer_delete(handle);
}

static const char* format_name(int format)
{
    // Indexed by the RTG_ format values, so the order must follow that enum.
    static const char* const names[14] = {"lut8",  "rgb15",  "bgr15",   "rgb15pc", "bgr15PC",
                                          "rgb16", "bgr16",  "rgb16pc", "bgr16pc", "rgb24",
                                          "bgr24", "argb32", "bgra32",  "rgba32"};
    return format >= 0 && format < 14 ? names[format] : "unknown";
}

// An unsupported format is printed but still yields a record, with bytes_per_pixel 0 and null
// pixels. RTG_PixBlit draws nothing from such a record.
rtg_pixmap* RTG_AllocBitMap(int width, int height, int format, int clip, int convert)
{
    rtg_pixmap* p = static_cast<rtg_pixmap*>(std::calloc(1, sizeof(rtg_pixmap)));
    if (!p) return nullptr;
    size_t area = static_cast<size_t>(width) * static_cast<size_t>(height);
    switch (format) {
    case RTG_RGB16PC:
    case RTG_RGB16: p->bytes_per_pixel = 2; break;
    case RTG_RGB24: p->bytes_per_pixel = 3; break;
    case RTG_LUT8: p->bytes_per_pixel = 1; break;
    default: std::printf("%s\n", format_name(format)); break;
    }
    // For example, 320 x 240 in RGB16PC takes 76800 * 2 = 153600 bytes, left uninitialised. If
    // this allocation fails, the record is still returned, with null pixels.
    if (p->bytes_per_pixel) p->pixels = static_cast<uint8_t*>(std::malloc(area * p->bytes_per_pixel));
    p->format = format;
    p->width = static_cast<uint16_t>(width);
    p->height = static_cast<uint16_t>(height);
    p->clip = clip;
    p->convert = convert;
    p->blend_mode = 0;
    p->owns_pixels = 1;
    p->alpha = nullptr;
    return p;
}

// A pixmap that describes memory of someone else's (the frame buffer) leaves it alone.
void RTG_FreeBitmap(rtg_pixmap* pixmap)
{
    if (!pixmap) return;
    if (pixmap->owns_pixels == 1) {
        std::free(pixmap->pixels);
        std::free(pixmap->alpha);
        pixmap->alpha = nullptr;
    }
    std::free(pixmap);
}

// One blitter job after clipping: zero-based source and destination corners and the size.
struct blit_job {
    const uint8_t* src;
    // Pitches are in bytes and span the whole bitmap row, while w counts pixels of the rectangle.
    int src_pitch;
    uint8_t* dst;
    int dst_pitch;
    int w, h;
};

// Copies row by row since the two pitches may differ; two bytes per pixel are assumed.
static void blit_copy_rows(const blit_job& j)
{
    for (int r = 0; r < j.h; r++)
        std::memcpy(j.dst + static_cast<size_t>(r) * j.dst_pitch,
                    j.src + static_cast<size_t>(r) * j.src_pitch, static_cast<size_t>(j.w) * 2);
}

// RGB565 (low byte first, or high byte first for RGB16) to three bytes of red, green, blue;
// the low bits that RGB565 lacks stay 0.
static void blit_rgb24(const blit_job& j, int high_first)
{
    int lo = high_first ? 1 : 0, hi = 1 - lo;
    for (int r = 0; r < j.h; r++) {
        const uint8_t* s = j.src + static_cast<size_t>(r) * j.src_pitch;
        uint8_t* d = j.dst + static_cast<size_t>(r) * j.dst_pitch;
        for (int c = 0; c < j.w; c++) {
            unsigned v = s[2 * c + lo] | s[2 * c + hi] << 8;
            // Pure green 0x07E0 becomes 0, 0xFC, 0: each shift brings a field to the top of its
            // byte and the mask drops its neighbours' bits.
            d[3 * c] = static_cast<uint8_t>((v >> 8) & 0xF8);
            d[3 * c + 1] = static_cast<uint8_t>((v >> 3) & 0xFC);
            d[3 * c + 2] = static_cast<uint8_t>((v << 3) & 0xF8);
        }
    }
}

// Black (both bytes 0) is transparent.
static void blit_keyed(const blit_job& j)
{
    for (int r = 0; r < j.h; r++) {
        const uint8_t* s = j.src + static_cast<size_t>(r) * j.src_pitch;
        uint8_t* d = j.dst + static_cast<size_t>(r) * j.dst_pitch;
        for (int c = 0; c < j.w; c++)
            if (s[2 * c] | s[2 * c + 1]) std::memcpy(d + 2 * c, s + 2 * c, 2);
    }
}

static void blit_swap16(const blit_job& j)
{
    for (int r = 0; r < j.h; r++) {
        const uint8_t* s = j.src + static_cast<size_t>(r) * j.src_pitch;
        uint8_t* d = j.dst + static_cast<size_t>(r) * j.dst_pitch;
        for (int c = 0; c < j.w; c++) {
            d[2 * c] = s[2 * c + 1];
            d[2 * c + 1] = s[2 * c];
        }
    }
}

// Gives the same result as a plain copy, but reads the destination and writes only bytes that
// changed.
static void blit_lut8(const blit_job& j)
{
    for (int r = 0; r < j.h; r++) {
        const uint8_t* s = j.src + static_cast<size_t>(r) * j.src_pitch;
        uint8_t* d = j.dst + static_cast<size_t>(r) * j.dst_pitch;
        for (int c = 0; c < j.w; c++)
            if (d[c] != s[c]) d[c] = s[c];
    }
}

void RTG_PixBlit(const rtg_pixmap* source, uint8_t* dest, int dest_width, int dest_height, int w, int h,
                 int sx, int sy, int dx, int dy, const int* override_blend)
{
    (void)dest_height;  // only a scaled copy would use it
    if (!source || !source->pixels || !dest) return;
    // An override of 0 or less does not force mode 0; it falls back to the pixmap's own mode.
    int mode = override_blend && override_blend[0] > 0 ? override_blend[0] : source->blend_mode;
    int scol = sx - 1, srow = sy - 1, dcol = dx - 1, drow = dy - 1;
    if (source->clip == 1 && mode != 4) {
        // Cutting the left or top edge moves the source start by the same amount, so the remaining
        // picture stays in place. With leftclip 10 and dcol 0, scol grows by 10 and w shrinks by
        // 10.
        if (dcol < leftclip) {
            scol += leftclip - dcol;
            w -= leftclip - dcol;
            dcol = leftclip;
        }
        if (drow < topclip) {
            srow += topclip - drow;
            h -= topclip - drow;
            drow = topclip;
        }
        // The limits are inclusive, hence the + 1: dcol 300, w 40 and rightclip 319 leave w = 20.
        // This follows the left cut because it uses the adjusted dcol and w.
        if (dcol + w - 1 > rightclip) w = rightclip - dcol + 1;
        if (drow + h - 1 > bottomclip) h = bottomclip - drow + 1;
    }
    // A rectangle wholly outside the limits ends up here with a size of 0 or less. Only the
    // destination is clipped, so the caller must keep the rectangle inside the source.
    if (w <= 0 || h <= 0) return;
    int bpp = source->bytes_per_pixel;
    bool rgb565 = source->format == RTG_RGB16PC || source->format == RTG_RGB16;
    bool to_rgb24 = rgb565 && source->convert == 1 && mode == 6;
    // Destination pixel size, needed for pitch and offset before the routine is chosen; it must
    // agree with what that routine writes.
    int dbpp = to_rgb24 ? 3 : source->format == RTG_LUT8 ? 1 : 2;
    blit_job j;
    j.src_pitch = source->width * bpp;
    // In a 1024 pixel wide RGB16PC source the pitch is 2048 bytes, so sx 33, sy 1 starts at byte
    // 64.
    j.src = source->pixels + static_cast<size_t>(srow) * j.src_pitch + static_cast<size_t>(scol) * bpp;
    j.dst_pitch = dest_width * dbpp;
    j.dst = dest + static_cast<size_t>(drow) * j.dst_pitch + static_cast<size_t>(dcol) * dbpp;
    j.w = w;
    j.h = h;
    switch (source->format) {
    case RTG_RGB16PC:
        if (source->convert == 0) blit_copy_rows(j);
        else if (mode == 6) blit_rgb24(j, 0);
        else if (mode == 0) blit_keyed(j);
        // Blend modes 1-5 (alpha mixes, scaled copy, fill) have no user in this program.
        break;
    case RTG_RGB16:
        if (source->convert == 0) blit_swap16(j);
        else if (mode == 6) blit_rgb24(j, 1);
        break;
    // Convert and blend mode do not affect how indexed pixels are copied.
    case RTG_LUT8: blit_lut8(j); break;
    default: std::printf("%s\n", format_name(source->format)); break;
    }
}

void Init_PixelLUT(void) { render_build_pixel_16_lut(); }
