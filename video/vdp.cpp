// The VDP's ports (data, control/status, H/V counter), its register side effects and its DMA
// transfers: everything the 68000 and the Z80 reach of the video chip.
#include "video/vdpint.h"

#include <cstring>

#include "cpu68k/m68k.h"
#include "video/renderint.h"

uint8_t vram[0x10000];
uint16_t cram[0x40];
uint16_t vsram[0x40];
uint8_t sat[0x400];

uint16_t addr;
uint16_t addr_latch;
uint8_t code;
uint8_t pending;
int dma_fill;

uint16_t ntab, ntbb, ntwb;
uint16_t satb;
uint16_t sat_base_mask = 0xFE00, sat_addr_mask = 0x1FF;
uint16_t hscb;
uint8_t border;
uint8_t playfield_shift = 6;
uint8_t playfield_col_mask = 0x1F;
uint32_t y_mask = 0x1FC0;
uint16_t playfield_row_mask = 0xFF;

uint8_t bg_name_dirty[0x800];
uint16_t bg_name_list[0x800];
uint16_t bg_list_index;

void (*color_update)(int index, uint16_t colour);

// ---- H/V counter tables ----

// The V counter runs 0x00-0xEA over lines 0-234, then jumps back to 0xE5 for the rest of the
// 262 NTSC lines so that it ends at 0xFF.
static constexpr std::array<uint8_t, 262> make_vc28()
{
    std::array<uint8_t, 262> t{};
    for (int n = 0; n < 262; n++) t[n] = static_cast<uint8_t>(n <= 0xEA ? n : n - 6);
    return t;
}

// The H counter advances `steps` times over the 487.5 cycles of a line and skips from `last`
// to the blanking values so that it ends at 0xFF.
static constexpr std::array<uint8_t, 488> make_hc(int steps, int last, int skip)
{
    std::array<uint8_t, 488> t{};
    for (int i = 0; i < 488; i++) {
        int p = i * steps * 2 / 975;
        t[i] = static_cast<uint8_t>(p <= last ? p : p + skip);
    }
    return t;
}

extern const std::array<uint8_t, 262> vc28 = make_vc28();
extern const std::array<uint8_t, 488> cycle2hc32 = make_hc(171, 0x93, 0x55);
extern const std::array<uint8_t, 488> cycle2hc40 = make_hc(211, 0xB6, 0x2D);

// ---- Plane-size tables of register 16 ----

static const uint8_t shift_table[4] = {6, 7, 0, 8};
static const uint8_t col_mask_table[4] = {0x1F, 0x3F, 0x1F, 0x7F};
static const uint32_t y_mask_table[4] = {0x1FC0, 0x1FC0, 0x1F80, 0x1F00};
static const uint16_t row_mask_table[4] = {0xFF, 0x1FF, 0x2FF, 0x3FF};

// ---- Life cycle ----

void vdp_init(void) {}
void vdp_shutdown(void) {}
void vdp_test_w(uint16_t) {}

void vdp_reset(void)
{
    memset(vram, 0, sizeof vram);
    memset(cram, 0, sizeof cram);
    memset(vsram, 0, sizeof vsram);
    memset(reg, 0, sizeof reg);
    memset(sat, 0, sizeof sat);
    sprite_links_dirty = 1;
    memset(bg_name_dirty, 0, sizeof bg_name_dirty);
    memset(bg_name_list, 0, sizeof bg_name_list);
    memset(bg_pattern_cache, 0, sizeof bg_pattern_cache);

    addr = addr_latch = 0;
    code = pending = 0;
    status = 0;
    dma_fill = 0;
    bg_list_index = 0;
    border = 0;
    satb = hscb = ntab = ntbb = ntwb = 0;
    sat_base_mask = 0xFE00;
    sat_addr_mask = 0x1FF;
    playfield_shift = 6;
    playfield_col_mask = 0x1F;
    y_mask = 0x1FC0;
    playfield_row_mask = 0xFF;

    v_counter = counter = hint_pending = vint_pending = im2_flag = 0;
    frame_end = 224;

    // old_w differs from w after every reset: the front end takes that as the signal to set
    // its display up again.
    frame_viewport& vp = bitmap.viewport;
    vp.x = 32;
    vp.y = 32;
    vp.w = 256;
    vp.h = 224;
    vp.old_w = 224;
    vp.old_h = 256;
    vp.changed = 1;
}

// ---- Memories ----

// Registers 19-20: a length of 0 means 65,536 (words for a bus transfer, bytes otherwise).
static unsigned dma_length(void)
{
    unsigned n = static_cast<unsigned>(reg[20] << 8 | reg[19]);
    return n ? n : 0x10000;
}

