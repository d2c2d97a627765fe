// The sound record: set-up by rate, per-line sample positions, catch-up rendering before
// chip writes, and the saturating end-of-frame mix of FM and PSG.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "sound_test_util.h"

namespace {

using namespace sndtest;

constexpr int16_t SENTINEL = 0x5A5A;

void fill_all(int16_t v) {
    std::fill_n(snd.fm_left, snd.frame_samples, v);
    std::fill_n(snd.fm_right, snd.frame_samples, v);
    std::fill_n(snd.psg_buf, snd.frame_samples, v);
}

// Index of the first sample still holding the sentinel (frame_samples if none).
int rendered(const int16_t* b) {
    return (int)(std::find(b, b + snd.frame_samples, SENTINEL) - b);
}

// Sound on at 44,100 Hz with both chips silent.
void sound_on() {
    if (FM2612 && FM2612[0].st.rate != RATE) YM2612Shutdown();
    audio_init(RATE);
    ASSERT_EQ(snd.enabled, 1);
    YM2612ResetChip(0);
}

TEST(SoundRecord, SetUpAt44100) {
    audio_init(44100);
    EXPECT_EQ(snd.enabled, 1);
    EXPECT_EQ(snd.sample_rate, 44100);
    EXPECT_EQ(snd.frame_samples, 735);
    const int expect[][2] = {{0, 0},     {1, 2},     {2, 5},     {3, 8},     {4, 11},
                             {5, 14},    {6, 16},    {7, 19},    {8, 22},    {9, 25},
                             {10, 28},   {11, 30},   {100, 280}, {224, 628}, {240, 673},
                             {261, 732}};
    for (auto& e : expect) EXPECT_EQ(sound_tbl[e[0]], e[1]) << "line " << e[0];
    for (int16_t* b : {snd.out_left, snd.out_right, snd.fm_left, snd.fm_right, snd.psg_buf})
        ASSERT_NE(b, nullptr);
}

TEST(SoundRecord, RateLimits) {
    audio_init(8000);
    EXPECT_EQ(snd.enabled, 1);
    EXPECT_EQ(snd.frame_samples, 133);
    for (int rate : {7999, 44101, 0, -1}) {
        audio_init(rate);
        const sound_state zero{};
        EXPECT_EQ(std::memcmp(&snd, &zero, sizeof snd), 0) << rate;
        EXPECT_EQ(audio_buffers_live(), 0) << rate;
    }
    YM2612Shutdown();  // the chip was made at 8,000 Hz if that call created it
}

TEST(SoundRecord, RepeatedSetUpKeepsFiveBuffers) {
    for (int i = 0; i < 4; i++) {
        audio_init(RATE);
        EXPECT_EQ(audio_buffers_live(), 5);
    }
    // The machine's initialisation clears the record between loads; the buffers stay tracked.
    std::memset(&snd, 0, sizeof snd);
    audio_init(RATE);
    EXPECT_EQ(audio_buffers_live(), 5);
}

TEST(SoundRecord, LaterSetUpKeepsTheFmChip) {
    sound_on();
    ym2612_chip* chip = FM2612;
    fm_reg(0, 0x30, 0x0F);
    audio_init(RATE);
    EXPECT_EQ(FM2612, chip);
    EXPECT_EQ(YM2612Init(1, FM_CLOCK, RATE, nullptr, nullptr), -1);
    EXPECT_EQ(chip->ch[0].slot[0].mul, 30u) << "register state survives";
}

// Puts values into the render buffers and mixes them without rendering.
void mix_values(int16_t fm_l, int16_t fm_r, int16_t psg) {
    std::fill_n(snd.fm_left, snd.frame_samples, fm_l);
    std::fill_n(snd.fm_right, snd.frame_samples, fm_r);
    std::fill_n(snd.psg_buf, snd.frame_samples, psg);
    snd.fm_done = snd.psg_done = snd.frame_samples;
    audio_update();
}

TEST(SoundMix, HalfPsgRoundsTowardZeroAndSaturates) {
    sound_on();
    struct {
        int16_t fm_l, fm_r, psg, left, right;
    } cases[] = {
        {100, -100, 1, 100, -100},
        {100, -100, -1, 100, -100},
        {0, 0, 32767, 16383, 16383},
        {30000, -30000, 16383 * 2, 32767, -13617},   // saturates instead of wrapping
        {-30000, 30000, -32768, -32768, 13616},      // the lower rail
        {32767, -32768, 3, 32767, -32767},
    };
    for (auto& c : cases) {
        mix_values(c.fm_l, c.fm_r, c.psg);
        EXPECT_EQ(snd.out_left[0], c.left) << c.fm_l << " + " << c.psg;
        EXPECT_EQ(snd.out_right[0], c.right) << c.fm_r << " + " << c.psg;
        EXPECT_EQ(snd.out_left[snd.frame_samples - 1], c.left);
    }
}

TEST(SoundCatchUp, OneOwedSampleWaitsTwoRender) {
    sound_on();
    fill_all(SENTINEL);
    snd.fm_done = snd.psg_done = 10;
    snd.fm_pos = snd.psg_pos = 11;
    fm_write(0, 0x30);
    psg_write(0x9F);
    EXPECT_EQ(snd.fm_done, 10);
    EXPECT_EQ(snd.psg_done, 10);
    EXPECT_EQ(snd.fm_left[10], SENTINEL);
    EXPECT_EQ(snd.psg_buf[10], SENTINEL);

    snd.fm_pos = snd.psg_pos = 12;
    fm_write(0, 0x30);
    psg_write(0x9F);
    EXPECT_EQ(snd.fm_done, 12);
    EXPECT_EQ(snd.psg_done, 12);
    for (int i : {10, 11}) {
        EXPECT_EQ(snd.fm_left[i], 0);
        EXPECT_EQ(snd.fm_right[i], 0);
        EXPECT_EQ(snd.psg_buf[i], 0);
    }
    EXPECT_EQ(snd.fm_left[12], SENTINEL);
    EXPECT_EQ(snd.fm_left[9], SENTINEL);
    EXPECT_EQ(snd.psg_buf[12], SENTINEL);
}

TEST(SoundCatchUp, WriteDuringLineRendersToStartOfLineBefore) {
    sound_on();
    for (int line : {2, 100, 224, 261}) {
        fill_all(SENTINEL);
        int fm_seen = -1, psg_seen = -1;
        run_frame([&](int l) {
            if (l != line) return;
            fm_write(0, 0x30);
            fm_seen = rendered(snd.fm_left);
            EXPECT_EQ(rendered(snd.fm_right), fm_seen);
            psg_write(0x9F);
            psg_seen = rendered(snd.psg_buf);
        });
        EXPECT_EQ(fm_seen, sound_tbl[line - 1]) << "line " << line;
        EXPECT_EQ(psg_seen, sound_tbl[line - 1]) << "line " << line;
        EXPECT_EQ(rendered(snd.fm_left), FRAME) << "the end of the frame fills the rest";
        EXPECT_EQ(rendered(snd.psg_buf), FRAME);
    }
}

TEST(SoundCatchUp, WritesDuringLineZeroAndOneRenderNothing) {
    sound_on();
    fill_all(SENTINEL);
    run_frame([&](int l) {
        if (l > 1) return;
        fm_write(0, 0x30);
        psg_write(0x9F);
        EXPECT_EQ(snd.fm_done, 0);
        EXPECT_EQ(snd.psg_done, 0);
    });
    EXPECT_EQ(rendered(snd.fm_left), FRAME);
}

TEST(SoundCatchUp, SoundOffRendersAndWritesNothing) {
    sound_on();
    fill_all(SENTINEL);
    snd.fm_pos = snd.psg_pos = 100;
    snd.enabled = 0;
    sn76496_chip before = sn[0];
    fm_write(0, 0x30);
    fm_write(1, 0x0F);
    psg_write(0x80);
    psg_write(0x3F);
    EXPECT_EQ(snd.fm_done, 0);
    EXPECT_EQ(snd.psg_done, 0);
    EXPECT_EQ(snd.fm_left[0], SENTINEL);
    EXPECT_EQ(FM2612[0].ch[0].slot[0].mul, 1u) << "the chip never saw the byte";
    EXPECT_EQ(std::memcmp(&before, &sn[0], sizeof before), 0);
    audio_update();  // the mix does nothing either
    EXPECT_EQ(snd.fm_left[0], SENTINEL);
    snd.enabled = 1;
}

// Each chip's time moves on by exactly one frame, whatever writes came in between: a
// carrier's phase for the FM chip, a tone's toggle count for the PSG.
TEST(SoundCatchUp, EachChipRendersOneFramePerFrame) {
    sound_on();
    fm_carrier(1, 1, 0);
    fm_freq(1, 1083, 4);
    fm_reg(0, 0x28, 0x10);
    psg_write(0x8E);
    psg_write(0x0F);  // tone 0 period 254
    psg_write(0x90);
    for (int variant = 0; variant < 3; variant++) {
        fm_slot* op1 = &FM2612[0].ch[0].slot[0];
        fill_all(SENTINEL);
        run_frame([](int) {});  // settles the recompute of the frequency
        uint32_t phase0 = op1->phase;
        int32_t count0 = sn[0].count[0];
        int32_t out0 = sn[0].output[0];
        run_frame([&](int line) {
            if (variant == 0) return;                       // no writes: all at the end
            if (variant == 2 && line % 7) return;           // a write every seventh line
            fm_write(0, 0x21);
            psg_write(0x90);
        });
        EXPECT_EQ(op1->phase - phase0, op1->phase_step * (uint32_t)FRAME) << variant;
        // The tone toggles once per period; count and output together give the elapsed time.
        int64_t period = sn[0].period[0];
        int64_t before = (int64_t)count0 + (out0 ? 0 : period);
        int64_t after = (int64_t)sn[0].count[0] + (sn[0].output[0] ? 0 : period);
        int64_t elapsed = (int64_t)FRAME * 65536;
        EXPECT_EQ(((before - after - elapsed) % (2 * period) + 2 * period) % (2 * period), 0)
            << variant;
        EXPECT_EQ(rendered(snd.fm_left), FRAME);
        EXPECT_EQ(rendered(snd.psg_buf), FRAME);
    }
}

}  // namespace

