// The PSG: set-up and volume table, the latch/data protocol, and measured output (pitch,
// noise sequence periods, the area-exact levels and the limit of the four-channel sum).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <numeric>
#include <vector>

#include "sound_test_util.h"

namespace {

using namespace sndtest;

// Restarts the PSG and returns a reference to the global sn[0], so the effect of later
// SN76496Write(0, ...) calls shows through it.
sn76496_chip& psg() {
    SN76496_sh_start(PSG_CLOCK, 100, RATE);
    return sn[0];
}

TEST(PsgSetUp, StepAndVolumeTable) {
    sn76496_chip& c = psg();
    // Time is counted in 1/65536 of an output sample, and this is the length of one period unit:
    // about 0.2 of a sample.
    EXPECT_EQ(c.update_step, 12918u);
    const int32_t vol[16] = {10922, 8675, 6891, 5473, 4348, 3453, 2743, 2179,
                             1731,  1374, 1092, 867,  689,  547,  434,  0};
    for (int i = 0; i < 16; i++) EXPECT_EQ(c.vol_table[i], vol[i]) << i;
    // Odd registers hold attenuations and start at 15, which is off; even ones hold the periods
    // and the noise control.
    for (int r = 0; r < 8; r++) EXPECT_EQ(c.registers[r], r & 1 ? 0x0F : 0) << r;
    EXPECT_EQ(c.rng, 0xF35u);
    EXPECT_EQ(c.output[3], 1);
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(c.volume[i], 0);
        EXPECT_EQ(c.period[i], 12918);
        EXPECT_EQ(c.count[i], 12918);
    }
    // Gain in 0.2 dB steps, never above a third of full scale.
    SN76496_set_gain(0, 20);
    EXPECT_EQ(c.vol_table[0], 10922);
    // Gain raises the quieter entries while entry 0 is already at the cap, and entry 15 stays zero
    // because it means off.
    EXPECT_GT(c.vol_table[1], 8675);
    EXPECT_EQ(c.vol_table[15], 0);
}

TEST(PsgWrites, TonePeriods) {
    sn76496_chip& c = psg();
    const struct { int latch, data, reg, period; } cases[] = {
        {0x80, 0x3F, 0x3F0, 1008 * 12918},
        {0x80, 0x00, 0x000, 12918},  // register 0 behaves as 1
        {0x81, 0x00, 0x001, 12918},
        {0xAE, 0x0F, 0x0FE, 254 * 12918},
        {0xCF, 0x3F, 0x3FF, 1023 * 12918},
    };
    for (auto& k : cases) {
        SN76496Write(0, k.latch);
        SN76496Write(0, k.data);
        // Bits 4 to 6 of a latch select the register. Each channel has two, period then
        // attenuation, so r / 2 is the channel: 0xAE selects register 2, channel 1.
        int r = (k.latch >> 4) & 7;
        EXPECT_EQ(c.registers[r], k.reg) << std::hex << k.latch;
        EXPECT_EQ(c.period[r / 2], k.period) << std::hex << k.latch;
    }
    // A latch changes the low four bits only.
    SN76496Write(0, 0x85);
    EXPECT_EQ(c.registers[0], 0x005);
}

TEST(PsgWrites, AttenuationAndIgnoredData) {
    sn76496_chip& c = psg();
    SN76496Write(0, 0x90);
    EXPECT_EQ(c.volume[0], 10922);
    int32_t tone0 = c.registers[0];
    // The latched register is 1, so this byte must change neither that attenuation nor the tone
    // period beside it.
    SN76496Write(0, 0x3F);  // data after an attenuation latch
    EXPECT_EQ(c.registers[0], tone0);
    EXPECT_EQ(c.registers[1], 0);
    SN76496Write(0, 0x9F);
    EXPECT_EQ(c.volume[0], 0);
    SN76496Write(0, 0xF4);
    EXPECT_EQ(c.volume[3], 4348);
}

TEST(PsgWrites, NoiseControl) {
    sn76496_chip& c = psg();
    SN76496Write(0, 0xC0 | 0x4);
    SN76496Write(0, 0x02);  // tone 2 = 0x24
    // Low bits 3 tie the noise period to twice that of tone 2, here 2 * 36 units. Bit 2 is clear,
    // which selects the periodic feedback 0x8000.
    SN76496Write(0, 0xE3);
    EXPECT_EQ(c.noise_fb, 0x8000);
    EXPECT_EQ(c.period[3], 2 * 0x24 * 12918);
    SN76496Write(0, 0xC8);  // tone 2 moves the noise period along
    EXPECT_EQ(c.period[3], 2 * 0x28 * 12918);
    SN76496Write(0, 0x03);
    EXPECT_EQ(c.period[3], 2 * 0x38 * 12918);
    // Planted values show that a write to the noise register restarts the shift register and its
    // output.
    c.rng = 0x1234;
    c.output[3] = 0;
    SN76496Write(0, 0xE4);
    EXPECT_EQ(c.noise_fb, 0x12000);
    EXPECT_EQ(c.period[3], 32 * 12918);
    EXPECT_EQ(c.rng, 0xF35u);
    EXPECT_EQ(c.output[3], 1);
    SN76496Write(0, 0xE6);
    // The low two bits pick the fixed periods: 0 gives 32 units, and 2 gives 128.
    EXPECT_EQ(c.period[3], 128 * 12918);
}

