// The 68000's own accesses on the real machine, where cartridge ROM and work RAM are served
// from the pages the machine lends the core: each access made by an instruction (a MOVE run
// from work RAM) reads the value and leaves the memories, bus lines and lockup state exactly
// as the memory map's decoder does for the same access.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/genesis.h"
#include "core/loadrom.h"
#include "core/system.h"
#include "cpu68k/m68k.h"
#include "sound/sound.h"
#include "video/render.h"

namespace {

uint16_t frame_buffer[1024 * 512];
uint8_t rom_image[sizeof cart_rom];

// A booted machine with a cartridge image of distinct bytes all through the 4 MB.
void boot_with_pattern_rom()
{
    render_attach_frame_buffer(reinterpret_cast<uint8_t*>(frame_buffer));
    pixfmt = 0;
    system_shutdown();
    ASSERT_EQ(load_rom((std::string(TRALVIN_CART_DIR) + "/cart_core_vint.bin").c_str()), 1);
    system_init();
    audio_init(44100);
    system_reset();
    for (uint32_t i = 0; i < sizeof rom_image; i++)
        rom_image[i] = (uint8_t)((i * 97u) ^ (i >> 9) ^ (i >> 17));
}

const uint32_t PROGRAM = 0xFFF000;  // in work RAM, away from every address the rows touch

enum kind { READ, WRITE };

struct path_case {
    const char* what;
    kind op;
    int size;
    uint32_t address;
    bool held;  // the 68000 holds the Z80 bus
};

void put_ram_word(uint32_t address, uint16_t w)
{
    work_ram[(address & 0xFFFF) ^ 1] = (uint8_t)(w >> 8);
    work_ram[((address & 0xFFFF) + 1) ^ 1] = (uint8_t)w;
}

// The same starting point for both paths: memories, lines, and the MOVE at PROGRAM.
void prepare(const path_case& c)
{
    std::memcpy(cart_rom, rom_image, sizeof cart_rom);
    for (uint32_t i = 0; i < sizeof work_ram; i++)
        work_ram[i] = (uint8_t)((i * 29u) ^ (i >> 7));
    for (uint32_t i = 0; i < sizeof zram; i++)
        zram[i] = (uint8_t)(i * 13u + 7);
    gen_running = 1;
    zreset = c.held ? 1 : 0;
    zbusreq = c.held ? 1 : 0;
    zbusack = (uint8_t)(1 ^ (zbusreq & zreset));
    zbank = 0;
    // MOVE.s (abs).L,D0 or MOVE.s D1,(abs).L, then BRA.S to itself.
    static const uint16_t read_op[3] = {0x1039, 0x3039, 0x2039};
    static const uint16_t write_op[3] = {0x13C1, 0x33C1, 0x23C1};
    int s = c.size == 8 ? 0 : c.size == 16 ? 1 : 2;
    put_ram_word(PROGRAM, c.op == READ ? read_op[s] : write_op[s]);
    put_ram_word(PROGRAM + 2, (uint16_t)(c.address >> 16));
    put_ram_word(PROGRAM + 4, (uint16_t)c.address);
    put_ram_word(PROGRAM + 6, 0x60FE);
}

uint32_t value_of(const path_case& c)
{
    return 0xA1B2C3D4u & (c.size == 32 ? 0xFFFFFFFFu : (1u << c.size) - 1);
}

struct outcome {
    uint32_t read;
    std::vector<uint8_t> ram, zram;
    bool rom_unchanged;
    int running, busreq, reset, busack;
    uint32_t bank;
};

outcome outcome_now(uint32_t read)
{
    outcome o;
    o.read = read;
    o.ram.assign(work_ram, work_ram + sizeof work_ram);
    o.zram.assign(zram, zram + sizeof zram);
    o.rom_unchanged = std::memcmp(cart_rom, rom_image, sizeof cart_rom) == 0;
    o.running = gen_running;
    o.busreq = zbusreq;
    o.reset = zreset;
    o.busack = zbusack;
    o.bank = zbank;
    return o;
}

outcome by_decoder(const path_case& c)
{
    prepare(c);
    uint32_t got = 0;
    if (c.op == READ)
        got = c.size == 8 ? m68k_read_memory_8(c.address)
              : c.size == 16 ? m68k_read_memory_16(c.address) : m68k_read_memory_32(c.address);
    else if (c.size == 8)
        m68k_write_memory_8(c.address, value_of(c));
    else if (c.size == 16)
        m68k_write_memory_16(c.address, value_of(c));
    else
        m68k_write_memory_32(c.address, value_of(c));
    return outcome_now(got);
}

outcome by_instruction(const path_case& c)
{
    prepare(c);
    m68k_set_reg(M68K_REG_SR, 0x2700);
    m68k_set_reg(M68K_REG_D0, 0);
    m68k_set_reg(M68K_REG_D1, value_of(c));
    m68k_set_reg(M68K_REG_PC, PROGRAM);
    m68k_execute(1);  // one instruction
    EXPECT_EQ(m68k_get_reg(nullptr, M68K_REG_PC), PROGRAM + 6) << "the MOVE ran, and only it";
    uint32_t got = m68k_get_reg(nullptr, M68K_REG_D0);
    return outcome_now(c.op == READ ? got : 0);
}

class CpuPath : public ::testing::TestWithParam<path_case> {
protected:
    static void SetUpTestSuite() { boot_with_pattern_rom(); }
};

TEST_P(CpuPath, AsTheDecoder)
{
    const path_case& c = GetParam();
    outcome want = by_decoder(c);
    outcome got = by_instruction(c);
    EXPECT_EQ(got.read, want.read) << std::hex << "read 0x" << got.read << ", decoder 0x" << want.read;
    EXPECT_TRUE(got.ram == want.ram) << "work RAM differs";
    EXPECT_TRUE(got.zram == want.zram) << "Z80 RAM differs";
    EXPECT_TRUE(got.rom_unchanged) << "the cartridge was written";
    EXPECT_EQ(got.running, want.running) << "lockup";
    EXPECT_EQ(got.busreq, want.busreq);
    EXPECT_EQ(got.reset, want.reset);
    EXPECT_EQ(got.busack, want.busack);
    EXPECT_EQ(got.bank, want.bank);
}

const path_case path_cases[] = {
    // Cartridge ROM: its 4 MB end, page edges, odd word addresses (they wrap inside it).
    {"rom_byte_first", READ, 8, 0x000000, false},
    {"rom_byte_last", READ, 8, 0x3FFFFF, false},
    {"rom_word", READ, 16, 0x012346, false},
    {"rom_word_last", READ, 16, 0x3FFFFE, false},
    {"rom_word_odd_last", READ, 16, 0x3FFFFF, false},
    {"rom_word_odd_at_page_edge", READ, 16, 0x00FFFF, false},
    {"rom_long", READ, 32, 0x000004, false},
    {"rom_long_end_of_page", READ, 32, 0x01FFFC, false},
    {"rom_long_across_pages", READ, 32, 0x00FFFE, false},
    {"rom_long_last", READ, 32, 0x3FFFFC, false},
    {"rom_long_into_open_bus", READ, 32, 0x3FFFFE, false},
    {"rom_long_odd", READ, 32, 0x000001, false},
    {"rom_write_byte", WRITE, 8, 0x000101, false},
    {"rom_write_word", WRITE, 16, 0x000100, false},
    {"rom_write_long", WRITE, 32, 0x3FFFFC, false},
    {"rom_write_word_odd", WRITE, 16, 0x3FFFFF, false},
    // Open bus and lockups.
    {"open_byte", READ, 8, 0x400001, false},
    {"open_word", READ, 16, 0x400000, false},
    {"open_long", READ, 32, 0x7FFFFC, false},
    {"lockup_word", READ, 16, 0x800000, false},
    {"lockup_long", READ, 32, 0x9FFFFE, false},
    {"lockup_write_byte", WRITE, 8, 0x9FFFFF, false},
    // The Z80 area, with and without the bus.
    {"z80_not_held_word", READ, 16, 0xA00000, false},
    {"z80_not_held_write", WRITE, 8, 0xA00010, false},
    {"z80_ram_word", READ, 16, 0xA00000, true},
    {"z80_ram_byte_mirror", READ, 8, 0xA0BFFF, true},
    {"z80_ram_write_word", WRITE, 16, 0xA00020, true},
    {"z80_lockup_word", READ, 16, 0xA07F00, true},
    {"z80_bank_write", WRITE, 16, 0xA06000, true},
    // The I/O chip and the control pages.
    {"io_version", READ, 8, 0xA10001, false},
    {"io_after_chip_word_lockup", READ, 16, 0xA10020, false},
    {"io_after_chip_byte_open", READ, 8, 0xA10020, false},
    {"busack_byte", READ, 8, 0xA11100, false},
    {"busack_word", READ, 16, 0xA11100, true},
    {"busreq_write", WRITE, 16, 0xA11100, false},
    {"reset_write_byte", WRITE, 8, 0xA11201, false},
    {"control_lockup_write", WRITE, 16, 0xA14000, false},
    // VDP addresses without port side effects.
    {"vdp_odd_word", READ, 16, 0xC00001, false},
    {"vdp_open_word", READ, 16, 0xC00018, false},
    {"vdp_open_byte", READ, 8, 0xC00019, false},
    {"vdp_lockup_word", READ, 16, 0xC00020, false},
    {"vdp_lockup_far", READ, 16, 0xC10000, false},
    {"vdp_counter_write_lockup", WRITE, 8, 0xC00008, false},
    // Work RAM and its mirrors, page edges, the top of the bus.
    {"ram_byte", READ, 8, 0xFF0001, false},
    {"ram_word_mirror", READ, 16, 0xE01234, false},
    {"ram_long_last", READ, 32, 0xFFFFFC, false},
    {"ram_long_across_top", READ, 32, 0xFFFFFE, false},
    {"ram_long_across_pages", READ, 32, 0xE8FFFE, false},
    {"ram_word_odd_last", READ, 16, 0xFFFFFF, false},
    {"ram_write_byte_mirror", WRITE, 8, 0xE00001, false},
    {"ram_write_word_mirror", WRITE, 16, 0xF01234, false},
    {"ram_write_word_odd", WRITE, 16, 0xFF0001, false},
    {"ram_write_long", WRITE, 32, 0xFF0100, false},
    {"ram_write_long_across_pages", WRITE, 32, 0xEFFFFE, false},
    {"ram_write_long_across_top", WRITE, 32, 0xFFFFFE, false},
};

INSTANTIATE_TEST_SUITE_P(Machine, CpuPath, ::testing::ValuesIn(path_cases),
                         [](const ::testing::TestParamInfo<path_case>& i) { return std::string(i.param.what); });

// A routine copied into work RAM by the 68000 runs from there, and rewriting one of its
// instructions through a mirror of the RAM (E0xxxx for FFxxxx) changes what runs next.
TEST(CpuPathCode, RoutineWrittenToRamRunsAsWritten)
{
    boot_with_pattern_rom();
    path_case none = {"", READ, 16, 0, false};
    prepare(none);
    const uint16_t routine[] = {
        0x33FC, 0x7005, 0x00E0, 0xF108,  // FFF100: MOVE.W #$7005,($E0F108).L
        0x7001,                          // FFF108: MOVEQ #1,D0, rewritten to MOVEQ #5,D0
        0x60FE,                          // FFF10A: BRA.S *
    };
    // Written by the 68000 itself: MOVE.W #w,(abs).L for each word, then JMP to it.
    uint32_t at = PROGRAM;
    for (size_t i = 0; i < sizeof routine / sizeof routine[0]; i++) {
        const uint16_t move[] = {0x33FC, routine[i], 0x00FF, (uint16_t)(0xF100 + 2 * i)};
        for (uint16_t w : move) {
            put_ram_word(at, w);
            at += 2;
        }
    }
    put_ram_word(at, 0x4EF9);  // JMP ($FFF100).L
    put_ram_word(at + 2, 0x00FF);
    put_ram_word(at + 4, 0xF100);
    m68k_set_reg(M68K_REG_SR, 0x2700);
    m68k_set_reg(M68K_REG_D0, 0);
    m68k_set_reg(M68K_REG_PC, PROGRAM);
    m68k_execute(1000);
    EXPECT_EQ(m68k_get_reg(nullptr, M68K_REG_PC), 0xFFF10Au);
    EXPECT_EQ(m68k_get_reg(nullptr, M68K_REG_D0), 5u) << "the rewritten MOVEQ ran";
    EXPECT_EQ(m68k_read_memory_16(0xFFF108), 0x7005u);
    EXPECT_EQ(gen_running, 1);
}

}  // namespace
