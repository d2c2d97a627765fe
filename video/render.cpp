// The scanline renderer: pattern cache, planes and window, sprites, the layer merges (their
// tables and the lines drawn by their rules) and the conversion of merged pixels into the
// frame buffer.
#include "video/renderint.h"

#include <cstring>

#include "video/renderlanes.h"
#include "video/vdpint.h"

uint8_t pixel_8_lut[3][512];
uint16_t pixel_15_lut[3][512];
uint16_t pixel_16_lut[3][512];
uint32_t pixel_32_lut[3][512];
uint8_t pixel_8[256];
uint16_t pixel_15[256];
uint16_t pixel_16[256];
uint32_t pixel_32[256];

// The five tables live in static storage, so that no frame can find them missing.
alignas(64) static uint8_t lut_store[5][0x10000];
uint8_t* lut[5];

uint8_t bg_pattern_cache[0x80000];
clip_span clip[2];
uint8_t nta_buf[1024], ntb_buf[1024], bg_buf[1024], obj_buf[1024], tmp_buf[1024];

object_entry object_info[20];
uint8_t object_index_count;
uint8_t name_lut[1024];

static const uint8_t sizetab[4] = {8, 16, 24, 32};

// Name-table attribute (entry >> 13) as palette << 4 | priority << 6 in all eight bytes, so
// one OR tags a whole cached cell row.
static const uint64_t atex_table[8] = {
    0x0000000000000000ull, 0x1010101010101010ull, 0x2020202020202020ull, 0x3030303030303030ull,
    0x4040404040404040ull, 0x5050505050505050ull, 0x6060606060606060ull, 0x7070707070707070ull,
};

// ---- Layer merge tables ----

static inline uint8_t clean(unsigned v) { return static_cast<uint8_t>((v & 0x0F) ? v : v & 0xC0); }

static inline bool opaque(unsigned p) { return (p & 0x0F) != 0; }
static inline bool prio(unsigned p) { return (p & 0x40) != 0; }

// Plane A is in front unless plane B alone has priority; a transparent front pixel lets the
// other plane show.
static unsigned plane_select(unsigned b, unsigned a)
{
    unsigned front = a, back = b;
    if (!prio(a) && prio(b)) {
        front = b;
        back = a;
    }
    if (opaque(front)) return front & 0x7F;
    if (opaque(back)) return back & 0x7F;
    return 0;
}

uint8_t make_lut_bg(int high, int low) { return clean(plane_select(high, low)); }

// Bit 7 marks where either plane has priority: those pixels are not shadowed.
uint8_t make_lut_bg_ste(int high, int low)
{
    unsigned p = ((high | low) & 0x40) << 1;
    return clean(plane_select(high, low) | p);
}

// Bit 7 of the line pixel records that an opaque sprite pixel already reached it (won or
// not), so the earlier sprite in the link list stays in front.
uint8_t make_lut_obj(int high, int low)
{
    unsigned l = high, s = low;
    if (!opaque(s)) return static_cast<uint8_t>(l);
    if (l & 0x80) return clean(l & 0x3F) | 0x80;
    if (prio(s)) return clean(s & 0x3F) | 0x80;
    if (prio(l) && opaque(l)) return clean(l & 0x3F) | 0x80;
    return clean(s & 0x3F) | 0x80;
}

uint8_t make_lut_obj_ste(int high, int low)
{
    unsigned o = high, s = low;
    if (!opaque(s)) return static_cast<uint8_t>(o);
    unsigned w = (o & 0x80) ? (o & 0x7F) : (s & 0x7F);
    return clean(w) | 0x80;
}

// Planes against the sprite line with shadow/highlight: palette 3 colours 14 and 15 are
// operators that brighten or darken what lies below instead of being drawn.
uint8_t make_lut_bgobj_ste(int high, int low)
{
    unsigned g = high, s = low;
    unsigned base = (g & 0x80) ? ((g & 0x3F) | 0x40) : (g & 0x3F);
    bool shows = opaque(s) && (prio(s) || !(opaque(g) && prio(g)));
    if (!shows) return clean(base);
    unsigned e = s & 0x3F;
    if (e == 0x3F) return clean(g & 0x3F);
    if (e == 0x3E) return clean((g & 0x3F) | ((g & 0x80) ? 0x80 : 0x40));
    if (e == 0x0E || e == 0x1E || e == 0x2E) return static_cast<uint8_t>(e | 0x40);
    return static_cast<uint8_t>(((g & 0x80) || prio(s)) ? (e | 0x40) : e);
}

