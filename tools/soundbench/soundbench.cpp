// Sound benchmark: renders frames as the machine does (catch-up on writes during the lines,
// the rest and the mix at the end) with all six FM channels keyed, the LFO modulating every
// channel and the PSG playing three tones and noise; prints frames rendered per host second.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "sound/fm.h"
#include "sound/sound.h"

namespace {

void fm_reg(int part, int reg, int value)
{
    fm_write(part * 2, reg);
    fm_write(part * 2 + 1, value);
}

// A four-operator patch on channel c (0-5) with feedback, vibrato and tremolo.
void fm_patch(int c)
{
    int part = c / 3, k = c % 3;
    fm_reg(part, 0xB0 + k, (c & 7) | 0x28);   // algorithm, feedback 5
    fm_reg(part, 0xB4 + k, 0xC0 | 0x20 | 3);  // both sides, AMS 2, PMS 3
    for (int op = 0; op < 4; op++) {
        int r = k + op * 4;
        fm_reg(part, 0x30 + r, 0x01 + op);
        fm_reg(part, 0x40 + r, op == 3 ? 0x00 : 0x18);
        fm_reg(part, 0x50 + r, 0x5F);
        fm_reg(part, 0x60 + r, 0x80 | 0x04);
        fm_reg(part, 0x70 + r, 0x02);
        fm_reg(part, 0x80 + r, 0x2F);
    }
}

void fm_note(int c, int fnum, int block)
{
    int part = c / 3, k = c % 3;
    fm_reg(part, 0xA4 + k, (block << 3) | (fnum >> 8));
    fm_reg(part, 0xA0 + k, fnum & 0xFF);
}

void fm_key(int c, bool on)
{
    int ch = (c / 3) * 4 + c % 3;
    fm_reg(0, 0x28, (on ? 0xF0 : 0) | ch);
}

void psg_tone(int ch, int period, int att)
{
    psg_write(0x80 | (ch << 5) | (period & 0x0F));
    psg_write(period >> 4);
    psg_write(0x90 | (ch << 5) | att);
}

void set_up(void)
{
    sound_init();
    audio_init(44100);
    YM2612ResetChip(0);
    fm_reg(0, 0x22, 0x0B);  // LFO on, rate 3
    static const int fnums[6] = {617, 653, 733, 823, 872, 979};
    for (int c = 0; c < 6; c++) {
        fm_patch(c);
        fm_note(c, fnums[c], 3 + c % 2);
        fm_key(c, true);
    }
    psg_tone(0, 254, 2);
    psg_tone(1, 320, 4);
    psg_tone(2, 190, 6);
    psg_write(0xE4);  // white noise
    psg_write(0xF5);
}

// One frame: a music driver's handful of writes spread over the lines, then the mix.
void frame(int n)
{
    snd.fm_pos = snd.fm_done = snd.psg_pos = snd.psg_done = 0;
    for (int line = 0; line < 262; line++) {
        if (line == 20) fm_note(n % 6, 600 + (n * 37) % 400, 4);
        if (line == 120) psg_tone(n % 3, 180 + (n * 13) % 200, 3);
        if (line == 200 && n % 30 == 0) {
            fm_key(n / 30 % 6, false);
            fm_key(n / 30 % 6, true);
        }
        fm_update_timers();
        snd.fm_pos = snd.psg_pos = sound_tbl[line];
    }
    audio_update();
}

void print_cpu(void)
{
    FILE* f = std::fopen("/proc/cpuinfo", "r");
    if (!f) return;
    char line[256];
    while (std::fgets(line, sizeof line, f)) {
        if (std::strncmp(line, "model name", 10) == 0) {
            const char* p = std::strchr(line, ':');
            std::printf("cpu:%s", p ? p + 1 : line);
            break;
        }
    }
    std::fclose(f);
}

}  // namespace

int main(int argc, char** argv)
{
    int frames = argc > 1 ? std::atoi(argv[1]) : 6000;
    if (frames <= 0) frames = 6000;
    set_up();
    for (int n = 0; n < 60; n++) frame(n);  // warm up
    auto t0 = std::chrono::steady_clock::now();
    long checksum = 0;
    for (int n = 0; n < frames; n++) {
        frame(n);
        checksum += snd.out_left[n % snd.frame_samples];
    }
    auto t1 = std::chrono::steady_clock::now();
    double secs = std::chrono::duration<double>(t1 - t0).count();
    double fps = frames / secs;
    print_cpu();
    std::printf("frames: %d (%d samples each at %d Hz), %.3f s\n", frames, snd.frame_samples, snd.sample_rate,
                secs);
    std::printf("sound frames per second: %.0f (%.1f x real time), checksum %ld\n", fps, fps / 60.0,
                checksum);
    return 0;
}
