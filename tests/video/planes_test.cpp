// Planes and window at the line-buffer level: the window's edge over a finely scrolled plane A,
// the horizontal-scroll table modes, the plane sizes that register 16 selects (the invalid codes
// included), and which row of a 16-row cell each field of interlace mode 2 shows.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "tests/video/vdp_fixture.h"

namespace {

// VRAM layout: name tables of up to 8 KB each, patterns below 0x4000.
constexpr uint16_t plane_a = 0x4000, plane_b = 0x6000, window_tab = 0xA000, sprites = 0xF800,
                   hscroll = 0xFC00;

constexpr uint16_t PRI = 0x8000, VF = 0x1000, HF = 0x0800;
constexpr uint16_t pal(unsigned p) { return static_cast<uint16_t>(p << 13); }

// 32- or 40-cell mode (with interlace bits in r12), planes 64 x 32, display on, no sprites;
// the frame buffer as vdp_power_on's remap says.
void setup(unsigned r12, int remap = 1)
{
    vdp_power_on(16, remap);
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

// ---------------------------------------------------------------------------------------
// Horizontal-scroll modes. Each line of the scroll table holds its own pair of values; the
// mode picks which line's pair a display line uses: mode 0 line 0's, mode 1 the pair of
// line & 7 (the first eight repeat down the screen), mode 2 the first line of the line's cell
// row, mode 3 its own. Both planes hold irregular cells, so any other pair shifts the line.

// Patterns 1-3, indexed by pattern number.
const char* const dots_rows[8] = {"90a0b0c0", "0d0e0f01", "20304050", "06070809",
                                  "a0b0c0d0", "0e0f0102", "03040506", "70809000"};
const char* const* const content_rows[4] = {nullptr, gradient_rows, glyph_f_rows, dots_rows};

unsigned hex_value(char ch) { return static_cast<unsigned>(ch <= '9' ? ch - '0' : ch - 'a' + 10); }

uint16_t irregular_cell(unsigned cx, unsigned cy, unsigned seed)
{
    unsigned h = (cx * 7 + cy * 13 + cx * cy + seed) * 2654435761u >> 16;
    return static_cast<uint16_t>((1 + h % 3) | pal((h >> 2) & 3) | ((h >> 4) & 1 ? HF : 0) |
                                 ((h >> 5) & 1 ? VF : 0) | ((h >> 6) & 1 ? PRI : 0));
}
uint16_t cell_a(unsigned cx, unsigned cy) { return irregular_cell(cx, cy, 11); }
uint16_t cell_b(unsigned cx, unsigned cy) { return irregular_cell(cx, cy, 5); }

// The plane pixel of name-table entry e at (x, y) inside its cell.
uint8_t entry_pixel(uint16_t e, unsigned x, unsigned y)
{
    if (e & HF)
        x = 7 - x;
    if (e & VF)
        y = 7 - y;
    unsigned colour = hex_value(content_rows[e & 3][y][x]);
    return static_cast<uint8_t>(colour | (e >> 13) << 4);
}

// Plane pixel at plane position (px, py) of a 64 x 32 plane.
uint8_t plane_pixel(uint16_t (*cell)(unsigned, unsigned), unsigned px, unsigned py)
{
    px &= 511;
    py &= 255;
    return entry_pixel(cell(px >> 3, py >> 3), px & 7, py & 7);
}

uint16_t scroll_of_a(int i) { return static_cast<uint16_t>((i * 37 + 3) & 1023); }
uint16_t scroll_of_b(int i) { return static_cast<uint16_t>((i * 53 + 500) & 1023); }

TEST(VdpPlanes, HorizontalScrollModes)
{
    struct mode_case {
        unsigned mode;
        int line, table_line;
    };
    const mode_case cases[] = {
        {0, 0, 0},   {0, 77, 0},
        {1, 0, 0},   {1, 5, 5},   {1, 9, 1},   {1, 15, 7},  {1, 100, 4}, {1, 223, 7},
        {2, 0, 0},   {2, 5, 0},   {2, 9, 8},   {2, 15, 8},  {2, 100, 96}, {2, 223, 216},
        {3, 9, 9},   {3, 100, 100},
    };
    setup(0x00);
    for (unsigned k = 1; k <= 3; k++)
        write_pattern(k, content_rows[k]);
    write_table(plane_a, 64, 32, cell_a);
    write_table(plane_b, 64, 32, cell_b);
    std::vector<uint16_t> table;
    for (int i = 0; i < 224; i++) {
        table.push_back(scroll_of_a(i));
        table.push_back(scroll_of_b(i));
    }
    write_vram(hscroll, table);
    for (const mode_case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " line " << c.line);
        set_reg(11, c.mode);
        render_one(c.line);
        int wrong = 0;
        for (int x = 0; x < 256; x++) {
            uint8_t want_a = plane_pixel(cell_a, x - scroll_of_a(c.table_line), c.line);
            uint8_t want_b = plane_pixel(cell_b, x - scroll_of_b(c.table_line), c.line);
            if ((nta_buf[32 + x] != want_a || ntb_buf[32 + x] != want_b) && wrong++ < 4)
                ADD_FAILURE() << "x " << x << std::hex << ": A " << int(nta_buf[32 + x])
                              << " want " << int(want_a) << ", B " << int(ntb_buf[32 + x])
                              << " want " << int(want_b);
        }
    }
}

// ---------------------------------------------------------------------------------------
// Plane sizes. One marker entry in an otherwise blank plane B name table; a probe scrolls the
// plane so that screen pixel x of a line must show the entry at the given offset from the
// table's start. Register 16's invalid codes take the row stride, masks and height that the
// chip's plane-size tables give them: width code 2 reads name-table row 0 for every cell row,
// height code 2 drops pixel-row bit 8 but keeps bit 9, and a table bigger than 8 KB wraps
// its rows inside 8 KB.

TEST(VdpPlanes, PlaneSizes)
{
    struct size_case {
        const char* what;
        unsigned r16, hs, vs;
        int line, x;
        uint16_t offset;
    };
    const size_case cases[] = {
        {"32x32 last column", 0x00, 8, 0, 0, 0, 0x003E},
        {"32x32 first column", 0x00, 8, 0, 0, 8, 0x0000},
        {"32x32 scroll wraps at 256", 0x00, 264, 0, 0, 0, 0x003E},
        {"32x32 last row", 0x00, 0, 248, 0, 0, 0x07C0},
        {"32x32 rows wrap at 32", 0x00, 0, 248, 8, 0, 0x0000},
        {"64x32 last column", 0x01, 8, 0, 0, 0, 0x007E},
        {"64x32 last row", 0x01, 0, 248, 0, 0, 0x0F80},
        {"64x32 row 1", 0x01, 0, 0, 8, 0, 0x0080},
        {"128x32 last column", 0x03, 8, 0, 0, 0, 0x00FE},
        {"128x32 column 63", 0x03, 520, 0, 0, 0, 0x007E},
        {"128x32 last row", 0x03, 0, 248, 0, 0, 0x1F00},
        {"128x32 rows wrap at 32", 0x03, 0, 256, 0, 0, 0x0000},
        {"32x64 last row", 0x10, 0, 504, 0, 0, 0x0FC0},
        {"32x64 row 32", 0x10, 0, 256, 0, 0, 0x0800},
        {"32x64 last column", 0x10, 8, 0, 0, 0, 0x003E},
        {"64x64 last row", 0x11, 0, 504, 0, 0, 0x1F80},
        {"64x64 row 32 last column", 0x11, 8, 256, 0, 0, 0x107E},
        {"32x128 last row", 0x30, 0, 1016, 0, 0, 0x1FC0},
        {"32x128 row 64", 0x30, 0, 512, 0, 0, 0x1000},
        {"32x128 row 68 by line", 0x30, 0, 512, 32, 0, 0x1100},
        {"width code 2: every row reads row 0", 0x02, 8, 0, 100, 0, 0x003E},
        {"width code 2: last row reads row 0", 0x02, 0, 248, 0, 0, 0x0000},
        {"width code 2: row 64 of a tall plane reads row 0", 0x32, 0, 512, 0, 0, 0x0000},
        {"height code 2: 256 lands on row 0", 0x20, 0, 256, 0, 0, 0x0000},
        {"height code 2: 512 is row 64", 0x20, 0, 512, 0, 0, 0x1000},
        {"height code 2: 768 is row 64", 0x20, 0, 768, 0, 0, 0x1000},
        {"height code 2: 504 loses bit 8, row 31", 0x20, 0, 504, 0, 0, 0x07C0},
        {"height code 2: 1016 is row 95", 0x20, 0, 1016, 0, 0, 0x17C0},
        {"128x64: row 32 wraps to row 0", 0x13, 0, 256, 0, 0, 0x0000},
        {"128x64: row 63 is row 31", 0x13, 0, 504, 0, 0, 0x1F00},
        {"64x128: row 64 wraps to row 0", 0x31, 0, 512, 0, 0, 0x0000},
        {"64x128: row 127 is row 63", 0x31, 0, 1016, 0, 0, 0x1F80},
        {"128x128: last column of row 127", 0x33, 8, 1016, 0, 0, 0x1FFE},
    };
    setup(0x00);
    fill_pattern(5, 5);
    const uint16_t marker = 5 | pal(2);
    for (const size_case& c : cases) {
        SCOPED_TRACE(c.what);
        set_reg(16, c.r16);
        write_vram(hscroll, {0, static_cast<uint16_t>(c.hs)});
        write_vsram(1, static_cast<uint16_t>(c.vs));
        write_vram(static_cast<uint16_t>(plane_b + c.offset), {marker});
        render_one(c.line);
        EXPECT_EQ(ntb_buf[32 + c.x], 0x25);
        write_vram(static_cast<uint16_t>(plane_b + c.offset), {0});
    }
}

// The window's rows are 32 cells long in 32-cell mode and 64 in 40-cell mode, whatever the
// plane size.
TEST(VdpPlanes, WindowRowStrideFollowsCellMode)
{
    struct stride_case {
        unsigned r12, r16;
        int line;
        uint16_t offset;
    };
    const stride_case cases[] = {
        {0x00, 0x01, 8, 0x040}, {0x00, 0x03, 16, 0x080},
        {0x81, 0x00, 8, 0x080}, {0x81, 0x03, 16, 0x100},
    };
    for (const stride_case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.r12 << " " << c.r16 << std::dec
                                        << " line " << c.line);
        setup(c.r12);
        set_reg(16, c.r16);
        set_reg(17, 0x1F);          // window over the whole line
        fill_pattern(5, 5);
        write_vram(static_cast<uint16_t>(window_tab + c.offset), {5 | pal(2)});
        render_one(c.line);
        EXPECT_EQ(nta_buf[32], 0x25);
    }
}