static void make_luts(void)
{
    for (int k = 0; k < 5; k++) lut[k] = lut_store[k];
    for (int h = 0; h < 256; h++) {
        for (int l = 0; l < 256; l++) {
            int i = h << 8 | l;
            lut[0][i] = make_lut_bg(h, l);
            lut[1][i] = make_lut_obj(h, l);
            lut[2][i] = make_lut_bg_ste(h, l);
            lut[3][i] = make_lut_obj_ste(h, l);
            lut[4][i] = make_lut_bgobj_ste(h, l);
        }
    }
}

void merge(const uint8_t* low, const uint8_t* high, uint8_t* dst, const uint8_t* table, int length)
{
    for (int i = 0; i < length; i++) dst[i] = table[high[i] << 8 | low[i]];
}

// The lines are drawn with the tables' rules computed lane by lane (video/renderlanes.h); the
// tables stay the reference that the tests hold every rule to.
#define MERGE_RULES(lanes)                                                                                   \
    {                                                                                                        \
        lanes<rule_bg>, lanes<rule_obj>, lanes<rule_bg_ste>, lanes<rule_obj_ste>, lanes<rule_bgobj_ste>      \
    }
const merge_line_fn merge_line[5] = MERGE_RULES(merge_lanes);
const merge_line_fn merge_line_plain[5] = MERGE_RULES(merge_lanes_plain);
#undef MERGE_RULES

// ---- Pixel output ----

static inline uint16_t swap16(unsigned v) { return static_cast<uint16_t>(((v >> 8) | (v << 8)) & 0xFFFF); }

// Format 7 (RGB16PC) is RGB565 stored low byte first; on a big-endian host the native value
// must be swapped to land in memory that way.
static bool pixfmt_needs_swap(void)
{
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    return pixfmt == 7;
#else
    return false;
#endif
}

static void build_pixel_16_lut(void)
{
    bool swap = pixfmt_needs_swap();
    for (unsigned c = 0; c < 512; c++) {
        unsigned r = (c >> 6) & 7, g = (c >> 3) & 7, b = c & 7;
        unsigned v[3] = {
            r << 12 | g << 7 | b << 1,
            r << 13 | g << 8 | b << 2,
            (r | 8) << 12 | (g | 8) << 7 | (b | 8) << 1,
        };
        for (int k = 0; k < 3; k++) pixel_16_lut[k][c] = swap ? swap16(v[k]) : static_cast<uint16_t>(v[k]);
    }
}

// A new display format must show the right colours at once, not only after the program next
// writes colour RAM.
void render_build_pixel_16_lut(void)
{
    build_pixel_16_lut();
    render_palette_refresh();
}

static void make_colour_tables(void)
{
    for (unsigned c = 0; c < 512; c++) {
        unsigned r = (c >> 6) & 7, g = (c >> 3) & 7, b = c & 7;
        pixel_8_lut[0][c] = static_cast<uint8_t>((r >> 1) << 5 | (g >> 1) << 2 | b >> 2);
        pixel_8_lut[1][c] = static_cast<uint8_t>(r << 5 | g << 2 | b >> 1);
        pixel_8_lut[2][c] =
            static_cast<uint8_t>(((r >> 1) | 4) << 5 | ((g >> 1) | 4) << 2 | ((b >> 1) | 4) >> 1);
        pixel_15_lut[0][c] = static_cast<uint16_t>(r << 11 | g << 6 | b << 1);
        pixel_15_lut[1][c] = static_cast<uint16_t>(r << 12 | g << 7 | b << 2);
        pixel_15_lut[2][c] = static_cast<uint16_t>((r | 8) << 11 | (g | 8) << 6 | (b | 8) << 1);
        pixel_32_lut[0][c] = r << 20 | g << 12 | b << 4;
        pixel_32_lut[1][c] = r << 21 | g << 13 | b << 5;
        pixel_32_lut[2][c] = (r | 8) << 20 | (g | 8) << 12 | (b | 8) << 4;
    }
    build_pixel_16_lut();
}