namespace {

// The whole path as a program drives it: register writes through the port glue during the
// lines, the mix at the end of each frame.
TEST(SoundFrames, KeyOnTakesEffectAtTheLinePosition) {
    sound_on();
    auto reg = [](int r, int v) {
        fm_write(0, r);
        fm_write(1, v);
    };
    std::vector<int16_t> out;
    for (int f = 0; f < 61; f++) {
        run_frame([&](int line) {
            if (f != 0 || line != 100) return;
            reg(0xB0, 0x07);
            reg(0x30, 0x01);
            reg(0x40, 0x00);
            reg(0x50, 0x1F);
            reg(0x80, 0x0F);
            for (int r : {0x34, 0x38, 0x3C}) reg(r + 0x10, 0x7F);  // other operators silent
            reg(0xA4, 0x24);
            reg(0xA0, 0x3B);  // fnum 1083, block 4
            reg(0x28, 0x10);
        });
        out.insert(out.end(), snd.out_left, snd.out_left + FRAME);
    }
    int start = sound_tbl[99];
    for (int i = 0; i < start; i++) ASSERT_EQ(out[i], 0) << i;
    EXPECT_NE(out[start], 0);
    std::vector<int16_t> second(out.begin() + FRAME, out.begin() + FRAME + RATE);
    EXPECT_NEAR(measure_hz(second, 0), 440.12, 0.005);
}

TEST(SoundFrames, OutputIsFmPlusHalfPsg) {
    sound_on();
    fm_carrier(1, 1, 0);
    fm_chan(1, 0xB0, 0x07);
    fm_chan(1, 0xB4, 0x80);  // left only
    fm_freq(1, 1083, 4);
    fm_reg(0, 0x28, 0x10);
    for (int f = 0; f < 5; f++) {
        run_frame([&](int line) {
            if (line == 30 && f == 0) {
                psg_write(0x8E);
                psg_write(0x0F);
                psg_write(0x90);
            }
        });
        for (int i = 0; i < FRAME; i++) {
            int h = snd.psg_buf[i] / 2;
            ASSERT_EQ(snd.out_left[i], snd.fm_left[i] + h) << f << ":" << i;
            ASSERT_EQ(snd.out_right[i], h) << f << ":" << i;
        }
    }
    EXPECT_EQ(*std::max_element(snd.psg_buf, snd.psg_buf + FRAME), 10922);
    psg_write(0x9F);
}

}  // namespace
