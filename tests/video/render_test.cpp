// Rendered scenes, set up through the ports as a program would: scrolled planes, the window,
// sprites (link order, priority, flips, per-line limits) and shadow/highlight. Chosen pixels
// are checked against what the scene must show, and each scene is written as a PNG.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "tests/video/vdp_fixture.h"

namespace {

// VRAM layout of the scenes.
constexpr uint16_t plane_a = 0xC000, plane_b = 0xE000, window_tab = 0xB000, sprites = 0xF800,
                   hscroll = 0xFC00;

constexpr uint16_t PRI = 0x8000, VF = 0x1000, HF = 0x0800;
constexpr uint16_t pal(unsigned p) { return static_cast<uint16_t>(p << 13); }

uint16_t bgr(unsigned b, unsigned g, unsigned r)
{
    return static_cast<uint16_t>(b << 9 | g << 5 | r << 1);
}

// Four palettes of distinct colours: 0 blues, 1 reds, 2 greens, 3 yellows; entry 0 of
// palette 0 (the backdrop) dark grey.
uint16_t palette_colour(unsigned p, unsigned i)
{
    if (p == 0 && i == 0)
        return bgr(1, 1, 1);
    unsigned a = 1 + (i % 7), b = (i / 7) * 2;
    switch (p) {
    case 0: return bgr(a, b, b / 2);
    case 1: return bgr(b / 2, b, a);
    case 2: return bgr(b / 2, a, b);
    default: return bgr(b / 2, a, a);
    }
}

// The scenes' own pattern besides the fixture's F and gradient, one hex digit per pixel.
const char* const box[8] = {"44444444", "40000004", "40000004", "40000004",
                            "40000004", "40000004", "40000004", "44444444"};

enum { P_SOLID1 = 1, P_SOLID2, P_GLYPH, P_BOX, P_SOLID5, P_SOLID6, P_GRADIENT,
       P_SPRITE = 16 };    // 16..27: solid colours 1..12, for multi-cell sprites

const char* const* pattern_rows(unsigned n)
{
    switch (n) {
    case P_GLYPH: return glyph_f_rows;
    case P_BOX: return box;
    case P_GRADIENT: return gradient_rows;
    default: return nullptr;
    }
}

unsigned solid_colour(unsigned n)
{
    switch (n) {
    case P_SOLID1: return 1;
    case P_SOLID2: return 2;
    case P_SOLID5: return 5;
    case P_SOLID6: return 6;
    default: return n >= P_SPRITE ? n - P_SPRITE + 1 : 0;
    }
}

// Pixel colour (0-15) of name-table entry e at pixel (x, y) inside its cell.
unsigned cell_pixel(uint16_t e, unsigned x, unsigned y)
{
    if (e & HF)
        x = 7 - x;
    if (e & VF)
        y = 7 - y;
    unsigned n = e & 0x7FF;
    const char* const* rows = pattern_rows(n);
    if (!rows)
        return solid_colour(n);
    char c = rows[y][x];
    return static_cast<unsigned>(c - '0');
}

// The colour-RAM entry that a name-table entry shows at a pixel, or 0 when transparent.
unsigned cell_entry(uint16_t e, unsigned x, unsigned y)
{
    unsigned c = cell_pixel(e, x, y);
    return c ? ((e >> 13) & 3) << 4 | c : 0;
}

void load_scene_basics(bool h40)
{
    vdp_power_on();
    set_reg(0, 0x04);
    set_reg(1, 0x44);
    set_reg(12, h40 ? 0x81 : 0x00);
    set_reg(2, plane_a >> 10);
    set_reg(3, window_tab >> 10);
    set_reg(4, plane_b >> 13);
    set_reg(5, sprites >> 9);
    set_reg(13, hscroll >> 10);
    set_reg(16, 0x01);              // planes 64 x 32 cells
    set_reg(7, 0);
    for (unsigned p = 0; p < 4; p++)
        for (unsigned i = 0; i < 16; i++)
            write_cram(p * 16 + i, palette_colour(p, i));
    write_pattern(P_GLYPH, glyph_f_rows);
    write_pattern(P_BOX, box);
    write_pattern(P_GRADIENT, gradient_rows);
    fill_pattern(P_SOLID1, 1);
    fill_pattern(P_SOLID2, 2);
    fill_pattern(P_SOLID5, 5);
    fill_pattern(P_SOLID6, 6);
    for (unsigned k = 0; k < 12; k++)
        fill_pattern(P_SPRITE + k, k + 1);
    write_sprite(0, 0, -200, 1, 1, 0, 0);   // an empty sprite list
}

// A 64 x 32 name table from a cell generator.
void write_plane(uint16_t base, uint16_t (*cell)(unsigned cx, unsigned cy), unsigned rows = 32)
{
    std::vector<uint16_t> words;
    for (unsigned cy = 0; cy < rows; cy++)
        for (unsigned cx = 0; cx < 64; cx++)
            words.push_back(cell(cx, cy));
    write_vram(base, words);
}

// The 9-bit colour of an entry, and the frame-buffer pixel it must give.
uint16_t entry_colour(unsigned entry) { return cram[entry & 0x3F]; }
uint16_t expect_pixel(unsigned entry, int intensity = 1)
{
    return rgb565(entry_colour(entry), intensity);
}

std::string png_of(const char* name)
{
    std::string path = write_png(name);
    EXPECT_FALSE(path.empty()) << "could not write " << name;
    return path;
}

// ---------------------------------------------------------------------------------------
// Scene 1: both planes scrolled. Plane B checks in palette bands, scrolled by line (a slant)
// and up by 8 pixels; plane A glyphs and boxes, scrolled right by 20 and down by 5 with a
// vertical scroll per two-cell column on the right half.

uint16_t scene1_b(unsigned cx, unsigned cy)
{
    return static_cast<uint16_t>(((cx + cy) & 1 ? P_SOLID1 : P_SOLID2) | pal((cy >> 2) & 3));
}

uint16_t scene1_a(unsigned cx, unsigned cy)
{
    if (cx % 5 == 2 && cy % 4 == 1)
        return static_cast<uint16_t>(P_GLYPH | pal(1) | (cx % 10 == 7 ? HF : 0));
    if (cx % 5 == 4 && cy % 4 == 3)
        return static_cast<uint16_t>(P_BOX | pal(3) | (cy % 8 == 7 ? VF : 0));
    return 0;
}

int scene1_hs_b(int line) { return -line; }
constexpr int scene1_hs_a = 20, scene1_vs_b = -8;
int scene1_vs_a(int column) { return column < 10 ? 5 : 5 + 3 * column; }

void build_scene1(void)
{
    load_scene_basics(true);
    set_reg(11, 0x07);              // per-column vertical scroll, per-line horizontal scroll
    write_plane(plane_b, scene1_b);
    write_plane(plane_a, scene1_a);
    std::vector<uint16_t> hs;
    for (int line = 0; line < 224; line++) {
        hs.push_back(static_cast<uint16_t>(scene1_hs_a));
        hs.push_back(static_cast<uint16_t>(scene1_hs_b(line) & 0x3FF));
    }
    write_vram(hscroll, hs);
    for (int k = 0; k < 20; k++) {
        write_vsram(2 * k, static_cast<uint16_t>(scene1_vs_a(k)));
        write_vsram(2 * k + 1, static_cast<uint16_t>(scene1_vs_b & 0x3FF));
    }
}

// What the scene shows at screen (x, line): plane A in front where opaque, else plane B.
unsigned scene1_expect(int x, int line)
{
    // Left of the fine scroll a plane shows its partial column, which has no vertical scroll.
    int fine_a = scene1_hs_a & 15, fine_b = scene1_hs_b(line) & 15;
    int column = (x - fine_a) >> 4;     // the screen column plane A's pixel is in
    unsigned ax = static_cast<unsigned>(x - scene1_hs_a) & 511;
    unsigned ay = static_cast<unsigned>(line + (x < fine_a ? 0 : scene1_vs_a(column))) & 255;
    unsigned a = cell_entry(scene1_a(ax >> 3, ay >> 3), ax & 7, ay & 7);
    if (a)
        return a;
    unsigned bx = static_cast<unsigned>(x - scene1_hs_b(line)) & 511;
    unsigned by = static_cast<unsigned>(line + (x < fine_b ? 0 : scene1_vs_b)) & 255;
    unsigned b = cell_entry(scene1_b(bx >> 3, by >> 3), bx & 7, by & 7);
    return b ? b : 0;
}

TEST(VdpRender, PlanesWithHorizontalAndVerticalScroll)
{
    build_scene1();
    render_frame();
    png_of("scene_planes");
    int checked = 0;
    for (int line = 0; line < 224; line += 3) {
        for (int x = 0; x < 320; x += 11) {
            ASSERT_EQ(fb_pixel16(x, line), expect_pixel(scene1_expect(x, line)))
                << "x " << x << " line " << line;
            checked++;
        }
    }
    EXPECT_GT(checked, 500);
    // A glyph of plane A at a hand-worked place: screen (37, 100) is plane A (17, 105),
    // cell (2, 13), which holds the F glyph in palette 1, row 1 column 1: colour 3.
    EXPECT_EQ(fb_pixel16(37, 100), expect_pixel(0x13));
}

// ---------------------------------------------------------------------------------------
// Scene 2: the window on the left four columns and on the top five cell rows, over a plane A
// scrolled by one whole column and down by 3, and a plane B of solid colour.

uint16_t scene2_a(unsigned, unsigned) { return P_GRADIENT | pal(0); }
uint16_t scene2_b(unsigned, unsigned) { return P_SOLID6 | pal(2); }
uint16_t scene2_w(unsigned cx, unsigned cy)
{
    return static_cast<uint16_t>(((cx + cy) & 1 ? P_BOX : P_GLYPH) | pal(3));
}

void build_scene2(void)
{
    load_scene_basics(false);
    set_reg(11, 0x00);
    set_reg(17, 0x04);              // window left of column 4 (pixel 64)
    set_reg(18, 0x05);              // and above line 40
    write_plane(plane_a, scene2_a);
    write_plane(plane_b, scene2_b);
    // The 32-cell window table has 32-cell rows.
    std::vector<uint16_t> w;
    for (unsigned cy = 0; cy < 28; cy++)
        for (unsigned cx = 0; cx < 32; cx++)
            w.push_back(scene2_w(cx, cy));
    write_vram(window_tab, w);
    write_vram(hscroll, {16, 0});
    write_vsram(0, 3);
}

TEST(VdpRender, WindowOnTheLeftAndTop)
{
    build_scene2();
    EXPECT_EQ(ntwb, window_tab);
    render_frame();
    png_of("scene_window");
    for (int line = 0; line < 224; line += 5) {
        for (int x = 0; x < 256; x += 7) {
            bool window = line < 40 || x < 64;
            unsigned e;
            if (window) {
                e = cell_entry(scene2_w(x >> 3, line >> 3), x & 7, line & 7);
            } else {
                unsigned ax = (x - 16) & 511, ay = (line + 3) & 255;
                e = cell_entry(scene2_a(ax >> 3, ay >> 3), ax & 7, ay & 7);
            }
            if (!e)
                e = 0x26;           // plane B's solid colour shows through
            ASSERT_EQ(fb_pixel16(x, line), expect_pixel(e)) << "x " << x << " line " << line;
        }
    }
}

// A scroll of 16 moves whole two-cell columns; a scroll of 1 shows a 1-pixel sliver of the
// column to the left at the screen's left edge.
TEST(VdpRender, HorizontalScrollByOneAndBySixteen)
{
    load_scene_basics(false);
    // Plane B, 64 cells wide: cell column c holds solid colour (c & 7) + 1.
    write_plane(plane_b, [](unsigned cx, unsigned) -> uint16_t {
        return static_cast<uint16_t>((P_SPRITE + (cx & 7)) | pal(1));
    });
    write_vram(hscroll, {0, 16});
    render_one(0);
    EXPECT_EQ(fb_pixel16(0, 0), expect_pixel(0x17));     // plane x 496: cell 62
    EXPECT_EQ(fb_pixel16(16, 0), expect_pixel(0x11));    // plane x 0
    write_vram(hscroll, {0, 1});
    render_one(0);
    EXPECT_EQ(fb_pixel16(0, 0), expect_pixel(0x18));     // plane x 511: cell 63
    EXPECT_EQ(fb_pixel16(1, 0), expect_pixel(0x11));
    EXPECT_EQ(fb_pixel16(9, 0), expect_pixel(0x12));
}

TEST(VdpRender, WindowRegisterSplits)
{
    struct split_case {
        unsigned r17, r18;
        int line;
        uint8_t a_start, a_end, a_on, w_start, w_end, w_on;
    };
    const split_case cases[] = {
        {0x00, 0x00, 10, 0, 20, 1, 0, 0, 0},    // no window
        {0x80, 0x00, 10, 0, 0, 0, 0, 20, 1},    // right of 0: all window
        {0x04, 0x00, 10, 4, 20, 1, 0, 4, 1},    // left of column 4
        {0x84, 0x00, 10, 0, 4, 1, 4, 20, 1},    // right of column 4
        {0x1F, 0x00, 10, 0, 0, 0, 0, 20, 1},    // left past the width: all window
        {0x9F, 0x00, 10, 0, 20, 1, 0, 0, 0},    // right past the width: no window
        {0x00, 0x85, 40, 0, 0, 0, 0, 20, 1},    // below line 40
        {0x00, 0x85, 39, 0, 20, 1, 0, 0, 0},
        {0x00, 0x05, 39, 0, 0, 0, 0, 20, 1},    // above line 40
        {0x00, 0x05, 40, 0, 20, 1, 0, 0, 0},
    };
    for (const split_case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.r17 << " " << c.r18 << " line "
                                        << std::dec << c.line);
        vdp_power_on();
        set_reg(12, 0x81);
        set_reg(17, c.r17);
        set_reg(18, c.r18);
        window_clip(c.line);
        EXPECT_EQ(clip[0].enable, c.a_on);
        if (c.a_on) {
            EXPECT_EQ(clip[0].start_col, c.a_start);
            EXPECT_EQ(clip[0].end_col, c.a_end);
        }
        EXPECT_EQ(clip[1].enable, c.w_on);
        if (c.w_on) {
            EXPECT_EQ(clip[1].start_col, c.w_start);
            EXPECT_EQ(clip[1].end_col, c.w_end);
        }
    }
}