// A changed VRAM byte marks its pattern row so that the renderer decodes it again before the
// next line; each pattern is listed once.
static inline void mark_dirty(uint16_t a)
{
    unsigned n = (a >> 5) & 0x7FF;
    if (bg_name_dirty[n] == 0) bg_name_list[bg_list_index++] = static_cast<uint16_t>(n);
    bg_name_dirty[n] |= static_cast<uint8_t>(1u << ((a >> 2) & 7));
}

static void backdrop_update(uint16_t c)
{
    color_update(0x00, c);
    color_update(0x40, c);
    color_update(0x80, c);
}

// Returns the word as stored, which an armed fill then takes its byte from.
static uint16_t vram_w(uint16_t d)
{
    if (addr & 1) d = static_cast<uint16_t>(d << 8 | d >> 8);
    uint16_t a = addr & 0xFFFE;
    if ((addr & sat_base_mask) == satb) {
        unsigned i = addr & sat_addr_mask & 0xFFFE;
        sat[i] = static_cast<uint8_t>(d >> 8);
        sat[i + 1] = static_cast<uint8_t>(d);
        sprite_links_dirty = 1;
    }
    if (vdp_vram_word(a) != d) {
        vram[a] = static_cast<uint8_t>(d >> 8);
        vram[a + 1] = static_cast<uint8_t>(d);
        mark_dirty(a);
    }
    return d;
}

static uint16_t cram_w(uint16_t d)
{
    unsigned i = (addr >> 1) & 0x3F;
    uint16_t v = d & 0x0EEE;
    uint16_t c = static_cast<uint16_t>((v >> 9) | ((v >> 2) & 0x38) | ((v << 5) & 0x1C0));
    if (c != cram[i]) {
        cram[i] = c;
        if (color_update) {
            if (i == border) backdrop_update(c);
            // Slots 0x00/0x40/0x80 belong to the backdrop; entry 0 reaches them as border only.
            if (i != 0) color_update(static_cast<int>(i), c);
        }
    }
    return v;
}

// A fill writes one byte per step, at the address itself (even or odd), always into VRAM.
static void dma_fill_run(uint16_t d)
{
    unsigned n = dma_length();
    uint8_t b = static_cast<uint8_t>(d >> 8);
    while (n--) {
        vram[addr] = b;
        mark_dirty(addr);
        addr = static_cast<uint16_t>(addr + reg[15]);
    }
    dma_fill = 0;
}

void vdp_data_w(uint16_t d)
{
    pending = 0;
    switch (code & 0x0F) {
    case 1: d = vram_w(d); break;
    case 3: d = cram_w(d); break;
    case 5: vsram[(addr >> 1) & 0x3F] = d; break;
    default: break;
    }
    addr = static_cast<uint16_t>(addr + reg[15]);
    if (dma_fill) dma_fill_run(d);
}

uint16_t vdp_data_r(void)
{
    uint16_t v = 0;
    pending = 0;
    switch (code & 0x0F) {
    case 0: v = vdp_vram_word(addr); break;
    case 4: v = vsram[(addr >> 1) & 0x3F]; break;
    case 8: {
        uint16_t c = cram[(addr >> 1) & 0x3F];
        v = static_cast<uint16_t>(((c >> 5) & 0x00E) | ((c << 2) & 0x0E0) | ((c << 9) & 0xE00));
        break;
    }
    default: break;
    }
    addr = static_cast<uint16_t>(addr + reg[15]);
    return v;
}

// ---- Control port ----

static void dma_start(void)
{
    switch (reg[23] & 0xC0) {
    case 0x80: dma_fill = 1; break;
    case 0xC0: dma_copy(); break;
    default: dma_vbus(); break;
    }
}

void vdp_ctrl_w(uint16_t d)
{
    if (pending == 0) {
        if ((d & 0xC000) == 0x8000) vdp_reg_w((d >> 8) & 0x1F, d & 0xFF);
        else pending = 1;
        addr = static_cast<uint16_t>((addr_latch & 0xC000) | (d & 0x3FFF));
        code = static_cast<uint8_t>((code & 0x3C) | (d >> 14));
        return;
    }
    pending = 0;
    code = static_cast<uint8_t>((code & 0x03) | ((d >> 2) & 0x3C));
    addr = static_cast<uint16_t>((addr & 0x3FFF) | ((d & 3) << 14));
    addr_latch = addr & 0xC000;
    if ((code & 0x20) && (reg[1] & 0x10)) dma_start();
}

uint16_t vdp_ctrl_r(void)
{
    pending = 0;
    status = static_cast<uint16_t>(((status & ~VDP_STATUS_SPRITE_COLLISION) | VDP_STATUS_FIFO_EMPTY) ^
                                   VDP_STATUS_HBLANK);
    return static_cast<uint16_t>((status & VDP_STATUS_READ_MASK) | VDP_STATUS_ALWAYS_ONE);
}

