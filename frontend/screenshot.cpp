// Screenshots: the blitter converts the visible picture to 24-bit RGB, libjpeg writes it.
// Every failure is a line on stderr and a return: a shot that cannot be written must never
// end the run and lose the game being played.
#include "frontend/screenshot.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>

#include "core/fileio.h"
#include "frontend/host/assign.h"
#include "frontend/start.h"
#include "frontend/video.h"
#include "video/render.h"

// ---- the file name ----

// A file part this long does not fit the name buffer of the launcher's convention and
// counts as empty.
enum { FILE_PART_LIMIT = 108 };

// What follows the last '/' or ':' of the path.
static std::string file_part(const char* path)
{
    const char* part = path;
    for (const char* p = path; *p; p++)
        if (*p == '/' || *p == ':') part = p + 1;
    if (std::strlen(part) >= FILE_PART_LIMIT) return std::string();
    return part;
}

std::string screenshot_name(const char* path, int launcher_mode)
{
    std::string part = file_part(path);
    if (!launcher_mode) return "screenshots/" + part + ".jpg";
    // The launcher's samples are named after the cartridge less its extension.
    if (part.size() > 4) part.resize(part.size() - 4);
    return "Velmora:samples/" + part + ".smp";
}

// ---- the JPEG file ----

// libjpeg's own error handler ends the process; this one comes back to write_JPEG_file.
struct jpeg_return {
    jpeg_error_mgr mgr;  // first: the library hands its address back as cinfo->err
    jmp_buf back;
    const char* filename;
};

static void jpeg_error_return(j_common_ptr cinfo)
{
    jpeg_return* r = reinterpret_cast<jpeg_return*>(cinfo->err);
    char why[JMSG_LENGTH_MAX];
    (*cinfo->err->format_message)(cinfo, why);
    std::fprintf(stderr, "can't write %s: %s\n", r->filename, why);
    std::longjmp(r->back, 1);
}

static void jpeg_write_rows(jpeg_compress_struct* cinfo, const uint8_t* rgb, int width, int height)
{
    for (int r = 0; r < height; r++) {
        JSAMPROW row = const_cast<JSAMPROW>(rgb + static_cast<size_t>(r) * static_cast<size_t>(width) * 3);
        jpeg_write_scanlines(cinfo, &row, 1);
    }
}

int write_JPEG_file(const char* filename, int quality, const uint8_t* rgb, int width, int height)
{
    // Opened without waiting: a named pipe or a device in the shot's place is refused.
    std::FILE* f = fileio_create(filename, nullptr);
    if (!f) {
        std::fprintf(stderr, "can't open %s\n", filename);
        return 0;
    }
    jpeg_compress_struct cinfo;
    std::memset(&cinfo, 0, sizeof cinfo);
    jpeg_return err;
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = jpeg_error_return;
    err.filename = filename;
    if (setjmp(err.back)) {
        jpeg_destroy_compress(&cinfo);
        std::fclose(f);
        return 0;
    }
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, f);
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    jpeg_write_rows(&cinfo, rgb, width, height);
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    if (std::fclose(f) != 0) {
        std::fprintf(stderr, "can't write %s\n", filename);
        return 0;
    }
    return 1;
}

// ---- the picture ----

// The renderer stores pixfmt 7 low byte first and every other format in the host's own
// order, so on a big-endian host the frame buffer then holds RGB16.
static int frame_buffer_format(void)
{
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    return pixfmt == HOST_PIXFMT_RGB16PC ? RTG_RGB16PC : RTG_RGB16;
#else
    return RTG_RGB16PC;
#endif
}

void SaveScreenshot(const char* path)
{
    const frame_viewport& vp = bitmap.viewport;
    if (!rtgbitmap[1]) return;
    rtg_pixmap* rgb = RTG_AllocBitMap(vp.w, vp.h, RTG_RGB24, 1, 1);
    if (!rgb || !rgb->pixels) {
        RTG_FreeBitmap(rgb);
        return;
    }
    // Black where clip limits smaller than the picture would cut it, never leftover memory.
    std::memset(rgb->pixels, 0, static_cast<size_t>(vp.w) * static_cast<size_t>(vp.h) * 3);
    // The frame buffer read through a converting view of it: its own record stays as the
    // frame loop's copy expects it.
    rtg_pixmap source = *rtgbitmap[1];
    source.format = frame_buffer_format();
    source.convert = 1;
    source.blend_mode = 6;
    RTG_PixBlit(&source, rgb->pixels, vp.w, vp.h, vp.w, vp.h, vp.x + 1, 1, 1, 1, nullptr);
    std::string name = host_assign_path(screenshot_name(path, project1.launcher_mode));
    write_JPEG_file(name.c_str(), 100, rgb->pixels, vp.w, vp.h);
    RTG_FreeBitmap(rgb);
}
