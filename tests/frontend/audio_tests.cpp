// Audio output: the double buffer's fill sequence over 34 frames of a ramp, the one wait
// every 17th frame, what the mixer then plays, and stopping the stream without hanging.
#include <algorithm>

#include "sound/sound.h"
#include "tests/frontend/frontend_test_util.h"

namespace {

struct frame_audio {
    int filling;     // DBflag after the frame's update_audio
    uint32_t pos;
    int waits;       // signal waits so far
};

class AudioTest : public FrontendTest {
protected:
    std::vector<frame_audio> seen;

    void TearDown() override
    {
        CleanUp(nullptr);
        FrontendTest::TearDown();
    }

    // Runs frames frames whose samples are a ramp: sample i of frame f is f x 735 + i.
    void run_ramp(int frames)
    {
        ASSERT_EQ(InitSystem(), 0);
        project1.rom_path = cart;
        project1.rom_loaded = 1;
        headless_script_key(frames - 1, RAWKEY_ESC, 0);
        md.on_frame = [this](int f) {
            if (f > 0) seen.push_back({DBflag & 1, pos, count_log("wait_signal")});
            for (int i = 0; i < snd.frame_samples; i++) snd.out_left[i] = static_cast<int16_t>(f * 735 + i);
            return 1;
        };
        StartPCE_Func();
        seen.push_back({DBflag & 1, pos, count_log("wait_signal")});
    }
};

// The start waits once for sound 0 to begin; sound 1 then fills for 17 frames, is queued,
// and the run waits for it to start; then sound 0 fills for 17 frames.
TEST_F(AudioTest, ThirtyFourFramesFillBothBuffersInTurn)
{
    // One frame more, so that the end of the run's own stop does not show in frame 33.
    run_ramp(35);
    ASSERT_EQ(seen.size(), 35u);
    for (int f = 0; f < 34; f++) {
        SCOPED_TRACE(f);
        int in_buffer = f % 17 + 1;
        EXPECT_EQ(seen[f].pos, in_buffer == 17 ? 0u : static_cast<uint32_t>(in_buffer * 735));
        EXPECT_EQ(seen[f].filling, f < 16 ? 1 : f < 33 ? 0 : 1);
        EXPECT_EQ(seen[f].waits, f < 16 ? 1 : f < 33 ? 2 : 3);
    }
    // Sound 1 held frames 0-16 in order while it played; sound 0 frames 17-33 (then cleared
    // by the end of the run).
    EXPECT_EQ(sample_length[0], 12495u);
}

TEST_F(AudioTest, MixerPlaysSilenceThenTheRampInOrder)
{
    run_ramp(40);
    const std::vector<int16_t>& a = headless_audio();
    auto first = std::find_if(a.begin(), a.end(), [](int16_t v) { return v != 0; });
    ASSERT_NE(first, a.end());
    // Sound 0 (empty) plays first, 12,495 samples, then sound 1 from its first sample; the
    // ramp's first non-zero sample after the mixer's gain is the fourth.
    size_t start = static_cast<size_t>(first - a.begin());
    auto gain = [](int v) { return static_cast<int16_t>((static_cast<int64_t>(v) * AUDIO_VOLUME >> 16) / 10); };
    size_t zero_lead = 0;
    while (gain(static_cast<int>(zero_lead)) == 0) zero_lead++;
    EXPECT_EQ(start, 12495u + zero_lead);
    ASSERT_GE(a.size(), 2 * 12495u);
    for (size_t i = 0; i < 12495; i += 97) EXPECT_EQ(a[12495 + i], gain(static_cast<int>(i))) << i;
}

TEST_F(FrontendTest, ClearAudioBeforeSoundStartedAndTwiceNeverHangs)
{
    ASSERT_EQ(InitSystem(), 0);
    Clear_Audio();
    Clear_Audio();
    EXPECT_EQ(count_log("wait_signal"), 0);
    CleanUp(nullptr);
}

// Help and a user resize in one batch stop the stream twice: the second stop finds nothing
// streaming and returns; the next frame starts the channel again.
TEST_F(FrontendTest, TwoStopsInOneMessageBatchThenTheSoundRestarts)
{
    headless_script_key(5, RAWKEY_HELP, 1);
    headless_script_user_resize(5, 400, 300);
    headless_script_key(5, RAWKEY_HELP, 1);
    stop_after(8);
    EXPECT_EQ(run_program({cart, "-winplay"}), 0);
    EXPECT_EQ(count_log("wait_hang"), 0);
    EXPECT_EQ(md.frames, 9);
    // The start wait, the stop at frame 5, the restart at frame 5, the stop at the end.
    EXPECT_EQ(count_log("wait_signal"), 4);
}

TEST_F(FrontendTest, SizeKeyResizeKeepsTheSoundUserResizeRestartsIt)
{
    headless_script_key(3, RAWKEY_F3, 1);
    headless_script_user_resize(6, 500, 400);
    stop_after(9);
    int restarts_at[12] = {};
    md.on_frame = [&restarts_at](int f) {
        restarts_at[f] = sndstart == 0;
        return 1;
    };
    EXPECT_EQ(run_program({cart, "-winplay"}), 0);
    // Frame 0 starts the channel for the run; only the user's resize restarts it.
    for (int f = 0; f < 10; f++) EXPECT_EQ(restarts_at[f], f == 0 || f == 6) << f;
    EXPECT_EQ(project1.ignore_resize, 0);
}

TEST_F(FrontendTest, LongerMixerSoundsGiveLongerBuffersWrittenOnlyAtTheStart)
{
    headless_set_sink_samples(20000);
    ASSERT_EQ(InitSystem(), 0);
    EXPECT_EQ(sample_length[0], 20000u);
    EXPECT_EQ(sample_length[1], 20000u);
    CleanUp(nullptr);
}

}  // namespace
