// Pixel output: colour tables of every depth, the live pixel table and its palette updates,
// the RGB16PC byte layout, and the line conversion into the frame buffer.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/video/vdp_fixture.h"

namespace {

TEST(VdpPixels, ColourTables)
{
    vdp_power_on();
    struct colour_case {
        int depth, intensity;
        uint16_t c;
        uint32_t expect;
    };
    const colour_case cases[] = {
        {16, 1, 0x1FF, 0xE71C}, {16, 0, 0x1FF, 0x738E}, {16, 2, 0x1FF, 0xF79E},
        {16, 2, 0x000, 0x8410}, {16, 1, 0x000, 0x0000}, {16, 1, 0x1C0, 0xE000},
        {16, 1, 0x038, 0x0700}, {16, 1, 0x007, 0x001C},
        {8, 1, 0x1FF, 0xFF},    {8, 0, 0x1FF, 0x6D},    {8, 2, 0x1FF, 0xFF},
        {15, 1, 0x1FF, 0x739C}, {15, 0, 0x1FF, 0x39CE}, {15, 2, 0x1FF, 0x7BDE},
        {32, 1, 0x1FF, 0xE0E0E0}, {32, 0, 0x1FF, 0x707070}, {32, 2, 0x1FF, 0xF0F0F0},
    };
    for (const colour_case& c : cases) {
        SCOPED_TRACE(testing::Message() << "depth " << c.depth << " k " << c.intensity << " c "
                                        << std::hex << c.c);
        uint32_t v = 0;
        switch (c.depth) {
        case 8: v = pixel_8_lut[c.intensity][c.c]; break;
        case 15: v = pixel_15_lut[c.intensity][c.c]; break;
        case 16: v = pixel_16_lut[c.intensity][c.c]; break;
        case 32: v = pixel_32_lut[c.intensity][c.c]; break;
        }
        EXPECT_EQ(v, c.expect);
    }
}

// RGB16PC names a memory layout: low byte first, whatever the host.
TEST(VdpPixels, Rgb16pcIsLowByteFirstInMemory)
{
    vdp_power_on();
    uint8_t bytes[2];
    memcpy(bytes, &pixel_16_lut[1][0x1FF], 2);
    EXPECT_EQ(bytes[0], 0x1C);
    EXPECT_EQ(bytes[1], 0xE7);

    write_cram(0, 0x0EEE);          // backdrop white
    set_reg(1, 0x44);
    render_one(0);
    const uint8_t* p = test_fb + 32 * 2;
    EXPECT_EQ(p[0], 0x1C);
    EXPECT_EQ(p[1], 0xE7);
}

TEST(VdpPixels, BackdropSlotsWithShadowHighlight)
{
    vdp_power_on();
    set_reg(12, 0x08);
    write_cram(9, 0x0EEE);
    set_reg(7, 9);
    EXPECT_EQ(pixel_16[0x00], rgb565(0x1FF, 0));
    EXPECT_EQ(pixel_16[0x40], rgb565(0x1FF, 1));
    EXPECT_EQ(pixel_16[0x80], rgb565(0x1FF, 2));
    EXPECT_EQ(pixel_16[0xC0], rgb565(0x1FF, 1));
    EXPECT_EQ(pixel_16[0x09], rgb565(0x1FF, 0));
    EXPECT_EQ(pixel_16[0x89], rgb565(0x1FF, 2));
    set_reg(12, 0x00);              // without it every class is the normal colour
    EXPECT_EQ(pixel_16[0x85], pixel_16[0x05]);
    EXPECT_EQ(pixel_16[0x09], rgb565(0x1FF, 1));
    EXPECT_EQ(pixel_16[0x00], rgb565(0x1FF, 1));
}

TEST(VdpPixels, EntryZeroReachesTheTableOnlyAsBackdrop)
{
    vdp_power_on();
    set_reg(7, 3);
    write_cram(0, 0x000E);          // entry 0 red, but the backdrop is entry 3
    EXPECT_EQ(pixel_16[0x40], 0);
    write_cram(3, 0x00E0);
    EXPECT_EQ(pixel_16[0x40], rgb565(colour9(0x00E0)));
    EXPECT_EQ(pixel_16[0x43], rgb565(colour9(0x00E0)));
}

// A new pixel format shows the right colours at once, without a colour-RAM write.
TEST(VdpPixels, NewPixelFormatRefreshesTheLiveTable)
{
    vdp_power_on();
    write_cram(5, 0x0E0E);
    write_cram(0, 0x0202);
    memset(pixel_16, 0, sizeof pixel_16);
    render_build_pixel_16_lut();
    EXPECT_EQ(pixel_16[0x45], rgb565(colour9(0x0E0E)));
    EXPECT_EQ(pixel_16[0x40], rgb565(colour9(0x0202)));
}

TEST(VdpPixels, RemapLengthZeroConvertsNothing)
{
    uint8_t src[4] = {1, 2, 3, 4};
    uint8_t dst[16];
    memset(dst, 0xAA, sizeof dst);
    remap_16(src, dst, pixel_16, 0);
    remap_16(src, dst, pixel_16, -3);
    remap_32(src, dst, pixel_32, 0);
    remap_8(src, dst, pixel_8, 0);
    for (uint8_t b : dst)
        EXPECT_EQ(b, 0xAA);
}

// Converts lines of several lengths through a table of distinct values: every pixel of the
// length through the table, nothing past it written.
template <class T>
void check_remap_lengths(void (*convert)(const uint8_t*, uint8_t*, const T*, int))
{
    T table[256];
    for (unsigned i = 0; i < 256; i++)
        table[i] = static_cast<T>(i * 0x01010101u ^ 0x89ABCDEFu);
    uint8_t src[32];
    for (unsigned i = 0; i < 32; i++)
        src[i] = static_cast<uint8_t>(i * 53 + 7);
    for (int n : {1, 7, 8, 9, 15, 16, 17, 25, 32}) {
        SCOPED_TRACE(testing::Message() << sizeof(T) << "-byte pixels, length " << n);
        uint8_t dst[40 * sizeof(T)];
        memset(dst, 0xAA, sizeof dst);
        convert(src, dst, table, n);
        for (int x = 0; x < 40; x++) {
            T got, untouched;
            memcpy(&got, dst + sizeof(T) * x, sizeof(T));
            memset(&untouched, 0xAA, sizeof(T));
            ASSERT_EQ(got, x < n ? table[src[x]] : untouched) << "pixel " << x;
        }
    }
}

// The converters take several pixels per step.
TEST(VdpPixels, RemapConvertsExactlyTheLength)
{
    check_remap_lengths<uint8_t>(remap_8);
    check_remap_lengths<uint16_t>(remap_16);
    check_remap_lengths<uint32_t>(remap_32);
}

TEST(VdpPixels, OtherDepthsConvertThroughTheirTables)
{
    vdp_power_on(32);
    write_cram(0, 0x0EEE);
    set_reg(1, 0x04);               // display off: backdrop
    render_one(3);
    uint32_t v;
    memcpy(&v, test_fb + 3 * 4096 + 32 * 4, 4);
    EXPECT_EQ(v, 0xE0E0E0u);
    vdp_power_on(8);
    write_cram(0, 0x0EEE);
    render_one(0);
    EXPECT_EQ(test_fb[32], 0xFF);
}

TEST(VdpPixels, UnknownDepthLeavesFrameBufferAndPaletteAlone)
{
    vdp_power_on(24);
    EXPECT_EQ(color_update, nullptr);
    write_cram(0, 0x0EEE);
    render_one(0);
    for (int i = 0; i < 2048; i++)
        ASSERT_EQ(test_fb[i], 0);
}

TEST(VdpPixels, WithoutRemapTheFrameBufferGetsMergedBytes)
{
    vdp_power_on(8, 0);
    EXPECT_EQ(color_update, nullptr);
    set_reg(7, 0x05);
    render_one(2);                 // display off
    EXPECT_EQ(test_fb[2 * 1024 + 32], 0x45);
    EXPECT_EQ(test_fb[2 * 1024 + 32 + 255], 0x45);
    EXPECT_EQ(test_fb[2 * 1024 + 32 + 256], 0);
}

}  // namespace