// ---------------------------------------------------------------------------------------
// Scene 3: sprites. A high-priority block of plane A, sprites in a link order that differs
// from their entry numbers, flips, a line with too many sprites, a line over its pixel
// budget, and the x = 0 mask.

struct sprite_spec {
    int x, y;
    unsigned w, h;
    uint16_t attr;
};

// Writes the sprites in link order; entry numbers from the given list.
void write_sprite_list(const std::vector<sprite_spec>& list, const std::vector<unsigned>& numbers)
{
    for (size_t i = 0; i < list.size(); i++) {
        unsigned link = i + 1 < list.size() ? numbers[i + 1] : 0;
        const sprite_spec& s = list[i];
        write_sprite(numbers[i], s.x, s.y, s.w, s.h, link, s.attr);
    }
}

uint16_t scene3_a(unsigned cx, unsigned cy)
{
    if (cx >= 10 && cx < 14 && cy >= 10 && cy < 14)
        return P_SOLID6 | pal(1) | PRI;
    return 0;
}
uint16_t scene3_b(unsigned cx, unsigned cy) { return ((cx ^ cy) & 1 ? P_SOLID1 : P_SOLID2) | pal(0); }
unsigned scene3_b_at(int x, int y) { return cell_entry(scene3_b(x >> 3, y >> 3), x & 7, y & 7); }

