// Reading a JPEG file back in the tests with libjpeg's decompressor, to RGB rows; a file
// that does not decode fails the read, never the test process.
#ifndef TRALVIN_TESTS_FRONTEND_JPEG_READ_H
#define TRALVIN_TESTS_FRONTEND_JPEG_READ_H

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <jpeglib.h>

struct decoded_jpeg {
    int width = 0, height = 0, components = 0;
    std::vector<uint8_t> rgb;   // width x height x 3 bytes, rows from the top

    const uint8_t* at(int x, int y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
};

namespace jpeg_read_detail {

struct error_return {
    jpeg_error_mgr mgr;
    jmp_buf back;
};

inline void error_exit(j_common_ptr cinfo)
{
    std::longjmp(reinterpret_cast<error_return*>(cinfo->err)->back, 1);
}

inline void no_message(j_common_ptr) {}

// A warning (a truncated or damaged file that the library would patch up) fails the read.
inline void warning_fails(j_common_ptr cinfo, int level)
{
    if (level < 0) error_exit(cinfo);
}

// Plain C-style frame: nothing with a destructor lives across the setjmp.
inline int decode(std::FILE* f, decoded_jpeg* out)
{
    jpeg_decompress_struct cinfo;
    std::memset(&cinfo, 0, sizeof cinfo);
    error_return err;
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = error_exit;
    err.mgr.output_message = no_message;
    err.mgr.emit_message = warning_fails;
    if (setjmp(err.back)) {
        jpeg_destroy_decompress(&cinfo);
        return 0;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_stdio_src(&cinfo, f);
    jpeg_read_header(&cinfo, TRUE);
    cinfo.out_color_space = JCS_RGB;
    // Colour samples repeated, not interpolated across the edges of flat areas.
    cinfo.do_fancy_upsampling = FALSE;
    jpeg_start_decompress(&cinfo);
    out->width = static_cast<int>(cinfo.output_width);
    out->height = static_cast<int>(cinfo.output_height);
    out->components = cinfo.num_components;
    out->rgb.assign(static_cast<size_t>(out->width) * out->height * 3, 0);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = out->rgb.data() + static_cast<size_t>(cinfo.output_scanline) * out->width * 3;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return 1;
}

}  // namespace jpeg_read_detail

// 1 when the file at path is a whole JPEG; its picture in *out.
inline int read_jpeg(const std::string& path, decoded_jpeg* out)
{
    *out = decoded_jpeg{};
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return 0;
    int ok = jpeg_read_detail::decode(f, out);
    std::fclose(f);
    return ok;
}

#endif
