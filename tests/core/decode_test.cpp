// Address decode tables of both processors' memory maps and the VDP's DMA source read: for
// each access the value read, the device calls and state changes it made, and whether it hung
// the machine. The devices are recording doubles; RAM and the I/O chip are the real ones.
#include <gtest/gtest.h>

#include <cstring>

#include "core/genesis.h"
#include "core/io.h"
#include "core/membnk.h"
#include "core/memz80.h"
#include "cpu68k/m68k.h"
#include "sound/sound.h"
#include "tests/core/doubles.h"
#include "video/vdp.h"
#include "z80/z80.h"

namespace {

// Cartridge bytes by 68000 address (stored swapped, as after system_init).
void poke_cart(uint32_t address, uint8_t value)
{
    // Flipping bit 0 swaps the two bytes of each word, so the byte for address 0 lands at index 1.
    // Bytes 12 34 at addresses 0 and 1 are stored as 34 12, which a little-endian host loads as
    // the word 0x1234. The address is not masked and has to lie inside the 4 MB image.
    cart_rom[address ^ 1] = value;
}

// Stores a big-endian word in the swapped RAM layout, high byte first in 68000 terms. The address
// may be in any mirror, since only its low 16 bits count, but it must be even: with 0xFFFF the
// second index would be 0x10001, past the 64 KB array.
void poke_ram_word(uint32_t address, uint16_t value)
{
    work_ram[(address & 0xFFFF) ^ 1] = (uint8_t)(value >> 8);
    work_ram[((address & 0xFFFF) + 1) ^ 1] = (uint8_t)value;
}

// The few bytes set here are the values that the cartridge rows expect; all other bytes read 0.
// Tests outside the two table fixtures call it themselves when they need these bytes, because
// another test may have left a different pattern in cart_rom.
void fill_cartridge(void)
{
    std::memset(cart_rom, 0, sizeof cart_rom);
    // Four different bytes make wrong byte order visible. A word read at address 1 takes the
    // stored bytes at indexes 1 and 2, which are 12 and 78, and gives 0x7812.
    const uint8_t start[4] = {0x12, 0x34, 0x56, 0x78};
    for (int i = 0; i < 4; i++)
        poke_cart(i, start[i]);
    const char* sega = "SEGA";
    for (int i = 0; i < 4; i++)
        poke_cart(0x100 + i, (uint8_t)sega[i]);
    poke_cart(0x1F0, 'J');
    // The last word of the 4 MB shows the wrap at the end. A word read at 0x3FFFFF takes 9A as its
    // low byte from the last stored index and 34 as its high byte from index 0, giving 0x349A.
    poke_cart(0x3FFFFE, 0x9A);
    poke_cart(0x3FFFFF, 0xBC);
}

// A running machine with the Z80 out of reset; `held`: the 68000 also holds the Z80 bus.
void prepare(bool held, bool z80_running = false)
{
    // The recorded calls and diagnostics of the previous row have to go first, since the tests
    // compare the complete call text and the exact number of diagnostics.
    doubles_reset();
    gen_running = 1;
    snd = sound_state{};
    // sound_reset hands a reset on to the FM chip only while sound is enabled, and the rows that
    // pull the reset line low expect to see YM2612ResetChip(0).
    snd.enabled = 1;
    // With both arguments false the reset line stays at 0. That is what lets the rows writing 1 to
    // A11200 show "reset=1" as a change; starting from 1 they would show nothing.
    zreset = (held || z80_running) ? 1 : 0;
    zbusreq = held ? 1 : 0;
    // The acknowledge is active low: it is 0 only when the bus is requested and the reset line is
    // high. Held gives 1 ^ (1 & 1) = 0 and the byte at A11100 reads 4E; otherwise it is 1 and
    // reads 4F.
    zbusack = (uint8_t)(1 ^ (zbusreq & zreset));
    zbank = 0;
    io_reset();
    device_3b_w(0);
    input.pad = 0;
    std::memset(work_ram, 0, sizeof work_ram);
    // Markers in the first and last word of work RAM identify mirrored and wrapped reads. They are
    // set after the clearing, so that every row starts from the same contents whatever the row
    // before it wrote.
    poke_ram_word(0xFF0000, 0xCAFE);
    poke_ram_word(0xFFFFFE, 0x1357);
    std::memset(zram, 0, sizeof zram);
    // The first and last byte of the 8 KB Z80 RAM serve the same purpose: 5A at A02000 or A7 at
    // A0BFFF proves that the address was folded back onto the RAM.
    zram[0x0000] = 0x5A;
    zram[0x1FFF] = 0xA7;
}

// Leaves out the separator when either side is empty. Expected and actual texts are compared as
// whole strings, so a stray space would fail a row that has only calls or only state changes.
std::string join(const std::string& a, const std::string& b)
{
    if (a.empty())
        return b;
    if (b.empty())
        return a;
    return a + " " + b;
}

// ---- 68000 side ----

enum op68 { R8, R16, R32, W8, W16, W32 };

// One access and everything it may do. The order of op68 matters to users of this type: the reads
// come first, so op <= R32 means a read, and op_name indexes its table by the enumerator.
struct row68 {
    op68 op;
    // Passed on as it stands, so it may have bits above the 24-bit bus; the last group of rows
    // uses this to check the masking.
    uint32_t address;
    // For a write this may be wider than the access: the byte write of 0x1AB must store only AB.
    uint32_t value;     // written, or expected read
    bool held;          // the 68000 holds the Z80 bus
    // Written exactly as the doubles and machine_changes print it, separated by single spaces, for
    // example "z80_execute(32) busreq=0". The end of the time slice in a lockup is not listed
    // here, because the test adds it from the lockup flag.
    const char* effects;  // device calls, then state changes
    bool lockup;
};

// The names follow the order of op68, so a new enumerator needs its name at the same position. The
// dots are not allowed in test names and are replaced where those are built.
const char* op_name(op68 op)
{
    static const char* names[] = {"read.b", "read.w", "read.l", "write.b", "write.w", "write.l"};
    return names[op];
}

// The cartridge is filled once for the whole table, not for each row. This depends on cartridge
// writes being ignored: a word of FFFF is written to address 0, and a later row reading through
// 0xFF000000 still expects 0x1234 there.
class Decode68k : public ::testing::TestWithParam<row68> {
protected:
    static void SetUpTestSuite() { fill_cartridge(); }
};

// Makes one access on a freshly prepared machine and checks four things: the value read, the calls
// and state changes in order, the running flag and the number of diagnostics. An effect that the
// row does not name fails the test just as a missing one does.
TEST_P(Decode68k, Access)
{
    const row68& r = GetParam();
    prepare(r.held);
    machine_snapshot before;
    // Taken after prepare, so that the setup itself does not count as a change made by the access.
    machine_take_snapshot(&before);
    unsigned int got = 0;
    switch (r.op) {
    case R8: got = m68k_read_memory_8(r.address); break;
    case R16: got = m68k_read_memory_16(r.address); break;
    case R32: got = m68k_read_memory_32(r.address); break;
    case W8: m68k_write_memory_8(r.address, r.value); break;
    case W16: m68k_write_memory_16(r.address, r.value); break;
    case W32: m68k_write_memory_32(r.address, r.value); break;
    }
    // Only reads have a value to compare. In a write row the value is the operand and got stays 0.
    if (r.op <= R32) {
        EXPECT_EQ(got, r.value) << std::hex << "read 0x" << got;
    }
    std::string calls = doubles_calls_text();
    std::string want = r.effects;
    // The time slice call is appended after the row's effects, while the actual text has all calls
    // before all state changes. The two agree because every lockup row has empty effects; a lockup
    // row with a state change would need a different order.
    if (r.lockup)
        want = join(want, "m68k_end_timeslice()");
    EXPECT_EQ(join(calls, machine_changes(before)), want);
    EXPECT_EQ(gen_running, r.lockup ? 0 : 1);
    // A lockup reports exactly one line and any other access none, open bus included. The wording
    // of the line is checked separately in LockupDiagnostics.
    EXPECT_EQ(dbl.diagnostics.size(), r.lockup ? 1u : 0u);
}

// Widths need rows of their own, as they can decode differently at one address: a word write to
// A0E000 shifts the bank register, a byte write there does nothing. Word writes at odd addresses
// follow the swapped storage: 0x1234 to FFFFFF puts 34 at index FFFF, which is address FFFFFE, and
// 12 at index 0, which is address FF0001. The long write at FFFFFE changes only two bytes, because
// its second half wraps to the cartridge at 000000.
const row68 rows68[] = {
    // Cartridge: swapped words, word reads at odd addresses and at the end wrap inside it.
    {R8, 0x000000, 0x12, false, "", false},
    {R8, 0x000001, 0x34, false, "", false},
    {R16, 0x000000, 0x1234, false, "", false},
    {R16, 0x000001, 0x7812, false, "", false},
    {R16, 0x3FFFFF, 0x349A, false, "", false},
    {R32, 0x000000, 0x12345678, false, "", false},
    {W16, 0x000000, 0xFFFF, false, "", false},
    {W8, 0x000101, 0xFF, false, "", false},
    // Nothing at 400000-7FFFFF; 800000-9FFFFF hangs.
    {R16, 0x400000, 0x4E00, false, "", false},
    {R8, 0x400000, 0x4E, false, "", false},
    {R8, 0x400001, 0x00, false, "", false},
    {R16, 0x7FFFFE, 0x4E00, false, "", false},
    {W16, 0x400000, 0x1234, false, "", false},
    {R16, 0x800000, 0xFFFF, false, "", true},
    {R8, 0x9FFFFF, 0xFF, false, "", true},
    {W8, 0x800000, 0x55, false, "", true},
    {W16, 0x9FFFFE, 0x1234, false, "", true},
    // Z80 area while the Z80 has its bus: open bus, writes ignored.
    {R16, 0xA00000, 0x4E00, false, "", false},
    {R8, 0xA00000, 0x4E, false, "", false},
    {R8, 0xA00001, 0x00, false, "", false},
    {W8, 0xA00000, 0x77, false, "", false},
    {R8, 0xA04000, 0x4E, false, "", false},
    {W8, 0xA04000, 0x22, false, "", false},
    {W16, 0xA06000, 0x0100, false, "", false},
    // Z80 area with the bus held: RAM and its mirrors, the FM ports, the bank register.
    {R16, 0xA00000, 0x5A5A, true, "", false},
    {R8, 0xA01FFF, 0xA7, true, "", false},
    {R8, 0xA02000, 0x5A, true, "", false},
    {R8, 0xA08000, 0x5A, true, "", false},
    {R8, 0xA0BFFF, 0xA7, true, "", false},
    {W8, 0xA00010, 0x77, true, "zram[0010]=77", false},
    {W16, 0xA00020, 0xBEEF, true, "zram[0020]=BE", false},
    {R8, 0xA04001, 0x03, true, "fm_read(1)", false},
    {R16, 0xA04002, 0x0303, true, "fm_read(2)", false},
    {R8, 0xA0DFFF, 0x03, true, "fm_read(3)", false},
    {W8, 0xA04002, 0x2B, true, "fm_write(2,2B)", false},
    {W16, 0xA04000, 0x2A80, true, "fm_write(0,2A)", false},
    {R8, 0xA06000, 0xFF, true, "", false},
    {R16, 0xA06000, 0xFFFF, true, "", false},
    {R8, 0xA07F00, 0xFF, true, "", true},
    {R16, 0xA07F11, 0xFFFF, true, "", true},
    {R8, 0xA0FF00, 0xFF, true, "", false},
    {W8, 0xA06000, 0x01, true, "bank=800000", false},
    {W8, 0xA060FF, 0x01, true, "bank=800000", false},
    {W8, 0xA06100, 0x01, true, "", false},
    {W16, 0xA06000, 0x0100, true, "bank=800000", false},
    {W16, 0xA0E000, 0x0100, true, "bank=800000", false},
    {W8, 0xA0E000, 0x01, true, "", false},
    {W8, 0xA07F11, 0x01, true, "", true},
    {W16, 0xA0FF00, 0x1234, true, "", true},
    {W8, 0xA0FF00, 0x12, true, "", false},
    // The I/O chip: registers at odd addresses, both halves of a word alike.
    {R8, 0xA10000, 0x20, false, "", false},
    {R8, 0xA10001, 0x20, false, "", false},
    {R16, 0xA10000, 0x2020, false, "", false},
    {R8, 0xA10003, 0x33, false, "", false},
    {R16, 0xA10002, 0x3333, false, "", false},
    {R8, 0xA10005, 0x7F, false, "", false},
    {R8, 0xA1000F, 0xFF, false, "", false},
    {R8, 0xA1001B, 0xFB, false, "", false},
    {W8, 0xA10002, 0x40, false, "", false},
    {W8, 0xA10003, 0xC0, false, "io[1]=80", false},
    {W8, 0xA10009, 0x40, false, "io[4]=40", false},
    {W8, 0xA10008, 0x40, false, "", false},
    {W16, 0xA10008, 0xFF40, false, "io[4]=40", false},
    {W16, 0xA10012, 0x00FF, false, "io[9]=F8", false},
    // Page 0 past the I/O chip: byte reads open, everything else hangs.
    {R16, 0xA10020, 0xFFFF, false, "", true},
    {R8, 0xA10020, 0x4E, false, "", false},
    {R8, 0xA10021, 0x00, false, "", false},
    {W8, 0xA10020, 0x01, false, "", true},
    {W16, 0xA100FE, 0x0101, false, "", true},
    {R8, 0xA100FF, 0x00, false, "", false},
    {R16, 0xA20000, 0xFFFF, false, "", true},
    {R8, 0xA20000, 0x4E, false, "", false},
    {R16, 0xA10100, 0xFFFF, false, "", true},
    {R8, 0xA10F00, 0xFF, false, "", true},
    {R16, 0xA11000, 0x4E00, false, "", false},
    {W16, 0xA11000, 0x0100, false, "", false},
    // Bus request: bit 0 of the even byte reads the acknowledge, A1x1100 mirrors.
    {R8, 0xA11100, 0x4F, false, "", false},
    {R16, 0xA11100, 0x4F00, false, "", false},
    {R8, 0xA11101, 0x00, false, "", false},
    {R8, 0xA11100, 0x4E, true, "", false},
    {R16, 0xA11100, 0x4E00, true, "", false},
    {R8, 0xA21100, 0x4F, false, "", false},
    {R8, 0xB11100, 0x4F, false, "", false},
    {W8, 0xA11100, 0x01, false, "busreq=1", false},
    {W8, 0xA11101, 0x01, false, "", false},
    {W16, 0xA11100, 0x0100, false, "busreq=1", false},
    {W16, 0xA11101, 0x0100, false, "busreq=1", false},
    {W16, 0xA11100, 0x00FF, false, "", false},
    {W16, 0xA11100, 0x0000, true, "z80_execute(32) busreq=0", false},
    {W8, 0xB11100, 0x01, false, "busreq=1", false},
    // Reset line: either byte, and a 0 resets the Z80 and the FM chip.
    {W8, 0xA11200, 0x01, false, "reset=1", false},
    {W8, 0xA11201, 0x01, false, "reset=1", false},
    {W16, 0xA11200, 0x0100, false, "reset=1", false},
    {W8, 0xA11200, 0x00, true, "YM2612ResetChip(0) z80_reset() z80_set_irq_callback() reset=0", false},
    {R8, 0xA11200, 0x4E, false, "", false},
    {R8, 0xA11201, 0x00, false, "", false},
    {R16, 0xA11200, 0x4E00, false, "", false},
    // The other control pages: open ones and hangs.
    {R16, 0xA11300, 0x4E00, false, "", false},
    {W8, 0xA11300, 0x01, false, "", false},
    {R8, 0xA11400, 0xFF, false, "", true},
    {R16, 0xA12000, 0x4E00, false, "", false},
    {R8, 0xA12100, 0xFF, false, "", true},
    {R16, 0xA13000, 0x4E00, false, "", false},
    {W8, 0xA130F1, 0x01, false, "", false},
    {R16, 0xA13100, 0xFFFF, false, "", true},
    {W16, 0xA14000, 0x5345, false, "", true},
    {W8, 0xBFFF00, 0x01, false, "", true},
    // VDP: data, control, H/V counter, PSG and the unused ports.
    {R16, 0xC00000, 0xD1D2, false, "vdp_data_r()", false},
    {R16, 0xC00002, 0xD1D2, false, "vdp_data_r()", false},
    {R8, 0xC00000, 0xD1, false, "vdp_data_r()", false},
    {R8, 0xC00001, 0xD2, false, "vdp_data_r()", false},
    {R16, 0xC00001, 0xA5A5, false, "", false},
    {R16, 0xC00003, 0xA5A5, false, "", false},
    {R16, 0xC00011, 0xA5A5, false, "", false},
    {R16, 0xC00004, 0x7E08, false, "vdp_ctrl_r()", false},
    {R16, 0xC00006, 0x7E08, false, "vdp_ctrl_r()", false},
    {R8, 0xC00004, 0x7E, false, "vdp_ctrl_r()", false},
    {R8, 0xC00005, 0x08, false, "vdp_ctrl_r()", false},
    {R16, 0xC00008, 0x5A3C, false, "vdp_hvc_r()", false},
    {R8, 0xC00008, 0x5A, false, "vdp_hvc_r()", false},
    {R8, 0xC00009, 0x3C, false, "vdp_hvc_r()", false},
    {R16, 0xC0000E, 0x5A3C, false, "vdp_hvc_r()", false},
    {R16, 0xC00010, 0xFFFF, false, "", true},
    {R8, 0xC00011, 0xFF, false, "", true},
    {R8, 0xC00017, 0xFF, false, "", true},
    {R16, 0xC00018, 0x4E71, false, "", false},
    {R8, 0xC00018, 0x4E, false, "", false},
    {R8, 0xC00019, 0x71, false, "", false},
    {R16, 0xC0001E, 0x4E71, false, "", false},
    {W16, 0xC00000, 0x8F02, false, "vdp_data_w(8F02)", false},
    {W16, 0xC00003, 0x1234, false, "vdp_data_w(1234)", false},
    {W8, 0xC00001, 0xAB, false, "vdp_data_w(ABAB)", false},
    {W8, 0xC00004, 0x81, false, "vdp_ctrl_w(8181)", false},
    {W16, 0xC00006, 0x8174, false, "vdp_ctrl_w(8174)", false},
    {W8, 0xC00008, 0x00, false, "", true},
    {W16, 0xC0000C, 0x0000, false, "", true},
    {W16, 0xC00012, 0x1234, false, "psg_write(34)", false},
    {W16, 0xC00010, 0x009F, false, "psg_write(9F)", false},
    {W8, 0xC00011, 0x9F, false, "psg_write(9F)", false},
    {W8, 0xC00017, 0x9F, false, "psg_write(9F)", false},
    {W8, 0xC00010, 0x9F, false, "", false},
    {W8, 0xC00018, 0x01, false, "", false},
    {W16, 0xC0001C, 0x0101, false, "", false},
    // VDP mirrors: bits 8-15 and 19-20 are free, bits 5-7 and 16-18 must be 0.
    {R16, 0xC00020, 0xFFFF, false, "", true},
    {R16, 0xC10000, 0xFFFF, false, "", true},
    {R8, 0xC40000, 0xFF, false, "", true},
    {R16, 0xC000E0, 0xFFFF, false, "", true},
    {W8, 0xC00020, 0x01, false, "", true},
    {R16, 0xC00100, 0xD1D2, false, "vdp_data_r()", false},
    {R16, 0xC80000, 0xD1D2, false, "vdp_data_r()", false},
    {R16, 0xD00000, 0xD1D2, false, "vdp_data_r()", false},
    {R16, 0xD8FF04, 0x7E08, false, "vdp_ctrl_r()", false},
    // Work RAM: swapped words, mirrored through E00000-FFFFFF.
    {R16, 0xFF0000, 0xCAFE, false, "", false},
    {R8, 0xFF0000, 0xCA, false, "", false},
    {R8, 0xFF0001, 0xFE, false, "", false},
    {R8, 0xE00001, 0xFE, false, "", false},
    {R16, 0xE10000, 0xCAFE, false, "", false},
    {R16, 0xFFFFFF, 0xFE13, false, "", false},
    {R8, 0xFFFFFF, 0x57, false, "", false},
    {R32, 0xFFFFFE, 0x13571234, false, "", false},
    {W16, 0xFF0010, 0xABCD, false, "ram[FF0010]=AB ram[FF0011]=CD", false},
    {W8, 0xFF0011, 0x77, false, "ram[FF0011]=77", false},
    {W16, 0xFF0001, 0xABCD, false, "ram[FF0000]=CD ram[FF0003]=AB", false},
    {W16, 0xFFFFFF, 0x1234, false, "ram[FF0001]=12 ram[FFFFFE]=34", false},
    {W32, 0xFFFFFE, 0x11223344, false, "ram[FFFFFE]=11 ram[FFFFFF]=22", false},
    {W32, 0xFF0010, 0x11223344, false,
     "ram[FF0010]=11 ram[FF0011]=22 ram[FF0012]=33 ram[FF0013]=44", false},
    // Addresses are masked to the 24-bit bus on entry.
    {R16, 0xFF000000, 0x1234, false, "", false},
    {R8, 0xFFFFFFFF, 0x57, false, "", false},
    {R16, 0x01800000, 0xFFFF, false, "", true},
    {R16, 0xFFC00004, 0x7E08, false, "vdp_ctrl_r()", false},
    {W16, 0x12FF0010, 0xABCD, false, "ram[FF0010]=AB ram[FF0011]=CD", false},
    {W8, 0x12FF0010, 0x1AB, false, "ram[FF0010]=AB", false},
    {W8, 0x01A11100, 0x01, false, "busreq=1", false},
    {W16, 0x01C00000, 0x1234, false, "vdp_data_w(1234)", false},
    {R8, 0x02C00009, 0x3C, false, "vdp_hvc_r()", false},
};

// The row index keeps the names unique, since several rows share operation, address and bus state,
// such as the word writes of 0x0100 and 0x00FF to A11100. Inserting a row shifts the names of
// those after it.
INSTANTIATE_TEST_SUITE_P(Map, Decode68k, ::testing::ValuesIn(rows68),
                         [](const ::testing::TestParamInfo<row68>& row_info){
                             char b[64];
                             std::snprintf(b, sizeof b, "%02zu_%s_%08X%s", row_info.index,
                                           op_name(row_info.param.op), row_info.param.address,
                                           row_info.param.held ? "_held" : "");
                             std::string s = b;
                             // GoogleTest accepts only letters, digits and underscores in
                             // parameter names, so "00_read.b_00000000" becomes
                             // "00_read_b_00000000".
                             for (char& c : s)
                                 if (c == '.')
                                     c = '_';
                             return s;
                         });

// Compares the full text of the lockup line for both access widths. A read line carries the width
// as .b or .w, a write line carries the value written in its place.
TEST(Decode68kLines, LockupDiagnostics)
{
    fill_cartridge();
    struct { op68 op; uint32_t value; const char* line; } rows[] = {
        {R8, 0, "Lockup 00800000.b (00000200)\n"},
        {R16, 0, "Lockup 00800000.w (00000200)\n"},
        {W8, 0x55, "Lockup 00800000 = 55 (00000200)\n"},
        {W16, 0x1234, "Lockup 00800000 = 1234 (00000200)\n"},
    };
    for (auto r : rows) {
        // Each row needs its own preparation: the lockup of the row before has cleared gen_running
        // and left a diagnostic, and the check below expects exactly one.
        prepare(false);
        switch (r.op) {
        case R8: m68k_read_memory_8(0x800000); break;
        case R16: m68k_read_memory_16(0x800000); break;
        case W8: m68k_write_memory_8(0x800000, r.value); break;
        default: m68k_write_memory_16(0x800000, r.value); break;
        }
        // Asserted rather than expected, because the next line indexes the first diagnostic and
        // must not run on an empty list.
        ASSERT_EQ(dbl.diagnostics.size(), 1u);
        EXPECT_EQ(dbl.diagnostics[0], r.line);
    }
}

// ---- The VDP's DMA source read: never a device call, a hang or a diagnostic ----

TEST(DmaSource, Table)
{
    fill_cartridge();
    // CAFE and 1357 are the first and last words of work RAM, so rows expecting them show an
    // address outside RAM answered with the RAM word at its low 16 bits: 800000 gives offset 0 and
    // A0FFFE gives offset FFFE. The Z80 area does this only while the bus is not held, and reads
    // FFFF when it is. The I/O words repeat the register byte, as 20 becomes 2020. The last row
    // has bit 24 set and must read address 0.
    struct { uint32_t address; bool held; uint16_t word; } rows[] = {
        {0x000000, false, 0x1234}, {0x3FFFFE, false, 0x9ABC}, {0x400000, false, 0xFF00},
        {0x7FFFFE, false, 0xFF00}, {0x800000, false, 0xCAFE}, {0xA00000, false, 0xCAFE},
        {0xA00000, true, 0xFFFF},  {0xA0FFFE, false, 0x1357}, {0xA0FFFE, true, 0xFFFF},
        {0xA10000, false, 0x2020}, {0xA10002, false, 0x3333}, {0xA10020, false, 0x0000},
        {0xA11100, false, 0x0000}, {0xC00000, false, 0xCAFE}, {0xC00004, false, 0x0000},
        {0xE0FFFE, false, 0x1357}, {0xFF0000, false, 0xCAFE}, {0xFFFFFE, false, 0x1357},
        {0x01000000, false, 0x1234},
    };
    for (auto r : rows) {
        prepare(r.held);
        EXPECT_EQ(vdp_dma_r(r.address), r.word) << std::hex << r.address;
        EXPECT_TRUE(dbl.calls.empty());
        EXPECT_TRUE(dbl.diagnostics.empty());
        // Checked on every row because some addresses, such as 800000, hang the machine when the
        // 68000 itself reads them; the DMA path must not share that behaviour.
        EXPECT_EQ(gen_running, 1);
    }
}

// ---- Z80 side ----

enum opz { ZR, ZW };

// One Z80 access with the bank register it is made under. The bank matters only from address 8000
// up, where the 68000 address is the bank plus the low 15 bits: bank A10000 with address 9100
// reaches A11100.
struct rowz {
    opz op;
    uint32_t zbank;
    uint16_t address;
    uint8_t value;       // written, or expected read
    const char* effects;  // device calls, then state changes
    // Both 'U' and 'L' mean exactly one diagnostic line. Only 'L' also stops the machine and ends
    // the Z80's time slice.
    char diag;           // '-' none, 'U' unused access line, 'L' lockup
};

// As with the 68000 table, one cartridge fill serves all rows, so the window rows must leave the
// cartridge unchanged.
class DecodeZ80 : public ::testing::TestWithParam<rowz> {
protected:
    static void SetUpTestSuite() { fill_cartridge(); }
};

// Each access is made from inside a Z80 run, as the Z80 core makes them.
TEST_P(DecodeZ80, Access)
{
    const rowz& r = GetParam();
    // The reset line is high and the bus is not requested, the state in which the Z80 is allowed
    // to run. With the bus held, the run below would not reach the access.
    prepare(false, true);
    // Set after prepare, which clears the bank, and before the snapshot, so that a bank value in
    // the effects always comes from the access itself.
    zbank = r.zbank;
    machine_snapshot before;
    machine_take_snapshot(&before);
    unsigned int got = 0;
    // The hook stands in for the Z80 program: the double calls it when the machine runs the Z80,
    // and it makes the row's single access. It captures got and r by reference, so it must not be
    // called once this test body has returned.
    dbl.on_z80_execute = [&](int) {
        if (r.op == ZR)
            got = cpu_readmem16(r.address);
        else
            cpu_writemem16(r.address, r.value);
    };
    gen_z80_run(228);
    // Proves that the run took place; without it the access would not have been made. It also
    // guards the erase below, which is undefined on an empty vector.
    ASSERT_FALSE(dbl.calls.empty());
    dbl.calls.erase(dbl.calls.begin());  // the run itself
    if (r.op == ZR) {
        EXPECT_EQ(got, r.value) << std::hex << "read 0x" << got;
    }
    std::string want = r.effects;
    // Appending after the effects gives the right order because the 'L' rows have no effects of
    // their own.
    if (r.diag == 'L')
        want = join(want, "z80_end_timeslice()");
    EXPECT_EQ(join(doubles_calls_text(), machine_changes(before)), want);
    EXPECT_EQ(gen_running, r.diag == 'L' ? 0 : 1);
    if (r.diag == '-') {
        EXPECT_TRUE(dbl.diagnostics.empty());
    } else {
        ASSERT_EQ(dbl.diagnostics.size(), 1u);
        const char* word = r.diag == 'L' ? "lockup" : "unused";
        // Only the kind of diagnostic is checked here, by one word in the line. The exact wording
        // is left to DecodeZ80Lines.
        EXPECT_NE(dbl.diagnostics[0].find(word), std::string::npos) << dbl.diagnostics[0];
    }
}

// Several results differ from the 68000's at the same device. The status byte 7E reads as FF at
// 7F04 and as FE through the bank window, a byte written to the VDP arrives doubled (12 as 1212),
// and the acknowledge at A11100 reads FF. A write to the cartridge is reported as unused but does
// not hang. Writing 0 to the bus request has no effect listed, since prepare left it at 0.
const rowz rowsz[] = {
    // Z80 RAM, mirrored once.
    {ZR, 0, 0x0000, 0x5A, "", '-'},
    {ZR, 0, 0x1FFF, 0xA7, "", '-'},
    {ZR, 0, 0x2000, 0x5A, "", '-'},
    {ZR, 0, 0x3FFF, 0xA7, "", '-'},
    {ZW, 0, 0x0010, 0x77, "zram[0010]=77", '-'},
    {ZW, 0, 0x3010, 0x77, "zram[1010]=77", '-'},
    // FM ports, repeating every 4 bytes.
    {ZR, 0, 0x4000, 0x03, "fm_read(0)", '-'},
    {ZR, 0, 0x4001, 0x03, "fm_read(1)", '-'},
    {ZR, 0, 0x5FFE, 0x03, "fm_read(2)", '-'},
    {ZW, 0, 0x4003, 0x2B, "fm_write(3,2B)", '-'},
    {ZW, 0, 0x5FFC, 0x22, "fm_write(0,22)", '-'},
    // Bank register at 6000-60FF; the rest of 6000-7EFF is nothing.
    {ZR, 0, 0x6000, 0xFF, "", '-'},
    {ZR, 0, 0x60FF, 0xFF, "", '-'},
    {ZR, 0, 0x7E00, 0xFF, "", '-'},
    {ZW, 0, 0x6000, 0x01, "bank=800000", '-'},
    {ZW, 0, 0x60FF, 0x01, "bank=800000", '-'},
    {ZW, 0x8000, 0x6000, 0xFE, "bank=000000", '-'},
    {ZW, 0, 0x6100, 0x01, "", 'U'},
    {ZW, 0, 0x7E00, 0x01, "", 'U'},
    // The VDP/PSG window at 7F00.
    {ZR, 0, 0x7F00, 0xD1, "vdp_data_r()", '-'},
    {ZR, 0, 0x7F01, 0xD2, "vdp_data_r()", '-'},
    {ZR, 0, 0x7F03, 0xD2, "vdp_data_r()", '-'},
    {ZW, 0, 0x7F00, 0x12, "vdp_data_w(1212)", '-'},
    {ZW, 0, 0x7F02, 0x12, "vdp_data_w(1212)", '-'},
    {ZR, 0, 0x7F04, 0xFF, "vdp_ctrl_r()", '-'},
    {ZR, 0, 0x7F05, 0x08, "vdp_ctrl_r()", '-'},
    {ZR, 0, 0x7F06, 0xFF, "vdp_ctrl_r()", '-'},
    {ZW, 0, 0x7F04, 0x81, "vdp_ctrl_w(8181)", '-'},
    {ZW, 0, 0x7F07, 0x81, "vdp_ctrl_w(8181)", '-'},
    {ZR, 0, 0x7F08, 0x5A, "vdp_hvc_r()", '-'},
    {ZR, 0, 0x7F09, 0x3C, "vdp_hvc_r()", '-'},
    {ZR, 0, 0x7F0F, 0x3C, "vdp_hvc_r()", '-'},
    {ZW, 0, 0x7F08, 0x00, "", 'L'},
    {ZR, 0, 0x7F10, 0xFF, "", 'L'},
    {ZR, 0, 0x7F11, 0xFF, "", 'L'},
    {ZW, 0, 0x7F10, 0x9F, "", 'U'},
    {ZW, 0, 0x7F11, 0x9F, "psg_write(9F)", '-'},
    {ZW, 0, 0x7F17, 0x9F, "psg_write(9F)", '-'},
    {ZR, 0, 0x7F18, 0xFF, "", 'U'},
    {ZR, 0, 0x7F1F, 0xFF, "", 'U'},
    {ZW, 0, 0x7F18, 0x01, "", 'U'},
    {ZW, 0, 0x7F1B, 0x01, "", 'U'},
    {ZW, 0, 0x7F1C, 0x55, "vdp_test_w(5555)", '-'},
    {ZW, 0, 0x7F1F, 0x55, "vdp_test_w(5555)", '-'},
    {ZR, 0, 0x7F20, 0xFF, "", 'L'},
    {ZW, 0, 0x7F20, 0x01, "", 'L'},
    {ZR, 0, 0x7FFF, 0xFF, "", 'L'},
    // Bank window onto the cartridge: read-only.
    {ZR, 0, 0x8000, 0x12, "", '-'},
    {ZR, 0, 0x8001, 0x34, "", '-'},
    {ZR, 0, 0x8100, 'S', "", '-'},
    {ZR, 0x3F8000, 0xFFFF, 0xBC, "", '-'},
    {ZW, 0, 0x8000, 0x01, "", 'U'},
    // 400000-7FFFFF: nothing (0xFF even, 0x00 odd); 800000-9FFFFF and the Z80 area hang.
    {ZR, 0x400000, 0x8000, 0xFF, "", 'U'},
    {ZR, 0x400000, 0x8001, 0x00, "", 'U'},
    {ZW, 0x400000, 0x8000, 0x01, "", 'U'},
    {ZR, 0x800000, 0x8000, 0xFF, "", 'L'},
    {ZW, 0x800000, 0x8000, 0x01, "", 'L'},
    {ZR, 0xA00000, 0x8000, 0xFF, "", 'L'},
    {ZW, 0xA00000, 0x8000, 0x01, "", 'L'},
    {ZR, 0xA08000, 0x8000, 0xFF, "", 'L'},
    // The I/O chip at either parity, and the control pages.
    {ZR, 0xA10000, 0x8000, 0x20, "", '-'},
    {ZR, 0xA10000, 0x8001, 0x20, "", '-'},
    {ZR, 0xA10000, 0x8002, 0x33, "", '-'},
    {ZR, 0xA10000, 0x8003, 0x33, "", '-'},
    {ZW, 0xA10000, 0x8008, 0x40, "io[4]=40", '-'},
    {ZW, 0xA10000, 0x8009, 0x40, "io[4]=40", '-'},
    {ZW, 0xA10000, 0x8003, 0xC0, "io[1]=80", '-'},
    {ZR, 0xA10000, 0x8020, 0xFF, "", 'U'},
    {ZR, 0xA10000, 0x8021, 0x00, "", 'U'},
    {ZW, 0xA10000, 0x8020, 0x01, "", 'U'},
    {ZR, 0xA10000, 0x8100, 0xFF, "", 'L'},
    {ZW, 0xA10000, 0x8F00, 0x01, "", 'L'},
    {ZR, 0xA10000, 0x9000, 0xFF, "", 'U'},
    {ZR, 0xA10000, 0x9001, 0x00, "", 'U'},
    {ZR, 0xA10000, 0x9100, 0xFF, "", '-'},
    {ZR, 0xA10000, 0x9101, 0xFF, "", '-'},
    {ZW, 0xA10000, 0x9100, 0x01, "busreq=1", '-'},
    {ZW, 0xA10000, 0x9100, 0x00, "", '-'},
    {ZW, 0xA10000, 0x9101, 0x01, "", 'U'},
    {ZW, 0xA10000, 0x9200, 0x00, "YM2612ResetChip(0) z80_reset() z80_set_irq_callback() reset=0",
     '-'},
    {ZW, 0xA10000, 0x9201, 0x00, "", 'U'},
    {ZR, 0xA10000, 0x9200, 0xFF, "", 'U'},
    {ZR, 0xA10000, 0x9300, 0xFF, "", 'U'},
    {ZW, 0xA10000, 0x9300, 0x01, "", 'U'},
    {ZR, 0xA10000, 0x9400, 0xFF, "", 'L'},
    {ZR, 0xA10000, 0xA000, 0xFF, "", 'U'},
    {ZR, 0xA10000, 0xA100, 0xFF, "", 'L'},
    {ZR, 0xA10000, 0xB000, 0xFF, "", 'U'},
    {ZR, 0xA10000, 0xB100, 0xFF, "", 'L'},
    {ZR, 0xA10000, 0xF000, 0xFF, "", 'L'},
    {ZR, 0xA18000, 0x9100, 0xFF, "", 'L'},
    {ZR, 0xB10000, 0x9100, 0xFF, "", '-'},
    {ZW, 0xB10000, 0x9100, 0x01, "busreq=1", '-'},
    {ZR, 0xA20000, 0x8000, 0xFF, "", 'U'},
    // The VDP through the window: the even status byte reads with its top bits set.
    {ZR, 0xC00000, 0x8000, 0xD1, "vdp_data_r()", '-'},
    {ZR, 0xC00000, 0x8001, 0xD2, "vdp_data_r()", '-'},
    {ZR, 0xC00000, 0x8004, 0xFE, "vdp_ctrl_r()", '-'},
    {ZR, 0xC00000, 0x8005, 0x08, "vdp_ctrl_r()", '-'},
    {ZR, 0xC00000, 0x8008, 0x5A, "vdp_hvc_r()", '-'},
    {ZR, 0xC00000, 0x8009, 0x3C, "vdp_hvc_r()", '-'},
    {ZW, 0xC00000, 0x8000, 0x12, "vdp_data_w(1212)", '-'},
    {ZW, 0xC00000, 0x8004, 0x81, "vdp_ctrl_w(8181)", '-'},
    {ZW, 0xC00000, 0x8008, 0x01, "", 'L'},
    {ZR, 0xC00000, 0x8010, 0xFF, "", 'L'},
    {ZW, 0xC00000, 0x8011, 0x9F, "psg_write(9F)", '-'},
    {ZW, 0xC00000, 0x8010, 0x9F, "", 'U'},
    {ZR, 0xC00000, 0x8018, 0xFF, "", 'U'},
    {ZR, 0xC00000, 0x8019, 0xFF, "", 'U'},
    {ZW, 0xC00000, 0x8018, 0x01, "", 'U'},
    {ZW, 0xC00000, 0x801B, 0x01, "", 'U'},
    {ZW, 0xC00000, 0x801C, 0x55, "vdp_test_w(5555)", '-'},
    {ZR, 0xC00000, 0x8020, 0xFF, "", 'L'},
    {ZW, 0xC00000, 0x8020, 0x01, "", 'L'},
    {ZR, 0xC00000, 0x8100, 0xD1, "vdp_data_r()", '-'},
    {ZR, 0xC80000, 0x8000, 0xD1, "vdp_data_r()", '-'},
    {ZR, 0xD08000, 0x8004, 0xFE, "vdp_ctrl_r()", '-'},
    {ZR, 0xC10000, 0x8000, 0xFF, "", 'L'},
    // Work RAM: write-only from the Z80.
    {ZR, 0xFF8000, 0x8000, 0xFF, "", '-'},
    {ZW, 0xFF8000, 0x8000, 0xAB, "ram[FF8000]=AB", '-'},
    {ZW, 0xFF8000, 0xFFFF, 0xCD, "ram[FFFFFF]=CD", '-'},
    {ZW, 0xE00000, 0x8001, 0xCD, "ram[FF0001]=CD", '-'},
};

// The bank is part of the name because many rows use the same window address under different
// banks; the first row is called "000_read_0000_bank000000". The operation names have no dots
// here, so nothing needs replacing.
INSTANTIATE_TEST_SUITE_P(Map, DecodeZ80, ::testing::ValuesIn(rowsz),
                         [](const ::testing::TestParamInfo<rowz>& row_info){
                             char b[64];
                             std::snprintf(b, sizeof b, "%03zu_%s_%04X_bank%06X", row_info.index,
                                           row_info.param.op == ZR ? "read" : "write",
                                           row_info.param.address, row_info.param.zbank);
                             return std::string(b);
                         });

// Checks the exact text for each combination of unused or lockup, read or write, and direct
// address or bank window. These accesses are made outside a Z80 run, as only the message matters.
TEST(DecodeZ80Lines, Diagnostics)
{
    fill_cartridge();
    // Lines for the bank window print the six-digit 68000 address and not the Z80 one: bank 800000
    // with address 8010 is reported as 800010. The value is ignored in the read rows.
    struct { opz op; uint32_t zbank; uint16_t address; uint8_t value; const char* line; } rows[] = {
        {ZW, 0, 0x6100, 0x01, "Z80 unused write 6100 = 01 (0123)\n"},
        {ZR, 0, 0x7F18, 0, "Z80 unused read 7F18 (0123)\n"},
        {ZR, 0, 0x7F20, 0, "Z80 lockup read 7F20 (0123)\n"},
        {ZW, 0, 0x7F08, 0x5A, "Z80 lockup write 7F08 = 5A (0123)\n"},
        {ZR, 0x400000, 0x8000, 0, "Z80 bank unused read 400000 (0123)\n"},
        {ZW, 0, 0x8123, 0x34, "Z80 bank unused write 000123 = 34 (0123)\n"},
        {ZR, 0x800000, 0x8010, 0, "Z80 bank lockup read 800010 (0123)\n"},
        {ZW, 0xA00000, 0x8000, 0x12, "Z80 bank lockup write A00000 = 12 (0123)\n"},
    };
    for (auto r : rows) {
        // Clears the diagnostics of the row before, so that index 0 below is the line of this
        // access. The bank has to be set afterwards, because prepare resets it.
        prepare(false, true);
        zbank = r.zbank;
        if (r.op == ZR)
            cpu_readmem16(r.address);
        else
            cpu_writemem16(r.address, r.value);
        ASSERT_EQ(dbl.diagnostics.size(), 1u);
        EXPECT_EQ(dbl.diagnostics[0], r.line);
    }
}

TEST(DecodeZ80Ports, ReadAllOnesAndIgnoreWrites)
{
    prepare(false, true);
    machine_snapshot before;
    machine_take_snapshot(&before);
    // Port 7F11 is included because the same number in memory space is the PSG; the empty call
    // list afterwards shows that ports do not fall through to the memory map.
    for (unsigned port : {0x0000u, 0x00FFu, 0x7F11u, 0xFFFFu}) {
        EXPECT_EQ(cpu_readport16(port), 0xFFu);
        cpu_writeport16(port, 0x12);
    }
    EXPECT_TRUE(dbl.calls.empty());
    EXPECT_EQ(machine_changes(before), "");
}

// ---- Direct reads of Z80 RAM ----

// The Z80 core reads the pages that the machine hands it without calling cpu_readmem16. They
// must be whole pages (the core maps nothing less), read as cpu_readmem16 reads, also after
// either processor has written Z80 RAM, and cover exactly Z80 RAM and its mirror: every other
// address has a device or the bank window behind it.
TEST(DecodeZ80DirectReads, PagesReadAsTheMapAndCoverTheRamAndItsMirror)
{
    prepare(true);  // the 68000 holds the Z80 bus, so that its writes reach Z80 RAM
    // Has to follow prepare, whose reset of the doubles would otherwise discard the recorded
    // mappings.
    z80_map_ram();
    // With no mapping recorded the loop below would check nothing and still pass.
    ASSERT_FALSE(dbl.z80_read_maps.empty());
    for (const double_read_map& m : dbl.z80_read_maps) {
        EXPECT_EQ(m.address % Z80_PAGE_SIZE, 0u) << std::hex << m.address;
        EXPECT_EQ(m.size % Z80_PAGE_SIZE, 0u) << std::hex << m.size;
    }
    // Adding the page number makes the 256-byte pages differ from one another; i * 13 alone
    // repeats in every page, and a page mapped to the wrong place would go unnoticed.
    for (unsigned i = 0; i < sizeof zram; i++)
        zram[i] = (uint8_t)(i * 13 + (i >> 8));
    // Four writes, two from each processor, made after the mapping. Each is read back at the end
    // through the other copy of the RAM, for example written at 0123 and read at 2123, so a page
    // that was a copy instead of the live RAM would fail.
    cpu_writemem16(0x0123, 0x11);
    cpu_writemem16(0x3456, 0x22);
    m68k_write_memory_8(0xA01789, 0x33);
    m68k_write_memory_8(0xA03ABC, 0x44);
    machine_snapshot before;
    machine_take_snapshot(&before);
    // Counts every mismatch but reports only the first four, which keeps a broken mapping from
    // printing thousands of lines.
    unsigned wrong = 0;
    for (unsigned a = 0; a < 0x10000; a++) {
        const uint8_t* p = dbl_z80_direct(a);
        // A direct pointer must exist exactly below 4000. The order of the terms matters:
        // cpu_readmem16 is reached only when a pointer exists in that range, so the loop touches
        // no device above it and the call list can be expected to stay empty.
        bool ok = (p != nullptr) == (a < 0x4000) && (!p || *p == cpu_readmem16(a));
        if (!ok && wrong++ < 4)
            ADD_FAILURE() << std::hex << "Z80 address " << a << (p ? ": direct" : ": not direct");
    }
    EXPECT_EQ(wrong, 0u);
    EXPECT_EQ(*dbl_z80_direct(0x2123), 0x11);
    EXPECT_EQ(*dbl_z80_direct(0x1456), 0x22);
    EXPECT_EQ(*dbl_z80_direct(0x3789), 0x33);
    EXPECT_EQ(*dbl_z80_direct(0x1ABC), 0x44);
    EXPECT_TRUE(dbl.calls.empty());
    EXPECT_TRUE(dbl.diagnostics.empty());
    EXPECT_EQ(machine_changes(before), "");
}

// ---- The pages lent to the 68000 ----

// gen_init lends the cartridge (for reading) and work RAM (for reading and writing, every
// mirror page the same 64 KB), nothing else. Every byte and even word of a lent page, in the
// swapped layout the core reads it in, is what the decoder gives at that address, with no
// device call and no lockup; a write to a lent RAM page and one through the decoder land in
// the same byte.
TEST(Lent68kPages, ReadAndWriteAsTheDecoder)
{
    // Comes before prepare, so that anything recorded during initialisation is cleared and the
    // check for no calls at the end covers only the page accesses.
    gen_init();
    prepare(false);
    // Filled after prepare, which clears work RAM. This replaces the cartridge contents for
    // whatever runs next, so tests that depend on the fixed bytes call fill_cartridge again.
    for (uint32_t i = 0; i < sizeof cart_rom; i++)
        cart_rom[i] = (uint8_t)((i * 97u) ^ (i >> 9));
    for (uint32_t i = 0; i < sizeof work_ram; i++)
        work_ram[i] = (uint8_t)((i * 29u) ^ (i >> 7));

    for (uint32_t page = 0; page < 256; page++) {
        // Adds the page number to every failure inside the loop, as the checks themselves name
        // only offsets or counts.
        SCOPED_TRACE(testing::Message() << "page " << std::hex << page);
        const uint8_t* read = dbl_m68k_read_pages[page];
        uint8_t* write = dbl_m68k_write_pages[page];
        // Pages are 64 KB, so the cartridge's 4 MB are pages 00 to 3F and work RAM with its
        // mirrors is E0 to FF. A page lent anywhere else would bypass the device or lockup behind
        // it.
        ASSERT_EQ(read != nullptr, page < 0x40 || page >= 0xE0);
        ASSERT_EQ(write != nullptr, page >= 0xE0);
        if (!read)
            continue;
        uint32_t base = page << 16;
        int wrong = 0;
        for (uint32_t o = 0; o < 0x10000; o++) {
            // A byte in a lent page sits at the offset with bit 0 flipped. A word at an even
            // offset is read low byte first: stored 34 12 gives 0x1234. Mismatches are counted and
            // checked once per page, not 65,536 times.
            if (read[o ^ 1] != m68k_read_memory_8(base + o))
                wrong++;
            if (!(o & 1) && (read[o] | (unsigned)read[o + 1] << 8) != m68k_read_memory_16(base + o))
                wrong++;
        }
        EXPECT_EQ(wrong, 0) << "bytes and words unlike the decoder's";
        // Cartridge pages end here, since they have no write pointer to test.
        if (!write)
            continue;
        EXPECT_EQ(write, read) << "a RAM page reads what is written to it";
        // Covers both parities, both ends of the page and one offset in the middle. All mirror
        // pages share the same RAM, so these writes also change what later pages show; the
        // comparisons still hold, as both sides read the live memory.
        for (uint32_t o : {0x0000u, 0x0001u, 0x8421u, 0xFFFEu, 0xFFFFu}) {
            write[o ^ 1] = (uint8_t)(page ^ o);
            EXPECT_EQ(m68k_read_memory_8(base + o), (page ^ o) & 0xFF);
            // The complement of the first value is written through the decoder, so the read that
            // follows cannot pass on the byte stored two steps earlier. For page E0 and offset 1
            // the values are E1 and then 1E.
            m68k_write_memory_8(base + o, ~(page ^ o) & 0xFF);
            EXPECT_EQ(read[o ^ 1], ~(page ^ o) & 0xFF);
        }
    }
    // Checked once for the whole test: none of the decoder reads and writes above, over all lent
    // pages, may have reached a device or ended a time slice.
    EXPECT_EQ(doubles_calls_text(), "");
    EXPECT_EQ(gen_running, 1);
}

// ---- The bank register ----

TEST(BankRegister, NineBitShiftRegister)
{
    // Each write shifts the register right and puts the new bit in at bit 23, keeping bits 15 to
    // 23. A first 1 gives 800000 and after eight more zeros has moved down to 008000; a tenth
    // write pushes it out, leaving 0. The writes 3 and 2 count as 1 and 0: 800000, then 400000.
    struct { std::vector<int> bits; uint32_t bank; } rows[] = {
        {{1, 0, 0, 0, 0, 0, 0, 0, 0}, 0x008000},
        {{0, 0, 0, 0, 0, 0, 0, 0, 1}, 0x800000},
        {{1, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0x000000},
        {{0, 1, 1, 1, 1, 1, 1, 1, 1}, 0xFF0000},
        {{1, 1, 1, 1, 1, 1, 1, 1, 1}, 0xFF8000},
        {{1, 1, 0, 0, 0, 0, 1, 0, 1}, 0xA18000},
        {{1}, 0x800000},
        {{3, 2}, 0x400000},  // only bit 0 of each write counts
    };
    for (auto& r : rows) {
        // Starts every sequence from 0, since those shorter than nine writes would otherwise keep
        // bits of the row before.
        zbank = 0;
        for (int b : r.bits)
            gen_bank_w(b);
        EXPECT_EQ(zbank, r.bank);
    }
}

// The same register written by the 68000 at A06000 and by the Z80 at 6000.
TEST(BankRegister, BothProcessorsShiftTheSameRegister)
{
    // The bus must be held for the 68000's writes to A06000 to get through; they are ignored while
    // the Z80 has its bus. It also starts the bank at 0.
    prepare(true);
    m68k_write_memory_8(0xA06000, 0x00);
    // A word write supplies its high byte, so 0x0100 shifts in a 1. With the zero before it and
    // the four Z80 writes after it, this makes nine bits, 0 and then eight ones, which is FF0000.
    for (int i = 0; i < 4; i++)
        m68k_write_memory_16(0xA06000, 0x0100);
    for (int i = 0; i < 4; i++)
        cpu_writemem16(0x6000, 0x01);
    EXPECT_EQ(zbank, 0xFF0000u);
    // Uses the bank just built: window address 8123 is offset 0123 in bank FF0000, so the byte
    // must appear in work RAM at FF0123 when the 68000 reads it.
    cpu_writemem16(0x8123, 0x5E);
    EXPECT_EQ(m68k_read_memory_8(0xFF0123), 0x5Eu);
}

}  // namespace