// A 2 x 2 sprite of the solid patterns P_SPRITE + 0..3: column 0 rows 0-1 colours 1, 2;
// column 1 colours 3, 4.
constexpr uint16_t quad = P_SPRITE;

std::vector<unsigned> scene3_numbers;

void build_scene3(void)
{
    load_scene_basics(true);
    write_plane(plane_a, scene3_a);
    write_plane(plane_b, scene3_b);
    std::vector<sprite_spec> list = {
        {40, 40, 2, 2, static_cast<uint16_t>(quad | pal(2))},          // first in the list
        {48, 48, 2, 2, static_cast<uint16_t>((P_SPRITE + 8) | pal(3))},   // behind the first
        {84, 84, 2, 2, static_cast<uint16_t>(quad | pal(2))},          // low: under the block
        {100, 100, 2, 2, static_cast<uint16_t>(quad | pal(3) | PRI)},  // high: over it
        {150, 40, 2, 2, static_cast<uint16_t>(quad | pal(2) | HF)},
        {200, 40, 2, 2, static_cast<uint16_t>(quad | pal(2) | HF | VF)},
        {250, 40, 2, 2, static_cast<uint16_t>(quad | pal(2) | VF)},
        {150, 120, 3, 2, static_cast<uint16_t>(P_SPRITE | pal(3) | HF)},  // 3 x 2, flipped
        // the x = 0 mask: drawn, mask, hidden
        {20, 200, 1, 1, static_cast<uint16_t>((P_SPRITE + 4) | pal(2))},
        {-128, 200, 1, 1, static_cast<uint16_t>((P_SPRITE + 4) | pal(2))},
        {60, 200, 1, 1, static_cast<uint16_t>((P_SPRITE + 4) | pal(2))},
    };
    // Twelve 32-pixel-wide sprites on lines 180-187: the twelfth is over the 320-pixel budget.
    for (int i = 0; i < 12; i++)
        list.push_back({28 * i, 180, 4, 1, static_cast<uint16_t>((P_SPRITE + (i % 4)) | pal(1))});
    // Twenty-one on lines 160-167: only twenty per line in 40-cell mode.
    for (int i = 0; i < 21; i++)
        list.push_back({10 + 14 * i, 160, 1, 1, static_cast<uint16_t>((P_SPRITE + 5) | pal(3))});
    // Entry numbers out of order: the link list, not the numbering, decides.
    scene3_numbers.clear();
    for (size_t i = 0; i < list.size(); i++)
        scene3_numbers.push_back(static_cast<unsigned>((i * 7) % 79));
    write_sprite_list(list, scene3_numbers);
}

