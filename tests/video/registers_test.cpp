// VDP register writes: the values derived from them and the interrupt re-evaluation of
// registers 0 and 1.
#include <gtest/gtest.h>

#include <vector>

#include "tests/video/vdp_fixture.h"

namespace {

// Derived values after a list of register writes through the control port.
struct derived {
    uint16_t ntab, ntbb, ntwb, satb, sat_base_mask, sat_addr_mask, hscb;
    uint8_t playfield_shift, playfield_col_mask;
    uint32_t y_mask;
    uint16_t playfield_row_mask;
    int frame_end, im2_flag, w, h;
};

// The initialiser is positional, so its order must match the fields of derived; swapping two
// fields of the same type would compile and compare the wrong values.
derived now(void)
{
    return {ntab, ntbb, ntwb, satb, sat_base_mask, sat_addr_mask, hscb, playfield_shift,
            playfield_col_mask, y_mask, playfield_row_mask, frame_end, im2_flag,
            bitmap.viewport.w, bitmap.viewport.h};
}

struct reg_case {
    const char* name;
    // Register and value pairs, applied in order. The order matters where a cell-mode change must
    // re-derive a base that was written earlier.
    std::vector<std::pair<unsigned, unsigned>> writes;
    derived expect;
};

// Positional like now(). A shift of 6 makes a plane row 64 bytes, which is 32 two-byte entries;
// the row mask 0xFF covers 256 pixel rows. The two sprite masks are complements, one for the base
// and one for the offset inside the table.
const derived reset_values = {0, 0, 0, 0, 0xFE00, 0x1FF, 0, 6, 0x1F, 0x1FC0, 0xFF, 224, 0, 256, 224};

// Takes its copy by value, so reset_values stays intact for the other cases. The change is a plain
// function pointer, so the lambdas passed in cannot capture.
derived with(derived d, void (*f)(derived&))
{
    f(d);
    return d;
}

// 40-cell mode: wider picture and a sprite table of 80 entries.
void h40(derived& d)
{
    d.w = 320;
    // 80 entries of 8 bytes are 640 bytes, more than the 512 that 0x1FF can index, so the table is
    // aligned to 1 KB.
    d.sat_base_mask = 0xFC00;
    d.sat_addr_mask = 0x3FF;
}

TEST(VdpRegisters, DerivedValues)
{
    // Bases are the register value shifted up, then cut to the table's alignment. Register 3 at
    // 0x3E gives 0xF800, and 40-cell mode drops bit 11 to leave 0xF000. Register 2 at 0x3F would
    // give 0xFC00 but keeps only 0xE000. Each case states just what differs from reset, so a write
    // that disturbs an unrelated value fails too.
    const reg_case cases[] = {
        {"reset", {}, reset_values},
        {"plane A table", {{2, 0x38}}, with(reset_values, [](derived& d) { d.ntab = 0xE000; })},
        {"plane A table loses low bits", {{2, 0x3F}},
         with(reset_values, [](derived& d) { d.ntab = 0xE000; })},
        {"plane B table", {{4, 0x05}}, with(reset_values, [](derived& d) { d.ntbb = 0xA000; })},
        {"window table 32-cell", {{3, 0x3E}},
         with(reset_values, [](derived& d) { d.ntwb = 0xF800; })},
        {"window table 40-cell", {{12, 0x01}, {3, 0x3E}},
         with(reset_values, [](derived& d) { d.ntwb = 0xF000; h40(d); })},
        {"window base re-derived on cell-mode change", {{3, 0x3E}, {12, 0x81}},
         with(reset_values, [](derived& d) { d.ntwb = 0xF000; h40(d); })},
        {"sprite table 32-cell", {{5, 0x7F}},
         with(reset_values, [](derived& d) { d.satb = 0xFE00; })},
        {"sprite table 40-cell", {{12, 0x01}, {5, 0x7F}},
         with(reset_values, [](derived& d) {
             d.satb = 0xFC00; d.sat_base_mask = 0xFC00; d.sat_addr_mask = 0x3FF; d.w = 320;
         })},
        {"sprite table re-derived on cell-mode change", {{5, 0x6D}, {12, 0x01}},
         with(reset_values, [](derived& d) {
             // 0x6D << 9 is 0xDA00; the wider 40-cell alignment clears bit 9 and leaves 0xD800,
             // although register 5 is not written again.
             d.satb = 0xD800; d.sat_base_mask = 0xFC00; d.sat_addr_mask = 0x3FF; d.w = 320;
         })},
        {"scroll table", {{13, 0x3F}}, with(reset_values, [](derived& d) { d.hscb = 0xFC00; })},
        {"scroll table loses bits 6-7", {{13, 0xFF}},
         with(reset_values, [](derived& d) { d.hscb = 0xFC00; })},
        {"plane 64x32", {{16, 0x01}},
         with(reset_values, [](derived& d) { d.playfield_shift = 7; d.playfield_col_mask = 0x3F; })},
        {"plane 64x64", {{16, 0x11}},
         with(reset_values, [](derived& d) {
             // 64 rows of 8 pixels make 512, hence the row mask 0x1FF.
             d.playfield_shift = 7; d.playfield_col_mask = 0x3F; d.playfield_row_mask = 0x1FF;
         })},
        {"plane width code 2", {{16, 0x02}},
         with(reset_values, [](derived& d) { d.playfield_shift = 0; d.y_mask = 0x1F80; })},
        {"plane 128x32", {{16, 0x03}},
         with(reset_values, [](derived& d) {
             // 128 two-byte entries make a row of 256 bytes, hence the shift of 8.
             d.playfield_shift = 8; d.playfield_col_mask = 0x7F; d.y_mask = 0x1F00;
         })},
        {"plane height code 2", {{16, 0x20}},
         with(reset_values, [](derived& d) { d.playfield_row_mask = 0x2FF; })},
        {"plane 32x128", {{16, 0x30}},
         with(reset_values, [](derived& d) { d.playfield_row_mask = 0x3FF; })},
        {"240 lines", {{1, 0x08}},
         with(reset_values, [](derived& d) { d.frame_end = 240; d.h = 240; })},
        {"back to 224 lines", {{1, 0x08}, {1, 0x40}}, reset_values},
        {"interlace mode 2", {{12, 0x06}}, with(reset_values, [](derived& d) { d.im2_flag = 1; })},
        {"interlace mode 1 is not mode 2", {{12, 0x02}}, reset_values},
        {"40-cell", {{12, 0x81}}, with(reset_values, [](derived& d) { h40(d); })},
    };
    for (const reg_case& c : cases) {
        SCOPED_TRACE(c.name);
        vdp_power_on();
        for (auto [r, v] : c.writes)
            set_reg(r, v);
        derived d = now();
        const derived& e = c.expect;
        // Compared field by field so that a failure names the value that went wrong.
        EXPECT_EQ(d.ntab, e.ntab);
        EXPECT_EQ(d.ntbb, e.ntbb);
        EXPECT_EQ(d.ntwb, e.ntwb);
        EXPECT_EQ(d.satb, e.satb);
        EXPECT_EQ(d.sat_base_mask, e.sat_base_mask);
        EXPECT_EQ(d.sat_addr_mask, e.sat_addr_mask);
        EXPECT_EQ(d.hscb, e.hscb);
        EXPECT_EQ(d.playfield_shift, e.playfield_shift);
        EXPECT_EQ(d.playfield_col_mask, e.playfield_col_mask);
        EXPECT_EQ(d.y_mask, e.y_mask);
        EXPECT_EQ(d.playfield_row_mask, e.playfield_row_mask);
        EXPECT_EQ(d.frame_end, e.frame_end);
        EXPECT_EQ(d.im2_flag, e.im2_flag);
        EXPECT_EQ(d.w, e.w);
        EXPECT_EQ(d.h, e.h);
    }
}

TEST(VdpRegisters, ViewportRecordsOldSizeOnlyOnChange)
{
    vdp_power_on();
    // Cleared by hand so that the checks below see only what the following register writes do.
    bitmap.viewport.changed = 0;
    set_reg(1, 0x40);               // bit 3 unchanged
    EXPECT_EQ(bitmap.viewport.changed, 0);
    set_reg(1, 0x48);
    // The old size is the one in force just before the write, so 224 is recorded as the height
    // becomes 240.
    EXPECT_EQ(bitmap.viewport.old_h, 224);
    EXPECT_EQ(bitmap.viewport.h, 240);
    EXPECT_EQ(bitmap.viewport.changed, 1);
    set_reg(12, 0x81);
    EXPECT_EQ(bitmap.viewport.old_w, 256);
    EXPECT_EQ(bitmap.viewport.w, 320);
    bitmap.viewport.changed = 0;
    set_reg(12, 0x89);              // only shadow/highlight changes
    EXPECT_EQ(bitmap.viewport.changed, 0);
    EXPECT_EQ(reg[7], 0);
    set_reg(7, 0xFF);               // register 7 keeps 6 bits
    EXPECT_EQ(reg[7], 0x3F);
    EXPECT_EQ(border, 0x3F);
}

TEST(VdpRegisters, InterruptReevaluationOnRegisters0And1)
{
    struct irq_case {
        const char* name;
        int hint, vint;
        unsigned r, v;
        std::vector<unsigned> calls;
    };
    // A call is expected only when the interrupt belonging to the written register is pending. Bit
    // 4 of register 0 enables H and requests level 4; bit 5 of register 1 enables V and requests
    // level 6; a pending interrupt with its bit clear requests level 0.
    const irq_case cases[] = {
        {"H pending, enable", 1, 0, 0, 0x14, {4}},
        {"H pending, disable", 1, 0, 0, 0x04, {0}},
        {"no H pending", 0, 0, 0, 0x14, {}},
        {"only V pending, register 0", 0, 1, 0, 0x14, {}},
        {"V pending, enable", 0, 1, 1, 0x64, {6}},
        {"V pending, disable", 0, 1, 1, 0x44, {0}},
        {"no V pending", 0, 0, 1, 0x64, {}},
        {"only H pending, register 1", 1, 0, 1, 0x64, {}},
        {"other registers never", 1, 1, 2, 0x30, {}},
    };
    for (const irq_case& c : cases) {
        SCOPED_TRACE(c.name);
        vdp_power_on();
        hint_pending = c.hint;
        vint_pending = c.vint;
        set_reg(c.r, c.v);
        // The whole list is compared, so an extra call fails as well as a missing one.
        EXPECT_EQ(irq_calls, c.calls);
        EXPECT_EQ(reg[c.r], c.v);
        // The register byte is stored after the interrupt call returns.
        if (!irq_calls.empty()) {
            EXPECT_EQ(irq_regs_at_call[0], 0);
        }
    }
}

// Palette-routine double: records the slots written.
std::vector<int> palette_slots;
// Register 12 as it stood during each call, which shows whether the new mode was stored before the
// palette was rebuilt.
std::vector<uint8_t> palette_reg12;
void record_palette(int i, uint16_t)
{
    palette_slots.push_back(i);
    palette_reg12.push_back(reg[12]);
}

TEST(VdpRegisters, BackdropAndShadowHighlightRefreshThePalette)
{
    vdp_power_on();
    // Installed after power-on, which puts the real routine back.
    color_update = record_palette;
    palette_slots.clear();
    set_reg(7, 0x05);
    // The backdrop colour is held in three slots 0x40 apart, and all three must follow register 7.
    EXPECT_EQ(palette_slots, (std::vector<int>{0x00, 0x40, 0x80}));
    palette_slots.clear();
    // 0x45 & 0x3F is 0x05, the value already held.
    set_reg(7, 0x45);               // same low 6 bits: no palette call
    EXPECT_TRUE(palette_slots.empty());

    palette_reg12.clear();
    set_reg(12, 0x08);
    std::vector<int> expect;
    for (int i = 0; i < 64; i++)
        expect.push_back(i);
    // Changing bit 3 rebuilds all 64 colours in order and then the three backdrop slots, 67 calls
    // in total.
    expect.insert(expect.end(), {0x00, 0x40, 0x80});
    EXPECT_EQ(palette_slots, expect);
    for (uint8_t r : palette_reg12)
        EXPECT_EQ(r, 0x08);         // the routines see the new mode
    palette_slots.clear();
    // Only bit 0 differs from 0x08, so the cell mode changes but the palette does not.
    set_reg(12, 0x09);              // bit 3 unchanged
    EXPECT_TRUE(palette_slots.empty());
    // Without this, later palette updates could still reach the recording double.
    vdp_power_on();                 // reinstalls the real routine
}

}  // namespace
