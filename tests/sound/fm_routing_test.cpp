// Operator 1's feedback and the routing of modulators by algorithm, sample for sample against
// a small model of one channel: phases advance by the chip's own steps, each operator's
// output goes where its algorithm sends it, and operator 1 adds its last two outputs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "sound_test_util.h"

namespace {

using namespace sndtest;

// Where an operator's output goes: a later operator's phase input, all three of them
// (operator 1 in algorithm 5), or the channel's output.
enum Dest { TO_OP2, TO_OP3, TO_OP4, TO_OPS234, TO_OUT };

// Per algorithm, the destinations of operators 1-4.
const Dest ROUTING[8][4] = {
    {TO_OP2, TO_OP3, TO_OP4, TO_OUT},     // 1 -> 2 -> 3 -> 4
    {TO_OP3, TO_OP3, TO_OP4, TO_OUT},     // (1 + 2) -> 3 -> 4
    {TO_OP4, TO_OP3, TO_OP4, TO_OUT},     // (1 + (2 -> 3)) -> 4
    {TO_OP2, TO_OP4, TO_OP4, TO_OUT},     // ((1 -> 2) + 3) -> 4
    {TO_OP2, TO_OUT, TO_OP4, TO_OUT},     // 1 -> 2, 3 -> 4
    {TO_OPS234, TO_OUT, TO_OUT, TO_OUT},  // 1 -> each of 2, 3, 4
    {TO_OP2, TO_OUT, TO_OUT, TO_OUT},     // 1 -> 2, 3, 4
    {TO_OUT, TO_OUT, TO_OUT, TO_OUT},     // four carriers
};

// Operators 1-4 as slots of the channel record (register order 1, 3, 2, 4).
const int SLOT_OF_OP[4] = {0, 2, 1, 3};

const int MUL[4] = {1, 3, 2, 5};         // distinct pitches, so a wrong target shows
const int TL[4] = {0x08, 0x18, 0x10, 0x00};
const int HISTORY[2] = {0x123456, -0x654321};  // operator 1's outputs before the run
const int SAMPLES = 64;

struct RoutingCase {
    int algo;
    int feedback;  // register FB 0-7
    int op1_tl;
};

void PrintTo(const RoutingCase& c, std::ostream* os) {
    *os << "algo " << c.algo << " FB " << c.feedback << " op1 TL " << c.op1_tl;
}

int32_t wrap_add(int32_t a, int32_t b) { return (int32_t)((uint32_t)a + (uint32_t)b); }

// An operator's output: the level of its sine position (phase / 8192, truncated toward
// zero) at attenuation a.
int32_t op_output(int32_t p, int a) {
    return TL_TABLE[SIN_TABLE[(uint32_t)(p / 8192) & 2047] + a];
}

struct Model {
    uint32_t phase[4];
    uint32_t step[4];
    int att[4];
    int history[2];  // newest first
    int shift;       // 9 - FB, 0 without feedback