TEST(VdpRender, SpritesLinkOrderPriorityFlipsAndLimits)
{
    build_scene3();
    render_frame();
    png_of("scene_sprites");

    // Link order: the first sprite stays in front where the second overlaps it.
    EXPECT_EQ(fb_pixel16(44, 44), expect_pixel(0x21));     // column 0 row 0: colour 1
    EXPECT_EQ(fb_pixel16(52, 52), expect_pixel(0x24));     // overlap: first sprite's colour 4
    EXPECT_EQ(fb_pixel16(60, 60), expect_pixel(0x3C));     // second sprite alone: colour 12
    // Priority: the low sprite hides under the high-priority block, the high one shows.
    EXPECT_EQ(fb_pixel16(90, 90), expect_pixel(0x16));
    EXPECT_EQ(fb_pixel16(106, 106), expect_pixel(0x31));
    EXPECT_EQ(fb_pixel16(114, 114), expect_pixel(0x34));   // outside the block too
    // Flips of a 2 x 2 sprite (top-left pixel's cell).
    EXPECT_EQ(fb_pixel16(151, 41), expect_pixel(0x23));    // H: column 1 row 0
    EXPECT_EQ(fb_pixel16(201, 41), expect_pixel(0x24));    // H+V: column 1 row 1
    EXPECT_EQ(fb_pixel16(251, 41), expect_pixel(0x22));    // V: column 0 row 1
    EXPECT_EQ(fb_pixel16(259, 49), expect_pixel(0x23));    // V: column 1 row 0
    // A flipped 3 x 2 sprite's top row shows patterns first + 4, + 2, + 0.
    EXPECT_EQ(fb_pixel16(151, 121), expect_pixel(0x35));
    EXPECT_EQ(fb_pixel16(159, 121), expect_pixel(0x33));
    EXPECT_EQ(fb_pixel16(167, 121), expect_pixel(0x31));
    // The x = 0 mask hides the sprite after it, not the one before.
    EXPECT_EQ(fb_pixel16(22, 202), expect_pixel(0x25));
    EXPECT_EQ(fb_pixel16(62, 202), expect_pixel(scene3_b_at(62, 202)));
    // Pixel budget: eleven 32-pixel sprites (0-351 summed) are drawn, the twelfth is not.
    EXPECT_EQ(fb_pixel16(290, 182), expect_pixel(0x14));   // the eleventh, its cell 1
    EXPECT_EQ(fb_pixel16(315, 182), expect_pixel(scene3_b_at(315, 182)));
    // Twenty per line: the twenty-first is not drawn.
    EXPECT_EQ(fb_pixel16(10 + 14 * 19 + 2, 162), expect_pixel(0x36));
    EXPECT_EQ(fb_pixel16(10 + 14 * 20 + 2, 162), expect_pixel(scene3_b_at(292, 162)));
}

