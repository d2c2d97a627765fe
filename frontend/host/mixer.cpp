// The multi-channel sound mixer behind host_audio_*: sounds are caller-owned 16-bit mono
// buffers; each channel plays one sound and then its follow-up sound, which repeats until
// another is set, calling the sound function whenever a channel moves on.
#include "frontend/host/mixer.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "frontend/host/host.h"

namespace {

struct mixer_sound {
    const int16_t* data = nullptr;
    uint32_t length = 0;
};

struct mixer_channel {
    int sound = HOST_NOSOUND;  // the playing sound
    int next = HOST_NOSOUND;   // the sound that follows it
    uint64_t pos = 0;          // 32.32 fixed-point sample position
    uint64_t step = 0;         // 32.32 fixed-point step per output sample
    int32_t volume = 0;        // 16.16
    bool announce = false;     // a sound started by play: call the sound function first
};

std::mutex mix_lock;
std::vector<mixer_sound> sounds;
std::vector<mixer_channel> channels;
uint32_t mix_freq = 0;
uint32_t sink_samples = 1024;
bool playing = false;
host_sound_func sound_func = nullptr;
void* sound_user = nullptr;

bool valid_sound(int sound)
{
    return sound >= 0 && sound < static_cast<int>(sounds.size()) && sounds[sound].data &&
           sounds[sound].length > 0;
}

// The channel's sound has ended: the follow-up sound starts (or silence), and the caller
// hears of it through the sound function.
void channel_move_on(mixer_channel& ch)
{
    ch.sound = valid_sound(ch.next) ? ch.next : HOST_NOSOUND;
    ch.pos = 0;
    if (sound_func) sound_func(sound_user);
}

int32_t channel_sample(mixer_channel& ch)
{
    if (ch.announce) {
        ch.announce = false;
        if (sound_func) sound_func(sound_user);
    }
    if (ch.sound == HOST_NOSOUND) return 0;
    const mixer_sound& s = sounds[ch.sound];
    int32_t v = s.data[ch.pos >> 32];
    ch.pos += ch.step;
    if ((ch.pos >> 32) >= s.length) channel_move_on(ch);
    return static_cast<int32_t>((static_cast<int64_t>(v) * ch.volume) >> 16);
}

}  // namespace

void host_mixer_pull(int16_t* out, int count)
{
    std::lock_guard<std::mutex> hold(mix_lock);
    int n = static_cast<int>(channels.size());
    for (int i = 0; i < count; i++) {
        int32_t acc = 0;
        if (playing)
            for (mixer_channel& ch : channels) acc += channel_sample(ch);
        // Each channel gets an equal share of the output range, so that all channels at
        // full volume cannot clip.
        if (n > 0) acc /= n;
        out[i] = static_cast<int16_t>(std::clamp(acc, -32768, 32767));
    }
}

void host_mixer_set_sink_samples(uint32_t samples)
{
    std::lock_guard<std::mutex> hold(mix_lock);
    sink_samples = samples;
}

int host_audio_alloc(int channel_count, int sound_count, uint32_t freq, host_sound_func func, void* user_data)
{
    if (channel_count <= 0 || sound_count <= 0 || freq == 0) return 0;
    std::lock_guard<std::mutex> hold(mix_lock);
    channels.assign(channel_count, mixer_channel());
    sounds.assign(sound_count, mixer_sound());
    mix_freq = freq;
    sound_func = func;
    sound_user = user_data;
    playing = false;
    return 1;
}

void host_audio_free(void)
{
    std::lock_guard<std::mutex> hold(mix_lock);
    channels.clear();
    sounds.clear();
    sound_func = nullptr;
    sound_user = nullptr;
    playing = false;
    mix_freq = 0;
}

void host_audio_control_play(int on)
{
    std::lock_guard<std::mutex> hold(mix_lock);
    playing = on != 0;
}

uint32_t host_audio_max_play_samples(void)
{
    std::lock_guard<std::mutex> hold(mix_lock);
    return sink_samples;
}

uint32_t host_audio_mix_freq(void)
{
    std::lock_guard<std::mutex> hold(mix_lock);
    return mix_freq;
}

int host_audio_load_sound(int sound, const int16_t* data, uint32_t length)
{
    std::lock_guard<std::mutex> hold(mix_lock);
    if (sound < 0 || sound >= static_cast<int>(sounds.size()) || !data || length == 0) return 0;
    sounds[sound].data = data;
    sounds[sound].length = length;
    return 1;
}

void host_audio_unload_sound(int sound)
{
    std::lock_guard<std::mutex> hold(mix_lock);
    if (sound < 0 || sound >= static_cast<int>(sounds.size())) return;
    for (mixer_channel& ch : channels) {
        if (ch.sound == sound) ch.sound = HOST_NOSOUND;
        if (ch.next == sound) ch.next = HOST_NOSOUND;
    }
    sounds[sound] = mixer_sound();
}

void host_audio_play(int channel, uint32_t freq, int32_t volume, int32_t pan, int sound, int loop_sound)
{
    (void)pan;  // one mono output
    std::lock_guard<std::mutex> hold(mix_lock);
    if (channel < 0 || channel >= static_cast<int>(channels.size())) return;
    mixer_channel& ch = channels[channel];
    ch.volume = volume;
    ch.step = mix_freq ? (static_cast<uint64_t>(freq) << 32) / mix_freq : 0;
    ch.pos = 0;
    ch.sound = valid_sound(sound) ? sound : HOST_NOSOUND;
    ch.next = loop_sound;
    // A stop (no sound) announces nothing; a started sound does, as it begins.
    ch.announce = ch.sound != HOST_NOSOUND;
}

void host_audio_set_sound(int channel, int sound, uint32_t offset, uint32_t length)
{
    (void)offset;  // the front end always queues whole sounds
    (void)length;
    std::lock_guard<std::mutex> hold(mix_lock);
    if (channel < 0 || channel >= static_cast<int>(channels.size())) return;
    channels[channel].next = sound;
}

int host_audio_channel_busy(int channel)
{
    std::lock_guard<std::mutex> hold(mix_lock);
    if (channel < 0 || channel >= static_cast<int>(channels.size())) return 0;
    const mixer_channel& ch = channels[channel];
    return playing && ch.sound != HOST_NOSOUND;
}