// Without shadow/highlight all three intensity slots of an entry show its normal colour.
#define COLOR_UPDATE(name, live, table)                                                                      \
    void name(int i, uint16_t c)                                                                             \
    {                                                                                                        \
        c &= 0x1FF;                                                                                          \
        i &= 0xFF;                                                                                           \
        if (reg[12] & 8) {                                                                                   \
            live[i] = table[0][c];                                                                           \
            live[i | 0x40] = table[1][c];                                                                    \
            live[i | 0x80] = table[2][c];                                                                    \
        } else {                                                                                             \
            live[i] = live[i | 0x40] = live[i | 0x80] = table[1][c];                                         \
        }                                                                                                    \
    }
COLOR_UPDATE(color_update_8, pixel_8, pixel_8_lut)
COLOR_UPDATE(color_update_15, pixel_15, pixel_15_lut)
COLOR_UPDATE(color_update_16, pixel_16, pixel_16_lut)
COLOR_UPDATE(color_update_32, pixel_32, pixel_32_lut)
#undef COLOR_UPDATE

void render_palette_refresh(void)
{
    if (!color_update) return;
    for (int i = 0; i < 0x40; i++) color_update(i, cram[i]);
    uint16_t b = cram[border];
    color_update(0x00, b);
    color_update(0x40, b);
    color_update(0x80, b);
}

// One lookup and one native store per pixel, eight pixels per step so that the loop's own
// count and test run once for eight lookups.
template <class T> static inline void remap_line(const uint8_t* src, uint8_t* dst, const T* table, int length)
{
    int x = 0;
    for (; x + 8 <= length; x += 8) {
#pragma GCC unroll 8
        for (int k = 0; k < 8; k++)
            memcpy(dst + sizeof(T) * static_cast<unsigned>(x + k), &table[src[x + k]], sizeof(T));
    }
    for (; x < length; x++) memcpy(dst + sizeof(T) * static_cast<unsigned>(x), &table[src[x]], sizeof(T));
}

void remap_8(const uint8_t* src, uint8_t* dst, const uint8_t* table, int length)
{
    remap_line(src, dst, table, length);
}

void remap_16(const uint8_t* src, uint8_t* dst, const uint16_t* table, int length)
{
    remap_line(src, dst, table, length);
}

void remap_32(const uint8_t* src, uint8_t* dst, const uint32_t* table, int length)
{
    remap_line(src, dst, table, length);
}

static void convert_line(const uint8_t* src, uint8_t* dst, int length)
{
    switch (bitmap.depth) {
    case 8: remap_8(src, dst, pixel_8, length); break;
    case 15: remap_16(src, dst, pixel_15, length); break;
    case 16: remap_16(src, dst, pixel_16, length); break;
    case 32: remap_32(src, dst, pixel_32, length); break;
    default: break;
    }
}

// ---- Pattern cache ----

// One pixel row of pattern n, decoded into all four flip copies.
static void decode_row(unsigned n, unsigned y)
{
    const uint8_t* src = &vram[n << 5 | y << 2];
    uint8_t* c0 = &bg_pattern_cache[n << 6 | y << 3];
    uint8_t* c1 = &bg_pattern_cache[1u << 17 | n << 6 | y << 3];
    uint8_t* c2 = &bg_pattern_cache[2u << 17 | n << 6 | (7 - y) << 3];
    uint8_t* c3 = &bg_pattern_cache[3u << 17 | n << 6 | (7 - y) << 3];
    for (unsigned x = 0; x < 8; x++) {
        uint8_t p = static_cast<uint8_t>((x & 1) ? (src[x >> 1] & 0x0F) : (src[x >> 1] >> 4));
        c0[x] = c2[x] = p;
        c1[7 - x] = c3[7 - x] = p;
    }
}

void update_bg_pattern_cache(void)
{
    for (unsigned i = 0; i < bg_list_index; i++) {
        unsigned n = bg_name_list[i] & 0x7FF;
        bg_name_list[i] = 0;
        unsigned rows = bg_name_dirty[n];
        for (unsigned y = 0; y < 8; y++)
            if (rows & (1u << y)) decode_row(n, y);
        bg_name_dirty[n] = 0;
    }
    bg_list_index = 0;
}

