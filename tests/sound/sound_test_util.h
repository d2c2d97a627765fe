// Helpers of the sound tests: chip set-up at the console's clocks, register writes, frame
// rendering and a frequency measurement from zero crossings.
#ifndef TRALVIN_TESTS_SOUND_UTIL_H
#define TRALVIN_TESTS_SOUND_UTIL_H

#include <cstdint>
#include <functional>
#include <vector>

#include "sound/fm.h"
#include "sound/sn76496.h"
#include "sound/sound.h"

namespace sndtest {

constexpr int RATE = 44100;
constexpr int FRAME = RATE / 60;
constexpr int FM_CLOCK = 7670453;
constexpr int PSG_CLOCK = 3579545;

// FM chip 0 at the console's clock and 44,100 Hz, freshly reset.
inline ym2612_chip* fresh_fm() {
    if (FM2612 && FM2612[0].st.rate != RATE) YM2612Shutdown();
    if (!FM2612) YM2612Init(1, FM_CLOCK, RATE, nullptr, nullptr);
    YM2612ResetChip(0);
    return &FM2612[0];
}

// Register write to part 0 or 1 straight to the chip.
inline void fm_reg(int part, int reg, int value) {
    YM2612Write(0, part * 2, reg);
    YM2612Write(0, part * 2 + 1, value);
}

// Register of one operator (1-4) of channel 1-6.
inline void fm_op(int channel, int op, int reg, int value) {
    static const int offset[5] = {0, 0, 8, 4, 12};  // operator 1, 2, 3, 4
    int part = channel > 3 ? 1 : 0;
    int c = (channel - 1) % 3;
    fm_reg(part, reg + offset[op] + c, value);
}

inline void fm_chan(int channel, int reg, int value) {
    fm_reg(channel > 3 ? 1 : 0, reg + (channel - 1) % 3, value);
}

// Frequency number and block of a channel: high byte first, it takes effect with the low byte.
inline void fm_freq(int channel, int fnum, int block) {
    fm_chan(channel, 0xA4, (block << 3) | (fnum >> 8));
    fm_chan(channel, 0xA0, fnum & 0xFF);
}

// One operator as a steady carrier: no detune, MUL 1, the given level, instant attack, no
// decay, sustain level 0, release rate 15.
inline void fm_carrier(int channel, int op, int tl) {
    fm_op(channel, op, 0x30, 0x01);
    fm_op(channel, op, 0x40, tl);
    fm_op(channel, op, 0x50, 0x1F);
    fm_op(channel, op, 0x60, 0x00);
    fm_op(channel, op, 0x70, 0x00);
    fm_op(channel, op, 0x80, 0x0F);
}

// Renders n FM samples in frame-sized pieces.
inline void fm_render(int n, std::vector<int16_t>* left, std::vector<int16_t>* right = nullptr) {
    std::vector<int16_t> l(FRAME), r(FRAME);
    while (n > 0) {
        int len = n < FRAME ? n : FRAME;
        int16_t* buf[2] = {l.data(), r.data()};
        YM2612UpdateOne(0, buf, len);
        if (left) left->insert(left->end(), l.begin(), l.begin() + len);
        if (right) right->insert(right->end(), r.begin(), r.begin() + len);
        n -= len;
    }
}

inline std::vector<int16_t> psg_render(int n) {
    std::vector<int16_t> out;
    std::vector<int16_t> b(FRAME);
    while (n > 0) {
        int len = n < FRAME ? n : FRAME;
        SN76496Update(0, b.data(), len);
        out.insert(out.end(), b.begin(), b.begin() + len);
        n -= len;
    }
    return out;
}

// Sub-sample times of the upward crossings of level (linear interpolation).
inline std::vector<double> rising_crossings(const std::vector<int16_t>& s, double level) {
    std::vector<double> t;
    for (size_t i = 1; i < s.size(); i++) {
        double a = s[i - 1] - level, b = s[i] - level;
        if (a < 0 && b >= 0) t.push_back((double)(i - 1) + a / (a - b));
    }
    return t;
}

// Frequency in Hz from the first and last upward crossings.
inline double measure_hz(const std::vector<int16_t>& s, double level) {
    std::vector<double> t = rising_crossings(s, level);
    if (t.size() < 2) return 0;
    return (double)(t.size() - 1) / (t.back() - t.front()) * RATE;
}

// One frame as the machine's scheduler runs it: `during(line)` stands for the processors'
// work on a line, then the timers advance and both chips' targets move to the line's start.
inline void run_frame(const std::function<void(int)>& during) {
    snd.fm_pos = snd.fm_done = snd.psg_pos = snd.psg_done = 0;
    for (int line = 0; line < 262; line++) {
        if (during) during(line);
        fm_update_timers();
        snd.fm_pos = snd.psg_pos = sound_tbl[line];
    }
    audio_update();
}

}  // namespace sndtest

#endif
