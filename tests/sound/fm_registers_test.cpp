// FM register writes: the port protocol, mode registers (LFO, DAC, key on/off), operator
// and channel registers, and the envelope phase machine the key events drive.
#include <gtest/gtest.h>

#include <cstring>

#include "sound_test_util.h"

namespace {

using namespace sndtest;

// Channel and operator both count from 1. The record stores the slots in the order 1, 3, 2, 4, so
// operator 2 is slot 2 and operator 3 is slot 1; entry 0 of the table is a filler.
fm_slot& op(ym2612_chip* chip, int channel, int n) {
    static const int slot_of_op[5] = {0, 0, 2, 1, 3};
    return chip->ch[channel - 1].slot[slot_of_op[n]];
}

TEST(FmKeys, KeyOnStartsAttackOnlyFromRelease) {
    ym2612_chip* chip = fresh_fm();
    fm_carrier(1, 1, 0);
    fm_op(1, 1, 0x60, 0x01);  // slow decay towards the lowest sustain level
    fm_op(1, 1, 0x80, 0xFF);
    fm_freq(1, 1083, 4);
    fm_reg(0, 0x28, 0x10);
    fm_slot& s = op(chip, 1, 1);
    EXPECT_EQ(s.eg_phase, &FM_EG_AR);
    EXPECT_EQ(s.env, 0);
    EXPECT_EQ(s.phase, 0u);
    // With an attack step of 0x10000000 the attack covers its whole range in one sample, so ten
    // samples are enough to be in decay.
    fm_render(10, nullptr);
    ASSERT_EQ(s.eg_phase, &FM_EG_DR);
    fm_slot before;
    std::memcpy(&before, &s, sizeof s);
    fm_reg(0, 0x28, 0x10);  // key-on again: no retrigger
    EXPECT_EQ(std::memcmp(&before, &s, sizeof s), 0);
    fm_reg(0, 0x28, 0x00);
    EXPECT_EQ(s.eg_phase, &FM_EG_Release);
    EXPECT_EQ(s.env_step, s.release_step);
    EXPECT_EQ(s.env_end, 0x1FFFFFFF);
    fm_render(10, nullptr);
    fm_reg(0, 0x28, 0x10);
    EXPECT_EQ(s.eg_phase, &FM_EG_AR);
    EXPECT_EQ(s.env, 0);
    EXPECT_EQ(s.phase, 0u);
}

TEST(FmKeys, KeyOffDuringAttackKeepsAttenuation) {
    ym2612_chip* chip = fresh_fm();
    fm_carrier(1, 1, 0);
    fm_op(1, 1, 0x50, 0x01);
    fm_reg(0, 0x28, 0x10);
    fm_slot& s = op(chip, 1, 1);
    // Set by hand halfway through the attack range of 0 to 0x10000000. Index 0x08000000 >> 16 =
    // 2048 has attenuation 15 on the attack curve, and the release starts where the decay curve
    // has that same 15: 0x10000000 + (15 << 16). Otherwise key-off would make the level jump.
    s.env = 0x08000000;
    fm_reg(0, 0x28, 0x00);
    EXPECT_EQ(s.env, 0x100F0000);  // ENV_CURVE[2048] = 15 on the decay curve
    EXPECT_EQ(s.eg_phase, &FM_EG_Release);
}

TEST(FmKeys, ChannelSelection) {
    ym2612_chip* chip = fresh_fm();
    fm_reg(0, 0x28, 0xF3);  // channel number 3 of a part does not exist
    for (int c = 1; c <= 6; c++)
        for (int n = 1; n <= 4; n++) EXPECT_EQ(op(chip, c, n).eg_phase, &FM_EG_Release);
    fm_reg(0, 0x28, 0xF4);  // part bit: channel 4
    for (int n = 1; n <= 4; n++) EXPECT_EQ(op(chip, 4, n).eg_phase, &FM_EG_AR) << n;
    EXPECT_EQ(op(chip, 1, 1).eg_phase, &FM_EG_Release);
    // Bits 0x10, 0x20, 0x40, 0x80 are operators 1, 2, 3, 4.
    static const int bit_of_op[5] = {0, 0x10, 0x20, 0x40, 0x80};
    for (int n = 1; n <= 4; n++) {
        // A key write sets all four operators at once: those with a clear bit are keyed off. The
        // write of 0x01 at the end of each round returns channel 2 to release.
        fm_reg(0, 0x28, bit_of_op[n] | 0x01);
        for (int m = 1; m <= 4; m++)
            EXPECT_EQ(op(chip, 2, m).eg_phase == &FM_EG_AR, m == n) << n << " " << m;
        fm_reg(0, 0x28, 0x01);
    }
}

TEST(FmKeys, PartOneModeRegistersDoNothing) {
    ym2612_chip* chip = fresh_fm();
    static ym2612_chip before;
    std::memcpy(&before, chip, sizeof before);
    fm_reg(1, 0x22, 0x0F);
    fm_reg(1, 0x27, 0x0F);
    fm_reg(1, 0x28, 0xF0);
    fm_reg(1, 0x2B, 0x80);
    fm_reg(1, 0x2A, 0x00);
    // The port write itself latches the register address for part 1, so this one field may change
    // and is taken over before the comparison.
    before.address2 = chip->address2;
    EXPECT_EQ(std::memcmp(&before, chip, sizeof before), 0);
}

TEST(FmModes, LfoAndDac) {
    ym2612_chip* chip = fresh_fm();
    fm_reg(0, 0x22, 0x08);
    EXPECT_EQ(chip->lfo_step, chip->lfo_freq[0]);
    fm_reg(0, 0x22, 0x0F);
    EXPECT_EQ(chip->lfo_step, chip->lfo_freq[7]);
    fm_reg(0, 0x22, 0x07);
    EXPECT_EQ(chip->lfo_step, 0u);
    const struct { int v, out; } dac[] = {{0x80, -33554432}, {0x00, -67108864}, {0xFF, -524288}};
    for (auto& d : dac) {
        fm_reg(0, 0x2A, d.v);
        EXPECT_EQ(chip->dac_out, d.out) << d.v;
    }
    fm_reg(0, 0x2B, 0x80);
    EXPECT_EQ(chip->dac_enable, 0x80);
    fm_reg(0, 0x2B, 0x7F);
    EXPECT_EQ(chip->dac_enable, 0);
}

TEST(FmOperatorRegs, LevelsAndRates) {
    ym2612_chip* chip = fresh_fm();
    fm_slot& s = op(chip, 1, 1);
    // The level is the low seven bits times 129, shifted right by 2: 1 gives 32 and 127 gives
    // 4095. Bit 7 is ignored, so 0xFF equals 0x7F.
    const struct { int v, tl; } levels[] = {{0x7F, 4095}, {0x01, 32}, {0x00, 0}, {0xFF, 4095}};
    for (auto& l : levels) {
        fm_op(1, 1, 0x40, l.v);
        EXPECT_EQ(s.tl, l.tl) << l.v;
        EXPECT_EQ(s.tll, l.tl) << l.v;
    }
    for (int ks = 0; ks < 4; ks++) {
        fm_op(1, 1, 0x50, (ks << 6) | 0x1F);
        EXPECT_EQ(s.attack_step, 0x10000000) << ks;
        EXPECT_EQ(s.ksr_shift, 3 - ks);
    }
    fm_op(1, 1, 0x50, 0x00);
    EXPECT_EQ(s.ar[31], 0) << "attack rate 0 is the rate-0 row";
    fm_op(1, 1, 0x80, 0x00);
    EXPECT_EQ(s.release_step, chip->st.dr_table[2 + s.ksr]) << "release rate 0 is row 2, not rate 0";
    EXPECT_NE(s.rr, chip->st.dr_table + 0);
    fm_op(1, 1, 0x80, 0xF5);
    // Sustain level 15 lies 0x0F80 = 3968 units into the decay half that begins at 0x10000000,
    // which is 93 dB.
    EXPECT_EQ(s.sl, 0x1F800000);
    EXPECT_EQ(s.release_step, chip->st.dr_table[22 + s.ksr]);
    fm_op(1, 1, 0x30, 0x70);
    EXPECT_EQ(s.mul, 1u);
    EXPECT_EQ(s.dt, chip->st.dt_table[7]);
    EXPECT_EQ(op(chip, 1, 1).phase_step, 0xFFFFFFFFu) << "channel flagged for recompute";
}

TEST(FmOperatorRegs, AttackRateZeroStaysInaudible) {
    ym2612_chip* chip = fresh_fm();
    fm_carrier(1, 1, 0);
    fm_op(1, 1, 0x50, 0x00);
    fm_chan(1, 0xB0, 0x07);
    fm_freq(1, 1083, 4);
    fm_reg(0, 0x28, 0x10);
    std::vector<int16_t> l;
    fm_render(FRAME * 4, &l);
    // The envelope stays at index 0, whose 4,088 units lie beyond the 2,900 limit, so the operator
    // is silent though it is keyed on.
    EXPECT_EQ(op(chip, 1, 1).env, 0);
    EXPECT_EQ(ENV_CURVE[0], 4088);
    for (int16_t v : l) ASSERT_EQ(v, 0);
}

TEST(FmOperatorRegs, RateWriteUpdatesRunningStep) {
    ym2612_chip* chip = fresh_fm();
    fm_carrier(1, 1, 0);
    fm_op(1, 1, 0x60, 0x05);
    fm_op(1, 1, 0x80, 0xF0);
    fm_reg(0, 0x28, 0x10);
    fm_render(2, nullptr);
    fm_slot& s = op(chip, 1, 1);
    ASSERT_EQ(s.eg_phase, &FM_EG_DR);
    // Decay rows are twice the register rate: 9 uses row 18. The write replaces env_step at once
    // because decay is the phase now running.
    fm_op(1, 1, 0x60, 0x09);
    EXPECT_EQ(s.env_step, s.decay_step);
    EXPECT_EQ(s.decay_step, chip->st.dr_table[18 + s.ksr]);
    int end = s.env_end;
    fm_op(1, 1, 0x80, 0x2F);
    EXPECT_EQ(s.env_end, end) << "a new sustain level does not move a running decay";
}

TEST(FmOperatorRegs, KeyCodeChangeKeepsRunningStep) {
    ym2612_chip* chip = fresh_fm();
    fm_carrier(1, 1, 0);
    fm_op(1, 1, 0x50, 0xDF);  // key scale 3
    fm_op(1, 1, 0x60, 0x05);
    fm_op(1, 1, 0x80, 0xF0);
    fm_freq(1, 1083, 0);
    fm_reg(0, 0x28, 0x10);
    fm_render(2, nullptr);
    fm_slot& s = op(chip, 1, 1);
    ASSERT_EQ(s.eg_phase, &FM_EG_DR);
    int step = s.env_step;
    // At key scale 3 the shift is 0 and the key code counts in full: block 7 gives (7 << 2) | 2 =
    // 30, against 2 at block 0. The new rates are worked out at the next render, hence the one
    // sample.
    fm_freq(1, 1083, 7);  // key code 30
    fm_render(1, nullptr);
    EXPECT_EQ(s.ksr, 30);
    EXPECT_EQ(s.decay_step, chip->st.dr_table[10 + 30]);
    EXPECT_EQ(s.env_step, step) << "the running phase keeps its step";
}

TEST(FmChannelRegs, FrequencyTakesEffectWithLowByte) {
    ym2612_chip* chip = fresh_fm();
    fm_channel& ch = chip->ch[0];
    // The high byte carries block 4 and the top bits of the number, 0x400; it waits until the low
    // byte arrives: 0x400 + 0x3B = 1083. Block 4 then shifts the table entry right by 7 - 4 = 3.
    fm_chan(1, 0xA4, (4 << 3) | 4);
    EXPECT_EQ(ch.fc, 0u);
    fm_chan(1, 0xA0, 0x3B);  // 1083
    EXPECT_EQ(ch.fc, chip->fn_table[1083] >> 3);
    EXPECT_EQ(ch.kcode, (4 << 2) | 2);
    fm_chan(1, 0xA4, 0x00);
    EXPECT_EQ(ch.fc, chip->fn_table[1083] >> 3);
}

TEST(FmChannelRegs, ChannelThreeSpecialFrequencies) {
    ym2612_chip* chip = fresh_fm();
    for (int n = 1; n <= 4; n++) fm_carrier(3, n, 0);
    fm_freq(3, 0x100, 2);       // operator 4
    fm_reg(0, 0xAD, 0x08 | 1);  // operator 1: block 1, fn 0x180
    fm_reg(0, 0xA9, 0x80);
    fm_reg(0, 0xAE, 0x18 | 2);  // operator 2: block 3, fn 0x280
    fm_reg(0, 0xAA, 0x80);
    fm_reg(0, 0xAC, 0x20 | 3);  // operator 3: block 4, fn 0x380
    fm_reg(0, 0xA8, 0x80);
    fm_reg(1, 0xAD, 0x3F);      // part 1 has none
    fm_reg(1, 0xA9, 0xFF);
    fm_reg(0, 0x27, 0x40);
    fm_render(1, nullptr);
    // The table entry is shifted by the block, then doubled because a multiple of 1 is stored as
    // 2; multiple 0, a half, is stored as 1.
    auto step = [&](int fn, int block) { return (chip->fn_table[fn] >> (7 - block)) * 2; };
    EXPECT_EQ(op(chip, 3, 1).phase_step, step(0x180, 1));
    EXPECT_EQ(op(chip, 3, 2).phase_step, step(0x280, 3));
    EXPECT_EQ(op(chip, 3, 3).phase_step, step(0x380, 4));
    EXPECT_EQ(op(chip, 3, 4).phase_step, step(0x100, 2));
    fm_reg(0, 0x27, 0x00);
    fm_freq(3, 0x100, 2);
    fm_render(1, nullptr);
    for (int n = 1; n <= 4; n++) EXPECT_EQ(op(chip, 3, n).phase_step, step(0x100, 2)) << n;
}

TEST(FmChannelRegs, CsmModeLeavesChannelThreeLevel) {
    ym2612_chip* chip = fresh_fm();
    fm_op(3, 1, 0x40, 0x10);
    fm_reg(0, 0x27, 0x80);
    // tl takes this write, but tll, the level in use, stays at (0x10 * 129) >> 2 = 516 until the
    // timer overflow copies it.
    fm_op(3, 1, 0x40, 0x7F);
    fm_op(6, 1, 0x40, 0x7F);  // channel 3 of part 1 is not affected
    EXPECT_EQ(op(chip, 3, 1).tl, 4095);
    EXPECT_EQ(op(chip, 3, 1).tll, (0x10 * 129) >> 2);
    EXPECT_EQ(op(chip, 6, 1).tll, 4095);
    // Timer A's overflow copies the level and keys channel 3 on.
    YM2612TimerOver(0, 0);
    for (int n = 1; n <= 4; n++) EXPECT_EQ(op(chip, 3, n).eg_phase, &FM_EG_AR) << n;
    EXPECT_EQ(op(chip, 3, 1).tll, 4095);
    fm_reg(0, 0x27, 0x00);
}

TEST(FmChannelRegs, PanAndModulationDepths) {
    ym2612_chip* chip = fresh_fm();
    const int pms[8] = {0, 4, 8, 12, 17, 25, 51, 102};
    const int ams[4] = {0, 59, 251, 503};
    // Steps of 7 run through all eight vibrato depths, since 7 and 8 share no factor, and reach
    // every pan and tremolo setting too.
    for (int v = 0; v < 256; v += 7) {
        fm_chan(2, 0xB4, v);
        const fm_channel& ch = chip->ch[1];
        EXPECT_EQ(ch.pan, (v >> 6) & 3);
        EXPECT_EQ(ch.pms, pms[v & 7]) << v;
        EXPECT_EQ(ch.ams, ams[(v >> 4) & 3]) << v;
    }
    fm_op(2, 3, 0x60, 0x80);  // tremolo on for operator 3
    fm_chan(2, 0xB4, 0xF0);
    EXPECT_EQ(op(chip, 2, 3).am_depth, 503u);
    EXPECT_EQ(op(chip, 2, 1).am_depth, 0u);
    fm_chan(2, 0xB0, 0x3D);
    EXPECT_EQ(chip->ch[1].algo, 5);
    // 0x3D is feedback 7 with algorithm 5. The feedback is stored as the right shift applied to
    // the sum of operator 1's last two outputs, here 2.
    EXPECT_EQ(chip->ch[1].fb, 9 - 7);
    // A null pointer marks algorithm 5, where operator 1 feeds three operators at once and has no
    // single target.
    EXPECT_EQ(chip->ch[1].connect1, nullptr);
}

}  // namespace