void make_bg_pattern_cache(void)
{
    for (unsigned n = 0; n < 0x800; n++)
        for (unsigned y = 0; y < 8; y++) decode_row(n, y);
}

// ---- Planes and window ----

void get_hscroll(int line, uint16_t* scroll_a, uint16_t* scroll_b)
{
    unsigned o = 0;
    switch (reg[11] & 3) {
    case 1: o = (line & 7) * 4; break;
    case 2: o = (line & ~7) * 4; break;
    case 3: o = line * 4; break;
    default: break;
    }
    *scroll_a = vdp_vram_word(hscb + o) & 0x3FF;
    *scroll_b = vdp_vram_word(hscb + o + 2) & 0x3FF;
}

static inline int screen_columns(void) { return vdp_h40() ? 20 : 16; }

void window_clip(int line)
{
    const int w = screen_columns();
    memset(clip, 0, sizeof clip);
    unsigned v = (reg[18] & 0x1F) * 8u;
    bool down = reg[18] & 0x80;
    if ((down && static_cast<unsigned>(line) >= v) || (!down && static_cast<unsigned>(line) < v)) {
        clip[1] = {0, static_cast<uint8_t>(w), 1};
        return;
    }
    int h = reg[17] & 0x1F;
    bool right = reg[17] & 0x80;
    if (h == 0) {
        clip[right ? 1 : 0] = {0, static_cast<uint8_t>(w), 1};
    } else if (h > w) {
        clip[right ? 0 : 1] = {0, static_cast<uint8_t>(w), 1};
    } else if (right) {
        clip[0] = {0, static_cast<uint8_t>(h), 1};
        clip[1] = {static_cast<uint8_t>(h), static_cast<uint8_t>(w), 1};
    } else {
        clip[1] = {0, static_cast<uint8_t>(h), 1};
        clip[0] = {static_cast<uint8_t>(h), static_cast<uint8_t>(w), 1};
    }
}

// One 8-pixel cell row: the flip copy named by the entry, tagged with its palette and
// priority in one OR.
static inline void draw_cell(uint8_t* dst, uint16_t entry, unsigned row)
{
    uint64_t px;
    memcpy(&px, &bg_pattern_cache[row << 3] + ((entry & 0x1FFFu) << 6), 8);
    px |= atex_table[entry >> 13];
    memcpy(dst, &px, 8);
}

// Interlace mode 2: 16-row cells of pattern pairs; a vertical flip also exchanges the halves.
static inline void draw_cell_im2(uint8_t* dst, uint16_t entry, unsigned row)
{
    unsigned o = (entry & 0x3FFu) << 7 | (entry & 0x1800u) << 6 | row << 3;
    if (entry & 0x1000) o ^= 0x40;
    uint64_t px;
    memcpy(&px, &bg_pattern_cache[o], 8);
    px |= atex_table[entry >> 13];
    memcpy(dst, &px, 8);
}

// The pair of name-table entries of a two-cell column at a, the left cell's in the high half,
// in one read. Table bases, row strides and columns are all multiples of 4 bytes, so the pair
// never straddles the end of VRAM.
static inline uint32_t column_entries(unsigned a)
{
    const uint8_t* p = &vram[a & 0xFFFCu];
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    uint32_t v;
    memcpy(&v, p, 4);
    return __builtin_bswap32(v);
#else
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
           static_cast<uint32_t>(p[2]) << 8 | p[3];
#endif
}

// Two cells: the pair of name-table entries at a, left cell first.
static inline void draw_column(uint8_t* dst, unsigned a, unsigned row)
{
    uint32_t e = column_entries(a);
    draw_cell(dst, static_cast<uint16_t>(e >> 16), row);
    draw_cell(dst + 8, static_cast<uint16_t>(e), row);
}

static inline void draw_column_im2(uint8_t* dst, unsigned a, unsigned row)
{
    uint32_t e = column_entries(a);
    draw_cell_im2(dst, static_cast<uint16_t>(e >> 16), row);
    draw_cell_im2(dst + 8, static_cast<uint16_t>(e), row);
}

static inline unsigned cell_row_addr(unsigned base, unsigned y)
{
    return base + (((y >> 3) << playfield_shift) & y_mask);
}

