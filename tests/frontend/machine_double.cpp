// The recording double of the machine: the records the front end shares with the machine,
// and driving calls that log themselves and do the least the front end relies on.
#include "tests/frontend/machine_double.h"

#include "core/io.h"
#include "core/loadrom.h"
#include "core/system.h"
#include "sound/sound.h"
#include "video/render.h"

machine_double_state md;

sound_state snd;
input_state input;

static int16_t out_left_buffer[44100 / 60];

void machine_double_reset(void)
{
    md = machine_double_state{};
    bitmap = frame_bitmap{};
    pixfmt = 0;
    snd = sound_state{};
    input = input_state{};
}

std::vector<std::string> machine_calls_without_frames(void)
{
    std::vector<std::string> out;
    for (const std::string& c : md.calls)
        if (c != "system_frame") out.push_back(c);
    return out;
}

int load_rom(const char* path)
{
    md.calls.emplace_back("load_rom");
    md.loaded.emplace_back(path);
    return md.load_result;
}

void system_init(void)
{
    md.calls.emplace_back("system_init");
}

// The VDP's reset leaves the last display size different from the picture's, which tells
// the front end to set its display up again.
void system_reset(void)
{
    md.calls.emplace_back("system_reset");
    bitmap.viewport.w = 256;
    bitmap.viewport.h = 224;
    bitmap.viewport.old_w = 224;
    bitmap.viewport.old_h = 224;
}

int system_frame(int skip)
{
    (void)skip;
    md.calls.emplace_back("system_frame");
    md.pads.push_back(input.pad);
    int f = md.frames++;
    return md.on_frame ? md.on_frame(f) : 1;
}

void system_shutdown(void)
{
    md.calls.emplace_back("system_shutdown");
}

int audio_init(int rate)
{
    md.calls.emplace_back("audio_init");
    snd = sound_state{};
    snd.sample_rate = rate;
    snd.frame_samples = rate / 60;
    snd.enabled = 1;
    snd.out_left = out_left_buffer;
    return 0;
}

void render_build_pixel_16_lut(void)
{
    md.calls.emplace_back("Init_PixelLUT");
}
