// The frame scheduler against recording doubles of the processors, the VDP and the sound
// chips: the order and lines of every call over whole frames, interrupts, lockups and the
// machine's life-cycle calls.
#include <gtest/gtest.h>

#include <cstring>
#include <tuple>

#include "core/genesis.h"
#include "core/mem68k.h"
#include "core/system.h"
#include "cpu68k/m68k.h"
#include "sound/sound.h"
#include "tests/core/doubles.h"
#include "video/vdp.h"
#include "z80/z80.h"

namespace {

enum z80_mode { Z80_RUNNING, Z80_IN_RESET, Z80_BUS_REQUESTED };

const char* z80_mode_name(z80_mode m)
{
    return m == Z80_RUNNING ? "running" : m == Z80_IN_RESET ? "reset" : "busreq";
}

void set_z80_mode(z80_mode m)
{
    zreset = m == Z80_IN_RESET ? 0 : 1;
    zbusreq = m == Z80_BUS_REQUESTED ? 1 : 0;
    zbusack = (uint8_t)(1 ^ (zbusreq & zreset));
    zirq = 0;
}

// A machine between frames: running, sound on at 44,100 Hz, the VDP as the test sets it.
void machine_between_frames(int fe, int r10, bool hint_on, bool vint_on, z80_mode m)
{
    doubles_reset();
    gen_running = 1;
    set_z80_mode(m);
    frame_end = fe;
    std::memset(reg, 0, sizeof reg);
    reg[0] = hint_on ? 0x14 : 0x04;
    reg[1] = vint_on ? 0x64 : 0x44;
    reg[10] = (uint8_t)r10;
    counter = 0;  // as vdp_reset leaves it
    v_counter = 0;
    status = 0x3400;
    hint_pending = vint_pending = 0;
    im2_flag = 0;
    snd = sound_state{};
    snd.enabled = 1;
    snd.frame_samples = 735;
    for (int line = 0; line < 262; line++)
        sound_tbl[line] = line * 735 / 262;
    // Left over from a previous frame; the frame start must zero them.
    snd.fm_pos = snd.psg_pos = 700;
    snd.fm_done = snd.psg_done = 650;
}

// Lines that raise the H-interrupt when the counter starts the frame at `start`: start,
// then every R + 1 lines, as long as the line is not past the V-blank line.
std::vector<int> expected_hint_lines(int fe, int r10, int start)
{
    std::vector<int> lines;
    for (int line = start; line <= fe; line += r10 + 1)
        lines.push_back(line);
    return lines;
}

size_t index_of(const std::string& text, size_t from = 0)
{
    for (size_t i = from; i < dbl.calls.size(); i++)
        if (dbl.calls[i].text == text)
            return i;
    return SIZE_MAX;
}

using frame_case = std::tuple<int, int, int, z80_mode>;  // frame_end, reg 10, enables, Z80

class SchedulerFrame : public ::testing::TestWithParam<frame_case> {
protected:
    int fe = 0, r10 = 0;
    bool hint_on = false, vint_on = false;
    z80_mode mode = Z80_RUNNING;

    void SetUp() override
    {
        fe = std::get<0>(GetParam());
        r10 = std::get<1>(GetParam());
        hint_on = std::get<2>(GetParam()) & 1;
        vint_on = std::get<2>(GetParam()) & 2;
        mode = std::get<3>(GetParam());
        machine_between_frames(fe, r10, hint_on, vint_on, mode);
    }

