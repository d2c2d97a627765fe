// Video output: the frame buffer's pixel rectangle, and the blitter's clip to its limits
// (the last column and row that it may write) for the picture sizes of the console.
#include <cstring>

#include "tests/frontend/frontend_test_util.h"

namespace {

// The frame buffer's pixmap only describes the renderer's memory: releasing it the ordinary
// way leaves the frame buffer alive until CleanUp frees it, once.
TEST_F(FrontendTest, FrameBufferPixmapReleasedTheOrdinaryWayLeavesTheFrameBuffer)
{
    ASSERT_EQ(InitSystem(), 0);
    rtg_pixmap* p = rtgbitmap[1];
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->pixels, bitmap.data);
    ASSERT_EQ(p->owns_pixels, 0) << "freeing it would free the frame buffer";
    RTG_FreeBitmap(p);
    rtgbitmap[1] = nullptr;
    const size_t size = 1024 * 512 * 2;
    std::memset(bitmap.data, 0x5A, size);
    EXPECT_EQ(bitmap.data[size - 1], 0x5A);
    CleanUp(nullptr);
    EXPECT_EQ(bitmap.data, nullptr);
}

// A source of 1024 x 512 distinct pixels, as the frame buffer is laid out, and a destination
// larger than every clip, so that a pixel written past a limit shows.
constexpr int src_w = 1024, src_h = 512, dst_w = 400, dst_h = 300;
constexpr uint16_t untouched = 0xDEAD;

uint16_t source_pixel(int x, int y)
{
    return static_cast<uint16_t>((y * 1031 + x * 7) | 1);
}

struct clip_case {
    const char* name;
    int rightclip, bottomclip;
    int w, h, sx, sy, dx, dy;           // the blitter's arguments, positions counted from 1
    int first_col, last_col, first_row, last_row;   // the destination written, inclusive
    int src_col, src_row;               // the source pixel that lands at (first_col, first_row)
};

const clip_case clip_cases[] = {
    // The run's copies: w x h from column 32 of the frame buffer to the corner.
    {"screen_256x224", 319, 239, 256, 224, 33, 1, 1, 1, 0, 255, 0, 223, 32, 0},
    {"screen_320x224", 319, 239, 320, 224, 33, 1, 1, 1, 0, 319, 0, 223, 32, 0},
    {"screen_320x240", 319, 239, 320, 240, 33, 1, 1, 1, 0, 319, 0, 239, 32, 0},
    {"overlay_256x224", 255, 223, 256, 224, 33, 1, 1, 1, 0, 255, 0, 223, 32, 0},
    {"overlay_320x224", 319, 223, 320, 224, 33, 1, 1, 1, 0, 319, 0, 223, 32, 0},
    {"overlay_320x240", 319, 239, 320, 240, 33, 1, 1, 1, 0, 319, 0, 239, 32, 0},
    // Larger than the limits: cut to them, last column and row kept.
    {"cut_at_the_right_and_bottom", 319, 239, 340, 260, 33, 1, 1, 1, 0, 319, 0, 239, 32, 0},
    {"cut_from_an_inner_start", 319, 223, 320, 224, 33, 1, 11, 6, 10, 319, 5, 223, 32, 0},
    // Starting one column and row before the limits: the source start moves with the cut.
    {"cut_at_the_left_and_top", 319, 239, 320, 240, 33, 1, 0, 0, 0, 318, 0, 238, 33, 1},
    {"nothing_left_to_copy", 319, 239, 10, 10, 33, 1, 321, 1, 1, 0, 1, 0, 0, 0},
};

class BlitterClip : public ::testing::TestWithParam<clip_case> {};

TEST_P(BlitterClip, WritesExactlyTheRectangleWithinTheLimits)
{
    const clip_case& c = GetParam();
    std::vector<uint16_t> src(static_cast<size_t>(src_w) * src_h);
    for (int y = 0; y < src_h; y++)
        for (int x = 0; x < src_w; x++) src[static_cast<size_t>(y) * src_w + x] = source_pixel(x, y);
    rtg_pixmap pm{};
    pm.width = src_w;
    pm.height = src_h;
    pm.bytes_per_pixel = 2;
    pm.format = RTG_RGB16PC;
    pm.clip = 1;
    pm.pixels = reinterpret_cast<uint8_t*>(src.data());
    std::vector<uint16_t> dst(static_cast<size_t>(dst_w) * dst_h, untouched);
    leftclip = topclip = 0;
    rightclip = c.rightclip;
    bottomclip = c.bottomclip;
    RTG_PixBlit(&pm, reinterpret_cast<uint8_t*>(dst.data()), dst_w, dst_h, c.w, c.h, c.sx, c.sy, c.dx, c.dy,
                nullptr);
    int wrong = 0;
    for (int y = 0; y < dst_h; y++)
        for (int x = 0; x < dst_w; x++) {
            bool inside = x >= c.first_col && x <= c.last_col && y >= c.first_row && y <= c.last_row;
            uint16_t want = inside ? source_pixel(c.src_col + x - c.first_col, c.src_row + y - c.first_row) : untouched;
            uint16_t got = dst[static_cast<size_t>(y) * dst_w + x];
            if (got != want && wrong++ < 4) ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << got << ", not " << want;
        }
    EXPECT_EQ(wrong, 0);
}

INSTANTIATE_TEST_SUITE_P(Table, BlitterClip, ::testing::ValuesIn(clip_cases),
                         [](const ::testing::TestParamInfo<clip_case>& i) { return std::string(i.param.name); });

}  // namespace
