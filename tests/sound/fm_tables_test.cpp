// FM chip tables and set-up: the shared level, sine and envelope tables (with the entries
// that sit next to a rounding edge), the per-chip step tables, creation and reset.
#include <gtest/gtest.h>

#include "sound_test_util.h"

namespace {

using namespace sndtest;

// One spot check: a table position and the exact integer it must hold, with no tolerance, so a
// change in rounding or precision fails the test.
struct Entry {
    int index;
    int value;
};

TEST(FmTables, LevelTable) {
    fresh_fm();
    // 111 lies 0.0003 above an integer: single precision gets it wrong.
    const Entry tl[] = {{0, 67108863}, {1, 66928024}, {111, 49739539}, {3327, 8471},
                        {3328, 0},     {6229, 0},     {6230, -67108863}, {6230 + 111, -49739539},
                        {12459, 0}};
    for (const Entry& e : tl) EXPECT_EQ(TL_TABLE[e.index], e.value) << "TL_TABLE[" << e.index << "]";
    // Adding 6230 to an index gives the same level with its sign flipped, over the whole first
    // half including its zero entries.
    for (int t = 0; t < 6230; t++) ASSERT_EQ(TL_TABLE[6230 + t], -TL_TABLE[t]) << t;
}

// The values are positions in TL_TABLE, not amplitudes. Entry 512 holds 0, which reads the full
// level 67108863; entry 1536 holds 6230, which reads its negative; entry 0 holds 3328, where the
// level is 0.
TEST(FmTables, SineTable) {
    fresh_fm();
    // 358 lies 0.0004 above an integer.
    const Entry s[] = {{1, 2144},    {2, 1887},    {256, 128}, {358, 43},  {512, 0},
                       {1025, 8374}, {1536, 6230}, {0, 3328},  {1024, 3328}, {1024 - 358, 43},
                       {1024 + 358, 6230 + 43}};
    for (const Entry& e : s) EXPECT_EQ(SIN_TABLE[e.index], e.value) << "SIN_TABLE[" << e.index << "]";
    // Starts at 1 because entries 0 and 1024 both hold 3328, so the zero crossings do not follow
    // the 6230 offset. Stops at 511 so that i + 1 ends on the peak at 512.
    for (int i = 1; i < 512; i++) {
        ASSERT_EQ(SIN_TABLE[i], SIN_TABLE[1024 - i]);
        ASSERT_EQ(SIN_TABLE[1024 + i], SIN_TABLE[2048 - i]);
        ASSERT_EQ(SIN_TABLE[1024 + i], 6230 + SIN_TABLE[i]);
        ASSERT_GE(SIN_TABLE[i], SIN_TABLE[i + 1]) << "falls towards the peak";
    }
}

// Two curves share the table: the first 4096 entries fall from 4088 to 0, and the next 4096 are a
// straight line from 0 to 4095.
TEST(FmTables, EnvelopeCurve) {
    fresh_fm();
    // 1292 lies 0.0005 below 197; 2047 is exactly 16.
    const Entry e[] = {{0, 4088},   {1, 4080},  {1024, 408}, {1292, 196}, {2047, 16},
                       {2048, 15},  {3072, 0},  {4095, 0},   {4096, 0},   {8191, 4095}};
    for (const Entry& x : e) EXPECT_EQ(ENV_CURVE[x.index], x.value) << "ENV_CURVE[" << x.index << "]";
    for (int i = 0; i < 4096; i++) ASSERT_EQ(ENV_CURVE[4096 + i], i);
}

TEST(FmTables, LfoWave) {
    fresh_fm();
    // A triangle in steps of 256: it climbs to 65536 at entry 256 and comes back down to 256 at
    // entry 511, so wrapping to entry 0 continues the slope.
    const Entry w[] = {{0, 0}, {1, 256}, {255, 65280}, {256, 65536}, {257, 65280}, {511, 256}};
    for (const Entry& x : w) EXPECT_EQ(OPN_LFO_wave[x.index], x.value) << x.index;
}

TEST(FmTables, PerChipTablesAt44100) {
    ym2612_chip* chip = fresh_fm();
    const fm_state& st = chip->st;
    EXPECT_DOUBLE_EQ(st.freqbase, 1.2078692680776013);
    // Four entries further on, the step doubles: 812 at entry 4, 1624 at entry 8.
    EXPECT_EQ(st.ar_table[4], 812);
    EXPECT_EQ(st.ar_table[8], 1624);
    EXPECT_EQ(st.dr_table[4], 58);
    EXPECT_EQ(st.dr_table[63], 963344);
    // The OR of two integers is zero only when both are, so one check covers both tables.
    for (int i = 0; i < 4; i++) EXPECT_EQ(st.ar_table[i] | st.dr_table[i], 0);
    for (int i = 62; i < 94; i++) EXPECT_EQ(st.ar_table[i], 0x10000000) << i;
    for (int i = 64; i < 94; i++) EXPECT_EQ(st.dr_table[i], st.dr_table[63]) << i;
    // These are freqbase * 512 * n, truncated last: 618.43 gives 618, and 633271.36 gives 633271.
    // Multiplying the truncated 618 by 1024 would give only 632832.
    EXPECT_EQ(chip->fn_table[1], 618u);
    EXPECT_EQ(chip->fn_table[1024], 633271u);
    const uint32_t lfo[8] = {371651, 519190, 562145, 594828, 642452, 899246, 4491561, 6742011};
    for (int i = 0; i < 8; i++) EXPECT_EQ(chip->lfo_freq[i], lfo[i]) << i;
    EXPECT_EQ(st.dt_table[1][4], 9);
    // Row 5 is row 1 negated.
    EXPECT_EQ(st.dt_table[5][4], -9);
    for (int k = 0; k < 32; k++) EXPECT_EQ(st.dt_table[0][k] | st.dt_table[4][k], 0);
}

TEST(FmSetUp, SecondInitLeavesChipUntouched) {
    ym2612_chip* chip = fresh_fm();
    fm_reg(0, 0x40, 0x22);
    // The rate differs from the chip's own, so a refused call that still rebuilt anything would
    // show in the rate check below.
    EXPECT_EQ(YM2612Init(1, FM_CLOCK, 8000, nullptr, nullptr), -1);
    EXPECT_EQ(FM2612, chip);
    EXPECT_EQ(chip->st.rate, RATE);
    // 0x22 is 34, and 34 * 129 = 4386, which shifted right by two gives 1096.
    EXPECT_EQ(chip->ch[0].slot[0].tl, (0x22 * 129) >> 2);
}

TEST(FmSetUp, ResetSilencesAndRoutesAlgorithmZeroToBothSides) {
    ym2612_chip* chip = fresh_fm();
    // Disturb everything a reset restores, then reset.
    for (int c = 1; c <= 6; c++) {
        fm_chan(c, 0xB0, 0x3F);
        fm_chan(c, 0xB4, 0x00);
        for (int op = 1; op <= 4; op++) fm_carrier(c, op, 0);
    }
    // Keys on all four operators of the first channel; the next two writes turn on the LFO and the
    // DAC.
    fm_reg(0, 0x28, 0xF0);
    fm_reg(0, 0x22, 0x0F);
    fm_reg(0, 0x2B, 0x80);
    YM2612ResetChip(0);
    EXPECT_EQ(chip->lfo_step, 0u);
    EXPECT_EQ(chip->dac_enable, 0);
    EXPECT_EQ(chip->st.mode, 0u);
    for (int c = 0; c < 6; c++) {
        const fm_channel& ch = chip->ch[c];
        EXPECT_EQ(ch.pan, 3);
        EXPECT_EQ(ch.algo, 0);
        EXPECT_EQ(ch.fb, 0);
        EXPECT_EQ(ch.connect4, chip->ch[0].connect4) << "every carrier to out_ch[3]";
        // In algorithm 0 the first operator modulates another one, so its target must not be the
        // channel output.
        EXPECT_NE(ch.connect1, ch.connect4);
        for (const fm_slot& s : ch.slot) {
            EXPECT_EQ(s.env, 0x1FFFFFFF);
            EXPECT_EQ(s.eg_phase, &FM_EG_Release);
        }
    }
    std::vector<int16_t> l, r;
    fm_render(FRAME, &l, &r);
    for (int i = 0; i < FRAME; i++) ASSERT_EQ(l[i] | r[i], 0) << i;
}

TEST(FmSetUp, ChipTimerRegisters) {
    ym2612_chip* chip = fresh_fm();
    fm_reg(0, 0x24, 0x12);
    fm_reg(0, 0x25, 0x03);
    fm_reg(0, 0x26, 0x40);
    fm_reg(0, 0x27, 0x0F);
    // Timer A joins 0x12 shifted left by two with the low bits 3, giving 75, and counts 1024 - 75
    // = 949. Timer B counts (256 - 64) * 16 = 3072.
    EXPECT_EQ(chip->st.ta, 75);
    EXPECT_EQ(chip->st.ta_count, 949);
    EXPECT_EQ(chip->st.tb_count, 3072);
    // Clearing the load bits sets both counts to zero; they are not merely paused.
    fm_reg(0, 0x27, 0x00);
    EXPECT_EQ(chip->st.ta_count, 0);
    EXPECT_EQ(chip->st.tb_count, 0);
    chip->st.chip_status = 2;
    for (int port = 0; port < 4; port++) EXPECT_EQ(YM2612Read(0, port), 2);
    chip->st.chip_status = 0;
}

// With no chip (as after a failed creation) every FM operation does nothing, and the
// machine's FM buffers stay silent.
TEST(FmSetUp, NoChipFmOperationsDoNothing) {
    // audio_init keeps a chip that already exists, so one made at another rate has to go first.
    if (FM2612 && FM2612[0].st.rate != RATE) YM2612Shutdown();
    audio_init(RATE);
    // Shutting down after audio_init leaves sound enabled with no chip. With sound off, the port
    // writes and the mix would stop before reaching the chip functions.
    YM2612Shutdown();
    ASSERT_EQ(FM2612, nullptr);
    ASSERT_EQ(snd.enabled, 1);
    sound_reset();
    YM2612ResetChip(0);
    EXPECT_EQ(YM2612Write(0, 0, 0x28), 0);
    EXPECT_EQ(YM2612Read(0, 0), 0);
    EXPECT_EQ(YM2612TimerOver(0, 0), 0);
    psg_write(0x90);  // the PSG plays on
    run_frame([](int line) {
        if (line != 50) return;
        fm_write(0, 0x2B);
        fm_write(1, 0x80);
        fm_write(0, 0x28);
        fm_write(1, 0xF0);
    });
    for (int i = 0; i < FRAME; i++) {
        ASSERT_EQ(snd.fm_left[i] | snd.fm_right[i], 0) << i;
        ASSERT_EQ(snd.out_left[i], snd.psg_buf[i] / 2) << i;
    }
    EXPECT_EQ(YM2612Init(1, FM_CLOCK, RATE, nullptr, nullptr), 0) << "a new chip can be made";
    // Attenuation 15 silences tone 0 again, since the PSG state is global and outlives this test.
    psg_write(0x9F);
}

}  // namespace
