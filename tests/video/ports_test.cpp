// The VDP's ports: control-port command latch, data port by access code, status word and the
// H/V counter.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/video/vdp_fixture.h"

namespace {

// One port operation of a sequence: C control write, S status read, R data read, W data write.
struct port_op {
    // The switch in run_ops has no default, so a letter other than these four would be skipped
    // without a failure.
    char kind;
    uint16_t value;
};

// Expected latch state after the operations. The reg15 field tells how a 0x8F02 word was taken: 2
// when it acted as a register write, 0 when it was used up as the second half of a command.
struct ctrl_case {
    const char* name;
    std::vector<port_op> ops;
    uint16_t addr;
    uint8_t code;
    uint8_t pending;
    uint8_t reg15;
};

// Values read are dropped; the S and R operations are here for their effect on the pending flag.
void run_ops(const std::vector<port_op>& ops)
{
    for (const port_op& op : ops) {
        switch (op.kind) {
        case 'C': vdp_ctrl_w(op.value); break;
        case 'S': vdp_ctrl_r(); break;
        case 'R': vdp_data_r(); break;
        case 'W': vdp_data_w(op.value); break;
        }
    }
}

TEST(VdpControlPort, SequencesComposeAddressAndCode)
{
    // A first word gives address bits 0-13 and, in its top two bits, code bits 0-1: 0x4123 is
    // address 0x0123, code 1. A second word gives address bits 14-15 from its bits 0-1 and CD2-CD5
    // from its bits 4-7: 0x0003 turns 0x0123 into 0xC123, 0x0010 turns code 1 into 5, and 0x0080
    // turns it into 0x21.
    const ctrl_case cases[] = {
        {"first word alone stays pending", {{'C', 0x4123}}, 0x0123, 1, 1, 0},
        {"VRAM write command", {{'C', 0x4123}, {'C', 0x0000}}, 0x0123, 1, 0, 0},
        {"second word gives address bits 14-15", {{'C', 0x4123}, {'C', 0x0003}}, 0xC123, 1, 0, 0},
        {"CRAM write command", {{'C', 0xC002}, {'C', 0x0000}}, 0x0002, 3, 0, 0},
        {"VSRAM write command", {{'C', 0x4004}, {'C', 0x0010}}, 0x0004, 5, 0, 0},
        {"CRAM read command", {{'C', 0x0000}, {'C', 0x0020}}, 0x0000, 8, 0, 0},
        {"DMA bit reaches CD5", {{'C', 0x4000}, {'C', 0x0080}}, 0x0000, 0x21, 0, 0},
        {"register write", {{'C', 0x8F02}}, 0x0F02, 2, 0, 2},
        {"register pattern as second word is a command word",
         {{'C', 0x4000}, {'C', 0x8F02}}, 0x8000, 1, 0, 0},
        {"status read cancels a pending command",
         {{'C', 0x4000}, {'S', 0}, {'C', 0x8F02}}, 0x0F02, 2, 0, 2},
        {"data read cancels a pending command",
         {{'C', 0x4000}, {'R', 0}, {'C', 0x8F02}}, 0x0F02, 2, 0, 2},
        {"data write cancels a pending command",
         {{'C', 0x4000}, {'W', 0x1234}, {'C', 0x8F02}}, 0x0F02, 2, 0, 2},
        {"latched bits 14-15 carry into the next first word",
         {{'C', 0x4000}, {'C', 0x0002}, {'C', 0x4010}}, 0x8010, 1, 1, 0},
        {"register write keeps the latched high bits",
         {{'C', 0x4000}, {'C', 0x0003}, {'C', 0x8F02}}, 0xCF02, 2, 0, 2},
        {"first word keeps CD2-CD5 of the last command",
         {{'C', 0x0000}, {'C', 0x0010}, {'C', 0x4000}}, 0x0000, 5, 1, 0},
        {"second word replaces CD2-CD5",
         {{'C', 0x0000}, {'C', 0x0030}, {'C', 0x4000}, {'C', 0x0000}}, 0x0000, 1, 0, 0},
    };
    for (const ctrl_case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a fresh latch, because address bits 14-15 and a pending first word
        // outlive a sequence and would change the next case's result.
        vdp_power_on();
        run_ops(c.ops);
        EXPECT_EQ(addr, c.addr);
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(pending, c.pending);
        EXPECT_EQ(reg[15], c.reg15);
    }
}

// A register write also passes through the address and code latch. Code 2 selects no memory, so a
// write stores nothing and a read gives 0, yet each access still adds register 15 to the address.
TEST(VdpControlPort, AfterRegisterWriteDataAccessTargetsNothing)
{
    vdp_power_on();
    set_reg(15, 2);         // leaves code 2, address 0x0F02
    vdp_data_w(0xBEEF);
    EXPECT_EQ(vram[0x0F02], 0);
    EXPECT_EQ(vram[0x0F03], 0);
    EXPECT_EQ(addr, 0x0F04);
    EXPECT_EQ(vdp_data_r(), 0);
    EXPECT_EQ(addr, 0x0F06);
}

// Successive reads differ in bit 2 alone, which flips each time, so a test that compares whole
// status words has to know how many reads came before.
TEST(VdpStatus, ReadsAfterReset)
{
    vdp_power_on();
    EXPECT_EQ(vdp_ctrl_r(), 0x4E04);
    EXPECT_EQ(vdp_ctrl_r(), 0x4E00);
    EXPECT_EQ(vdp_ctrl_r(), 0x4E04);
}

TEST(VdpStatus, OverflowHiddenCollisionClearedSchedulerBitsShown)
{
    vdp_power_on();
    status = 0x40 | 0x20 | 0x80 | 0x08 | 0x10;
    // Read once and kept, since the read itself changes state. The 0x04 in the expected word is
    // there because this is the first read after power-on.
    uint16_t s = vdp_ctrl_r();
    EXPECT_EQ(s, 0x4C00 | 0x200 | 0x80 | 0x10 | 0x08 | 0x04);
    EXPECT_EQ(status & 0x20, 0);
    EXPECT_EQ(status & 0x40, 0x40);   // kept inside, never shown
}

TEST(VdpHvCounter, TableBoundaries)
{
    struct hv_case {
        int cycles, line, h40;
        uint16_t expect;
    };
    const hv_case cases[] = {
        {0, 0, 0, 0x0000},       {3, 0, 0, 0x0001},       {6, 0, 0, 0x0002},
        {421, 0, 0, 0x0093},     {422, 0, 0, 0x00E9},     {486, 0, 0, 0x00FF},
        {487, 0, 0, 0x0000},     {490, 0, 0, 0x0001},     {487 + 422, 0, 0, 0x00E9},
        {0, 0, 1, 0x0000},       {3, 0, 1, 0x0001},       {5, 0, 1, 0x0002},
        {422, 0, 1, 0x00B6},     {423, 0, 1, 0x00E4},     {486, 0, 1, 0x00FF},
        {487 + 16, 0, 1, 0x0006}, {0, 234, 0, 0xEA00},    {0, 235, 0, 0xE500},
        {0, 224, 0, 0xE000},     {0, 261, 1, 0xFF00},     {422, 240, 0, 0xEAE9},
    };
    for (const hv_case& c : cases) {
        SCOPED_TRACE(testing::Message() << "cycles " << c.cycles << " line " << c.line
                                        << " h40 " << c.h40);
        vdp_power_on();
        set_reg(12, c.h40 ? 0x81 : 0x00);
        cycles_run_value = c.cycles;
        v_counter = c.line;
        EXPECT_EQ(vdp_hvc_r(), c.expect);
    }
}

// The tables are indexed by cycle within the line; the two modes first differ at cycle 5.
TEST(VdpHvCounter, FirstEntries)
{
    const uint8_t h32[7] = {0, 0, 0, 1, 1, 1, 2};
    const uint8_t h40[7] = {0, 0, 0, 1, 1, 2, 2};
    for (int i = 0; i < 7; i++) {
        EXPECT_EQ(cycle2hc32[i], h32[i]) << i;
        EXPECT_EQ(cycle2hc40[i], h40[i]) << i;
    }
}

TEST(VdpDataPort, OddVramAddressExchangesBytesInVramAndSpriteCache)
{
    vdp_power_on();
    set_reg(5, 0x7C);           // sprite table at 0xF800
    // Registers are set before the address, because a register write goes through the same latch
    // and would replace it.
    set_reg(15, 2);
    vram_write_at(0xF803);
    vdp_data_w(0x1234);
    EXPECT_EQ(vram[0xF802], 0x34);
    EXPECT_EQ(vram[0xF803], 0x12);
    // The cache is indexed from the table base: 0xF802 - 0xF800 is byte 2. It must hold the same
    // exchanged order as VRAM.
    EXPECT_EQ(sat[2], 0x34);
    EXPECT_EQ(sat[3], 0x12);
    EXPECT_EQ(addr, 0xF805);
}

TEST(VdpDataPort, SameWordTwiceMarksThePatternRowOnce)
{
    vdp_power_on();
    set_reg(15, 0);             // every access stays at the same address
    vram_write_at(0x0024);      // pattern 1, row 1
    vdp_data_w(0xABCD);
    vdp_data_w(0xABCD);
    EXPECT_EQ(addr, 0x0024);
    EXPECT_EQ(bg_list_index, 1);
    EXPECT_EQ(bg_name_list[0], 1);
    // One bit per pattern row: (0x24 >> 2) & 7 is 1, giving 0x02; address 0x3C gives row 7 and
    // adds 0x80.
    EXPECT_EQ(bg_name_dirty[1], 0x02);
    vram_write_at(0x003C);      // same pattern, row 7: listed still once
    vdp_data_w(0x0001);
    EXPECT_EQ(bg_list_index, 1);
    EXPECT_EQ(bg_name_dirty[1], 0x82);
}

TEST(VdpDataPort, CramKeepsNineBitsAndReadsBackInBusForm)
{
    vdp_power_on();
    write_cram(5, 0xFFFF);
    EXPECT_EQ(cram[5], 0x1FF);
    write_cram(6, 0x0E42);      // blue 7, green 2, red 1
    // Stored colours are packed with red in bits 6-8, green in 3-5 and blue in 0-2, the reverse of
    // the bus order.
    EXPECT_EQ(cram[6], (1 << 6) | (2 << 3) | 7);
    set_reg(15, 2);
    // CRAM addresses count bytes, two to an entry, so entry 5 is at 0x0A and the step of 2 moves
    // on to entry 6.
    vdp_ctrl_w(0x000A);
    vdp_ctrl_w(0x0020);         // CRAM read from entry 5
    EXPECT_EQ(vdp_data_r(), 0x0EEE);
    EXPECT_EQ(vdp_data_r(), 0x0E42);
}

TEST(VdpDataPort, VsramAndVramReadBack)
{
    vdp_power_on();
    write_vsram(3, 0xF123);
    EXPECT_EQ(vsram[3], 0xF123);
    write_vram(0x1000, {0xCAFE, 0xF00D});
    set_reg(15, 2);
    vdp_ctrl_w(0x1000);
    vdp_ctrl_w(0x0000);         // VRAM read
    EXPECT_EQ(vdp_data_r(), 0xCAFE);
    EXPECT_EQ(vdp_data_r(), 0xF00D);
    vdp_ctrl_w(0x0006);
    vdp_ctrl_w(0x0010);         // VSRAM read, entry 3
    EXPECT_EQ(vdp_data_r(), 0xF123);
    vdp_ctrl_w(0x4000);
    vdp_ctrl_w(0x0000);         // a write code reads 0 and still advances
    EXPECT_EQ(vdp_data_r(), 0);
    EXPECT_EQ(addr, 2);
}

// With a step of 4, 0xFFFE + 4 is 0x10002, which is kept as 0x0002.
TEST(VdpDataPort, AddressWrapsAtSixteenBits)
{
    vdp_power_on();
    set_reg(15, 4);
    vram_write_at(0xFFFE);
    vdp_data_w(0x1111);
    vdp_data_w(0x2222);
    EXPECT_EQ(vram[0xFFFE], 0x11);
    EXPECT_EQ(vram[0x0002], 0x22);
}

TEST(VdpReset, ViewportAndState)
{
    vdp_power_on();
    // Pixels start 32 bytes into a buffer line, the same margin the plane tests add when they
    // index it.
    EXPECT_EQ(bitmap.viewport.x, 32);
    EXPECT_EQ(bitmap.viewport.w, 256);
    EXPECT_EQ(bitmap.viewport.h, 224);
    EXPECT_EQ(bitmap.viewport.old_w, 224);
    EXPECT_EQ(bitmap.viewport.old_h, 256);
    EXPECT_EQ(frame_end, 224);
    EXPECT_EQ(status, 0);
}

}  // namespace