TEST(VdpRender, SpriteParseLimits)
{
    build_scene3();
    status = 0;
    parse_satb(160 + 128);
    EXPECT_EQ(object_index_count, 20);
    EXPECT_EQ(status & 0x40, 0x40);
    status = 0;
    vint_pending = 1;               // a pending V-interrupt keeps the overflow bit clear
    parse_satb(160 + 128);
    EXPECT_EQ(status & 0x40, 0);
    vint_pending = 0;
    parse_satb(100 + 128);
    EXPECT_EQ(object_index_count, 1);
    EXPECT_EQ(object_info[0].xpos, 100 + 128);
}

TEST(VdpRender, SpriteLineLimitIn32CellMode)
{
    load_scene_basics(false);
    for (unsigned k = 0; k < 17; k++)
        write_sprite(k, 10 * static_cast<int>(k), 20, 1, 1, k < 16 ? k + 1 : 0, P_SPRITE);
    status = 0;
    parse_satb(20 + 128);
    EXPECT_EQ(object_index_count, 16);
    EXPECT_EQ(status & 0x40, 0x40);
    EXPECT_EQ(object_info[15].xpos, 150 + 128);
    status = 0;
    // Listing the 16th is what sets the bit: with the 16th and 17th moved away, 15 are
    // listed and the bit stays clear.
    write_sprite(15, 150, 60, 1, 1, 16, P_SPRITE);
    write_sprite(16, 160, 60, 1, 1, 0, P_SPRITE);
    parse_satb(20 + 128);
    EXPECT_EQ(object_index_count, 15);
    EXPECT_EQ(status & 0x40, 0);
}

TEST(VdpRender, SpriteVerticalCoverage)
{
    struct cover_case {
        int y;
        unsigned vcells;
        int line;
        int listed;
    };
    const cover_case cases[] = {
        {0, 1, 0, 1}, {0, 1, 7, 1}, {0, 1, 8, 0},
        {-8, 1, 0, 0}, {-8, 2, 0, 1}, {-8, 2, 7, 1}, {-8, 2, 8, 0},
        // Off the 8-line grid, over several bands of lines.
        {5, 4, 4, 0}, {5, 4, 5, 1}, {5, 4, 20, 1}, {5, 4, 36, 1}, {5, 4, 37, 0},
        {7, 1, 6, 0}, {7, 1, 7, 1}, {1, 1, 8, 1}, {1, 1, 9, 0},
        // The ends of the position range (0 and 511), asked for directly.
        {-128, 1, -129, 0}, {-128, 1, -128, 1}, {-128, 1, -121, 1}, {-128, 1, -120, 0},
        {383, 4, 382, 0}, {383, 4, 383, 1}, {383, 4, 414, 1}, {383, 4, 415, 0},
    };
    for (const cover_case& c : cases) {
        SCOPED_TRACE(testing::Message() << "y " << c.y << " cells " << c.vcells << " line " << c.line);
        load_scene_basics(false);
        write_sprite(0, 50, c.y, 1, c.vcells, 0, P_SPRITE);
        parse_satb(c.line + 128);
        EXPECT_EQ(object_index_count, c.listed);
    }
}

TEST(VdpRender, SpriteListWithoutEndStopsAfterAllEntries)
{
    load_scene_basics(false);
    for (unsigned k = 0; k < 64; k++)
        write_sprite(k, 10, 300, 1, 1, k < 63 ? k + 1 : 1, P_SPRITE);   // never back to 0
    parse_satb(128);
    EXPECT_EQ(object_index_count, 0);
}

