// The demo cartridge through the whole machine, set up as the front end does: the title's
// colours on screen, the tune in the output, and the pad moving the ship.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/genesis.h"
#include "core/io.h"
#include "core/loadrom.h"
#include "core/system.h"
#include "sound/sound.h"
#include "video/render.h"

namespace {

std::vector<uint8_t> frame_buffer(FRAME_BUFFER_BYTES);

void start_demo() {
    render_attach_frame_buffer(frame_buffer.data());
    pixfmt = 7;
    ASSERT_EQ(load_rom(DEMO_CART), 1);
    system_init();
    audio_init(44100);
    system_reset();
    input.pad = 0;
}

void run_frames(int n) {
    for (int i = 0; i < n; i++) ASSERT_EQ(system_frame(0), 1) << "lockup in frame " << i;
}

struct rgb { int r, g, b; };  // 5, 6 and 5 bits

rgb pixel(int x, int y) {
    const frame_viewport& v = bitmap.viewport;
    const uint8_t* row = bitmap.data + (size_t)y * bitmap.pitch;
    uint16_t p = reinterpret_cast<const uint16_t*>(row)[v.x + x];
    return {(p >> 11) & 0x1F, (p >> 5) & 0x3F, p & 0x1F};
}

uint16_t ram_word(uint32_t address) {
    uint32_t i = address & 0xFFFF;
    return (uint16_t)((work_ram[i + 1] << 8) | work_ram[i]);
}

// Leftmost screen column on line y whose pixel is the ship's body colour (green).
int ship_left_edge(int y) {
    for (int x = 0; x < bitmap.viewport.w; x++) {
        rgb c = pixel(x, y);
        if (c.g >= 48 && c.r < 16 && c.b < 8) return x;
    }
    return -1;
}

TEST(Demo, TitleBarAndBackgroundShowTheirColours) {
    start_demo();
    run_frames(300);
    EXPECT_EQ(bitmap.viewport.w, 320);
    EXPECT_EQ(bitmap.viewport.h, 224);
    // The top bar of the title's T (cell column 6, row 5): yellow.
    rgb t = pixel(50, 41);
    EXPECT_GE(t.r, 24); EXPECT_GE(t.g, 48); EXPECT_LE(t.b, 4);
    // Its stem's lower half (orange): red full, green about half, no blue.
    rgb stem = pixel(6 * 8 + 12, 5 * 8 + 13);
    EXPECT_GE(stem.r, 24); EXPECT_LT(stem.g, 48); EXPECT_GT(stem.g, 16); EXPECT_LE(stem.b, 4);
    // The window bar at the top: dark red, not scrolled with the background.
    rgb bar = pixel(4, 3);
    EXPECT_GT(bar.r, 0); EXPECT_EQ(bar.g, 0); EXPECT_EQ(bar.b, 0);
    // The background below the title: blue tones only.
    rgb bg = pixel(8, 200);
    EXPECT_GT(bg.b, 0);
}

// Plane B scrolls as a whole and, band by band, with the wave that the H-interrupt sets: two
// neighbouring 8-line bands show the same rows of tiles at different horizontal offsets.
TEST(Demo, HInterruptBandsScrollThePlaneApart) {
    start_demo();
    run_frames(300);
    EXPECT_GE(ram_word(0xFF0010), 300 * 27);  // H-interrupts taken: every 8 lines
    auto offset_of = [](int y) {              // position of the first tile edge colour
        for (int x = 0; x < 16; x++) {
            rgb a = pixel(x, y), b = pixel(x + 1, y);
            if (a.b != b.b) return x;
        }
        return -1;
    };
    int differing = 0;
    for (int band = 14; band < 24; band++)
        if (offset_of(band * 8 + 3) != offset_of(band * 8 + 11)) differing++;
    EXPECT_GE(differing, 3);
}

TEST(Demo, PlaysItsTune) {
    start_demo();
    int audible = 0;
    for (int f = 0; f < 300; f++) {
        ASSERT_EQ(system_frame(0), 1);
        ASSERT_EQ(snd.frame_samples, 735);
        const int16_t* s = snd.out_left;
        for (int i = 1; i < snd.frame_samples; i++) {
            if (s[i] != s[0]) { audible++; break; }
        }
    }
    EXPECT_GT(audible, 250);
}

TEST(Demo, HoldingRightMovesTheShipRight) {
    start_demo();
    run_frames(120);
    uint16_t x0 = ram_word(0xFF0000);
    uint16_t y0 = ram_word(0xFF0002);
    int edge0 = ship_left_edge(y0 + 7);
    ASSERT_GE(edge0, 0) << "ship not on screen";
    input.pad = INPUT_RIGHT;
    run_frames(30);
    input.pad = 0;
    run_frames(2);
    uint16_t x1 = ram_word(0xFF0000);
    EXPECT_EQ(x1, x0 + 60);
    int edge1 = ship_left_edge(y0 + 7);
    EXPECT_EQ(edge1 - edge0, 60);
}

}  // namespace
