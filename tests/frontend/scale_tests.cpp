// The picture scaler of the SDL back end's window-surface path: every destination pixel must
// be the source pixel under its centre (what a graphics processor's nearest filter shows, the
// renderer path's picture), converted through the table; nothing outside the box is written;
// the own screen's box is the largest 4:3 one, centred.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "frontend/host/scale.h"

namespace {

struct fit_case {
    int out_w, out_h, shape_w, shape_h;
    scale_box want;
};

const fit_case fit_cases[] = {
    {1024, 768, 320, 240, {0, 0, 1024, 768}},  // the same shape fills the area
    {640, 480, 640, 480, {0, 0, 640, 480}},
    {1920, 1080, 320, 240, {240, 0, 1440, 1080}},  // a wide display: bars left and right
    {1366, 768, 640, 480, {171, 0, 1024, 768}},
    {1280, 1024, 640, 480, {0, 32, 1280, 960}},  // a tall display: bars above and below
    {300, 400, 320, 240, {0, 87, 300, 225}},     // smaller than the shape
    {0, 768, 320, 240, {0, 0, 0, 0}},            // no area
};

TEST(ScaleFit, LargestCentredBoxOfTheShape)
{
    for (const fit_case& c : fit_cases) {
        SCOPED_TRACE(testing::Message()
                     << c.out_w << "x" << c.out_h << " for " << c.shape_w << "x" << c.shape_h);
        scale_box b = scale_fit(c.out_w, c.out_h, c.shape_w, c.shape_h);
        EXPECT_EQ(b.x, c.want.x);
        EXPECT_EQ(b.y, c.want.y);
        EXPECT_EQ(b.w, c.want.w);
        EXPECT_EQ(b.h, c.want.h);
    }
}

// A table that changes every bit pattern (so that a pixel copied unconverted shows), and a
// source whose neighbouring pixels all differ (so that a pixel taken from the wrong place shows).
uint32_t table_value(uint32_t i, int bytes)
{
    uint32_t v = (i * 2654435761u) ^ 0x5A5A5A5Au;
    return bytes == 4 ? v : (v & 0xFFFFu);
}

std::vector<uint32_t> make_table(int bytes)
{
    std::vector<uint32_t> t(65536);
    for (uint32_t i = 0; i < 65536; i++) t[i] = table_value(i, bytes);
    return t;
}

uint16_t source_pixel(int x, int y) { return static_cast<uint16_t>(y * 331 + x * 7 + 1); }

uint32_t read_pixel(const std::vector<uint8_t>& mem, int pitch, int bytes, int x, int y)
{
    const uint8_t* p = mem.data() + static_cast<size_t>(y) * pitch + static_cast<size_t>(x) * bytes;
    if (bytes == 4) {
        uint32_t v;
        std::memcpy(&v, p, 4);
        return v;
    }
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

// The pixel under the centre of destination pixel i of n, from a source of src_n.
int under_centre(int i, int n, int src_n) { return static_cast<int>(std::floor((i + 0.5) * src_n / n)); }

struct picture_case {
    int src_w, src_h, box_w, box_h;
};

const picture_case picture_cases[] = {
    {320, 240, 320, 240},    // window play at its opening size
    {320, 224, 640, 480},    // F3, and the full-screen overlay's logical area
    {256, 224, 608, 456},    // a step smaller: 1.9 times and 2.04 times
    {320, 240, 1024, 768},   // the own screen on a 1024 x 768 display
    {256, 224, 1440, 1080},  // the full-screen overlay on a wide display
    {320, 240, 160, 120},    // the smallest window: every other pixel
    {320, 224, 333, 777},    // an odd size in both directions
};

TEST(ScalePicture, EveryPixelIsTheSourcePixelUnderItsCentreConverted)
{
    const int margin = 3, guard = 0xC3;
    for (int bytes : {2, 4}) {
        std::vector<uint32_t> table = make_table(bytes);
        for (const picture_case& c : picture_cases) {
            SCOPED_TRACE(testing::Message() << c.src_w << "x" << c.src_h << " to " << c.box_w << "x"
                                            << c.box_h << ", " << bytes << " bytes a pixel");
            size_t src_pitch = static_cast<size_t>(c.src_w) + 5;
            std::vector<uint16_t> src(src_pitch * c.src_h);
            for (int y = 0; y < c.src_h; y++)
                for (int x = 0; x < c.src_w; x++) src[y * src_pitch + x] = source_pixel(x, y);
            // The box lies inside a larger surface whose rows have padding of their own.
            int out_w = c.box_w + 2 * margin, out_h = c.box_h + 2 * margin;
            int pitch = out_w * bytes + 12;
            std::vector<uint8_t> mem(static_cast<size_t>(pitch) * out_h, guard);
            scale_target t{mem.data(), pitch, bytes};
            scale_box box{margin, margin, c.box_w, c.box_h};
            std::vector<uint16_t> columns;
            scale_picture(src.data(), c.src_w, c.src_h, src_pitch, t, box, table.data(), &columns);

            int wrong = 0, outside = 0;
            for (int y = 0; y < c.box_h; y++)
                for (int x = 0; x < c.box_w; x++) {
                    uint16_t s =
                        source_pixel(under_centre(x, c.box_w, c.src_w), under_centre(y, c.box_h, c.src_h));
                    if (read_pixel(mem, pitch, bytes, margin + x, margin + y) != table[s] && wrong++ == 0)
                        ADD_FAILURE() << "first wrong pixel at " << x << "," << y;
                }
            for (int y = 0; y < out_h; y++)
                for (int i = 0; i < pitch; i++) {
                    bool in_box = y >= margin && y < margin + c.box_h && i >= margin * bytes &&
                                  i < (margin + c.box_w) * bytes;
                    if (!in_box && mem[static_cast<size_t>(y) * pitch + i] != guard) outside++;
                }
            EXPECT_EQ(wrong, 0);
            EXPECT_EQ(outside, 0) << "bytes written outside the box";
        }
    }
}

TEST(ScaleFillOutside, FillsAroundTheBoxAndLeavesItAlone)
{
    const scale_box boxes[] = {{0, 0, 40, 30}, {5, 0, 30, 30}, {0, 4, 40, 22}, {3, 2, 10, 7}};
    for (int bytes : {2, 4}) {
        for (const scale_box& b : boxes) {
            SCOPED_TRACE(testing::Message() << "box " << b.x << "," << b.y << " " << b.w << "x" << b.h << ", "
                                            << bytes << " bytes");
            const int out_w = 40, out_h = 30, pitch = out_w * bytes + 8;
            std::vector<uint8_t> mem(static_cast<size_t>(pitch) * out_h, 0x11);
            scale_target t{mem.data(), pitch, bytes};
            const uint32_t black = bytes == 4 ? 0xFF000000u : 0x0000u;
            scale_fill_outside(t, out_w, out_h, b, black);
            const uint32_t before = bytes == 4 ? 0x11111111u : 0x1111u;
            int wrong = 0;
            for (int y = 0; y < out_h; y++)
                for (int x = 0; x < out_w; x++) {
                    bool in_box = x >= b.x && x < b.x + b.w && y >= b.y && y < b.y + b.h;
                    wrong += read_pixel(mem, pitch, bytes, x, y) != (in_box ? before : black);
                }
            EXPECT_EQ(wrong, 0);
            for (int y = 0; y < out_h; y++)  // the rows' padding stays as it was
                for (int i = out_w * bytes; i < pitch; i++)
                    EXPECT_EQ(mem[static_cast<size_t>(y) * pitch + i], 0x11);
        }
    }
}

}  // namespace
