// Planes and window at the line-buffer level: the window's edge over a finely scrolled plane A.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "tests/video/vdp_fixture.h"

namespace {

// VRAM layout: name tables of up to 8 KB each, patterns below 0x4000.
constexpr uint16_t plane_a = 0x4000, plane_b = 0x6000, window_tab = 0xA000, sprites = 0xF800,
                   hscroll = 0xFC00;

constexpr uint16_t pal(unsigned p) { return static_cast<uint16_t>(p << 13); }

// 32- or 40-cell mode (with interlace bits in r12), planes 64 x 32, display on, no sprites.
void setup(unsigned r12)
{
    vdp_power_on();
    set_reg(1, 0x44);
    set_reg(12, r12);
    set_reg(2, plane_a >> 10);
    set_reg(3, window_tab >> 10);
    set_reg(4, plane_b >> 13);
    set_reg(5, sprites >> 9);
    set_reg(13, hscroll >> 10);
    set_reg(16, 0x01);
    write_sprite(0, 0, -200, 1, 1, 0, 0);
}

void write_table(uint16_t base, unsigned cols, unsigned rows,
                 uint16_t (*cell)(unsigned cx, unsigned cy))
{
    std::vector<uint16_t> words;
    for (unsigned cy = 0; cy < rows; cy++)
        for (unsigned cx = 0; cx < cols; cx++)
            words.push_back(cell(cx, cy));
    write_vram(base, words);
}

int line_width(void) { return (reg[12] & 1) ? 320 : 256; }

// ---------------------------------------------------------------------------------------
// The window's edge. Plane A shows a horizontal ramp: pixel px of the plane has colour
// (px & 7) + 1 in palette (px >> 3) & 3, so every pixel names its plane column. The same
// entry works in interlace mode 2, where pair 100 is patterns 200 and 201.

constexpr unsigned P_RAMP = 100, P_WINDOW = 102;
const char* const ramp_rows[8] = {"12345678", "12345678", "12345678", "12345678",
                                  "12345678", "12345678", "12345678", "12345678"};

uint8_t ramp_pixel(unsigned px)
{
    return static_cast<uint8_t>(((px & 7) + 1) | ((px >> 3) & 3) << 4);
}
constexpr uint8_t window_pixel = 0x39, stale = 0xAA;   // drawing never sets bit 7

TEST(VdpPlanes, WindowEdgeOverFinelyScrolledPlaneA)
{
    struct edge_case {
        const char* what;
        unsigned r11, r12, r17;
        unsigned hs;
        int window_from, window_to;     // screen pixels of the window
    };
    const edge_case cases[] = {
        {"window left, fine 5", 0x00, 0x00, 0x04, 5, 0, 64},
        {"window left, coarse 3 fine 5", 0x00, 0x00, 0x04, 53, 0, 64},
        {"window left, fine 15", 0x00, 0x00, 0x04, 15, 0, 64},
        {"window left, fine 1", 0x00, 0x00, 0x04, 1, 0, 64},
        {"window left, no fine scroll", 0x00, 0x00, 0x04, 32, 0, 64},
        {"window left, 40-cell", 0x00, 0x81, 0x0A, 7, 0, 160},
        {"window left, per-column vertical scroll", 0x04, 0x00, 0x04, 5, 0, 64},
        {"window left, interlace mode 2", 0x00, 0x06, 0x04, 5, 0, 64},
        {"window right, fine 5", 0x00, 0x00, 0x84, 5, 64, 256},
        {"window right, 40-cell", 0x00, 0x81, 0x8A, 13, 160, 320},
        {"window right, interlace mode 2", 0x00, 0x06, 0x84, 5, 64, 256},
    };
    for (const edge_case& c : cases) {
        SCOPED_TRACE(c.what);
        setup(c.r12);
        set_reg(11, c.r11);
        set_reg(17, c.r17);
        write_pattern(P_RAMP, ramp_rows);
        write_pattern(2 * P_RAMP, ramp_rows);
        write_pattern(2 * P_RAMP + 1, ramp_rows);
        fill_pattern(P_WINDOW, 9);
        fill_pattern(2 * P_WINDOW, 9);
        fill_pattern(2 * P_WINDOW + 1, 9);
        write_table(plane_a, 64, 32, [](unsigned cx, unsigned) -> uint16_t {
            return static_cast<uint16_t>(P_RAMP | pal(cx & 3));
        });
        write_table(window_tab, 64, 32,
                    [](unsigned, unsigned) -> uint16_t { return P_WINDOW | pal(3); });
        write_vram(hscroll, {static_cast<uint16_t>(c.hs), 0});
        // What an earlier line left in plane A's buffer.
        memset(nta_buf, stale, sizeof nta_buf);
        render_one(10);
        int stale_left = 0, wrong = 0;
        for (int x = 0; x < line_width(); x++) {
            uint8_t got = nta_buf[32 + x];
            bool in_window = x >= c.window_from && x < c.window_to;
            uint8_t want = in_window ? window_pixel : ramp_pixel((x - c.hs) & 511);
            stale_left += got == stale;
            if (got != want && wrong++ < 4)
                ADD_FAILURE() << "x " << x << ": " << std::hex << int(got) << ", want "
                              << int(want);
        }
        EXPECT_EQ(stale_left, 0);
    }
}

}  // namespace