// What a plane's line has in common for every drawing mode: its column range, the plane
// column drawn at the first screen column, and the fine scroll.
struct plane_span {
    unsigned base, c, m, fine, vs;
    int first, last;
};

// A fine scroll shifts the span's columns right, so the column before the span's first one
// shows its last fine pixels in front of it: at the screen's left edge, or right of a window
// on the left (its other pixels land under the window, which is drawn afterwards).
static inline uint8_t* partial_column_dst(uint8_t* buf, const plane_span& s)
{
    return buf + 16 + s.fine + 16 * s.first;
}

static bool plane_setup(int p, int line, plane_span* s)
{
    uint16_t hs_a, hs_b;
    get_hscroll(line, &hs_a, &hs_b);
    unsigned hs = p ? hs_b : hs_a;
    unsigned n = (playfield_col_mask + 1u) >> 1;
    s->base = p ? ntbb : ntab;
    s->m = playfield_col_mask >> 1;
    s->c = n - ((hs >> 4) & s->m);
    s->fine = hs & 15;
    s->vs = vsram[p ? 1 : 0];
    s->first = 0;
    s->last = screen_columns();
    if (p == 0) {
        if (!clip[0].enable) return false;
        s->first = clip[0].start_col;
        s->last = clip[0].end_col;
        s->c = (s->c + s->first) & s->m;
    }
    return true;
}

void render_ntx(int p, int line, uint8_t* buf)
{
    plane_span s;
    if (!plane_setup(p, line, &s)) return;
    unsigned y = (line + (s.vs & 0x3FF)) & playfield_row_mask;
    unsigned row_addr = cell_row_addr(s.base, y);
    unsigned row = y & 7;
    if (s.fine) draw_column(partial_column_dst(buf, s), row_addr + 4 * ((s.c - 1) & s.m), row);
    uint8_t* dst = buf + 32 + s.fine + 16 * s.first;
    for (int k = s.first; k < s.last; k++, dst += 16)
        draw_column(dst, row_addr + 4 * ((s.c + k - s.first) & s.m), row);
}

// Each two-cell column has its own vertical scroll; the partial column in front of the span
// has none at all.
void render_ntx_vs(int p, int line, uint8_t* buf)
{
    plane_span s;
    if (!plane_setup(p, line, &s)) return;
    if (s.fine) {
        unsigned y = line & playfield_row_mask;
        unsigned a = cell_row_addr(s.base, y) + 4 * ((s.c - 1) & s.m);
        draw_column(partial_column_dst(buf, s), a, y & 7);
    }
    uint8_t* dst = buf + 32 + s.fine + 16 * s.first;
    for (int k = s.first; k < s.last; k++, dst += 16) {
        unsigned y = (line + (vsram[2 * k + p] & 0x3FF)) & playfield_row_mask;
        draw_column(dst, cell_row_addr(s.base, y) + 4 * ((s.c + k - s.first) & s.m), y & 7);
    }
}

// Interlace mode 2 draws the odd rows of its 16-row cells in the odd field.
static inline unsigned odd_frame(void) { return (status & VDP_STATUS_ODD_FRAME) >> 4; }

void render_ntx_im2(int p, int line, uint8_t* buf)
{
    plane_span s;
    if (!plane_setup(p, line, &s)) return;
    unsigned y = (line + ((s.vs >> 1) & 0x3FF)) & playfield_row_mask;
    unsigned row_addr = cell_row_addr(s.base, y);
    unsigned row = (y & 7) * 2 + odd_frame();
    if (s.fine) draw_column_im2(partial_column_dst(buf, s), row_addr + 4 * ((s.c - 1) & s.m), row);
    uint8_t* dst = buf + 32 + s.fine + 16 * s.first;
    for (int k = s.first; k < s.last; k++, dst += 16)
        draw_column_im2(dst, row_addr + 4 * ((s.c + k - s.first) & s.m), row);
}

static inline unsigned window_row_addr(int line)
{
    return ntwb + ((static_cast<unsigned>(line) >> 3) << (vdp_h40() ? 7 : 6));
}

void render_ntw(int line, uint8_t* buf)
{
    unsigned a = window_row_addr(line);
    for (int k = clip[1].start_col; k < clip[1].end_col; k++)
        draw_column(buf + 32 + 16 * k, a + 4 * k, line & 7);
}