    // One sample of the channel panned to both sides.
    int16_t sample(int algo) {
        int32_t in[4];
        for (int n = 0; n < 4; n++) {
            phase[n] += step[n];
            in[n] = (int32_t)phase[n];
        }
        int32_t out = 0;
        for (int n = 0; n < 4; n++) {
            if (att[n] > 2900) continue;  // too quiet to be computed, history included
            if (n == 0 && shift) {
                in[0] = wrap_add(in[0], (history[0] + history[1]) >> shift);
                history[1] = history[0];
            }
            int32_t o = op_output(in[n], att[n]);
            if (n == 0) history[0] = o;
            switch (ROUTING[algo][n]) {
            case TO_OP2: in[1] = wrap_add(in[1], o); break;
            case TO_OP3: in[2] = wrap_add(in[2], o); break;
            case TO_OP4: in[3] = wrap_add(in[3], o); break;
            case TO_OPS234:
                for (int m = 1; m < 4; m++) in[m] = wrap_add(in[m], o);
                break;
            case TO_OUT: out = wrap_add(out, o); break;
            }
        }
        if (out > 0x0FFFFFFF) out = 0x0FFFFFFF;
        if (out < -0x10000000) out = -0x10000000;
        return (int16_t)(out >> 13);
    }
};

// Channel 1 with the case's algorithm and feedback, every operator at full attack, no decay
// and sustain level 0, so each holds its total level from the first sample; keyed on.
fm_channel* set_up(const RoutingCase& c) {
    fresh_fm();
    fm_chan(1, 0xB0, (c.feedback << 3) | c.algo);
    for (int n = 0; n < 4; n++) {
        fm_carrier(1, n + 1, n == 0 ? c.op1_tl : TL[n]);
        fm_op(1, n + 1, 0x30, MUL[n]);
    }
    fm_freq(1, 1000, 6);
    int16_t none[1];
    int16_t* buf[2] = {none, none};
    YM2612UpdateOne(0, buf, 0);  // the phase steps, from the frequency just written
    fm_reg(0, 0x28, 0xF0);
    fm_channel* ch = &FM2612[0].ch[0];
    ch->op1_out[0] = HISTORY[0];
    ch->op1_out[1] = HISTORY[1];
    return ch;
}

Model model_of(const fm_channel* ch, const RoutingCase& c) {
    Model m;
    for (int n = 0; n < 4; n++) {
        const fm_slot& s = ch->slot[SLOT_OF_OP[n]];
        m.phase[n] = s.phase;
        m.step[n] = s.phase_step;
        m.att[n] = s.tll;
    }
    m.history[0] = HISTORY[0];
    m.history[1] = HISTORY[1];
    m.shift = c.feedback ? 9 - c.feedback : 0;
    return m;
}

class FmRouting : public ::testing::TestWithParam<RoutingCase> {};

TEST_P(FmRouting, SamplesMatchTheModel) {
    const RoutingCase& c = GetParam();
    fm_channel* ch = set_up(c);
    Model m = model_of(ch, c);
    std::vector<int16_t> want;
    for (int i = 0; i < SAMPLES; i++) want.push_back(m.sample(c.algo));
    ASSERT_LT(*std::min_element(want.begin(), want.end()), 0) << "a channel that sounds";
    ASSERT_GT(*std::max_element(want.begin(), want.end()), 0);

    std::vector<int16_t> left, right;
    fm_render(SAMPLES, &left, &right);
    for (const fm_slot& s : ch->slot)
        ASSERT_EQ(ENV_CURVE[s.env >> 16], 0) << "the envelope left its level: the model is off";
    EXPECT_EQ(left, want);
    EXPECT_EQ(right, want);
    EXPECT_EQ(ch->op1_out[0], m.history[0]);
    EXPECT_EQ(ch->op1_out[1], m.history[1]);
    if (c.op1_tl == 0x7F) {
        EXPECT_EQ(ch->op1_out[0], HISTORY[0]) << "a silent operator 1 keeps its history";
        EXPECT_EQ(ch->op1_out[1], HISTORY[1]);
    }
}

std::vector<RoutingCase> routing_cases() {
    std::vector<RoutingCase> v;
    for (int algo = 0; algo < 8; algo++)
        for (int fb : {0, 1, 7}) v.push_back({algo, fb, TL[0]});
    v.push_back({0, 7, 0x7F});  // operator 1 below the audible limit: not computed at all
    return v;
}

INSTANTIATE_TEST_SUITE_P(
    AlgorithmsAndFeedback, FmRouting, ::testing::ValuesIn(routing_cases()),
    [](const ::testing::TestParamInfo<RoutingCase>& i) {
        std::string name =
            "algo" + std::to_string(i.param.algo) + "_fb" + std::to_string(i.param.feedback);
        if (i.param.op1_tl == 0x7F) name += "_op1_silent";
        return name;
    });

}  // namespace