// The sprites of a line come from the table as it stands after the previous line: a change
// made between two lines of a frame shows in the very next line's list.
TEST(VdpRender, SpriteListFollowsChangesBetweenLines)
{
    struct change_case {
        const char* name;
        bool h40;
        void (*set_up)();
        void (*change)();
        int before, after;          // sprites listed on line 1 before and on line 2 after the change
        std::optional<int> first_x{};   // where given: x of the first sprite listed after it
    };
    const change_case cases[] = {
        {"position rewritten", false,
         [] { write_sprite(0, 50, 0, 1, 1, 0, P_SPRITE); },
         [] { write_sprite(0, 50, 100, 1, 1, 0, P_SPRITE); }, 1, 0},
        {"link cut", false,
         [] {
             write_sprite(0, 50, 100, 1, 1, 1, P_SPRITE);
             write_sprite(1, 60, 0, 1, 1, 0, P_SPRITE);
         },
         [] { write_sprite(0, 50, 100, 1, 1, 0, P_SPRITE); }, 1, 0},
        {"link added", false,
         [] { write_sprite(1, 60, 0, 1, 1, 0, P_SPRITE); },
         [] { write_sprite(0, 50, 100, 1, 1, 1, P_SPRITE); }, 0, 1},
        // Entries 0-69 in a chain, only the last on the line: 32-cell mode walks 64 entries.
        {"40-cell to 32-cell mode", true,
         [] {
             for (unsigned k = 0; k < 70; k++)
                 write_sprite(k, 50, k < 69 ? 100 : 0, 1, 1, k < 69 ? k + 1 : 0, P_SPRITE);
         },
         [] { set_reg(12, 0x00); }, 1, 0},
        // Position word 0x100: line 128 in normal mode, line 0 in interlace mode 2.
        {"interlace mode 2 on", false,
         [] { write_vram(static_cast<uint16_t>(satb), {0x0100, 0x0000, P_SPRITE, 50 + 128}); },
         [] { set_reg(12, 0x06); }, 0, 1},
        // A bus transfer stores through the data port: the source word at 0x000104 is 0x5A82,
        // y 2.
        {"68000-bus DMA over a position", false,
         [] { write_sprite(0, 50, 100, 1, 1, 0, P_SPRITE); },
         [] {
             dma_setup(1, 0x82, 0x00, 0x00, 2);
             dma_command(1, sprites);
         }, 0, 1},
        // The fill's data word is stored as a data-port write, cache included: y 0. The fill
        // bytes (0x00) over the rest of the position, the size and the link reach VRAM only, so
        // the cache still links entry 0 to entry 1.
        {"VRAM fill over a position and a link", false,
         [] {
             write_sprite(0, 50, 100, 1, 1, 1, P_SPRITE);
             write_sprite(1, 60, 0, 1, 1, 0, P_SPRITE);
         },
         [] {
             dma_setup(3, 0, 0, 0x80, 1);
             dma_command(1, sprites);
             vdp_data_w(0x0080);
         }, 1, 2},
        // Entry 5 (off the line, linked to the empty entry 1) copied over entry 0: the cache
        // keeps entry 0's position and link, the line takes entry 5's x from VRAM.
        {"VRAM copy of an entry", false,
         [] {
             write_sprite(0, 50, 0, 1, 1, 0, P_SPRITE);
             write_sprite(5, 60, 100, 1, 1, 1, P_SPRITE);
         },
         [] {
             dma_setup(8, (sprites + 40) & 0xFF, (sprites + 40) >> 8, 0xC0, 1);
             dma_command(0x10, sprites);
         }, 1, 1, 60},
    };
    for (const change_case& c : cases) {
        SCOPED_TRACE(c.name);
        load_scene_basics(c.h40);
        c.set_up();
        render_one(0);
        parse_satb(1 + 128);
        EXPECT_EQ(object_index_count, c.before);
        render_line(1);
        c.change();
        parse_satb(2 + 128);
        EXPECT_EQ(object_index_count, c.after);
        if (c.first_x && object_index_count > 0) {
            EXPECT_EQ(object_info[0].xpos, *c.first_x + 128);
        }
    }
}

// A link back to an earlier entry makes the walk repeat entries until the 64 (80) entry
// limit: the repeated sprites are listed again, up to the line's sprite limit, and entries
// that the loop never reaches are not listed.
struct sprite_entry {
    unsigned number, link;
    bool on_line;
};

// Entries 0 .. n - 1 linked in order, the last back to entry `back`, which is on the line.
std::vector<sprite_entry> chain(unsigned n, unsigned back)
{
    std::vector<sprite_entry> t;
    for (unsigned k = 0; k < n; k++)
        t.push_back({k, k + 1 < n ? k + 1 : back, k == back});
    return t;
}

TEST(VdpRender, LoopingLinkRepeatsEntriesUpToTheWalkLimit)
{
    using entry = sprite_entry;
    struct loop_case {
        const char* name;
        bool h40;
        std::vector<entry> table;
        std::vector<unsigned> listed;   // entry numbers of the first listed sprites
        int count;
        bool overflow;
    };
    const loop_case cases[] = {
        {"0 1 2 1 2 ..., 40-cell", true,
         {{0, 1, false}, {1, 2, true}, {2, 1, true}}, {1, 2, 1, 2, 1}, 20, true},
        {"0 1 2 1 2 ..., 32-cell", false,
         {{0, 1, false}, {1, 2, true}, {2, 1, true}}, {1, 2, 1, 2}, 16, true},
        // 0 then entry 5 79 times: the one sprite on the line fills the list.
        {"entry linked to itself", true, {{0, 5, false}, {5, 5, true}}, {5, 5, 5}, 20, true},
        // 0, then 1 and 2 alternating for 63 entries: 2 comes 31 times, past the line's 16.
        {"one of the looped entries on the line, 32-cell", false,
         {{0, 1, false}, {1, 2, false}, {2, 1, true}}, {2, 2, 2}, 16, true},
        {"entry behind the loop never reached", true,
         {{0, 1, false}, {1, 2, false}, {2, 1, false}, {3, 0, true}}, {}, 0, false},
        // Every entry in a chain whose last links back to 5: entry 5 comes again only as the
        // 65th (81st) entry, one past the walk.
        {"all 64 entries, then back to 5, 32-cell", false, chain(64, 5), {5}, 1, false},
        {"all 80 entries, then back to 5, 40-cell", true, chain(80, 5), {5}, 1, false},
    };
    for (const loop_case& c : cases) {
        SCOPED_TRACE(c.name);
        load_scene_basics(c.h40);
        for (const entry& e : c.table)
            write_sprite(e.number, 10 * static_cast<int>(e.number), e.on_line ? 10 : 100, 1, 1,
                         e.link, P_SPRITE);
        status = 0;
        parse_satb(12 + 128);
        EXPECT_EQ(object_index_count, c.count);
        EXPECT_EQ((status & 0x40) != 0, c.overflow);
        for (size_t i = 0; i < c.listed.size(); i++)
            EXPECT_EQ(object_info[i].xpos, 128 + 10 * c.listed[i]) << "listed sprite " << i;
    }
}