void render_ntw_im2(int line, uint8_t* buf)
{
    unsigned a = window_row_addr(line);
    unsigned row = (line & 7) * 2 + odd_frame();
    for (int k = clip[1].start_col; k < clip[1].end_col; k++)
        draw_column_im2(buf + 32 + 16 * k, a + 4 * k, row);
}

// ---- Sprites ----

// Cell (column c, row r) of a sprite of h + 1 by v + 1 cells, flipped or not, as an offset
// from its first pattern; cells are stored column by column.
void make_name_lut(void)
{
    for (unsigned i = 0; i < 1024; i++) {
        unsigned c = i & 3, r = (i >> 2) & 3, v = (i >> 4) & 3, h = (i >> 6) & 3;
        unsigned hf = (i >> 8) & 1, vf = (i >> 9) & 1;
        if (c > h || r > v) name_lut[i] = 0xFF;
        else name_lut[i] = static_cast<uint8_t>((vf ? v - r : r) + (hf ? h - c : c) * (v + 1));
    }
}

// The sprite table's link list as the VDP walks it from entry 0, read from the sprite-table
// cache: it ends at a link of 0 or after 64 (80 in 40-cell mode) entries, so a link that loops
// back repeats entries up to that limit. It changes only with the cache, the cell mode or
// interlace mode 2, which the VDP marks in sprite_links_dirty; each line then only picks the
// entries that cover it.
struct sprite_link {
    uint16_t ypos;   // vertical position word as cached
    uint16_t top;    // first line + 128 covered
    uint8_t height;  // lines covered
    uint8_t size;    // size byte
    uint8_t entry;   // entry number, 0-127
};
static sprite_link link_order[80];
static unsigned link_count;
uint8_t sprite_links_dirty = 1;

// The entries of the walk that reach each band of 8 lines: bit j of sprite_bands[y >> 3][j >> 6]
// for link_order[j]. A position of 0-511 and a height of up to 32 reach line + 128 = 542 at
// most; a line tests only its band's entries.
enum { SPRITE_BANDS = 68 };
static uint64_t sprite_bands[SPRITE_BANDS][2];

static void band_sprite_links(void)
{
    memset(sprite_bands, 0, sizeof sprite_bands);
    for (unsigned j = 0; j < link_count; j++) {
        const sprite_link& e = link_order[j];
        unsigned last = (e.top + e.height - 1u) >> 3;
        for (unsigned b = e.top >> 3; b <= last; b++) sprite_bands[b][j >> 6] |= uint64_t{1} << (j & 63);
    }
}

static void walk_sprite_links(void)
{
    const unsigned max_entries = vdp_h40() ? 80 : 64;
    unsigned k = 0, n = 0;
    do {
        unsigned i = (k << 3) & sat_addr_mask;
        uint16_t yw = static_cast<uint16_t>(sat[i] << 8 | sat[i + 1]);
        uint8_t size = sat[i + 2];
        uint16_t top = static_cast<uint16_t>(im2_flag ? (yw >> 1) & 0x1FF : yw & 0x1FF);
        link_order[n++] = {yw, top, sizetab[size & 3], size, static_cast<uint8_t>(k)};
        k = sat[i + 3] & 0x7Fu;
    } while (k != 0 && n < max_entries);
    link_count = n;
    band_sprite_links();
    sprite_links_dirty = 0;
}

// The position and attribute words come from VRAM as the line is listed, not from the cache.
void parse_satb(int y)
{
    if (sprite_links_dirty) walk_sprite_links();
    object_index_count = 0;
    if (y < 0 || y >= SPRITE_BANDS * 8) return;
    const unsigned max_sprites = vdp_h40() ? 20 : 16;
    const uint64_t* band = sprite_bands[y >> 3];
    unsigned n = 0;
    for (unsigned w = 0; w < 2; w++) {
        for (uint64_t m = band[w]; m != 0; m &= m - 1) {
            const sprite_link& e = link_order[w << 6 | static_cast<unsigned>(__builtin_ctzll(m))];
            if (static_cast<unsigned>(y - e.top) >= e.height) continue;
            unsigned a = (satb + (e.entry << 3)) & 0xFFFFu;
            object_info[n] = {e.ypos, vdp_vram_word(a + 6), vdp_vram_word(a + 4), e.size};
            if (++n == max_sprites) {
                if (!vint_pending) status |= VDP_STATUS_SPRITE_OVERFLOW;
                object_index_count = static_cast<uint8_t>(n);
                return;
            }
        }
    }
    object_index_count = static_cast<uint8_t>(n);
}

