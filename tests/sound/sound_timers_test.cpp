// FM timers as programs see them through the status port: period tables, line counts until
// a flag sets, free-running counts under the register sequences sound drivers write, and the
// rules of registers 0x24-0x27.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "sound/sound.h"

namespace {

// Part 0 register write through the processors' port glue.
void timer_reg(int reg, int value) {
    fm_write(0, reg);
    fm_write(1, value);
}

// Stops both timers and clears both flags.
void timers_idle() {
    sound_init();
    timer_reg(0x27, 0x30);
    ASSERT_EQ(fm_read(0), 0);
}

// Line updates until the status bit sets (0 if it never does within limit).
int lines_until(int bit, int limit = 5000) {
    for (int n = 1; n <= limit; n++) {
        fm_update_timers();
        if (fm_read(0) & bit) return n;
    }
    return 0;
}

void set_timer_a(int value) {
    timer_reg(0x24, value >> 2);
    timer_reg(0x25, value & 3);
}

TEST(FmTimerTables, ReferencePeriods) {
    sound_init();
    EXPECT_EQ(fm_timera_tab[0], 19223);
    EXPECT_EQ(fm_timera_tab[1], 19205);
    EXPECT_EQ(fm_timera_tab[512], 9611);
    EXPECT_EQ(fm_timera_tab[1023], 18);
    EXPECT_EQ(fm_timerb_tab[0], 76895);
    EXPECT_EQ(fm_timerb_tab[128], 38447);
    EXPECT_EQ(fm_timerb_tab[255], 300);
}

struct TimerCase {
    const char* name;
    int timer;  // 0 = A, 1 = B
    int value;
    int lines;
};

class FmTimerLines : public ::testing::TestWithParam<TimerCase> {};

TEST_P(FmTimerLines, FlagSetsAfterLines) {
    const TimerCase& c = GetParam();
    timers_idle();
    if (c.timer == 0) {
        set_timer_a(c.value);
        timer_reg(0x27, 0x05);
    } else {
        timer_reg(0x26, c.value);
        timer_reg(0x27, 0x0A);
    }
    int bit = 1 << c.timer;
    EXPECT_EQ(lines_until(bit), c.lines);
    EXPECT_EQ(fm_read(0), bit) << "only its own flag";
}

// A count that reaches exactly its period overflows one line later (A 49: 18,304 us =
// 286 lines; B 168: 26,432 us = 413 lines).
INSTANTIATE_TEST_SUITE_P(
    Periods, FmTimerLines,
    ::testing::Values(TimerCase{"A0", 0, 0, 301}, TimerCase{"A1023", 0, 1023, 1},
                      TimerCase{"A49_exact", 0, 49, 287}, TimerCase{"B0", 1, 0, 1202},
                      TimerCase{"B255", 1, 255, 5}, TimerCase{"B168_exact", 1, 168, 414}),
    [](const ::testing::TestParamInfo<TimerCase>& i) { return std::string(i.param.name); });

// A register sequence stepped line by line as the frame scheduler runs it: the writes of a
// line, then fm_update_timers. `writes` come at fixed lines, `every_value` goes to 0x27
// every `every` lines, and `on_flag` is what a driver writes on the line after it sees the
// watched flag. `rises` lists the lines whose update raised that flag.
struct TimerWrite {
    int line;
    int reg;
    int value;
};

struct TimerScript {
    const char* name;
    std::vector<TimerWrite> writes;
    int every;
    int every_value;
    int watch;  // status bit
    std::vector<TimerWrite> on_flag;  // line unused
    int lines;
    std::vector<int> rises;
};

std::vector<int> run_script(const TimerScript& s) {
    timers_idle();
    std::vector<int> rises;
    bool seen = false;
    for (int line = 1; line <= s.lines; line++) {
        for (const TimerWrite& w : s.writes)
            if (w.line == line) timer_reg(w.reg, w.value);
        if (s.every && line % s.every == 0) timer_reg(0x27, s.every_value);
        if (seen)
            for (const TimerWrite& w : s.on_flag) timer_reg(w.reg, w.value);
        bool before = fm_read(0) & s.watch;
        fm_update_timers();
        seen = fm_read(0) & s.watch;
        if (seen && !before) rises.push_back(line);
    }
    return rises;
}

void PrintTo(const TimerScript& s, std::ostream* os) { *os << s.name; }

class FmTimerScripts : public ::testing::TestWithParam<TimerScript> {};

TEST_P(FmTimerScripts, FlagRisesOnLines) {
    EXPECT_EQ(run_script(GetParam()), GetParam().rises);
}

// Timer A 1,019 (93 us) and timer B 0xC9 (16,520 us = 258.125 lines), both loaded with their
// flags enabled, as a sound driver sets them up.
const std::vector<TimerWrite> AB_SETUP = {
    {1, 0x24, 0xFE}, {1, 0x25, 0x03}, {1, 0x26, 0xC9}, {1, 0x27, 0x0F}};
// B's flag after 259 lines, then every 258 with a 259th every eighth period: no drift.
const std::vector<int> B_C9_RISES = {259, 517, 775, 1033, 1291, 1549, 1807, 2066};
const TimerWrite ACK_B = {0, 0x27, 0x2F};  // loads and enables kept, B's flag cleared

INSTANTIATE_TEST_SUITE_P(
    FreeRunning, FmTimerScripts,
    ::testing::Values(
        // A acknowledged every 2 lines, or every line, with the load bits still set.
        TimerScript{"ack_a_every_2_lines", AB_SETUP, 2, 0x1F, 2, {ACK_B}, 2100, B_C9_RISES},
        TimerScript{"ack_a_every_line", AB_SETUP, 1, 0x1F, 2, {ACK_B}, 2100, B_C9_RISES},
        TimerScript{"flag_reset_keeps_count", AB_SETUP, 0, 0, 2, {ACK_B}, 2100, B_C9_RISES},
        // A driver that reloads B's value at every tick keeps the same tempo.
        TimerScript{"reload_26_each_tick", AB_SETUP, 0, 0, 2, {{0, 0x26, 0xC9}, ACK_B}, 2100,
                    B_C9_RISES},
        // Load bit 1 -> 0 at line 100, 0 -> 1 at line 150: a full period from line 150.
        TimerScript{"load_off_and_on_restarts",
                    {{1, 0x26, 0xC9}, {1, 0x27, 0x0A}, {100, 0x27, 0x08}, {150, 0x27, 0x0A}},
                    0, 0, 2, {{0, 0x27, 0x2A}}, 1000, {408, 666, 924}},
        // Period 93 us, shorter than two lines: the remainder decides between 1 and 2 lines.
        TimerScript{"a_short_period", {{1, 0x24, 0xFE}, {1, 0x25, 0x03}, {1, 0x27, 0x05}},
                    0, 0, 1, {{0, 0x27, 0x15}}, 12, {2, 3, 5, 6, 8, 9, 11, 12}},
        // B 0 counted 199 lines, then B 0xFF (300 us): one overflow at once, then the
        // new period from what is left over.
        TimerScript{"period_shortened_below_count",
                    {{1, 0x26, 0x00}, {1, 0x27, 0x0A}, {200, 0x26, 0xFF}},
                    0, 0, 2, {{0, 0x27, 0x2A}}, 212, {200, 202, 207, 211}}),
    [](const ::testing::TestParamInfo<TimerScript>& i) { return std::string(i.param.name); });

TEST(FmTimerRules, FlagStaysUntilCleared) {
    timers_idle();
    set_timer_a(1023);
    timer_reg(0x27, 0x05);
    EXPECT_EQ(lines_until(1), 1);
    for (int i = 0; i < 1000; i++) fm_update_timers();
    EXPECT_EQ(fm_read(0), 1);
    timer_reg(0x27, 0x10);
    EXPECT_EQ(fm_read(0), 0);
}

TEST(FmTimerRules, LoadBitAlreadySetKeepsTheCount) {
    timers_idle();
    timer_reg(0x26, 0);
    timer_reg(0x27, 0x0A);
    for (int i = 0; i < 1000; i++) fm_update_timers();
    EXPECT_EQ(fm_read(0), 0);
    timer_reg(0x27, 0x0A);
    EXPECT_EQ(lines_until(2), 202) << "1,202 lines from the start, not from this write";
}

TEST(FmTimerRules, Write26KeepsTimerBCount) {
    timers_idle();
    timer_reg(0x26, 0);
    timer_reg(0x27, 0x0A);
    for (int i = 0; i < 10; i++) fm_update_timers();
    // Period now 38,447 us (601 lines): the count of 10 lines carries on.
    timer_reg(0x26, 0x80);
    EXPECT_EQ(lines_until(2), 591);
}

TEST(FmTimerRules, Writes24And25KeepTimerACount) {
    timers_idle();
    set_timer_a(0);
    timer_reg(0x27, 0x05);
    for (int i = 0; i < 100; i++) fm_update_timers();
    // Period now 18,304 us (286 lines): the count of 100 lines (6,400 us) carries on.
    set_timer_a(49);
    EXPECT_EQ(lines_until(1), 187);
}

TEST(FmTimerRules, ClearingAFlagStopsBothTimers) {
    timers_idle();
    set_timer_a(1023);
    timer_reg(0x26, 255);
    timer_reg(0x27, 0x0F);
    timer_reg(0x27, 0x10);  // clear A's flag: both running bits are 0 in this byte
    EXPECT_EQ(lines_until(3, 2000), 0);
    EXPECT_EQ(fm_read(0), 0);
}

TEST(FmTimerRules, ClearBitsClearOnlyTheirFlag) {
    timers_idle();
    set_timer_a(1023);
    timer_reg(0x26, 255);
    timer_reg(0x27, 0x0F);
    for (int i = 0; i < 5; i++) fm_update_timers();
    ASSERT_EQ(fm_read(0), 3);
    timer_reg(0x27, 0x20);
    EXPECT_EQ(fm_read(0), 1);
    timer_reg(0x27, 0x10);
    EXPECT_EQ(fm_read(0), 0);
}

TEST(FmTimerRules, OverflowWithoutFlagEnableLeavesStatus) {
    timers_idle();
    set_timer_a(1023);
    timer_reg(0x26, 255);
    timer_reg(0x27, 0x03);
    EXPECT_EQ(lines_until(3, 2000), 0);
}

TEST(FmTimerRules, StoppedTimerDoesNotCount) {
    timers_idle();
    set_timer_a(1023);
    timer_reg(0x27, 0x04);  // flag enabled, not started
    EXPECT_EQ(lines_until(1, 2000), 0);
}

TEST(FmTimerRules, PartOneHasNoTimerRegisters) {
    timers_idle();
    set_timer_a(1023);
    fm_write(2, 0x27);
    fm_write(3, 0x05);
    EXPECT_EQ(lines_until(1, 100), 0);
    timer_reg(0x27, 0x05);
    ASSERT_EQ(lines_until(1), 1);
    fm_write(2, 0x27);
    fm_write(3, 0x30);
    EXPECT_EQ(fm_read(0), 1) << "a part-1 0x27 write does not clear the flag";
    // Part 1's 0x24/0x25 do not move timer A's value either.
    timers_idle();
    set_timer_a(0);
    fm_write(2, 0x24);
    fm_write(3, 0xFF);
    fm_write(2, 0x25);
    fm_write(3, 0x03);
    timer_reg(0x27, 0x05);
    EXPECT_EQ(lines_until(1), 301);
}

TEST(FmTimerRules, StatusIsTheSameOnEveryPort) {
    timers_idle();
    set_timer_a(1023);
    timer_reg(0x27, 0x05);
    fm_update_timers();
    for (int port = 0; port < 4; port++) EXPECT_EQ(fm_read(port), 1) << port;
}

TEST(FmTimerRules, TimersRunWithSoundOff) {
    audio_init(0);  // sound off
    ASSERT_EQ(snd.enabled, 0);
    timers_idle();
    timer_reg(0x26, 255);
    timer_reg(0x27, 0x0A);
    EXPECT_EQ(lines_until(2), 5);
}

}  // namespace