TEST(VdpRender, NineWideSpritesFitA32CellLineATenthDoesNot)
{
    load_scene_basics(false);
    for (unsigned k = 0; k < 10; k++)
        write_sprite(k, 26 * static_cast<int>(k), 0, 4, 1, k < 9 ? k + 1 : 0,
                     static_cast<uint16_t>((P_SPRITE + k) | pal(1)));
    render_frame();
    // The ninth (x 208-239) has its last cell, colour k + 4 = 12, at 238.
    EXPECT_EQ(fb_pixel16(238, 0), expect_pixel(0x1C));
    // The tenth (x 234-265) is not drawn: past the ninth only the backdrop shows.
    EXPECT_EQ(fb_pixel16(245, 0), expect_pixel(0x00));
}

TEST(VdpRender, SpriteLeftEdge)
{
    struct edge_case {
        int x;
        bool reaches_screen;
    };
    const edge_case cases[] = {{-31, true}, {-32, false}, {-33, false}};
    for (const edge_case& c : cases) {
        SCOPED_TRACE(c.x);
        load_scene_basics(false);
        write_plane(plane_b, [](unsigned, unsigned) -> uint16_t { return 0; });
        write_sprite(0, c.x, 0, 4, 1, 0, static_cast<uint16_t>((P_SPRITE + 2) | pal(2)));
        render_frame();
        // Screen pixel 0 would be the last pixel of the last cell: colour 6.
        EXPECT_EQ(fb_pixel16(0, 0), expect_pixel(c.reaches_screen ? 0x26 : 0x00));
    }
}

// A sprite listed under one interlace mode and drawn under the other lies outside its cells;
// it is skipped instead of indexing outside the cell table and the pattern cache.
TEST(VdpRender, SpriteListedInOtherInterlaceModeIsSkipped)
{
    load_scene_basics(false);
    set_reg(12, 0x06);
    // Position word 0x100: interlace mode 2 reads y = 128 (line 0), normal mode y = 256.
    write_vram(static_cast<uint16_t>(satb), {0x0100, 0x0300, P_SPRITE | pal(1), 50 + 128});
    parse_satb(128);
    ASSERT_EQ(object_index_count, 1);
    set_reg(12, 0x00);
    render_line(0);
    EXPECT_EQ(fb_pixel16(52, 0), expect_pixel(0x00));
    // And the other way: listed in normal mode at line 0, drawn in interlace mode 2.
    write_vram(static_cast<uint16_t>(satb), {0x0080, 0x0300, P_SPRITE | pal(1), 50 + 128});
    parse_satb(128);
    ASSERT_EQ(object_index_count, 1);
    set_reg(12, 0x06);
    render_line(0);
    EXPECT_EQ(fb_pixel16(52, 0), expect_pixel(0x00));
}

// ---------------------------------------------------------------------------------------
// Scene 4: shadow/highlight. Plane B low priority on the left half, high priority on the
// right; sprites of each priority, and the shadow and highlight operators.

uint16_t scene4_b(unsigned cx, unsigned cy)
{
    return static_cast<uint16_t>(((cx + cy) & 1 ? P_SOLID1 : P_SOLID2) | pal(0) | (cx >= 20 ? PRI : 0));
}
uint16_t scene4_a(unsigned cx, unsigned cy)
{
    return cy >= 24 && cy < 26 ? static_cast<uint16_t>(P_GRADIENT | pal(1) | (cx >= 30 ? PRI : 0)) : 0;
}

void build_scene4(void)
{
    load_scene_basics(true);
    set_reg(12, 0x89);
    write_plane(plane_b, scene4_b);
    write_plane(plane_a, scene4_a);
    // 2 x 2 operator sprites: four patterns of colour 15 (shadow), four of colour 14.
    const uint16_t op_shadow = 32, op_light = 36;
    for (unsigned k = 0; k < 4; k++) {
        fill_pattern(op_shadow + k, 15);
        fill_pattern(op_light + k, 14);
    }
    std::vector<sprite_spec> list = {
        {30, 30, 2, 2, static_cast<uint16_t>(P_SPRITE | pal(2))},                 // low, left
        {190, 30, 2, 2, static_cast<uint16_t>(P_SPRITE | pal(2))},                // low, right
        {250, 30, 2, 2, static_cast<uint16_t>(P_SPRITE | pal(2) | PRI)},          // high, right
        {30, 100, 2, 2, static_cast<uint16_t>(op_shadow | pal(3) | PRI)},         // shadow op
        {190, 100, 2, 2, static_cast<uint16_t>(op_shadow | pal(3) | PRI)},
        {30, 150, 2, 2, static_cast<uint16_t>(op_light | pal(3))},                // highlight op
        {190, 150, 2, 2, static_cast<uint16_t>(op_light | pal(3) | PRI)},
        {100, 30, 2, 2, static_cast<uint16_t>(op_light | pal(0))},                // colour 14
    };
    write_sprite_list(list, {0, 1, 2, 3, 4, 5, 6, 7});
}