// A sprite's pixel row: its cells' cached rows in order, each tagged with the attribute's
// palette and priority, into the line at dst, two cells at a time. A transparent sprite pixel
// leaves the line as it was, so cells without colour are skipped.
template <class rule>
static inline void draw_sprite_row(uint8_t* dst, const uint64_t* rows, unsigned cells, unsigned attr_bits)
{
    const uint64_t tag = attr_bits * LANE_ONES;
    unsigned c = 0;
    for (; c + 2 <= cells; c += 2)
        if (rows[c] | rows[c + 1]) merge_sprite_pixels16<rule>(dst + 8 * c, rows[c] | tag, rows[c + 1] | tag);
    if (c < cells && rows[c]) merge_sprite_pixels8<rule>(dst + 8 * c, rows[c] | tag);
}

// Pixel row r of a sprite whose left edge is at buffer position dst. Its cells come from the
// cell table in the flip copy that the attribute names.
template <class rule> static void draw_sprite(const object_entry& o, unsigned w, unsigned r, uint8_t* dst)
{
    unsigned flips = (o.attr >> 11) & 3;
    const uint8_t* cells = &name_lut[flips << 8 | (o.size & 0xFu) << 4 | (r >> 3) << 2];
    unsigned copy = o.attr & 0x1800u;
    uint64_t rows[4];
    for (unsigned c = 0; c < w / 8; c++) {
        unsigned q = ((o.attr & 0x7FFu) + cells[c]) & 0x7FF;
        memcpy(&rows[c], &bg_pattern_cache[(copy | q) << 6 | (r & 7) << 3], 8);
    }
    draw_sprite_row<rule>(dst, rows, w / 8, (o.attr >> 9) & 0x70);
}

// Interlace mode 2: 16-row cells of pattern pairs, the field's row of each.
template <class rule> static void draw_sprite_im2(const object_entry& o, unsigned w, unsigned r, uint8_t* dst)
{
    unsigned flips = (o.attr >> 11) & 3;
    const uint8_t* cells = &name_lut[flips << 8 | (o.size & 0xFu) << 4 | (r >> 3) << 2];
    unsigned copy = (o.attr & 0x1800u) << 6;
    unsigned row = (r & 7) * 2 + odd_frame();
    unsigned flip_half = (o.attr & 0x1000) ? 0x40 : 0;
    uint64_t rows[4];
    for (unsigned c = 0; c < w / 8; c++) {
        unsigned pair = ((o.attr & 0x3FFu) + cells[c]) & 0x3FF;
        memcpy(&rows[c], &bg_pattern_cache[(pair << 7 | copy | row << 3) ^ flip_half], 8);
    }
    draw_sprite_row<rule>(dst, rows, w / 8, (o.attr >> 9) & 0x70);
}

// The line's sprites in list order, under the line's limits: a sprite at x = 0 after one
// elsewhere hides the rest of the line, and once the widths listed so far pass the line's
// pixel budget nothing more is drawn. The row is checked against the sprite's height because
// a sprite listed under one interlace mode and drawn under the other lies outside its cells.
template <class rule> static void draw_objects(int line, uint8_t* buf, bool im2)
{
    const bool h40 = vdp_h40();
    const unsigned budget = h40 ? 320 : 256, right = h40 ? 448 : 384;
    bool seen_x = false;
    unsigned width_sum = 0;
    for (unsigned s = 0; s < object_index_count; s++) {
        const object_entry& o = object_info[s];
        unsigned x = o.xpos & 0x1FF;
        unsigned w = sizetab[(o.size >> 2) & 3];
        if (x == 0) {
            if (seen_x) return;
        } else {
            seen_x = true;
        }
        if (width_sum > budget) return;
        width_sum += w;
        if (x + w < 128 || x >= right) continue;
        unsigned ypos = im2 ? (o.ypos >> 1) & 0x1FF : o.ypos & 0x1FFu;
        unsigned r = static_cast<unsigned>(line) + 128 - ypos;
        if (r >= sizetab[o.size & 3]) continue;
        uint8_t* dst = buf + 32 + x - 128;
        if (im2) draw_sprite_im2<rule>(o, w, r, dst);
        else draw_sprite<rule>(o, w, r, dst);
    }
}

