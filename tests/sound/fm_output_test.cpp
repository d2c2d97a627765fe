// FM output measured from rendered samples: pitch, peak level, release, routing by
// algorithm, pan, the DAC, clamping, vibrato and tremolo.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "sound_test_util.h"

namespace {

using namespace sndtest;

// Channel 1 as a single sine: algorithm 7, operator 1 at the given level, the rest silent.
void single_carrier(int fnum, int block, int tl = 0) {
    fresh_fm();
    fm_chan(1, 0xB0, 0x07);
    fm_carrier(1, 1, tl);
    // Level 0x7F is an attenuation of 4095 units, past the 2,900 at which an operator is no longer
    // computed, so these three add nothing to the sum.
    for (int n = 2; n <= 4; n++) fm_carrier(1, n, 0x7F);
    fm_freq(1, fnum, block);
    fm_reg(0, 0x28, 0x10);
}

// Per-cycle figures between successive upward zero crossings.
struct Cycles {
    std::vector<double> hz;
    std::vector<int> peak;
};

// Each cycle needs two crossings, so n crossings give n - 1 entries and fewer than two give empty
// vectors; callers that take a minimum or maximum must pass a tone that lasts several cycles.
Cycles cycles(const std::vector<int16_t>& s) {
    Cycles c;
    std::vector<double> t = rising_crossings(s, 0);
    for (size_t i = 1; i < t.size(); i++) {
        c.hz.push_back(RATE / (t[i] - t[i - 1]));
        c.peak.push_back(*std::max_element(s.begin() + (long)t[i - 1], s.begin() + (long)t[i]));
    }
    return c;
}

TEST(FmOutput, PitchOfFnum1083Block4) {
    single_carrier(1083, 4);
    std::vector<int16_t> l, r;
    fm_render(RATE, &l, &r);
    EXPECT_NEAR(measure_hz(l, 0), 440.12, 0.005);
    EXPECT_EQ(l, r) << "panned to both sides";
}

TEST(FmOutput, SingleCarrierPeaks) {
    single_carrier(1083, 4);
    std::vector<int16_t> l;
    fm_render(RATE, &l);
    // A carrier at full level peaks at a quarter of the 16-bit range. The final shift right by 13
    // rounds down, so the same size of peak gives 8191 above zero and -8192 below.
    EXPECT_EQ(*std::max_element(l.begin(), l.end()), 8191);
    EXPECT_EQ(*std::min_element(l.begin(), l.end()), -8192);
}

TEST(FmOutput, FourCarriersInPhaseReachFullScale) {
    fresh_fm();
    fm_chan(1, 0xB0, 0x07);
    for (int n = 1; n <= 4; n++) fm_carrier(1, n, 0);
    fm_freq(1, 1083, 4);
    // One write keys all four operators, so their phases start together at 0 and the peaks add:
    // four times a quarter of the range just reaches 32767 and -32768.
    fm_reg(0, 0x28, 0xF0);
    std::vector<int16_t> l;
    fm_render(FRAME * 4, &l);
    EXPECT_EQ(*std::max_element(l.begin(), l.end()), 32767);
    EXPECT_EQ(*std::min_element(l.begin(), l.end()), -32768);
}

TEST(FmOutput, SumsBeyondTheClampSaturate) {
    fresh_fm();
    // Two channels at full scale add up to twice the range, so the sum passes the upper limit
    // wherever the sine is above one half: from 30 to 150 degrees, a third of the cycle. Without
    // the clamp the 16-bit result would wrap.
    for (int c = 1; c <= 2; c++) {
        fm_chan(c, 0xB0, 0x07);
        for (int n = 1; n <= 4; n++) fm_carrier(c, n, 0);
        fm_freq(c, 1083, 4);
    }
    fm_reg(0, 0x28, 0xF0);
    fm_reg(0, 0x28, 0xF1);
    std::vector<int16_t> l;
    fm_render(FRAME, &l);
    int top = (int)std::count(l.begin(), l.end(), (int16_t)32767);
    int bottom = (int)std::count(l.begin(), l.end(), (int16_t)-32768);
    EXPECT_GT(top, 20) << "flattened tops";
    EXPECT_GT(bottom, 20);
}

// Key-off with release rate 15 from full level: the attenuation passes 2,900 units on the
// 198th sample, and from there the operator adds nothing.
TEST(FmOutput, ReleaseRate15SilentFrom198thSample) {
    single_carrier(1083, 1);  // 55 Hz: the samples around the cut lie in one negative half-wave
    fm_render(350, nullptr);
    fm_reg(0, 0x28, 0x00);
    std::vector<int16_t> l;
    fm_render(400, &l);
    // A faster note could cross zero just here; at this pitch a sample below zero proves that the
    // operator still sounded, and the first zero after it is the cut.
    EXPECT_LT(l[196], 0) << "the 197th sample still sounds";
    for (size_t i = 197; i < l.size(); i++) ASSERT_EQ(l[i], 0) << "sample " << i + 1;
}

TEST(FmOutput, SilentAfterReset) {
    single_carrier(1083, 4);
    fm_render(100, nullptr);
    // The note is still keyed on, so the silence that follows comes from the reset and not from a
    // release.
    YM2612ResetChip(0);
    std::vector<int16_t> l, r;
    fm_render(FRAME, &l, &r);
    for (int i = 0; i < FRAME; i++) ASSERT_EQ(l[i] | r[i], 0) << i;
}

// Operators that reach the output for each algorithm, as bits of operators 1-4.
TEST(FmOutput, CarriersOfEachAlgorithm) {
    const int carriers[8] = {0x8, 0x8, 0x8, 0x8, 0xA, 0xE, 0xE, 0xF};
    for (int algo = 0; algo < 8; algo++) {
        for (int n = 1; n <= 4; n++) {
            fresh_fm();
            fm_chan(1, 0xB0, algo);
            // With just operator n audible, a modulator's output lands on silent carriers and the
            // peak stays 0, while a carrier runs unmodulated and shows its plain 8191. In the
            // table, 0xA stands for operators 2 and 4.
            for (int m = 1; m <= 4; m++) fm_carrier(1, m, m == n ? 0 : 0x7F);
            fm_freq(1, 1083, 4);
            fm_reg(0, 0x28, 0xF0);
            std::vector<int16_t> l;
            fm_render(FRAME, &l);
            int peak = *std::max_element(l.begin(), l.end());
            bool carrier = carriers[algo] & (1 << (n - 1));
            EXPECT_EQ(peak, carrier ? 8191 : 0) << "algorithm " << algo << " operator " << n;
        }
    }
}

TEST(FmOutput, ModulatorMovesCarrierPhase) {
    fresh_fm();
    fm_chan(1, 0xB0, 0x00);
    for (int m = 1; m <= 4; m++) fm_carrier(1, m, 0x7F);
    fm_op(1, 4, 0x40, 0);
    fm_freq(1, 1083, 4);
    fm_reg(0, 0x28, 0xF0);
    std::vector<int16_t> pure;
    fm_render(FRAME, &pure);
    fm_op(1, 3, 0x40, 0x10);  // operator 3 modulates operator 4
    std::vector<int16_t> mod;
    fm_render(FRAME, &mod);
    EXPECT_NE(pure, mod);
    // The second frame goes on from the phases where the first stopped, so the buffers can differ
    // by phase alone; the count of crossings tells that the wave changed its shape.
    EXPECT_GT(cycles(mod).hz.size(), cycles(pure).hz.size()) << "more zero crossings";
}

TEST(FmOutput, PanSelectsSides) {
    const struct { int pan, left, right; } cases[] = {{0, 0, 0}, {1, 0, 1}, {2, 1, 0}, {3, 1, 1}};
    for (auto& c : cases) {
        single_carrier(1083, 4);
        fm_chan(1, 0xB4, c.pan << 6);
        std::vector<int16_t> l, r;
        fm_render(FRAME, &l, &r);
        EXPECT_EQ(*std::max_element(l.begin(), l.end()), c.left ? 8191 : 0) << c.pan;
        EXPECT_EQ(*std::max_element(r.begin(), r.end()), c.right ? 8191 : 0) << c.pan;
    }
}

TEST(FmOutput, DacFollowsChannel6PanAndStopsOnReset) {
    fresh_fm();
    // The DAC holds this value until the next write, so the output is constant: 0x80 is stored as
    // -33554432, and shifted right by 13 that is -4096.
    fm_reg(0, 0x2A, 0x80);
    fm_reg(0, 0x2B, 0x80);
    std::vector<int16_t> l, r;
    fm_render(FRAME, &l, &r);
    for (int i = 0; i < FRAME; i++) {
        ASSERT_EQ(l[i], -4096) << i;
        ASSERT_EQ(r[i], -4096) << i;
    }
    fm_reg(1, 0xB6, 0x80);  // channel 6 left only
    l.clear();
    r.clear();
    fm_render(10, &l, &r);
    EXPECT_EQ(l[5], -4096);
    EXPECT_EQ(r[5], 0);
    YM2612ResetChip(0);
    l.clear();
    fm_render(10, &l);
    EXPECT_EQ(l[5], 0) << "the reset switched the DAC off";
}

TEST(FmOutput, DacReplacesChannel6) {
    fresh_fm();
    fm_chan(6, 0xB0, 0x07);
    fm_carrier(6, 1, 0);
    fm_freq(6, 1083, 4);
    fm_reg(0, 0x28, 0x16);
    fm_reg(0, 0x2A, 0xFF);
    fm_reg(0, 0x2B, 0x80);
    uint32_t phase = FM2612[0].ch[5].slot[0].phase;
    std::vector<int16_t> l;
    fm_render(FRAME, &l);
    for (int16_t v : l) ASSERT_EQ(v, -64);
    EXPECT_EQ(FM2612[0].ch[5].slot[0].phase, phase) << "channel 6 rests while the DAC plays";
    // The key-on from before the DAC still holds, so channel 6 sounds again without a new key
    // event.
    fm_reg(0, 0x2B, 0x00);
    l.clear();
    fm_render(FRAME, &l);
    EXPECT_EQ(*std::max_element(l.begin(), l.end()), 8191);
}

TEST(FmOutput, VibratoDepthAtPms7) {
    single_carrier(1083, 4);
    fm_chan(1, 0xB4, 0xC7);
    FM2612[0].lfo_count = 0;  // the LFO counter survives resets
    fm_reg(0, 0x22, 0x08);    // LFO rate 0, about 3.8 Hz
    std::vector<int16_t> l;
    // One second holds more than three LFO cycles, so both ends of the swing are reached: 51/1024
    // of 440.12 is 21.9 Hz, giving about 462.0 and 418.2.
    fm_render(RATE, &l);
    Cycles c = cycles(l);
    double hi = *std::max_element(c.hz.begin(), c.hz.end());
    double lo = *std::min_element(c.hz.begin(), c.hz.end());
    EXPECT_NEAR(hi, 440.12 * (1 + 51 / 1024.0), 1.0);
    EXPECT_NEAR(lo, 440.12 * (1 - 51 / 1024.0), 1.0);
    fm_reg(0, 0x22, 0x00);
}

TEST(FmOutput, TremoloDepthAtAms3) {
    single_carrier(1083, 4);
    fm_op(1, 1, 0x60, 0x80);
    fm_chan(1, 0xB4, 0xF0);
    FM2612[0].lfo_count = 0;
    fm_reg(0, 0x22, 0x08);
    std::vector<int16_t> l;
    fm_render(RATE, &l);
    Cycles c = cycles(l);
    int loud = *std::max_element(c.peak.begin(), c.peak.end());
    int quiet = *std::min_element(c.peak.begin(), c.peak.end());
    EXPECT_GE(loud, TL_TABLE[8] >> 13) << "near 0 units at the LFO trough";
    EXPECT_GE(quiet, TL_TABLE[503] >> 13) << "503 units at the LFO peak";
    // The peak of a cycle need not fall exactly on the LFO's extreme, so the quietest one may lie
    // from 490 to 503 units down. At 32 units per 0.75 dB, 503 is about 11.8 dB.
    EXPECT_LE(quiet, TL_TABLE[490] >> 13);
    // LFO off: the level holds.
    fm_reg(0, 0x22, 0x00);
    l.clear();
    fm_render(FRAME, &l);
    c = cycles(l);
    for (int p : c.peak) EXPECT_EQ(p, 8191);
}

}  // namespace