TEST(VdpRender, ShadowAndHighlight)
{
    build_scene4();
    render_frame();
    png_of("scene_shadow_highlight");
    auto b_entry = [](int x, int y) { return cell_entry(scene4_b(x >> 3, y >> 3), x & 7, y & 7); };
    // Low-priority planes are shadowed, high-priority ones normal.
    EXPECT_EQ(fb_pixel16(10, 10), expect_pixel(b_entry(10, 10), 0));
    EXPECT_EQ(fb_pixel16(170, 10), expect_pixel(b_entry(170, 10), 1));
    // A low sprite over low planes: shadowed; behind a high plane: hidden, plane normal;
    // a high sprite: normal.
    EXPECT_EQ(fb_pixel16(35, 35), expect_pixel(0x21, 0));
    EXPECT_EQ(fb_pixel16(195, 35), expect_pixel(b_entry(195, 35), 1));
    EXPECT_EQ(fb_pixel16(255, 35), expect_pixel(0x21, 1));
    // The shadow operator darkens a high plane pixel; over a low one it stays shadowed.
    EXPECT_EQ(fb_pixel16(195, 105), expect_pixel(b_entry(195, 105), 0));
    EXPECT_EQ(fb_pixel16(35, 105), expect_pixel(b_entry(35, 105), 0));
    // The highlight operator lifts shadow to normal and normal to highlight.
    EXPECT_EQ(fb_pixel16(35, 155), expect_pixel(b_entry(35, 155), 1));
    EXPECT_EQ(fb_pixel16(195, 155), expect_pixel(b_entry(195, 155), 2));
    // Colour 14 of palettes 0-2 is always normal.
    EXPECT_EQ(fb_pixel16(105, 35), expect_pixel(0x0E, 1));
    // Plane A over B with its own priorities.
    EXPECT_EQ(fb_pixel16(100, 195), expect_pixel(cell_entry(scene4_a(12, 24), 4, 3), 0));
    EXPECT_EQ(fb_pixel16(250, 195), expect_pixel(cell_entry(scene4_a(31, 24), 250 & 7, 3), 1));
}

// ---------------------------------------------------------------------------------------

TEST(VdpRender, DisplayOffAndLeftColumnBlank)
{
    build_scene3();
    set_reg(7, 0x25);
    set_reg(1, 0x04);               // display off: backdrop only, no sprites
    render_frame();
    EXPECT_EQ(fb_pixel16(0, 44), expect_pixel(0x25));
    EXPECT_EQ(fb_pixel16(44, 44), expect_pixel(0x25));
    EXPECT_EQ(fb_pixel16(319, 223), expect_pixel(0x25));
    set_reg(1, 0x44);
    set_reg(0, 0x24);               // first 8 pixels show the backdrop
    render_frame();
    EXPECT_EQ(fb_pixel16(7, 0), expect_pixel(0x25));
    EXPECT_NE(fb_pixel16(8, 0), expect_pixel(0x25));
}

TEST(VdpRender, PatternWrittenWhileDisplayOffShowsAtNextLine)
{
    load_scene_basics(false);
    write_plane(plane_b, [](unsigned, unsigned) -> uint16_t { return 40 | pal(1); });
    render_one(0);                 // display on: the cache takes every change so far
    set_reg(1, 0x04);
    fill_pattern(40, 9);
    render_one(1);                 // still off: the cache has not caught up ...
    EXPECT_EQ(bg_list_index, 1);
    set_reg(1, 0x44);
    render_one(2);                 // ... until the first displayed line
    EXPECT_EQ(fb_pixel16(100, 2), expect_pixel(0x19));
    EXPECT_EQ(bg_list_index, 0);
}

TEST(VdpRender, ThirtyTwoCellLinesConvertOnly256Pixels)
{
    load_scene_basics(true);
    write_plane(plane_b, [](unsigned, unsigned) -> uint16_t { return P_SOLID5 | pal(2); });
    render_one(0);
    EXPECT_EQ(fb_pixel16(300, 0), expect_pixel(0x25));
    write_plane(plane_b, [](unsigned, unsigned) -> uint16_t { return P_SOLID6 | pal(2); });
    set_reg(12, 0x00);
    render_one(0);
    EXPECT_EQ(fb_pixel16(100, 0), expect_pixel(0x26));
    EXPECT_EQ(fb_pixel16(300, 0), expect_pixel(0x25));     // left from the 40-cell line
}

TEST(VdpRender, InterlaceMode2UsesPatternPairs)
{
    load_scene_basics(false);
    set_reg(12, 0x06);
    fill_pattern(40, 3);            // pair 20: top half colour 3, bottom half colour 4
    fill_pattern(41, 4);
    // Plane A's entries of 0 would name pair 0, patterns 0 and 1 (solid colour 1): point
    // them at an empty pair instead.
    write_plane(plane_a, [](unsigned, unsigned) -> uint16_t { return 30; });
    write_plane(plane_b, [](unsigned cx, unsigned) -> uint16_t {
        return static_cast<uint16_t>(20 | pal(2) | (cx & 1 ? VF : 0));
    });
    status &= ~0x10;
    render_one(0);                 // row 0 of the 16-row cell
    EXPECT_EQ(fb_pixel16(0, 0), expect_pixel(0x23));
    EXPECT_EQ(fb_pixel16(8, 0), expect_pixel(0x24));       // flipped: the second pattern on top
    render_one(4);                 // rows 8/9: the lower pattern
    EXPECT_EQ(fb_pixel16(0, 4), expect_pixel(0x24));
    EXPECT_EQ(fb_pixel16(8, 4), expect_pixel(0x23));
}

}  // namespace