// Into the line itself by table 1's rule, or with shadow/highlight into the sprite line by
// table 3's.
void render_obj(int line, uint8_t* buf, bool ste)
{
    if (ste) draw_objects<rule_obj_ste>(line, buf, false);
    else draw_objects<rule_obj>(line, buf, false);
}

void render_obj_im2(int line, uint8_t* buf, bool ste)
{
    if (ste) draw_objects<rule_obj_ste>(line, buf, true);
    else draw_objects<rule_obj>(line, buf, true);
}

// ---- Life cycle and the line ----

void render_frame(void)
{
    parse_satb(128);
    for (int line = 0; line < frame_end; line++) {
        v_counter = line;
        render_line(line);
        if (line < frame_end - 1) parse_satb(line + 129);
    }
}

int render_init(void)
{
    make_luts();
    color_update = nullptr;
    if (bitmap.remap) {
        switch (bitmap.depth) {
        case 8: color_update = color_update_8; break;
        case 15: color_update = color_update_15; break;
        case 16: color_update = color_update_16; break;
        case 32: color_update = color_update_32; break;
        default: break;
        }
    }
    make_colour_tables();
    make_name_lut();
    return 1;
}

void render_reset(void)
{
    memset(clip, 0, sizeof clip);
    memset(nta_buf, 0, sizeof nta_buf);
    memset(ntb_buf, 0, sizeof ntb_buf);
    memset(bg_buf, 0, sizeof bg_buf);
    memset(obj_buf, 0, sizeof obj_buf);
    memset(tmp_buf, 0, sizeof tmp_buf);
    memset(pixel_8, 0, sizeof pixel_8);
    memset(pixel_15, 0, sizeof pixel_15);
    memset(pixel_16, 0, sizeof pixel_16);
    memset(pixel_32, 0, sizeof pixel_32);
}

// The merge tables are static; nothing to release.
void render_shutdown(void) {}

static void render_planes(int line)
{
    update_bg_pattern_cache();
    window_clip(line);
    if (im2_flag) {
        render_ntx_im2(0, line, nta_buf);
        render_ntx_im2(1, line, ntb_buf);
        render_ntw_im2(line, nta_buf);
    } else {
        if (reg[11] & 4) {
            render_ntx_vs(0, line, nta_buf);
            render_ntx_vs(1, line, ntb_buf);
        } else {
            render_ntx(0, line, nta_buf);
            render_ntx(1, line, ntb_buf);
        }
        render_ntw(line, nta_buf);
    }
}

void render_line(int line)
{
    const int len = vdp_h40() ? 320 : 256;
    const int x0 = bitmap.viewport.x;
    uint8_t* fb = bitmap.data + static_cast<long>(line) * bitmap.pitch;
    uint8_t* b = bitmap.remap ? tmp_buf : fb;
    const uint8_t backdrop = static_cast<uint8_t>(border | 0x40);

    if (!(reg[1] & 0x40)) {
        memset(b + x0, backdrop, static_cast<size_t>(bitmap.viewport.w));
    } else {
        render_planes(line);
        void (*objects)(int, uint8_t*, bool) = im2_flag ? render_obj_im2 : render_obj;
        if (!(reg[12] & 8)) {
            merge_line[0](nta_buf + 32, ntb_buf + 32, b + 32, len);
            objects(line, b, false);
        } else {
            merge_line[2](nta_buf + 32, ntb_buf + 32, bg_buf + 32, len);
            memset(obj_buf + 32, 0, static_cast<size_t>(len));
            objects(line, obj_buf, true);
            merge_line[4](obj_buf + 32, bg_buf + 32, b + 32, len);
        }
    }
    if (reg[0] & 0x20) memset(b + x0, backdrop, 8);
    if (bitmap.remap) convert_line(b + 32, fb + x0 * bitmap.bytes_per_pixel, len);
}
