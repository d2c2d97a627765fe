// Test cartridges on the real machine: the 68000, Z80, VDP and sound libraries linked with
// the machine core, driven through load_rom, system_init, audio_init, system_reset and
// system_frame as the front end drives them. A cartridge leaves a "ran" marker in work RAM
// (and the Z80 program its own in Z80 RAM); a missing marker fails the test first and says
// which processor did not run its program.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/genesis.h"
#include "core/io.h"
#include "core/loadrom.h"
#include "core/system.h"
#include "cpu68k/m68k.h"
#include "sound/sound.h"
#include "video/render.h"

namespace {

uint16_t frame_buffer[1024 * 512];

std::string cart_path(const char* name)
{
    return std::string(TRALVIN_CART_DIR) + "/cart_" + name + ".bin";
}

// The front end's sequence for a newly chosen cartridge.
void boot(const std::string& path)
{
    render_attach_frame_buffer(reinterpret_cast<uint8_t*>(frame_buffer));
    pixfmt = 0;
    system_shutdown();
    ASSERT_EQ(load_rom(path.c_str()), 1) << path;
    system_init();
    audio_init(44100);
    system_reset();
    input.pad = 0;
}

// Runs frames; returns how many ended in a lockup.
int run_frames(int n)
{
    int lockups = 0;
    for (int i = 0; i < n; i++)
        if (system_frame(0) == 0)
            lockups++;
    return lockups;
}

uint32_t ram_long(uint32_t address)
{
    return m68k_read_memory_32(address);
}

uint8_t ram_byte(uint32_t address)
{
    return (uint8_t)m68k_read_memory_8(address);
}

const uint32_t RUN1 = 0x52554E31, RUN2 = 0x52554E32, RUN3 = 0x52554E33,
               RUN4 = 0x52554E34, RUN5 = 0x52554E35;
const uint32_t DONE = 0x444F4E45;

// Which processor did not run its part of the cartridge, or "": the 68000 leaves the
// cartridge's mark ran at 0xFF0000 and, for a cartridge with a Z80 program, the Z80 its mark
// 0x11 at zram[z80_mark] (0: none).
std::string not_run(uint32_t ran, int z80_mark = 0)
{
    if (ram_long(0xFF0000) != ran)
        return "the 68000 did not run the test cartridge";
    if (z80_mark && zram[z80_mark] != 0x11)
        return "the Z80 did not run its program";
    return "";
}

TEST(MachineCarts, Z80WritesAMarkerThroughTheBankWindow)
{
    boot(cart_path("core_bank"));
    int lockups = run_frames(20);
    if (std::string why = not_run(RUN1, 0x1002); !why.empty())
        FAIL() << why;
    EXPECT_EQ(lockups, 0);
    EXPECT_EQ(zram[0x1000], 'S') << "cartridge byte read through bank 000000";
    EXPECT_EQ(zram[0x1001], 0x77) << "the Z80 program did not finish";
    EXPECT_EQ(ram_long(0xFF0008), DONE) << "the 68000 never saw the marker";
    EXPECT_EQ(ram_byte(0xFF0004), 0x5A);
    EXPECT_EQ(ram_byte(0xFF0005), 'S');
    EXPECT_EQ(ram_byte(0xFF0006), 0xA5);
    EXPECT_EQ(ram_byte(0xFF0007), 'S') << "Z80 RAM read over the 68000's bus";
    EXPECT_EQ(zbank, 0xFF0000u);
}

TEST(MachineCarts, CountsSixtyVInterruptsAndReadsThePad)
{
    // Twice, as the front end does for each new cartridge load.
    for (int load = 0; load < 2; load++) {
        SCOPED_TRACE("load " + std::to_string(load + 1));
        boot(cart_path("core_vint"));
        input.pad = INPUT_UP | INPUT_B | INPUT_START;
        int lockups = run_frames(60);
        if (std::string why = not_run(RUN2); !why.empty())
            FAIL() << why;
        EXPECT_EQ(lockups, 0);
        EXPECT_EQ(ram_long(0xFF0004), 0u) << "unexpected exception";
        EXPECT_EQ(ram_long(0xFF0010), 60u) << "V-interrupts in 60 frames";
        EXPECT_EQ(ram_byte(0xFF0020), 0x6E) << "TH high: B and up pressed";
        EXPECT_EQ(ram_byte(0xFF0021), 0x12) << "TH low: Start and up pressed";
        // The acknowledge cleared the V-interrupt bit; V-blank was still set.
        EXPECT_EQ(m68k_read_memory_16(0xFF0030) & 0x88, 0x08);

        input.pad = INPUT_LEFT | INPUT_A | INPUT_C;
        EXPECT_EQ(run_frames(2), 0);
        EXPECT_EQ(ram_long(0xFF0010), 62u);
        EXPECT_EQ(ram_byte(0xFF0020), 0x5B) << "TH high: C and left pressed";
        EXPECT_EQ(ram_byte(0xFF0021), 0x23) << "TH low: A pressed";
        EXPECT_EQ(snd.enabled, 1);
        EXPECT_EQ(snd.frame_samples, 735);
    }
}

// The V-blank interrupt reaches the Z80 once a frame: the acknowledge drops the line, so a
// handler that re-enables interrupts at once is not entered twice.
TEST(MachineCarts, Z80TakesOneInterruptAFrame)
{
    boot(cart_path("core_zint"));
    int lockups = run_frames(60);
    if (std::string why = not_run(RUN4, 0x1001); !why.empty())
        FAIL() << why;
    EXPECT_EQ(lockups, 0);
    EXPECT_EQ(zram[0x1000], 60) << "Z80 interrupts in 60 frames";
    EXPECT_EQ(zirq, 0);
}

// Timer B keeps its period while the Z80 clears timer A's flag a line or two apart with the
// load bits still set, as sound drivers do: 300 frames are 300 x 262 lines of 64 us, which
// hold 304.5 periods of 16,520 us.
TEST(MachineCarts, TimerBTicksWhileTheZ80AcknowledgesTimerA)
{
    boot(cart_path("sound_timers"));
    int lockups = run_frames(330);
    if (std::string why = not_run(RUN5, 0x1004); !why.empty())
        FAIL() << why;
    EXPECT_EQ(lockups, 0);
    ASSERT_EQ(ram_long(0xFF0004), DONE) << "the 68000 never read the count back";
    EXPECT_EQ(ram_byte(0xFF000A), 0x77) << "the Z80 did not count to the end";
    EXPECT_EQ(m68k_read_memory_16(0xFF0008), 304u) << "timer B overflows in 300 frames";
}

// A lockup stops the frame at once and the machine until the front end resets it; the
// instruction after the hanging access does not run.
TEST(MachineCarts, LockupStopsTheMachineUntilReset)
{
    boot(cart_path("core_lockup"));
    int stopped_at = -1;
    for (int frame = 0; frame < 10 && stopped_at < 0; frame++)
        if (system_frame(0) == 0)
            stopped_at = frame;
    if (std::string why = not_run(RUN3); !why.empty())
        FAIL() << why;
    EXPECT_EQ(stopped_at, 2) << "the hang follows the third V-interrupt within its frame";
    EXPECT_EQ(gen_running, 0);
    EXPECT_EQ(ram_long(0xFF0010), 3u);
    uint32_t pc = m68k_get_reg(nullptr, M68K_REG_PC);
    EXPECT_EQ(system_frame(0), 0);
    EXPECT_EQ(m68k_get_reg(nullptr, M68K_REG_PC), pc) << "a stopped machine runs nothing";
    EXPECT_EQ(ram_long(0xFF0008), 0u) << "the program ran on past the hang";

    system_reset();
    EXPECT_EQ(ram_long(0xFF0000), 0u) << "work RAM cleared";
    EXPECT_EQ(system_frame(0), 1);
    EXPECT_EQ(ram_long(0xFF0000), RUN3);
}

// The Z80 running from its RAM's mirror at 2000-3FFF, with its stack there too: what it writes
// through either half it reads back through the other, and the bank window beyond still
// reaches the cartridge.
TEST(MachineZ80, RunsFromAndReadsThroughItsRamMirror)
{
    boot(cart_path("core_bank"));
    const uint8_t start[] = {
        0x31, 0x00, 0x40,  // 0000 LD SP,4000h    the top of the mirror
        0xC3, 0x00, 0x21,  // 0003 JP 2100h       go on in the mirror
    };
    const uint8_t in_mirror[] = {  // at 0100, run as 2100
        0x3A, 0x80, 0x31,        // LD A,(3180h)    1180 through the mirror
        0x32, 0x00, 0x10,        // LD (1000h),A
        0x21, 0x81, 0x11,        // LD HL,1181h
        0x36, 0x5A,              // LD (HL),5Ah     written through RAM...
        0x3A, 0x81, 0x31,        // LD A,(3181h)    ...read through the mirror
        0x32, 0x01, 0x10,        // LD (1001h),A
        0x3E, 0xC3,              // LD A,0C3h
        0x32, 0x82, 0x31,        // LD (3182h),A    written through the mirror...
        0x3A, 0x82, 0x11,        // LD A,(1182h)    ...read through RAM
        0x32, 0x02, 0x10,        // LD (1002h),A
        0x01, 0x34, 0x12,        // LD BC,1234h
        0xC5,                    // PUSH BC         3FFE-3FFF, that is 1FFE-1FFF
        0xD1,                    // POP DE
        0xED, 0x53, 0x03, 0x10,  // LD (1003h),DE
        0x3A, 0x00, 0x81,        // LD A,(8100h)    bank 000000: 'S' of the header's "SEGA"
        0x32, 0x05, 0x10,        // LD (1005h),A
        0x3E, 0x77,              // LD A,77h
        0x32, 0x06, 0x10,        // LD (1006h),A    finished
        0x18, 0xFE,              // JR $
    };
    std::memcpy(zram, start, sizeof start);
    std::memcpy(zram + 0x0100, in_mirror, sizeof in_mirror);
    zram[0x1180] = 0xE1;
    gen_z80_run(1000);
    EXPECT_EQ(gen_running, 1);
    EXPECT_EQ(zram[0x1006], 0x77) << "the program did not finish";
    EXPECT_EQ(zram[0x1000], 0xE1);
    EXPECT_EQ(zram[0x1001], 0x5A);
    EXPECT_EQ(zram[0x1002], 0xC3);
    EXPECT_EQ(zram[0x1003], 0x34);
    EXPECT_EQ(zram[0x1004], 0x12);
    EXPECT_EQ(zram[0x1FFE], 0x34);
    EXPECT_EQ(zram[0x1FFF], 0x12);
    EXPECT_EQ(zram[0x1005], 'S');
}

}  // namespace
