// Silent channels and operators are moved through a render at once instead of sample by
// sample: every register sequence gives the same samples and leaves the same chip record as
// the full render of every channel (fm_skip_silent = 0), across key events after long
// silences, rate and level writes to held operators, releases that end inside a render, the
// DAC taking channel 6, channel 3's own frequencies and CSM key-on, and the LFO.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "sound_test_util.h"

namespace {

using namespace sndtest;

// One step of a sequence: a register write, a render of `value` samples (reg RENDER), or an
// overflow of the chip's own timer `value` (reg TIMER_OVER), which keys channel 3 on in CSM
// mode.
struct Step {
    int part, reg, value;
};

enum { RENDER = -1, TIMER_OVER = -2 };

Step wr(int part, int reg, int value) { return {part, reg, value}; }
void add(std::vector<Step>& v, std::initializer_list<Step> steps) { v.insert(v.end(), steps); }
Step render(int samples) { return {0, RENDER, samples}; }

// Register of operator n (1-4) of channel c (1-6).
Step op_wr(int c, int n, int reg, int value) {
    static const int offset[5] = {0, 0, 8, 4, 12};
    return {c > 3 ? 1 : 0, reg + offset[n] + (c - 1) % 3, value};
}

Step chan_wr(int c, int reg, int value) { return {c > 3 ? 1 : 0, reg + (c - 1) % 3, value}; }

// Key register 0x28 for channel c with the operator bits 0x10-0x80.
Step key(int c, int ops) { return {0, 0x28, ops | (c > 3 ? c : c - 1)}; }

// A sounding patch: algorithm 4 (two carriers) with feedback, a note, attack 31, moderate
// decay to sustain level 2, sustain rate 2 and the given release rate.
void patch(std::vector<Step>& v, int c, int release = 0x08) {
    v.push_back(chan_wr(c, 0xB0, 0x24));
    for (int n = 1; n <= 4; n++) {
        v.push_back(op_wr(c, n, 0x30, 0x70 + n));
        v.push_back(op_wr(c, n, 0x40, n == 2 || n == 4 ? 0x04 : 0x20));
        v.push_back(op_wr(c, n, 0x50, 0x1F));
        v.push_back(op_wr(c, n, 0x60, 0x06));
        v.push_back(op_wr(c, n, 0x70, 0x02));
        v.push_back(op_wr(c, n, 0x80, 0x20 | release));
    }
    v.push_back(chan_wr(c, 0xA4, 0x22));
    v.push_back(chan_wr(c, 0xA0, 0x69));
}

struct Run {
    std::vector<int16_t> left, right;
    std::vector<ym2612_chip> after;  // the chip record after each render
};

Run run(const std::vector<Step>& steps, const ym2612_chip& start, int skip) {
    ym2612_chip* chip = &FM2612[0];
    std::memcpy(chip, &start, sizeof start);
    fm_skip_silent = skip;
    fm_reg(0, 0x2B, start.dac_enable);  // reloads the render copy from the record
    Run r;
    for (const Step& s : steps) {
        if (s.reg >= 0) {
            fm_reg(s.part, s.reg, s.value);
            continue;
        }
        if (s.reg == TIMER_OVER) {
            YM2612TimerOver(0, s.value);
            continue;
        }
        std::vector<int16_t> l((size_t)s.value + 1), rt((size_t)s.value + 1);
        int16_t* buf[2] = {l.data(), rt.data()};
        YM2612UpdateOne(0, buf, s.value);
        r.left.insert(r.left.end(), l.begin(), l.begin() + s.value);
        r.right.insert(r.right.end(), rt.begin(), rt.begin() + s.value);
        r.after.push_back(*chip);
    }
    fm_skip_silent = 1;
    return r;
}

// The first field in which two chip records differ, or "".
#define SAME(field) \
    if (a.field != b.field) return where + #field

std::string slot_difference(const fm_slot& a, const fm_slot& b, const std::string& where) {
    SAME(dt); SAME(tl); SAME(ksr_shift); SAME(ar); SAME(dr); SAME(sr); SAME(sl); SAME(rr);
    SAME(ssg_eg); SAME(ksr); SAME(mul); SAME(phase); SAME(phase_step); SAME(eg_phase);
    SAME(env); SAME(env_end); SAME(env_step); SAME(attack_step); SAME(decay_step);
    SAME(sustain_step); SAME(release_step); SAME(tll); SAME(am_on); SAME(am_depth);
    return "";
}

std::string chip_difference(const ym2612_chip& a, const ym2612_chip& b) {
    std::string where;
    SAME(lfo_count); SAME(lfo_step); SAME(dac_enable); SAME(dac_out); SAME(address2);
    SAME(st.address); SAME(st.mode); SAME(st.irq); SAME(st.chip_status); SAME(st.ta);
    SAME(st.ta_count); SAME(st.tb); SAME(st.tb_count);
    for (int i = 0; i < 3; i++) {
        where = "sl3 entry " + std::to_string(i) + " ";
        SAME(sl3.fc[i]); SAME(sl3.fn_h[i]); SAME(sl3.kcode[i]);
    }
    for (int c = 0; c < 6; c++) {
        where = "channel " + std::to_string(c + 1) + " ";
        SAME(ch[c].pan); SAME(ch[c].algo); SAME(ch[c].fb); SAME(ch[c].op1_out[0]);
        SAME(ch[c].op1_out[1]); SAME(ch[c].connect1); SAME(ch[c].connect2); SAME(ch[c].connect3);
        SAME(ch[c].connect4); SAME(ch[c].pms); SAME(ch[c].ams); SAME(ch[c].fc); SAME(ch[c].fn_h);
        SAME(ch[c].kcode);
        for (int s = 0; s < 4; s++) {
            std::string d = slot_difference(a.ch[c].slot[s], b.ch[c].slot[s], where + "slot " + std::to_string(s) + " ");
            if (!d.empty()) return d;
        }
    }
    return "";
}

#undef SAME

// A reset chip whose phases, LFO counter and DAC sample are not zero, so that a counter
// the skip forgets to move shows.
ym2612_chip start_state(bool lfo) {
    fresh_fm();
    fm_skip_silent = 0;
    for (int c = 1; c <= 6; c++) {
        for (int n = 1; n <= 4; n++) fm_carrier(c, n, 0x10);
        fm_freq(c, 500 + 97 * c, c % 8);
        fm_reg(0, 0x28, 0xF0 | (c > 3 ? c : c - 1));
    }
    fm_render(777, nullptr);
    for (int c = 1; c <= 6; c++) fm_reg(0, 0x28, c > 3 ? c : c - 1);
    fm_render(FRAME, nullptr);  // release rate 15: all held again
    fm_reg(0, 0x2A, 0x9C);
    fm_reg(0, 0x22, lfo ? 0x0D : 0x00);
    fm_render(333, nullptr);
    fm_skip_silent = 1;
    ym2612_chip s;
    std::memcpy(&s, &FM2612[0], sizeof s);
    return s;
}

void expect_same_both_ways(const std::string& name, const std::vector<Step>& steps, bool lfo) {
    ym2612_chip start = start_state(lfo);
    Run full = run(steps, start, 0);
    Run skip = run(steps, start, 1);
    bool sounds = false;
    for (int16_t v : full.left) sounds |= v != 0;
    EXPECT_TRUE(sounds) << name << ": the sequence makes no sound, so it shows nothing";
    ASSERT_EQ(full.left.size(), skip.left.size());
    for (size_t i = 0; i < full.left.size(); i++) {
        ASSERT_EQ(full.left[i], skip.left[i]) << name << ": left sample " << i;
        ASSERT_EQ(full.right[i], skip.right[i]) << name << ": right sample " << i;
    }
    for (size_t i = 0; i < full.after.size(); i++)
        ASSERT_EQ(chip_difference(full.after[i], skip.after[i]), "") << name << ": after render " << i + 1;
}

struct Sequence {
    const char* name;
    bool lfo;
    std::vector<Step> (*build)();
};

const Sequence SEQUENCES[] = {
    {"key-on after a long silence", false, [] {
         std::vector<Step> v;
         patch(v, 2);
         add(v, {render(20000),
                 key(2, 0xF0), render(3000)});
         return v;
     }},
    {"key-off and key-on within one frame", false, [] {
         std::vector<Step> v;
         patch(v, 1, 0x0F);
         patch(v, 5, 0x0F);
         add(v, {key(1, 0xF0), key(5, 0xF0), render(400),
                 key(1, 0x00), render(250),  // released to the end inside this render
                 key(1, 0xF0), render(85),
                 key(5, 0x00), render(1),
                 key(5, 0x50),  // operators 1 and 3 only
                 render(FRAME)});
         return v;
     }},
    {"slow release crossing into silence and its end", false, [] {
         std::vector<Step> v;
         patch(v, 3, 0x03);
         add(v, {key(3, 0xF0), render(300),
                 key(3, 0x00)});
         for (int i = 0; i < 40; i++) v.push_back(render(FRAME));
         add(v, {key(3, 0xF0), render(500)});
         return v;
     }},
    {"attack rate written to an operator held at rate 0", false, [] {
         std::vector<Step> v;
         patch(v, 4);
         for (int n = 1; n <= 4; n++) v.push_back(op_wr(4, n, 0x50, 0x00));
         add(v, {key(4, 0xF0),  // attack at rate 0: held at 4,088 units, phases running
                 render(5000),
                 op_wr(4, 2, 0x50, 0x1F), op_wr(4, 4, 0x50, 0x14), render(2000)});
         return v;
     }},
    {"level written to an operator held loud in decay", false, [] {
         std::vector<Step> v;
         patch(v, 1);
         add(v, {op_wr(1, 4, 0x60, 0x00),  // decay rate 0: held at full envelope
                 op_wr(1, 4, 0x40, 0x7F),  // but total level 127: silent
                 op_wr(1, 2, 0x40, 0x7F), key(1, 0xA0),  // operators 2 and 4
                 render(3000),
                 op_wr(1, 4, 0x40, 0x00), render(1000)});
         return v;
     }},
    {"release rate written to held operators", false, [] {
         std::vector<Step> v;
         patch(v, 6, 0x0F);
         add(v, {key(6, 0xF0), render(300),
                 key(6, 0x00), render(FRAME)});
         for (int n = 1; n <= 4; n++) v.push_back(op_wr(6, n, 0x80, 0xF0 | (n * 3)));
         add(v, {render(FRAME),
                 key(6, 0xF0), render(FRAME)});
         return v;
     }},
    {"sustain rising through silence at sustain level 15", false, [] {
         std::vector<Step> v;
         patch(v, 2);
         for (int n = 1; n <= 4; n++) {
             add(v, {op_wr(2, n, 0x60, 0x1F),  // fast decay to 93 dB
                     op_wr(2, n, 0x70, 0x04), op_wr(2, n, 0x80, 0xF8)});
         }
         v.push_back(key(2, 0xF0));
         for (int i = 0; i < 30; i++) v.push_back(render(FRAME));
         add(v, {key(2, 0x00), key(2, 0xF0), render(FRAME)});
         return v;
     }},
    {"sustain level lowered during a silent decay", false, [] {
         std::vector<Step> v;
         patch(v, 1);
         for (int n = 1; n <= 4; n++) {
             add(v, {op_wr(1, n, 0x60, 0x09), op_wr(1, n, 0x80, 0xF8)});  // decaying towards 93 dB
         }
         v.push_back(key(1, 0xF0));
         for (int i = 0; i < 12; i++) v.push_back(render(FRAME));
         // The decay still ends at 93 dB, then sustains from the new, loud level.
         for (int n = 1; n <= 4; n++) v.push_back(op_wr(1, n, 0x80, 0x08));
         for (int i = 0; i < 20; i++) v.push_back(render(FRAME));
         return v;
     }},
    {"DAC toggling channel 6", false, [] {
         std::vector<Step> v;
         patch(v, 6);
         add(v, {key(6, 0xF0), render(200),
                 wr(0, 0x2A, 0x40), wr(0, 0x2B, 0x80),  // channel 6 rests, the DAC plays
                 render(FRAME),
                 key(6, 0x00),  // key-off while resting
                 wr(0, 0x2A, 0xF0), render(300),
                 wr(0, 0x2B, 0x00), render(FRAME),
                 key(6, 0xF0), wr(0, 0x2B, 0x80), render(50),
                 wr(0, 0x2B, 0x00), render(FRAME)});
         return v;
     }},
    {"LFO with vibrato and tremolo channels", true, [] {
         std::vector<Step> v;
         patch(v, 1);
         patch(v, 4);
         add(v, {render(2345),  // all channels silent, the LFO running
                 chan_wr(1, 0xB4, 0xC7),  // vibrato depth 7
                 chan_wr(4, 0xB4, 0xF0)});  // tremolo depth 3
         for (int n = 1; n <= 4; n++) v.push_back(op_wr(4, n, 0x60, 0x86));
         add(v, {render(4000),  // both silent, channel 1's phases under vibrato
                 key(1, 0xF0), key(4, 0xF0), render(3000),
                 key(1, 0x00), key(4, 0x00), render(6000),
                 wr(0, 0x22, 0x00),  // LFO off, the offsets cleared
                 key(1, 0xF0), render(FRAME),
                 wr(0, 0x22, 0x0F), key(4, 0xF0), render(FRAME)});
         return v;
     }},
    {"channel 3 special frequencies", false, [] {
         std::vector<Step> v;
         patch(v, 3);
         add(v, {wr(0, 0x27, 0x40), wr(0, 0xAD, 0x1A), wr(0, 0xA9, 0x44), wr(0, 0xAC, 0x0B),
                 wr(0, 0xA8, 0x90), render(2000),
                 key(3, 0xF0), render(2000)});
         return v;
     }},
    {"timer A keying channel 3 on in CSM mode", false, [] {
         std::vector<Step> v;
         patch(v, 3);
         add(v, {wr(0, 0x27, 0x80), render(700),  // silent, not rendered
                 {0, TIMER_OVER, 0}, render(900)});
         return v;
     }},
    {"frequencies written to silent channels", false, [] {
         std::vector<Step> v;
         patch(v, 3);
         patch(v, 5);
         add(v, {wr(0, 0x27, 0x40), render(1500),  // both silent: counters moved at once
                 wr(0, 0xAC, 0x13), wr(0, 0xA8, 0x21),  // channel 3's operator 3 alone
                 chan_wr(5, 0xA4, 0x2C), chan_wr(5, 0xA0, 0x77), op_wr(5, 1, 0x30, 0x3F), render(1500),
                 key(3, 0xF0), key(5, 0xF0), render(1000)});
         return v;
     }},
};

TEST(FmSkip, RegisterSequencesRenderAsInFull) {
    for (const Sequence& s : SEQUENCES) expect_same_both_ways(s.name, s.build(), s.lfo);
}

// A release that reaches its held end on the first, a middle, the last or no sample of a
// render: the end is a sample boundary that the counters must cross exactly.
TEST(FmSkip, ReleaseEndingAtEachSampleOfARender) {
    for (int length = 1; length <= 120; length++) {
        std::vector<Step> v;
        patch(v, 2, 0x0F);
        add(v, {key(2, 0xF0), render(300),
                key(2, 0x00), render(200),  // past the audible limit, still releasing
                render(length),
                render(1)});
        expect_same_both_ways("release, then " + std::to_string(length) + " samples", v, false);
    }
}

// Random register traffic of a music driver's kinds, with renders of every length from 0
// to a frame in between.
std::vector<Step> random_sequence(uint32_t seed) {
    std::mt19937 rng(seed);
    auto pick = [&](int n) { return (int)(rng() % (uint32_t)n); };
    static const int regs[] = {0x30, 0x40, 0x50, 0x60, 0x70, 0x80, 0x90};
    std::vector<Step> v;
    for (int c = 1; c <= 6; c++) patch(v, c, pick(16));
    for (int i = 0; i < 3000; i++) {
        int c = 1 + pick(6);
        switch (pick(8)) {
        case 0:
        case 1: v.push_back(key(c, pick(16) << 4)); break;
        case 2: v.push_back(op_wr(c, 1 + pick(4), regs[pick(7)], pick(256))); break;
        case 3: v.push_back(chan_wr(c, 0xB0 + 4 * pick(2), pick(256))); break;
        case 4:
            if (pick(3) == 0) {  // channel 3's own frequency of one operator
                int op = pick(3);
                v.push_back(wr(0, 0xAC + op, pick(64)));
                v.push_back(wr(0, 0xA8 + op, pick(256)));
            } else {
                v.push_back(chan_wr(c, 0xA4, pick(64)));
                v.push_back(chan_wr(c, 0xA0, pick(256)));
            }
            break;
        case 5: {
            static const int modes[] = {0x22, 0x27, 0x2A, 0x2B};
            v.push_back(wr(0, modes[pick(4)], pick(256)));
            break;
        }
        default: v.push_back(render(pick(4) == 0 ? pick(3) : pick(FRAME + 1))); break;
        }
    }
    return v;
}

TEST(FmSkip, RandomRegisterTrafficRendersAsInFull) {
    for (uint32_t seed = 1; seed <= 8; seed++) {
        expect_same_both_ways("random traffic, seed " + std::to_string(seed), random_sequence(seed),
                              seed & 1);
    }
}

}  // namespace