    // Checks one frame's log; the counter held `start` when the frame began.
    void check_frame(int start)
    {
        // The 68000: 487 cycles a line with the line already set, and 16 more on the V-blank
        // line with both V-blank status bits set.
        std::vector<std::pair<long, int>> want68k, got68k;
        for (int line = 0; line < 262; line++) {
            want68k.push_back({487, line});
            if (line == fe)
                want68k.push_back({16, line});
        }
        for (const double_call& c : doubles_calls_named("m68k_execute")) {
            got68k.push_back({c.arg, c.line});
            if (c.arg == 487)
                EXPECT_EQ(c.status & 0x08, c.line > fe ? 0x08 : 0) << "V-blank bit, line " << c.line;
            else
                EXPECT_EQ(c.status & 0x88, 0x88) << "16-cycle run without the V-blank bits";
            // Sound targets: the start of the previous line (0 for line 0), nothing done yet.
            int want_pos = c.line == 0 ? 0 : sound_tbl[c.line - 1];
            if (c.arg == 487) {
                EXPECT_EQ(c.fm_pos, want_pos) << "line " << c.line;
                EXPECT_EQ(c.psg_pos, want_pos) << "line " << c.line;
                EXPECT_EQ(c.fm_done, 0);
                EXPECT_EQ(c.psg_done, 0);
            }
        }
        EXPECT_EQ(got68k, want68k);

        // The Z80: 228 cycles on every line while it runs, after the 68000's slice.
        std::vector<int> z80_lines;
        for (const double_call& c : doubles_calls_named("z80_execute")) {
            EXPECT_EQ(c.arg, 228);
            z80_lines.push_back(c.line);
        }
        std::vector<int> all_lines;
        for (int line = 0; line < 262; line++)
            all_lines.push_back(line);
        EXPECT_EQ(z80_lines, mode == Z80_RUNNING ? all_lines : std::vector<int>{});

        // The Z80 interrupt: asserted after the 16-cycle run, dropped after the Z80's run of
        // the next line.
        std::vector<std::pair<long, int>> irq;
        for (const double_call& c : doubles_calls_named("z80_set_irq_line"))
            irq.push_back({c.arg, c.line});
        if (mode == Z80_RUNNING) {
            EXPECT_EQ(irq, (std::vector<std::pair<long, int>>{{1, fe}, {0, fe + 1}}));
            size_t assert_at = index_of("z80_set_irq_line(0,1)");
            size_t drop_at = index_of("z80_set_irq_line(0,0)");
            EXPECT_LT(index_of("m68k_execute(16)"), assert_at);
            size_t z80_next = SIZE_MAX;
            for (size_t i = 0; i < dbl.calls.size(); i++)
                if (dbl.calls[i].name == "z80_execute" && dbl.calls[i].line == fe + 1)
                    z80_next = i;
            EXPECT_LT(z80_next, drop_at);
        } else {
            EXPECT_TRUE(irq.empty());
        }
        EXPECT_EQ(zirq, 0);

        // Line rendering and the next line's sprite list.
        std::vector<long> rendered, parsed, want_rendered, want_parsed{128};
        for (int line = 0; line < fe; line++)
            want_rendered.push_back(line);
        for (int line = 0; line < fe - 1; line++)
            want_parsed.push_back(line + 129);
        for (const double_call& c : doubles_calls_named("render_line")) {
            rendered.push_back(c.arg);
            EXPECT_EQ(c.line, c.arg);
        }
        for (const double_call& c : doubles_calls_named("parse_satb")) {
            parsed.push_back(c.arg);
            if (c.arg > 128) {
                EXPECT_EQ(c.line, c.arg - 129);
            }
        }
        EXPECT_EQ(rendered, want_rendered);
        EXPECT_EQ(parsed, want_parsed);

        // One FM timer step per line; the lines on which the H-interrupt became pending.
        std::vector<double_call> timers = doubles_calls_named("fm_update_timers");
        ASSERT_EQ(timers.size(), 262u);
        std::vector<int> hint_lines;
        for (int line = 0; line < 262; line++) {
            EXPECT_EQ(timers[line].line, line);
            EXPECT_EQ(timers[line].vint, line >= fe ? 1 : 0) << "line " << line;
            if (timers[line].hint)
                hint_lines.push_back(line);
        }
        std::vector<int> want_hint = expected_hint_lines(fe, r10, start);
        EXPECT_EQ(hint_lines, want_hint);

        // The 68000's interrupt requests follow the enable bits.
        std::vector<std::pair<long, int>> got_irq, want_irq;
        for (const double_call& c : doubles_calls_named("m68k_set_irq"))
            got_irq.push_back({c.arg, c.line});
        if (hint_on)
            for (int line : want_hint)
                want_irq.push_back({4, line});
        if (vint_on)
            want_irq.push_back({6, fe});
        EXPECT_EQ(got_irq, want_irq);
        if (vint_on) {
            EXPECT_EQ(index_of("m68k_set_irq(6)"), index_of("m68k_execute(16)") + 1);
        }

        // The end-of-frame mix, once, last, with the targets at the last line's start.
        std::vector<double_call> mix = doubles_calls_named("audio_update");
        ASSERT_EQ(mix.size(), 1u);
        EXPECT_EQ(dbl.calls.back().name, "audio_update");
        EXPECT_EQ(mix[0].fm_pos, sound_tbl[261]);
        EXPECT_EQ(mix[0].psg_pos, 732);
    }
};

TEST_P(SchedulerFrame, TwoFramesFromReset)
{
    EXPECT_EQ(system_frame(0), 1);
    {
        SCOPED_TRACE("first frame after reset: counter 0");
        check_frame(0);
    }
    dbl.calls.clear();
    vint_pending = 0;  // as the level-6 acknowledge would leave it
    EXPECT_EQ(system_frame(0), 1);
    {
        SCOPED_TRACE("second frame: counter reloaded during blanking");
        check_frame(r10);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Lines, SchedulerFrame,
    ::testing::Combine(::testing::Values(224, 240), ::testing::Values(0, 1, 255),
                       ::testing::Values(0, 3), ::testing::Values(Z80_RUNNING, Z80_IN_RESET,
                                                                  Z80_BUS_REQUESTED)),
    [](const ::testing::TestParamInfo<frame_case>& row_info){
        return "end" + std::to_string(std::get<0>(row_info.param)) + "_r" +
               std::to_string(std::get<1>(row_info.param)) +
               (std::get<2>(row_info.param) ? "_irqs_on_" : "_irqs_off_") +
               z80_mode_name(std::get<3>(row_info.param));
    });

// H-interrupt intervals for the register values in between: with R unchanged since the last
// blanking period the interrupt comes on lines R, 2R + 1, 3R + 2, ...
TEST(Scheduler, HintLinesForEveryCounterValue)
{
    for (int r10 : {2, 7, 16, 111, 223, 224, 239}) {
        machine_between_frames(224, r10, true, false, Z80_IN_RESET);
        counter = r10;
        system_frame(0);
        std::vector<int> lines;
        for (const double_call& c : doubles_calls_named("m68k_set_irq"))
            lines.push_back(c.line);
        EXPECT_EQ(lines, expected_hint_lines(224, r10, r10)) << "reg 10 = " << r10;
    }
}

TEST(Scheduler, SkipLeavesOutRenderingAndLineSprites)
{
    machine_between_frames(224, 0, false, false, Z80_IN_RESET);
    EXPECT_EQ(system_frame(1), 1);
    EXPECT_TRUE(doubles_calls_named("render_line").empty());
    std::vector<double_call> parsed = doubles_calls_named("parse_satb");
    ASSERT_EQ(parsed.size(), 1u);
    EXPECT_EQ(parsed[0].arg, 128);
    EXPECT_EQ(doubles_calls_named("m68k_execute").size(), 263u);
    EXPECT_EQ(doubles_calls_named("fm_update_timers").size(), 262u);
}

TEST(Scheduler, OddFrameBitTogglesOnlyInInterlaceMode2)
{
    machine_between_frames(224, 0, false, false, Z80_IN_RESET);
    status = 0x0008;
    system_frame(0);
    EXPECT_EQ(status & 0x10, 0);
    im2_flag = 1;
    system_frame(0);
    EXPECT_EQ(status & 0x10, 0x10);
    system_frame(0);
    EXPECT_EQ(status & 0x10, 0);
}

TEST(Scheduler, SoundOffRunsNoMix)
{
    machine_between_frames(224, 0, false, false, Z80_RUNNING);
    snd.enabled = 0;
    EXPECT_EQ(system_frame(0), 1);
    EXPECT_TRUE(doubles_calls_named("audio_update").empty());
    EXPECT_EQ(snd.fm_pos, sound_tbl[261]);
}

TEST(Scheduler, StoppedMachineReturnsAtOnce)
{
    machine_between_frames(224, 0, true, true, Z80_RUNNING);
    gen_running = 0;
    status = 0x3408;
    EXPECT_EQ(system_frame(0), 0);
    EXPECT_TRUE(dbl.calls.empty());
    EXPECT_EQ(status, 0x3408);
    EXPECT_EQ(snd.fm_done, 650);
}

// ---- Lockups end the frame early ----

struct lockup_case {
    const char* name;
    int line;           // the line of the slice that locks up
    int cycles;         // the slice: 487 or 16 (68000), 228 (Z80)
    int timer_steps;    // fm_update_timers calls that still happen
};

class SchedulerLockup : public ::testing::TestWithParam<lockup_case> {};

TEST_P(SchedulerLockup, FrameEndsWithMixAndNextFrameReturnsAtOnce)
{
    const lockup_case& lc = GetParam();
    machine_between_frames(224, 0, true, true, Z80_RUNNING);
    auto hang = [&](int cycles, bool z80) {
        if (v_counter != lc.line || cycles != lc.cycles)
            return;
        if (z80)
            cpu_writemem16(0x7F20, 0);   // beyond the VDP window: a hang
        else
            m68k_read_memory_16(0x800000);
    };
    dbl.on_m68k_execute = [&](int c) { hang(c, false); };
    dbl.on_z80_execute = [&](int c) { hang(c, true); };

    EXPECT_EQ(system_frame(0), 0);
    EXPECT_EQ(gen_running, 0);
    EXPECT_EQ((int)doubles_calls_named("fm_update_timers").size(), lc.timer_steps);
    for (const double_call& c : dbl.calls)
        EXPECT_LE(c.line, lc.line) << c.text;
    EXPECT_EQ(dbl.calls.back().name, "audio_update");
    EXPECT_EQ(doubles_calls_named(lc.cycles == 228 ? "z80_end_timeslice" : "m68k_end_timeslice")
                  .size(), 1u);
    if (lc.cycles == 16) {
        EXPECT_TRUE(doubles_calls_named("m68k_set_irq").size() == 0 ||
                    doubles_calls_named("m68k_set_irq").back().arg != 6);
    }

    dbl.calls.clear();
    EXPECT_EQ(system_frame(0), 0);
    EXPECT_TRUE(dbl.calls.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Slices, SchedulerLockup,
    ::testing::Values(lockup_case{"m68k_line10", 10, 487, 10},
                      lockup_case{"z80_line5", 5, 228, 5},
                      lockup_case{"vblank_run", 224, 16, 224},
                      lockup_case{"m68k_line0", 0, 487, 0},
                      lockup_case{"m68k_line261", 261, 487, 261}),
    [](const ::testing::TestParamInfo<lockup_case>& row_info){ return row_info.param.name; });

// A hang in the 32 cycles that a bus release gives the Z80 ends only the Z80's slice: the
// 68000 finishes its line and the frame stops after it, before the Z80's own line run.
TEST(Scheduler, LockupInBusReleaseRunStopsAfterTheLine)
{
    machine_between_frames(224, 0, false, false, Z80_BUS_REQUESTED);
    dbl.on_m68k_execute = [](int) {
        if (v_counter == 3)
            m68k_write_memory_16(0xA11100, 0x0000);
    };
    dbl.on_z80_execute = [](int c) {
        if (c == 32)
            cpu_readmem16(0x7F10);  // PSG port read: a hang
    };
    EXPECT_EQ(system_frame(0), 0);
    EXPECT_EQ(doubles_calls_text().find("z80_execute(228)"), std::string::npos);
    EXPECT_EQ(doubles_calls_named("z80_end_timeslice").size(), 1u);
    EXPECT_TRUE(doubles_calls_named("m68k_end_timeslice").empty());
    EXPECT_EQ(doubles_calls_named("fm_update_timers").size(), 3u);
    EXPECT_EQ(dbl.calls.back().name, "audio_update");
}

// ---- The Z80 bus lines and their immediate runs ----

TEST(BusLines, ReleaseRunsTheZ80ThirtyTwoCyclesWhileOutOfReset)
{
    machine_between_frames(224, 0, false, false, Z80_IN_RESET);
    gen_busreq_w(1);
    gen_busreq_w(0);
    EXPECT_TRUE(dbl.calls.empty()) << "held in reset: no cycles";
    gen_reset_w(1);
    gen_busreq_w(0);  // not requested before: still a release
    gen_busreq_w(1);
    EXPECT_EQ(zbusack, 0);
    gen_busreq_w(0);
    EXPECT_EQ(zbusack, 1);
    EXPECT_EQ(doubles_calls_text(), "z80_execute(32) z80_execute(32)");
}

// The Z80 writing its own bus release through the bank window does not start a second run
// inside its own memory access; the line still changes.
TEST(BusLines, Z80ReleasingItsOwnBusDoesNotNestARun)
{
    machine_between_frames(224, 0, false, false, Z80_RUNNING);
    zbank = 0xA10000;
    int nested = 0;
    dbl.on_z80_execute = [&](int) {
        nested++;
        cpu_writemem16(0x9100, 1);  // A11100: bus request
        EXPECT_EQ(zbusreq, 1);
        cpu_writemem16(0x9100, 0);  // A11100: release
        EXPECT_EQ(zbusreq, 0);
        EXPECT_EQ(zbusack, 1);
    };
    gen_z80_run(228);
    EXPECT_EQ(nested, 1);
    EXPECT_EQ(doubles_calls_text(), "z80_execute(228)");
    // The same write from the 68000 side, after the Z80's run, does run it.
    dbl.on_z80_execute = nullptr;
    dbl.calls.clear();
    m68k_write_memory_8(0xA11100, 0);
    EXPECT_EQ(doubles_calls_text(), "z80_execute(32)");
}

TEST(BusLines, ResetLineResetsTheZ80AndTheFmChipOnEveryZero)
{
    machine_between_frames(224, 0, false, false, Z80_RUNNING);
    gen_reset_w(0);
    EXPECT_EQ(doubles_calls_text(), "YM2612ResetChip(0) z80_reset() z80_set_irq_callback()");
    EXPECT_EQ(dbl_z80_callback, &z80_irq_callback);
    EXPECT_EQ(zreset, 0);
    EXPECT_EQ(zbusack, 1);
    dbl.calls.clear();
    snd.enabled = 0;
    gen_reset_w(0);  // again while held; sound off: no FM reset
    EXPECT_EQ(doubles_calls_text(), "z80_reset() z80_set_irq_callback()");
    dbl.calls.clear();
    gen_reset_w(1);
    EXPECT_TRUE(dbl.calls.empty());
    EXPECT_EQ(zreset, 1);
}

TEST(BusLines, BusAckFollowsBothLines)
{
    machine_between_frames(224, 0, false, false, Z80_IN_RESET);
    struct { int reset, busreq, ack; } rows[] = {{0, 0, 1}, {0, 1, 1}, {1, 0, 1}, {1, 1, 0}};
    for (auto r : rows) {
        gen_reset_w(r.reset);
        gen_busreq_w(r.busreq);
        EXPECT_EQ(zbusack, r.ack) << "reset " << r.reset << " busreq " << r.busreq;
        EXPECT_EQ(gen_busack_r(), r.ack);
    }
}

// ---- Interrupt acknowledges ----

TEST(Acknowledge, VdpLevelsClearTheirPendingFlags)
{
    struct { int level, hint, vint; uint16_t status; } rows[] = {
        {1, 1, 1, 0x3488}, {2, 1, 1, 0x3488}, {3, 1, 1, 0x3488}, {4, 0, 1, 0x3488},
        {5, 1, 1, 0x3488}, {6, 1, 0, 0x3408}, {7, 1, 1, 0x3488},
    };
    for (auto r : rows) {
        hint_pending = vint_pending = 1;
        status = 0x3488;
        EXPECT_EQ(vdp_int_ack_callback(r.level), -1);
        EXPECT_EQ(hint_pending, r.hint) << "level " << r.level;
        EXPECT_EQ(vint_pending, r.vint) << "level " << r.level;
        EXPECT_EQ(status, r.status) << "level " << r.level;
    }
}

TEST(Acknowledge, Z80CallbackDropsTheLineSoTheSchedulerDoesNot)
{
    machine_between_frames(224, 0, false, false, Z80_RUNNING);
    dbl.on_z80_execute = [](int) {
        if (v_counter == 225) {
            EXPECT_EQ(z80_irq_callback(0), 0xFF);
        }
    };
    system_frame(0);
    std::vector<double_call> irq = doubles_calls_named("z80_set_irq_line");
    ASSERT_EQ(irq.size(), 2u);
    EXPECT_EQ(irq[1].arg, 0);
    EXPECT_EQ(irq[1].line, 225);
    EXPECT_EQ(zirq, 0);
}

// ---- Life cycle ----

TEST(LifeCycle, InitSwapsTheCartridgeAndResetsThe68000)
{
    doubles_reset();
    snd.enabled = 1;
    snd.frame_samples = 735;
    std::memset(cart_rom, 0, sizeof cart_rom);
    cart_rom[0] = 0x12;
    cart_rom[1] = 0x34;
    cart_rom[0x3FFFFE] = 0xAB;
    cart_rom[0x3FFFFF] = 0xCD;
    gen_running = 0;
    system_init();
    EXPECT_EQ(doubles_calls_text(),
              "sound_init() m68k_set_cpu_type(1) m68k_pulse_reset() vdp_init() render_init()");
    EXPECT_EQ(snd.enabled, 0);
    EXPECT_EQ(snd.frame_samples, 0);
    EXPECT_EQ(cart_rom[0], 0x34);
    EXPECT_EQ(cart_rom[1], 0x12);
    EXPECT_EQ(cart_rom[0x3FFFFE], 0xCD);
    EXPECT_EQ(gen_running, 1);
    ASSERT_EQ(dbl.diagnostics.size(), 1u);
    EXPECT_EQ(dbl.diagnostics[0], "PC:00000200\tSP:00000112\n");
    // Power-on hands the Z80 core its RAM and the mirror for direct reads.
    EXPECT_EQ(dbl_z80_direct(0x0000), &zram[0x0000]);
    EXPECT_EQ(dbl_z80_direct(0x3FFF), &zram[0x1FFF]);
}

TEST(LifeCycle, ResetClearsMemoriesAndHoldsTheZ80)
{
    doubles_reset();
    std::memset(work_ram, 0x55, sizeof work_ram);
    std::memset(zram, 0x66, sizeof zram);
    gen_running = 0;
    zreset = zbusreq = 1;
    zbusack = 0;
    zirq = 1;
    zbank = 0xFF8000;
    int16_t bufs[5][735];
    std::memset(bufs, 0x7F, sizeof bufs);
    snd = sound_state{};
    snd.enabled = 1;
    snd.frame_samples = 735;
    snd.out_left = bufs[0];
    snd.out_right = bufs[1];
    snd.fm_left = bufs[2];
    snd.fm_right = bufs[3];
    snd.psg_buf = bufs[4];
    system_reset();
    EXPECT_EQ(doubles_calls_text(),
              "m68k_pulse_reset() z80_reset() z80_set_irq_callback() vdp_reset() render_reset() "
              "YM2612ResetChip(0)");
    EXPECT_EQ(dbl_z80_callback, &z80_irq_callback);
    for (int i = 0; i < 0x10000; i++)
        ASSERT_EQ(work_ram[i], 0) << i;
    for (int i = 0; i < 0x2000; i++)
        ASSERT_EQ(zram[i], 0) << i;
    for (auto& b : bufs)
        for (int16_t s : b)
            ASSERT_EQ(s, 0);
    EXPECT_EQ(gen_running, 1);
    EXPECT_EQ(zreset, 0);
    EXPECT_EQ(zbusreq, 0);
    EXPECT_EQ(zbusack, 1);
    EXPECT_EQ(zirq, 0);
    EXPECT_EQ(zbank, 0u);

    // With sound off the FM chip and the buffers are left alone.
    doubles_reset();
    snd.enabled = 0;
    bufs[0][0] = 5;
    system_reset();
    EXPECT_EQ(doubles_calls_text().find("YM2612"), std::string::npos);
    EXPECT_EQ(bufs[0][0], 5);
}

TEST(LifeCycle, ShutdownDumpsRegistersAndShutsDownTheVdp)
{
    doubles_reset();
    system_shutdown();
    EXPECT_EQ(doubles_calls_text(), "vdp_shutdown() render_shutdown()");
    ASSERT_EQ(dbl.diagnostics.size(), 18u);
    EXPECT_EQ(dbl.diagnostics[1], "\nPC:00000200\tSP:00000112\tSR:0111\n");
    EXPECT_EQ(dbl.diagnostics[2], "D0:00000100\tA0:00000108\n");
    EXPECT_EQ(dbl.diagnostics[11], "PC:0123\tSP:1002\n");
    EXPECT_EQ(dbl.diagnostics[12], "AF:1003\tAF:1009\n");
    EXPECT_EQ(dbl.diagnostics[16], "IX:1007\tIY:1008\n");
}

TEST(LifeCycle, ByteSwapLeavesAnOddLastByte)
{
    uint8_t b[5] = {1, 2, 3, 4, 5};
    bswap(b, 5);
    EXPECT_EQ(std::vector<uint8_t>(b, b + 5), (std::vector<uint8_t>{2, 1, 4, 3, 5}));
    bswap(b, 0);
    bswap(b, -3);
    EXPECT_EQ(b[0], 2);
}

}  // namespace