uint16_t vdp_hvc_r(void)
{
    unsigned c = static_cast<unsigned>(m68k_cycles_run()) % 487;
    unsigned h = vdp_h40() ? cycle2hc40[c] : cycle2hc32[c];
    unsigned v = vc28[static_cast<unsigned>(v_counter) % 262];
    return static_cast<uint16_t>(v << 8 | h);
}

// ---- Registers ----

static void viewport_width(unsigned d)
{
    frame_viewport& vp = bitmap.viewport;
    vp.old_w = vp.w;
    vp.w = (d & 1) ? 320 : 256;
    vp.changed = 1;
}

static void viewport_height(unsigned d)
{
    frame_viewport& vp = bitmap.viewport;
    vp.old_h = vp.h;
    vp.h = (d & 8) ? 240 : 224;
    vp.changed = 1;
}

static void reg12_w(unsigned d)
{
    if ((d ^ reg[12]) & 1) viewport_width(d);
    if ((d ^ reg[12]) & 8) {
        // The palette routines read the new shadow/highlight state from the register.
        reg[12] = static_cast<uint8_t>(d);
        render_palette_refresh();
    }
    im2_flag = (d & 6) == 6;
    reg[12] = static_cast<uint8_t>(d);
    // The sprite walk's length and its entries' lines follow the cell mode and interlace.
    sprite_links_dirty = 1;
    // The window and sprite tables' alignment depends on the cell mode.
    vdp_reg_w(3, reg[3]);
    vdp_reg_w(5, reg[5]);
}

void vdp_reg_w(unsigned int r, unsigned int d)
{
    r &= 0x1F;
    d &= 0xFF;
    switch (r) {
    case 0:
        if (hint_pending) m68k_set_irq((d & 0x10) ? 4 : 0);
        break;
    case 1:
        if (vint_pending) m68k_set_irq((d & 0x20) ? 6 : 0);
        frame_end = (d & 8) ? 240 : 224;
        if ((d ^ reg[1]) & 8) viewport_height(d);
        break;
    case 2: ntab = static_cast<uint16_t>((d << 10) & 0xE000); break;
    case 3: ntwb = static_cast<uint16_t>((d << 10) & (vdp_h40() ? 0xF000 : 0xF800)); break;
    case 4: ntbb = static_cast<uint16_t>((d << 13) & 0xE000); break;
    case 5:
        if (vdp_h40()) {
            sat_base_mask = 0xFC00;
            sat_addr_mask = 0x3FF;
        } else {
            sat_base_mask = 0xFE00;
            sat_addr_mask = 0x1FF;
        }
        satb = static_cast<uint16_t>((d << 9) & sat_base_mask);
        sprite_links_dirty = 1;  // the cache's size may have changed with the cell mode
        break;
    case 7:
        d &= 0x3F;
        if (d != border) {
            border = static_cast<uint8_t>(d);
            if (color_update) backdrop_update(cram[d]);
        }
        break;
    case 12: reg12_w(d); break;
    case 13: hscb = static_cast<uint16_t>((d << 10) & 0xFFFF); break;
    case 16:
        playfield_shift = shift_table[d & 3];
        playfield_col_mask = col_mask_table[d & 3];
        y_mask = y_mask_table[d & 3];
        playfield_row_mask = row_mask_table[(d >> 4) & 3];
        break;
    default: break;
    }
    reg[r] = static_cast<uint8_t>(d);
}

// ---- DMA ----

// The source's bits 17-23 stay fixed: the transfer wraps inside its 128 KB window.
void dma_vbus(void)
{
    unsigned n = dma_length();
    uint32_t s = (static_cast<uint32_t>(reg[23] & 0x7F) << 17) | (static_cast<uint32_t>(reg[22]) << 9) |
                 (static_cast<uint32_t>(reg[21]) << 1);
    while (n--) {
        vdp_data_w(vdp_dma_r(s));
        s = (s & 0xFE0000) | ((s + 2) & 0x1FFFF);
    }
    reg[19] = reg[20] = 0;
    reg[21] = static_cast<uint8_t>(s >> 1);
    reg[22] = static_cast<uint8_t>(s >> 9);
}

// Byte by byte in ascending order, so a source just below the destination repeats itself.
void dma_copy(void)
{
    unsigned n = dma_length();
    uint16_t src = static_cast<uint16_t>(reg[22] << 8 | reg[21]);
    while (n--) {
        vram[addr] = vram[src];
        mark_dirty(addr);
        src = static_cast<uint16_t>(src + 1);
        addr = static_cast<uint16_t>(addr + reg[15]);
    }
    reg[19] = reg[20] = 0;
}