// ---------------------------------------------------------------------------------------
// Interlace mode 2: each display line shows two rows of a 16-row cell, the even row in the
// even field and the odd row in the odd field. Pattern 300 + j: pixels 0-3 of row y have
// colour y + 1, pixels 4-7 colour 9 + j; so pair 150 (patterns 300, 301) and pair 151 (302,
// 303) name the row they show through pixels 0 and 4: rows 0-15 of pair 150, 16-31 of 151.

constexpr unsigned PAIR = 150;

void write_row_patterns(void)
{
    for (unsigned j = 0; j < 4; j++) {
        std::vector<uint16_t> words;
        for (unsigned y = 0; y < 8; y++) {
            words.push_back(static_cast<uint16_t>((y + 1) * 0x1111));
            words.push_back(static_cast<uint16_t>((9 + j) * 0x1111));
        }
        write_vram(static_cast<uint16_t>((2 * PAIR + j) * 32), words);
    }
}

// Merged byte of screen pixel x (the frame buffer holds them unconverted).
uint8_t merged(int x, int line) { return bitmap.data[line * bitmap.pitch + 32 + x]; }

// The row shown at screen pixel x (the left edge of a cell), or -1 when the palette is not
// the layer's.
int shown_row(int x, int line, unsigned palette)
{
    unsigned left = merged(x, line) & 0x3F, right = merged(x + 4, line) & 0x3F;
    if (left >> 4 != palette || right >> 4 != palette)
        return -1;
    return static_cast<int>((left & 15) - 1 + 8 * ((right & 15) - 9));
}