TEST(PsgOutput, PitchOfPeriod254) {
    psg();
    SN76496Write(0, 0x8E);
    SN76496Write(0, 0x0F);
    SN76496Write(0, 0x90);
    std::vector<int16_t> s = psg_render(RATE);
    // One cycle is two half-periods of 254 * 12918, so the pitch is 65536 * 44100 / (2 * 254 *
    // 12918) = 440.41 Hz. The wave runs from 0 to 10922, hence the crossing level at half.
    EXPECT_NEAR(measure_hz(s, 10922 / 2.0), 440.41, 0.005);
    EXPECT_EQ(*std::max_element(s.begin(), s.end()), 10922);
    EXPECT_EQ(*std::min_element(s.begin(), s.end()), 0);
}

TEST(PsgOutput, SilentWithAllAttenuationsOff) {
    psg();
    SN76496Write(0, 0xE4);
    std::vector<int16_t> s = psg_render(FRAME * 3);
    for (int16_t v : s) ASSERT_EQ(v, 0);
}

TEST(PsgOutput, ShortHalfPeriodGivesItsAverage) {
    psg();
    SN76496Write(0, 0x81);
    SN76496Write(0, 0x00);  // half-period 12,918 of a 65,536 sample
    SN76496Write(0, 0x90);
    std::vector<int16_t> s = psg_render(FRAME * 4);
    s.erase(s.begin(), s.begin() + 10);
    double mean = std::accumulate(s.begin(), s.end(), 0.0) / (double)s.size();
    EXPECT_NEAR(mean, 10922 / 2.0, 20);
    // One half-period contributes at most 10922 * 12918 / 65536 = 2153 to a sample, so the bounds
    // allow about one half-period either way.
    for (int16_t v : s) {
        ASSERT_GT(v, 10922 / 2 - 2200);
        ASSERT_LT(v, 10922 / 2 + 2200);
    }
}

TEST(PsgOutput, FourLoudChannelsAreLimited) {
    sn76496_chip& c = psg();
    for (int att : {0x90, 0xB0, 0xD0, 0xF0}) SN76496Write(0, att);
    for (int i = 0; i < 4; i++) {
        c.output[i] = 1;
        // 0x7000000 / 65536 is 1792 samples, so no channel toggles during the three samples
        // rendered here.
        c.count[i] = c.period[i] = 0x7000000;
    }
    int16_t out[2];
    SN76496Update(0, out, 2);
    // The sum of 4 * 10922 = 43688 does not fit in 16 bits and must clip, not wrap.
    EXPECT_EQ(out[0], 32767);
    EXPECT_EQ(out[1], 32767);
    // Three channels stay just below the limit.
    SN76496Write(0, 0xFF);
    SN76496Update(0, out, 1);
    EXPECT_EQ(out[0], 3 * 10922);
}

TEST(PsgOutput, SilentChannelDoesNotToggle) {
    sn76496_chip& c = psg();
    SN76496Write(0, 0x81);
    SN76496Write(0, 0x00);
    int32_t out = c.output[0];
    std::vector<int16_t> s = psg_render(FRAME);
    EXPECT_EQ(c.output[0], out);
}

// With a clock of 512 x the rate the noise register shifts once per output sample, so the
// sample sequence repeats exactly with the shift sequence.
int noise_period(int noise_latch) {
    // One unit is 65536 * 16 / 512 = 2048, and the shortest noise period of 32 units is then
    // exactly 65536, one sample.
    SN76496_sh_start(512 * RATE, 100, RATE);
    EXPECT_EQ(sn[0].update_step, 2048u);
    SN76496Write(0, noise_latch);
    SN76496Write(0, 0xF0);
    std::vector<int16_t> s = psg_render(200000);
    // Skips the start, then compares a window longer than the 57337-step sequence. The furthest
    // index read is about 160100, inside the 200000 samples rendered.
    const size_t from = 100, span = 60000;
    for (size_t p = 1; p < 100000; p++) {
        size_t i = 0;
        while (i < span && s[from + i] == s[from + i + p]) i++;
        // Shifts are tried in rising order, so the first full match is the shortest repeat.
        if (i == span) return (int)p;
    }
    // Zero means no repeat was found, which fails either expectation below.
    return 0;
}

TEST(PsgOutput, WhiteNoiseRepeatsEvery57337Shifts) { EXPECT_EQ(noise_period(0xE4), 57337); }

// Differs from the white noise latch only in bit 2; both use the 32-unit period that noise_period
// relies on.
TEST(PsgOutput, PeriodicNoiseRepeatsEvery15Shifts) { EXPECT_EQ(noise_period(0xE0), 15); }

}  // namespace
