// Audio output. The console mixes 735 samples a frame; they go into one of two dynamic
// sounds of 17 frames. A full buffer is queued to follow the playing one, and the front end
// blocks until the mixer starts it: the sound clock then holds emulation at 60 frames a second.
#include "frontend/audio.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "frontend/host/host.h"
#include "sound/sound.h"

int16_t* samples[20];
uint32_t sample_length[20];
std::atomic<uint16_t> DBflag{0};
uint32_t pos = 0;
int sndstart = 0;
int dbsignal = -1;
int allocsample[10];
int8_t AHIDevice = -1;
int actrl = 0;

void audio_reset_state(void)
{
    std::fill(std::begin(samples), std::end(samples), nullptr);
    std::fill(std::begin(sample_length), std::end(sample_length), 0u);
    std::fill(std::begin(allocsample), std::end(allocsample), 0);
    DBflag = 0;
    pos = 0;
    sndstart = 0;
    dbsignal = -1;
    AHIDevice = -1;
    actrl = 0;
}

static void wait_dbsignal(void)
{
    if (dbsignal >= 0) host_wait(1u << dbsignal);
}

// The mixer calls this as channel 0 moves on to its next sound: that sound plays now, so the
// other buffer is the one to fill.
void Sound_Func(void* user_data)
{
    (void)user_data;
    DBflag ^= 1;
    if (dbsignal >= 0) host_signal(1u << dbsignal);
}

static void sound_hook(void* user_data) { Sound_Func(user_data); }

int OpenAHI(void)
{
    if (host_audio_device_open() != 0) return 0;
    AHIDevice = 0;
    if (!host_audio_alloc(10, 20, AUDIO_RATE, sound_hook, nullptr)) {
        FreeAudio();
        host_audio_device_close();
        AHIDevice = -1;
        return 0;
    }
    actrl = 1;
    host_audio_control_play(1);
    return 1;
}

// A dynamic sound holds at least 17 frames, longer when the mixer needs longer sounds to
// stream without gaps; only the first 12,495 samples are ever written.
void InitDynamicSample(int number)
{
    if (!actrl) return;
    uint32_t freq = host_audio_mix_freq();
    uint32_t m =
        freq ? static_cast<uint32_t>(static_cast<uint64_t>(host_audio_max_play_samples()) * AUDIO_RATE / freq)
             : 0;
    uint32_t n = std::max<uint32_t>(m, AUDIO_BUFFER_FILL);
    samples[number] = static_cast<int16_t*>(std::calloc(n, sizeof(int16_t)));
    if (!samples[number]) return;
    sample_length[number] = n;
    host_audio_load_sound(number, samples[number], n);
}

static void start_stream(void)
{
    DBflag = 0;
    if (allocsample[0]) StopChannel(0);
    host_audio_play(0, AUDIO_RATE, AUDIO_VOLUME, AUDIO_PAN_CENTRE, 0, 1);
    allocsample[0] = 1;
    pos = 0;
    sndstart = 1;
    // The hook fires as sound 0 starts, so the first buffer filled is sound 1.
    wait_dbsignal();
}

void update_audio(void)
{
    if (!actrl || !samples[0] || !samples[1]) return;
    if (!sndstart) start_stream();
    int b = DBflag & 1;
    uint32_t n = snd.out_left && snd.frame_samples > 0 ? static_cast<uint32_t>(snd.frame_samples) : 0;
    if (pos + n <= AUDIO_BUFFER_FILL) {
        if (n) std::memcpy(samples[b] + pos, snd.out_left, n * sizeof(int16_t));
        pos += n;
        if (pos + n <= AUDIO_BUFFER_FILL) return;
    }
    // A frame that does not fit is cut, not carried over.
    uint32_t rest = AUDIO_BUFFER_FILL - std::min<uint32_t>(pos, AUDIO_BUFFER_FILL);
    if (rest != 0 && rest < n) std::memcpy(samples[b] + pos, snd.out_left, rest * sizeof(int16_t));
    host_audio_set_sound(0, b, 0, 0);
    wait_dbsignal();
    std::memset(samples[b ^ 1], 0, AUDIO_BUFFER_FILL * sizeof(int16_t));
    pos = 0;
}

// Silences the stream after the playing buffer. The wait for the channel to move on is only
// made while it really streams: a second call, or one before sound started, returns at once.
void Clear_Audio(void)
{
    if (!actrl) return;
    bool streaming = host_audio_channel_busy(0) != 0;
    host_audio_set_sound(0, HOST_NOSOUND, 0, 0);
    if (streaming) wait_dbsignal();
    pos = 0;
    for (int s = 0; s < 2; s++)
        if (samples[s]) std::memset(samples[s], 0, AUDIO_BUFFER_FILL * sizeof(int16_t));
}

void audio_restart(void)
{
    Clear_Audio();
    sndstart = 0;
}

void StopChannel(int channel)
{
    if (channel < 0 || channel >= 10 || !allocsample[channel]) return;
    host_audio_play(channel, 0, 0, 0, HOST_NOSOUND, HOST_NOSOUND);
    allocsample[channel] = 0;
}

void PlayChannel(int sound, int channel, int32_t volume, int32_t pan, int loop_sound, uint32_t freq)
{
    if (channel < 0 || channel >= 10) return;
    if (allocsample[channel]) StopChannel(channel);
    host_audio_play(channel, freq, volume, pan, sound, loop_sound);
    allocsample[channel] = 1;
}

void HaltChannels(void)
{
    for (int c = 0; c < 10; c++) StopChannel(c);
}

void UnloadSample(int sound)
{
    if (sound < 0 || sound >= 20) return;
    host_audio_unload_sound(sound);
    std::free(samples[sound]);
    samples[sound] = nullptr;
    sample_length[sound] = 0;
}

void FreeAudio(void)
{
    host_audio_free();
    actrl = 0;
}

void CloseAHI(void)
{
    if (actrl) host_audio_control_play(0);
    for (int s = 0; s < 20; s++) UnloadSample(s);
    FreeAudio();
    if (AHIDevice == 0) host_audio_device_close();
    AHIDevice = -1;
}