TEST(VdpPlanes, InterlaceMode2FieldRows)
{
    struct field_case {
        unsigned odd;
        int line;
        uint16_t vsram_a;           // raw; interlace mode 2 halves it
        bool vflip;
        int plane_row, window_row, sprite_row;
    };
    const field_case cases[] = {
        {0, 0, 0, false, 0, 0, 0},
        {1, 0, 0, false, 1, 1, 1},
        {1, 3, 0, false, 7, 7, 7},
        {1, 7, 0, false, 15, 15, 15},
        {0, 9, 0, false, 2, 2, 18},
        {1, 12, 0, false, 9, 9, 25},
        {1, 2, 6, false, 11, 5, 5},
        {0, 2, 6, false, 10, 4, 4},
        {1, 0, 0, true, 14, 14, 30},
        {0, 10, 0, true, 11, 11, 11},
        {1, 5, 0, true, 4, 4, 20},
    };
    for (const field_case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.odd ? "odd" : "even") << " field, line " << c.line
                                        << ", vsram " << c.vsram_a << (c.vflip ? ", flipped" : ""));
        setup(0x06, 0);             // the merged bytes unconverted in the frame buffer
        set_reg(17, 0x04);          // window over pixels 0-63
        write_row_patterns();
        const uint16_t flip = c.vflip ? VF : 0;
        std::vector<uint16_t> a(64 * 32, static_cast<uint16_t>(PAIR | pal(1) | flip));
        std::vector<uint16_t> w(32 * 32, static_cast<uint16_t>(PAIR | pal(3) | flip));
        write_vram(plane_a, a);
        write_vram(window_tab, w);
        write_vsram(0, c.vsram_a);
        // A 1 x 2 cell sprite at x 200 from line 0: its position word holds y + 128 in bits 1-9.
        write_vram(sprites, {128 << 1, 0x0100, static_cast<uint16_t>(PAIR | pal(2) | flip),
                             200 + 128});
        status = static_cast<uint16_t>(c.odd ? 0x10 : 0);
        render_one(c.line);
        EXPECT_EQ(shown_row(96, c.line, 1), c.plane_row);
        EXPECT_EQ(shown_row(8, c.line, 3), c.window_row);
        EXPECT_EQ(shown_row(200, c.line, 2), c.sprite_row);
    }
}

}  // namespace
