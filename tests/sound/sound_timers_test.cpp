// FM timers as programs see them through the status port: period tables, line counts until
// a flag sets, and the rules of registers 0x24-0x27.
#include <gtest/gtest.h>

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

TEST(FmTimerRules, OneShotFlagStaysUntilCleared) {
    timers_idle();
    set_timer_a(1023);
    timer_reg(0x27, 0x05);
    EXPECT_EQ(lines_until(1), 1);
    for (int i = 0; i < 1000; i++) fm_update_timers();
    EXPECT_EQ(fm_read(0), 1);
    timer_reg(0x27, 0x10);
    EXPECT_EQ(fm_read(0), 0);
}

TEST(FmTimerRules, StartBitRestartsARunningCount) {
    timers_idle();
    timer_reg(0x26, 0);
    timer_reg(0x27, 0x0A);
    for (int i = 0; i < 1000; i++) fm_update_timers();
    EXPECT_EQ(fm_read(0), 0);
    timer_reg(0x27, 0x0A);
    EXPECT_EQ(lines_until(2), 1202);
}

TEST(FmTimerRules, Write26MakesRunningTimerBOverflowNextLine) {
    timers_idle();
    timer_reg(0x26, 0);
    timer_reg(0x27, 0x0A);
    for (int i = 0; i < 10; i++) fm_update_timers();
    timer_reg(0x26, 0);
    EXPECT_EQ(lines_until(2), 1);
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
