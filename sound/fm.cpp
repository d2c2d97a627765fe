// The YM2612 FM synthesiser: tables, chip set-up and reset, the register protocol, the
// envelope phases and the sample loop.
#include "sound/fm.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

// ---- Tables ----

int* TL_TABLE = nullptr;
int SIN_TABLE[2048];
int ENV_CURVE[8192];
int OPN_LFO_wave[512];
ym2612_chip* FM2612 = nullptr;
int YM2612NumChips = 0;

enum {
    TL_HALF = 6230,     // entries per sign in TL_TABLE
    TL_AUDIBLE = 3328,  // 78 dB: levels from here on are 0
    ATT_LIMIT = 2900,   // quieter operators are skipped (about 68 dB)
    ENV_ATTACK_END = 0x10000000,
    ENV_SILENT = 0x1FFFFFFF,
    ENV_HELD_END = 0x20000000,
};

// Detune in frequency-step units at freqbase 1 / 8, per detune 0-3 and key code.
static const uint8_t OPN_DTTABLE[4][32] = {
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 6, 6, 7, 8, 8, 8, 8},
    {1, 1, 1, 1, 2, 2, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 6, 6, 7, 8, 8, 9, 10, 11, 12, 13, 14, 16, 16, 16, 16},
    {2, 2, 2, 2,  2,  3,  3,  3,  4,  4,  4,  5,  5,  6,  6,  7,
     8, 8, 9, 10, 11, 12, 13, 14, 16, 17, 19, 20, 22, 22, 22, 22},
};

// Key-code low bits from frequency-number bits 7-10.
static const uint8_t OPN_FKTABLE[16] = {0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 3, 3, 3, 3, 3, 3};

// Sustain levels as envelope counter values: 3 dB steps, 93 dB for the last.
static const uint32_t SL_TABLE[16] = {
    0x10000000, 0x10800000, 0x11000000, 0x11800000, 0x12000000, 0x12800000, 0x13000000, 0x13800000,
    0x14000000, 0x14800000, 0x15000000, 0x15800000, 0x16000000, 0x16800000, 0x17000000, 0x1F800000,
};

static const uint32_t MUL_TABLE[16] = {1, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30};

static const int RATE_0[32] = {0};

// LFO steps per sample at freqbase 1 for the eight LFO rates.
static const double freq_table[8] = {
    307691.45708544, 429840.32698368, 465402.65619456, 492460.95015936,
    531888.74993664, 744489.63108864, 3718582.6848768, 5581739.4978816,
};

// Tremolo depths (level units) by AMS, vibrato depths (cents) by PMS.
static const uint32_t amd_table[4] = {0, 59, 251, 503};
static const double pmd_table[8] = {0, 3.4, 6.7, 10, 14, 20, 40, 80};

// ---- Render copy ----
// The state of the chip being rendered, and the accumulators that the routing pointers of
// every channel address.

static ym2612_chip* cur_chip = nullptr;
static fm_channel* cch[6];
static fm_state* State = nullptr;
static uint32_t LFOCnt;
static uint32_t LFOIncr;
static int dacen;
static int32_t lfo_amd;
static int32_t lfo_pmd;
static int32_t out_ch[4];
static int32_t pg_in1, pg_in2, pg_in3, pg_in4;

// How a render treats each channel of cur_chip, kept from render to render (see "Silent and
// held operators" below): per operator, in register order like the channel's slots, the
// attenuation it keeps through the run, ATT_SILENT or ATT_FOLLOW. A register write to a
// channel, and a reload of the copy, make its plan to be drawn afresh.
struct fm_run_plan {
    uint32_t att[4];
    uint32_t step[4];  // phase steps while there is no vibrato
    int32_t age;       // samples rendered since it was drawn; PLAN_NONE: draw it again
    bool vibrato;      // the phase steps follow the LFO sample by sample
    bool render;       // false: the channel cannot sound, only its counters move
    bool follow;       // an envelope is followed: draw it again after PLAN_SAMPLES
    bool settle;       // a silent operator's envelope still moves
};

enum {
    PLAN_NONE = -1,
    PLAN_SAMPLES = 64,
};

static fm_run_plan plans[6];

static void plan_forget(const ym2612_chip* chip, int c)
{
    if (chip == cur_chip) plans[c].age = PLAN_NONE;
}

// The accumulators wrap as 32-bit two's complement.
static inline void acc_add(int32_t* acc, int32_t v) { *acc = (int32_t)((uint32_t)*acc + (uint32_t)v); }

// Levels, sine and envelope curve in double precision: single precision gets hundreds of
// level entries one off.
static int FMInitTable(void)
{
    TL_TABLE = (int*)std::malloc(sizeof(int) * 2 * TL_HALF);
    if (!TL_TABLE) return 0;
    for (int t = 0; t < TL_HALF; t++) {
        int v = 0;
        if (t < TL_AUDIBLE) v = (int)(67108863.0 / std::pow(10.0, t * 0.0234375 / 20));
        TL_TABLE[t] = v;
        TL_TABLE[TL_HALF + t] = -v;
    }
    for (int i = 1; i <= 512; i++) {
        double s = std::sin(i * 6.283185307179586 / 2048);
        int j = (int)(20 * std::log10(1 / s) / 0.0234375);
        SIN_TABLE[i] = SIN_TABLE[1024 - i] = j;
        SIN_TABLE[1024 + i] = SIN_TABLE[2048 - i] = TL_HALF + j;
    }
    SIN_TABLE[0] = SIN_TABLE[1024] = TL_AUDIBLE;
    for (int i = 0; i < 4096; i++) {
        ENV_CURVE[i] = (int)(std::pow((4095 - i) / 4096.0, 8) * 4096);
        ENV_CURVE[4096 + i] = i;
    }
    return 1;
}

static void init_timetables(fm_state* st, const uint8_t dttable[4][32], int ar_div, int dr_div)
{
    for (int d = 0; d < 4; d++) {
        for (int k = 0; k < 32; k++) {
            double v = dttable[d][k] * st->freqbase * 8;
            st->dt_table[d][k] = (int)v;
            st->dt_table[d + 4][k] = (int)(-v);
        }
    }
    for (int i = 0; i < 4; i++) st->ar_table[i] = st->dr_table[i] = 0;
    for (int i = 4; i < 64; i++) {
        double m = i < 60 ? 1 + (i & 3) * 0.25 : 1;
        double base = st->freqbase * m * std::ldexp(1.0, (i >> 2) - 1) * 268435456.0;
        st->ar_table[i] = (int)(base / ar_div);
        st->dr_table[i] = (int)(base / dr_div);
    }
    st->ar_table[62] = st->ar_table[63] = ENV_ATTACK_END;
    for (int i = 64; i < 94; i++) {
        st->ar_table[i] = st->ar_table[63];
        st->dr_table[i] = st->dr_table[63];
    }
}

static void OPNSetPris(ym2612_chip* chip, int pres, int timer_pres)
{
    fm_state* st = &chip->st;
    st->freqbase = st->rate ? (double)st->clock / st->rate / pres : 0;
    st->timer_base = 1.0 / ((double)st->clock / timer_pres);
    init_timetables(st, OPN_DTTABLE, 399128, 5514396);
    for (int i = 0; i < 2048; i++) chip->fn_table[i] = (uint32_t)(i * st->freqbase * 512);
    for (int i = 0; i < 8; i++) chip->lfo_freq[i] = (uint32_t)(freq_table[i] * st->freqbase);
}

// ---- Interrupt line and the chip's own timers ----
// Kept in step with the registers; the machine's timer model is the one of the sound port glue.

static void set_irq(fm_state* st, int line)
{
    st->irq = (uint8_t)line;
    if (st->irq_handler) st->irq_handler(st->index, line);
}

static void status_set(fm_state* st, int bits)
{
    st->chip_status |= (uint8_t)bits;
    if (!st->irq && (st->chip_status & st->irq_status_mask)) set_irq(st, 1);
}

static void status_reset(fm_state* st, int bits)
{
    st->chip_status &= (uint8_t)~bits;
    if (st->irq && !(st->chip_status & st->irq_status_mask)) set_irq(st, 0);
}

static void timer_callback(fm_state* st, int timer, int count)
{
    if (st->timer_handler) st->timer_handler(st->index, timer, count, st->timer_base);
}

static void set_timers(fm_state* st, uint32_t v)
{
    st->mode = v;
    if (v & 0x20) status_reset(st, 2);
    if (v & 0x10) status_reset(st, 1);
    if (v & 0x02) {
        if (st->tb_count == 0) {
            st->tb_count = (256 - st->tb) * 16;
            timer_callback(st, 1, st->tb_count);
        }
    } else if (st->timer_model == 1 && st->tb_count != 0) {
        st->tb_count = 0;
        timer_callback(st, 1, 0);
    }
    if (v & 0x01) {
        if (st->ta_count == 0) {
            st->ta_count = 1024 - st->ta;
            timer_callback(st, 0, st->ta_count);
        }
    } else if (st->timer_model == 1 && st->ta_count != 0) {
        st->ta_count = 0;
        timer_callback(st, 0, 0);
    }
}

// ---- Envelope phases ----

void FM_EG_AR(fm_slot* s)
{
    s->eg_phase = FM_EG_DR;
    s->env_step = s->decay_step;
    s->env = ENV_ATTACK_END;
    s->env_end = s->sl;
}

void FM_EG_DR(fm_slot* s)
{
    s->eg_phase = FM_EG_SR;
    s->env_step = s->sustain_step;
    s->env = s->sl;
    s->env_end = ENV_SILENT;
}

// Sustain and release both end held silent until the next key event or rate write.
static void eg_hold_silent(fm_slot* s)
{
    s->env = ENV_SILENT;
    s->env_end = ENV_HELD_END;
    s->env_step = 0;
}

void FM_EG_SR(fm_slot* s) { eg_hold_silent(s); }

void FM_EG_Release(fm_slot* s) { eg_hold_silent(s); }

// A key-on restarts only a released operator: no retrigger in attack, decay or sustain.
static void key_on(fm_slot* s)
{
    if (s->eg_phase != FM_EG_Release) return;
    s->env = 0;
    s->eg_phase = FM_EG_AR;
    s->env_step = s->attack_step;
    s->env_end = ENV_ATTACK_END;
    s->phase = 0;
}

// A key-off during attack moves to the same attenuation on the decay curve before release.
static void key_off(fm_slot* s)
{
    if (s->eg_phase == FM_EG_Release) return;
    if (s->env < ENV_ATTACK_END) s->env = (ENV_CURVE[s->env >> 16] << 16) + ENV_ATTACK_END;
    s->eg_phase = FM_EG_Release;
    s->env_end = ENV_SILENT;
    s->env_step = s->release_step;
}

// ---- Routing and channel reset ----

// Where operators 1-3 of each algorithm send their output: into the phase input of operator
// 2, 3 or 4, or to the channel's output; algorithm 5's operator 1 feeds all three at once
// (a null route, which the render spreads). Operator 4 always goes to the output.
enum { ROUTE_OP2, ROUTE_OP3, ROUTE_OP4, ROUTE_OUT, ROUTE_OPS_2_3_4 };
static const uint8_t ALGORITHM_ROUTES[8][3] = {
    {ROUTE_OP2, ROUTE_OP3, ROUTE_OP4},        // 0: 1 > 2 > 3 > 4
    {ROUTE_OP3, ROUTE_OP3, ROUTE_OP4},        // 1: (1 + 2) > 3 > 4
    {ROUTE_OP4, ROUTE_OP3, ROUTE_OP4},        // 2: (1 + (2 > 3)) > 4
    {ROUTE_OP2, ROUTE_OP4, ROUTE_OP4},        // 3: ((1 > 2) + 3) > 4
    {ROUTE_OP2, ROUTE_OUT, ROUTE_OP4},        // 4: 1 > 2 and 3 > 4
    {ROUTE_OPS_2_3_4, ROUTE_OUT, ROUTE_OUT},  // 5: 1 > each of 2, 3, 4
    {ROUTE_OP2, ROUTE_OUT, ROUTE_OUT},        // 6: 1 > 2; 3 and 4 alone
    {ROUTE_OUT, ROUTE_OUT, ROUTE_OUT},        // 7: all four to the output
};

static void setup_connection(fm_channel* ch)
{
    int32_t* const to[] = {&pg_in2, &pg_in3, &pg_in4, &out_ch[ch->pan], nullptr};
    const uint8_t* route = ALGORITHM_ROUTES[ch->algo & 7];
    ch->connect1 = to[route[0]];
    ch->connect2 = to[route[1]];
    ch->connect3 = to[route[2]];
    ch->connect4 = to[ROUTE_OUT];
}

static void reset_channel(fm_state* st, fm_channel* ch, int count)
{
    st->mode = 0;
    st->chip_status = 0;
    if (st->irq) set_irq(st, 0);
    st->tb_count = 0;
    st->ta = 0;
    st->ta_count = 0;
    st->tb = 0;
    for (int c = 0; c < count; c++) {
        ch[c].pan = 3;
        ch[c].fc = 0;
        for (fm_slot& s : ch[c].slot) {
            s.ssg_eg = 0;
            s.eg_phase = FM_EG_Release;
            s.env = ENV_SILENT;
            s.env_end = ENV_HELD_END;
            s.env_step = 0;
        }
    }
}

// ---- Register writes ----

static void OPNWriteMode(ym2612_chip* chip, int r, int v)
{
    fm_state* st = &chip->st;
    switch (r) {
    case 0x22:
        if (chip->chip_type & 0x04) {
            chip->lfo_step = (v & 0x08) ? chip->lfo_freq[v & 7] : 0;
            cur_chip = nullptr;
        }
        break;
    case 0x24: st->ta = (v << 2) | (st->ta & 3); break;
    case 0x25: st->ta = (st->ta & 0x3FC) | (v & 3); break;
    case 0x26: st->tb = (uint8_t)v; break;
    case 0x27: set_timers(st, (uint32_t)v); break;
    case 0x28: {
        int k = v & 3;
        if (k == 3) break;
        if ((v & 0x04) && (chip->chip_type & 0x08)) k += 3;
        fm_channel* ch = &chip->ch[k];
        plan_forget(chip, k);
        // Bits 0x10-0x80 are operators 1, 2, 3, 4 = slots 0, 2, 1, 3.
        static const int slot_of_bit[4] = {0, 2, 1, 3};
        for (int b = 0; b < 4; b++) {
            fm_slot* s = &ch->slot[slot_of_bit[b]];
            if (v & (0x10 << b)) key_on(s);
            else key_off(s);
        }
        break;
    }
    default: break;
    }
}

// Frequency low byte: block and number give the key code and the frequency step.
static void set_freq(ym2612_chip* chip, uint8_t fn_h, int v, uint8_t* kcode, uint32_t* fc)
{
    int fn = ((fn_h & 7) << 8) + v;
    int block = fn_h >> 3;
    *kcode = (uint8_t)((block << 2) | OPN_FKTABLE[fn >> 7]);
    *fc = chip->fn_table[fn] >> (7 - block);
}

static const int* rate_row(const int* table, int rate) { return rate ? table + 2 * rate : RATE_0; }

static void write_slot_reg(ym2612_chip* chip, fm_channel* ch, fm_slot* s, int r, int v)
{
    fm_state* st = &chip->st;
    switch (r & 0xF0) {
    case 0x30:
        s->mul = MUL_TABLE[v & 0x0F];
        s->dt = st->dt_table[(v >> 4) & 7];
        ch->slot[0].phase_step = 0xFFFFFFFF;
        break;
    case 0x40:
        s->tl = ((v & 0x7F) * 129) >> 2;
        // In CSM mode channel 3's level is copied by the timer's key-on.
        if (!(ch == &chip->ch[2] && (st->mode & 0x80))) s->tll = s->tl;
        break;
    case 0x50:
        s->ksr_shift = (uint8_t)(3 - (v >> 6));
        s->ar = rate_row(st->ar_table, v & 0x1F);
        s->attack_step = s->ar[s->ksr];
        if (s->eg_phase == FM_EG_AR) s->env_step = s->attack_step;
        ch->slot[0].phase_step = 0xFFFFFFFF;
        break;
    case 0x60:
        s->dr = rate_row(st->dr_table, v & 0x1F);
        s->decay_step = s->dr[s->ksr];
        if (s->eg_phase == FM_EG_DR) s->env_step = s->decay_step;
        if (chip->chip_type & 0x04) {
            s->am_on = (uint8_t)(v >> 7);
            s->am_depth = (uint32_t)ch->ams * s->am_on;
        }
        break;
    case 0x70:
        s->sr = rate_row(st->dr_table, v & 0x1F);
        s->sustain_step = s->sr[s->ksr];
        if (s->eg_phase == FM_EG_SR) s->env_step = s->sustain_step;
        break;
    case 0x80:
        s->sl = (int)SL_TABLE[v >> 4];
        s->rr = st->dr_table + 4 * (v & 0x0F) + 2;  // release rate 0 is not the rate-0 row
        s->release_step = s->rr[s->ksr];
        if (s->eg_phase == FM_EG_Release) s->env_step = s->release_step;
        break;
    case 0x90: s->ssg_eg = (uint8_t)(v & 0x0F); break;
    default: break;
    }
}

static void write_freq_reg(ym2612_chip* chip, fm_channel* ch, int r, int v)
{
    int i = r & 3;
    bool part1 = r >= 0x100;
    switch ((r >> 2) & 3) {
    case 0:
        set_freq(chip, ch->fn_h, v, &ch->kcode, &ch->fc);
        ch->slot[0].phase_step = 0xFFFFFFFF;
        break;
    case 1: ch->fn_h = (uint8_t)(v & 0x3F); break;
    case 2:
        if (part1) break;
        set_freq(chip, chip->sl3.fn_h[i], v, &chip->sl3.kcode[i], &chip->sl3.fc[i]);
        chip->ch[2].slot[0].phase_step = 0xFFFFFFFF;
        break;
    default:
        if (!part1) chip->sl3.fn_h[i] = (uint8_t)(v & 0x3F);
        break;
    }
}

static void write_chan_reg(ym2612_chip* chip, fm_channel* ch, int r, int v)
{
    switch ((r >> 2) & 3) {
    case 0: {
        ch->algo = (uint8_t)(v & 7);
        int fb = (v >> 3) & 7;
        ch->fb = (uint8_t)(fb ? 9 - fb : 0);
        setup_connection(ch);
        break;
    }
    case 1:
        if (!(chip->chip_type & 0x04)) break;
        ch->pan = (uint8_t)((v >> 6) & 3);
        ch->ams = (int)amd_table[(v >> 4) & 3];
        ch->pms = (int)(pmd_table[v & 7] * 0.00125 * 1024);
        for (fm_slot& s : ch->slot) s.am_depth = (uint32_t)ch->ams * s.am_on;
        setup_connection(ch);
        break;
    default: break;
    }
}

// Operator and channel registers 0x30-0xB6; bit 8 of r selects part 1 (channels 4-6).
static void OPNWriteReg(ym2612_chip* chip, int r, int v)
{
    int k = r & 3;
    if (k == 3) return;
    if (r >= 0x100) k += 3;
    fm_channel* ch = &chip->ch[k];
    plan_forget(chip, k);
    int group = r & 0xF0;
    if (group >= 0x30 && group <= 0x90) write_slot_reg(chip, ch, &ch->slot[(r >> 2) & 3], r, v);
    else if (group == 0xA0) write_freq_reg(chip, ch, r, v);
    else if (group == 0xB0) write_chan_reg(chip, ch, r, v);
}

int YM2612Write(int n, int port, int v)
{
    if (!FM2612) return 0;
    ym2612_chip* chip = &FM2612[n];
    v &= 0xFF;
    switch (port & 3) {
    case 0: chip->st.address = (uint8_t)v; break;
    case 1: {
        int a = chip->st.address;
        if ((a & 0xF0) != 0x20) {
            OPNWriteReg(chip, a, v);
        } else if (a == 0x2A) {
            // The DAC sample as the renderer adds it to channel 6 (never positive).
            chip->dac_out = ((v >> 1) - 128) * (1 << 19);
        } else if (a == 0x2B) {
            chip->dac_enable = v & 0x80;
            cur_chip = nullptr;
        } else {
            OPNWriteMode(chip, a, v);
        }
        break;
    }
    case 2: chip->address2 = v; break;
    default: OPNWriteReg(chip, chip->address2 | 0x100, v); break;
    }
    return chip->st.irq;
}

int YM2612Read(int n, int port)
{
    (void)port;
    if (!FM2612) return 0;
    return FM2612[n].st.chip_status;
}

int YM2612TimerOver(int n, int t)
{
    if (!FM2612) return 0;
    ym2612_chip* chip = &FM2612[n];
    fm_state* st = &chip->st;
    if (t) {
        if (st->mode & 0x08) status_set(st, 2);
        if (st->timer_model == 1) {
            st->tb_count = (256 - st->tb) * 16;
            timer_callback(st, 1, st->tb_count);
        } else {
            st->tb_count = 0;
        }
        return st->irq;
    }
    if (st->mode & 0x04) status_set(st, 1);
    if (st->timer_model == 1) {
        st->ta_count = 1024 - st->ta;
        timer_callback(st, 0, st->ta_count);
    } else {
        st->ta_count = 0;
    }
    if (st->mode & 0x80) {
        // CSM: timer A keys channel 3 on, operators 1, 2, 3, 4 (slots 0, 2, 1, 3).
        static const int order[4] = {0, 2, 1, 3};
        plan_forget(chip, 2);
        for (int i : order) {
            fm_slot* s = &chip->ch[2].slot[i];
            s->tll = s->tl;
            key_on(s);
        }
    }
    return st->irq;
}

// ---- Life cycle ----

void YM2612ResetChip(int n)
{
    if (!FM2612) return;
    ym2612_chip* chip = &FM2612[n];
    fm_state* st = &chip->st;
    OPNSetPris(chip, 144, 144);
    st->irq_status_mask = 3;
    if (!st->irq && (st->chip_status & 3)) set_irq(st, 1);
    if (st->irq && !(st->chip_status & st->irq_status_mask)) set_irq(st, 0);
    OPNWriteMode(chip, 0x27, 0x30);
    reset_channel(st, chip->ch, 6);
    for (int c = 0; c < 6; c++) plan_forget(chip, c);  // every envelope changed behind the registers
    for (int r = 0xB6; r >= 0xB4; r--) {
        OPNWriteReg(chip, r, 0xC0);
        OPNWriteReg(chip, r | 0x100, 0xC0);
    }
    // Descending, so each frequency's high byte is written before its low byte.
    for (int r = 0xB2; r >= 0x30; r--) {
        OPNWriteReg(chip, r, 0);
        OPNWriteReg(chip, r | 0x100, 0);
    }
    for (int r = 0x26; r >= 0x20; r--) OPNWriteMode(chip, r, 0);
    chip->dac_enable = 0;
}

int YM2612Init(int num, int clock, int rate, void (*timer_handler)(int, int, int, double),
               void (*irq_handler)(int, int))
{
    if (FM2612) return -1;
    cur_chip = nullptr;
    YM2612NumChips = num;
    FM2612 = (ym2612_chip*)std::calloc((size_t)num, sizeof(ym2612_chip));
    if (!FM2612) return -1;
    for (int i = 0; i < 512; i++) OPN_LFO_wave[i] = i < 256 ? 256 * i : 256 * (512 - i);
    if (!FMInitTable()) {
        std::free(FM2612);
        FM2612 = nullptr;
        return -1;
    }
    for (int i = 0; i < num; i++) {
        ym2612_chip* chip = &FM2612[i];
        chip->st.index = (uint8_t)i;
        chip->chip_type = 0x1C;
        chip->st.timer_model = 1;
        chip->channels = chip->ch;
        chip->st.clock = clock;
        chip->st.rate = rate;
        chip->st.timer_handler = timer_handler;
        chip->st.irq_handler = irq_handler;
        YM2612ResetChip(i);
    }
    return 0;
}

void YM2612Shutdown(void)
{
    if (!FM2612) return;
    std::free(TL_TABLE);
    TL_TABLE = nullptr;
    std::free(FM2612);
    FM2612 = nullptr;
    cur_chip = nullptr;
    State = nullptr;
}

// ---- Sample synthesis ----

static void reload_render_copy(ym2612_chip* chip)
{
    cur_chip = chip;
    for (int c = 0; c < 6; c++) cch[c] = &chip->ch[c];
    dacen = chip->dac_enable;
    LFOIncr = chip->lfo_step;
    State = &chip->st;
    LFOCnt = chip->lfo_count;
    if (!LFOIncr) lfo_amd = lfo_pmd = 0;
    for (fm_run_plan& p : plans) p.age = PLAN_NONE;
}

static void refresh_slot(fm_slot* s, uint32_t fc, uint8_t kcode)
{
    s->phase_step = (fc + (uint32_t)s->dt[kcode]) * s->mul;
    uint8_t k = (uint8_t)(kcode >> s->ksr_shift);
    if (k == s->ksr) return;
    s->ksr = k;
    s->attack_step = s->ar[k];
    s->decay_step = s->dr[k];
    s->sustain_step = s->sr[k];
    s->release_step = s->rr[k];
}

// Recomputes the frequency-dependent values of a channel flagged by a register write.
static void refresh_channel(ym2612_chip* chip, int c)
{
    fm_channel* ch = cch[c];
    if (c == 2 && (State->mode & 0xC0)) {
        // Channel 3's own frequencies for operators 1, 2 and 3 (slots 0, 2, 1); operator 4
        // keeps the channel's.
        const fm_3slot* s3 = &chip->sl3;
        refresh_slot(&ch->slot[0], s3->fc[1], s3->kcode[1]);
        refresh_slot(&ch->slot[2], s3->fc[2], s3->kcode[2]);
        refresh_slot(&ch->slot[1], s3->fc[0], s3->kcode[0]);
    } else {
        refresh_slot(&ch->slot[0], ch->fc, ch->kcode);
        refresh_slot(&ch->slot[2], ch->fc, ch->kcode);
        refresh_slot(&ch->slot[1], ch->fc, ch->kcode);
    }
    refresh_slot(&ch->slot[3], ch->fc, ch->kcode);
}

// One sample's phase step of an operator under vibrato pm (0 without).
static inline uint32_t phase_increment(const fm_slot* s, int pm)
{
    if (!pm) return s->phase_step;
    int32_t prod = (int32_t)((uint32_t)pm * s->phase_step);
    return s->phase_step + (uint32_t)(prod / 1024);
}

static inline uint32_t advance_phase(fm_slot* s, int pm)
{
    s->phase += phase_increment(s, pm);
    return s->phase;
}

// The vibrato offset of a channel at the LFO's current value.
static inline int channel_pm(const fm_channel* ch) { return (lfo_pmd * ch->pms) / 65536; }

// The attenuation at the envelope's current value, with tremolo.
static inline uint32_t op_attenuation(const fm_slot* s)
{
    uint32_t a = (uint32_t)(s->tll + ENV_CURVE[s->env >> 16]);
    if (s->am_depth) a += (s->am_depth * (uint32_t)lfo_amd) >> 16;
    return a;
}

// Advances the envelope and returns the attenuation.
static inline uint32_t advance_env(fm_slot* s)
{
    s->env += s->env_step;
    if (s->env >= s->env_end) s->eg_phase(s);
    return op_attenuation(s);
}

// An operator's output for phase input p (signed; division truncates toward zero).
static inline int32_t op_out(int32_t p, uint32_t a)
{
    return TL_TABLE[SIN_TABLE[(uint32_t)(p / 8192) & 2047] + a];
}

// ---- Silent and held operators ----
// Most of the time most channels are silent: keyed off and released to the end, or never
// keyed since the reset; and many operators of a sounding channel hold their level (a
// sustain at rate 0). A channel's plan says how a render treats each operator: a silent one
// is not evaluated, a held one keeps its attenuation, only the others follow their
// envelopes sample by sample, and a channel of four silent operators is not rendered at all.
// What the skipped samples would have done to the counters is done for the whole run at
// once, so the chip leaves each render exactly as a full render leaves it.
//
// A plan stays right from render to render until a register write to its channel: rendering
// never brings a silent operator back nor releases a held one (only key events and register
// writes do). It only lets followed operators fall silent or come to a hold, which the next
// plan, drawn after PLAN_SAMPLES (a few times a frame), takes up. Drawing a plan costs about
// as much as a sample of the channel, and games whose driver streams DAC samples render
// every two or three samples, so plans are not drawn for every render.

int fm_skip_silent = 1;

enum : uint32_t {
    ATT_SILENT = ATT_LIMIT + 1,  // not evaluated during the run
    ATT_FOLLOW = 0xFFFFFFFF,     // the envelope moves: follow it sample by sample
};

// Every operator followed, every channel rendered: the reference with the switch off.
static const fm_run_plan FULL_RENDER = {
    {ATT_FOLLOW, ATT_FOLLOW, ATT_FOLLOW, ATT_FOLLOW}, {0, 0, 0, 0}, 0, true, true, true, false};

// An envelope that stands still: no step, and its end not reached.
static inline bool op_held(const fm_slot* s) { return s->env_step == 0 && s->env < s->env_end; }

// An operator that cannot reach the output until a register write: its attenuation is past
// the limit and its envelope is either held or in sustain or release, where it only rises
// along the decay curve (a key-off moves an attack there) and grows quieter until the phase
// end holds it. Tremolo only adds attenuation.
static bool op_silent(const fm_slot* s)
{
    if ((uint32_t)(s->tll + ENV_CURVE[s->env >> 16]) <= ATT_LIMIT) return false;
    if (s->eg_phase == FM_EG_SR || s->eg_phase == FM_EG_Release) return true;
    return op_held(s);
}

// The attenuation an operator keeps until a register write, or ATT_FOLLOW. Tremolo keeps
// still while the LFO does (the LFO registers reload the render copy).
static uint32_t op_plan(const fm_slot* s)
{
    if (op_silent(s)) return ATT_SILENT;
    if (!op_held(s) || (s->am_depth && LFOIncr)) return ATT_FOLLOW;
    return op_attenuation(s);
}

// Without vibrato, or with an LFO that stands still, the phases move by fixed steps; a
// channel that cannot sound then need not be rendered.
static void draw_plan(const fm_channel* ch, fm_run_plan* p)
{
    int pm = channel_pm(ch);
    p->vibrato = LFOIncr && ch->pms;
    p->render = p->vibrato;
    p->follow = p->settle = false;
    for (int n = 0; n < 4; n++) {
        const fm_slot* s = &ch->slot[n];
        p->att[n] = op_plan(s);
        p->step[n] = phase_increment(s, pm);
        p->render = p->render || p->att[n] != ATT_SILENT;
        p->follow = p->follow || p->att[n] == ATT_FOLLOW;
        p->settle = p->settle || (p->att[n] == ATT_SILENT && !op_held(s));
    }
    p->age = 0;
}

// The plan of channel c for the next run, drawn again when a write or its age asks for it.
static const fm_run_plan* channel_plan(int c)
{
    if (!fm_skip_silent) return &FULL_RENDER;
    fm_run_plan* p = &plans[c];
    if (p->age == PLAN_NONE || (p->follow && p->age >= PLAN_SAMPLES)) draw_plan(cch[c], p);
    return p;
}

// n samples of a silent operator's envelope: n steps, or as many as reach the end, where the
// sustain or release handler holds it for the rest of the run.
static void skip_env(fm_slot* s, int n)
{
    if (op_held(s)) return;
    int64_t to_end = (int64_t)s->env_end - s->env;
    int64_t k = to_end <= 0 ? 1 : (to_end + s->env_step - 1) / s->env_step;
    if (k <= n) {
        s->env = (int)(s->env + k * s->env_step);
        s->eg_phase(s);
    } else {
        s->env = (int)(s->env + (int64_t)n * s->env_step);
    }
}

// After a run of n samples: the counters that the run did not move sample by sample. A
// channel that was not rendered has its phases moved by n fixed steps; operator 1 was never
// evaluated, so its feedback history stays.
static void finish_run(fm_channel* ch, fm_run_plan* p, int n)
{
    if (!p->render)
        for (int i = 0; i < 4; i++) ch->slot[i].phase += (uint32_t)n * p->step[i];
    if (p->settle)
        for (int i = 0; i < 4; i++)
            if (p->att[i] == ATT_SILENT) skip_env(&ch->slot[i], n);
    if (p->follow) p->age = n >= PLAN_SAMPLES - p->age ? PLAN_SAMPLES : p->age + n;
}

// ---- Channel rendering ----

// The attenuation of an operator for one sample: the planned one, or its envelope's next.
static inline uint32_t run_env(fm_slot* s, uint32_t planned)
{
    return planned != ATT_FOLLOW ? planned : advance_env(s);
}

// One sample of a channel: phases, envelopes, then operators 1-4 along the routing.
static void render_channel(fm_channel* ch, const fm_run_plan* p)
{
    // The chip's register groups list a channel's operators as 1, 3, 2, 4 (offsets 0, 4, 8, C)
    // and slot[] keeps that order; the synthesis runs 1, 2, 3, 4, so operator 2 is slot[2] and
    // operator 3 is slot[1].
    fm_slot* s1 = &ch->slot[0];
    fm_slot* s2 = &ch->slot[2];
    fm_slot* s3 = &ch->slot[1];
    fm_slot* s4 = &ch->slot[3];
    if (p->vibrato) {
        int pm = channel_pm(ch);
        pg_in1 = (int32_t)advance_phase(s1, pm);
        pg_in2 = (int32_t)advance_phase(s2, pm);
        pg_in3 = (int32_t)advance_phase(s3, pm);
        pg_in4 = (int32_t)advance_phase(s4, pm);
    } else {
        pg_in1 = (int32_t)(s1->phase += p->step[0]);
        pg_in2 = (int32_t)(s2->phase += p->step[2]);
        pg_in3 = (int32_t)(s3->phase += p->step[1]);
        pg_in4 = (int32_t)(s4->phase += p->step[3]);
    }
    uint32_t a1 = run_env(s1, p->att[0]);
    uint32_t a2 = run_env(s2, p->att[2]);
    uint32_t a3 = run_env(s3, p->att[1]);
    uint32_t a4 = run_env(s4, p->att[3]);
    if (a1 <= ATT_LIMIT) {
        if (ch->fb) {
            acc_add(&pg_in1, (ch->op1_out[0] + ch->op1_out[1]) >> ch->fb);
            ch->op1_out[1] = ch->op1_out[0];
        }
        int32_t o = op_out(pg_in1, a1);
        ch->op1_out[0] = o;
        if (ch->connect1) {
            acc_add(ch->connect1, o);
        } else {
            acc_add(&pg_in2, o);
            acc_add(&pg_in3, o);
            acc_add(&pg_in4, o);
        }
    }
    if (a2 <= ATT_LIMIT) acc_add(ch->connect2, op_out(pg_in2, a2));
    if (a3 <= ATT_LIMIT) acc_add(ch->connect3, op_out(pg_in3, a3));
    if (a4 <= ATT_LIMIT) acc_add(ch->connect4, op_out(pg_in4, a4));
}

// ---- Sample loop ----

static inline int16_t limit_output(int64_t v)
{
    if (v > 0x0FFFFFFF) v = 0x0FFFFFFF;
    if (v < -0x10000000) v = -0x10000000;
    return (int16_t)(v >> 13);
}

// A run in which no channel is rendered: every sample is the DAC alone, or silence, and the
// LFO moves by the whole run at once.
static void render_quiet(int16_t* left, int16_t* right, int length, int32_t dac)
{
    if (length == 0) return;
    if (LFOIncr) {
        LFOCnt += (uint32_t)length * LFOIncr;
        int32_t w = OPN_LFO_wave[LFOCnt >> 23];
        lfo_amd = w;
        lfo_pmd = w - 0x8000;
    }
    out_ch[1] = out_ch[2] = out_ch[3] = 0;
    if (dacen) acc_add(cch[5]->connect4, dac);
    std::fill_n(left, length, limit_output((int64_t)out_ch[2] + out_ch[3]));
    std::fill_n(right, length, limit_output((int64_t)out_ch[1] + out_ch[3]));
}

void YM2612UpdateOne(int n, int16_t** buffer, int length)
{
    if (!FM2612) return;
    ym2612_chip* chip = &FM2612[n];
    int32_t dac = chip->dac_out;
    if (chip != cur_chip) reload_render_copy(chip);
    for (int c = 0; c < 6; c++) {
        if (cch[c]->slot[0].phase_step != 0xFFFFFFFF) continue;
        refresh_channel(chip, c);
        plans[c].age = PLAN_NONE;
    }
    if (length < 0) length = 0;
    // Channel 6 rests while the DAC plays in its place.
    int channels = dacen ? 5 : 6;
    fm_channel* rendered[6];
    const fm_run_plan* plan_of[6];
    int count = 0;
    for (int c = 0; c < channels; c++) {
        const fm_run_plan* p = channel_plan(c);
        if (!p->render) continue;
        rendered[count] = cch[c];
        plan_of[count++] = p;
    }
    int16_t* left = buffer[0];
    int16_t* right = buffer[1];
    if (count == 0) render_quiet(left, right, length, dac);
    for (int i = 0; count && i < length; i++) {
        if (LFOIncr) {
            LFOCnt += LFOIncr;
            int32_t w = OPN_LFO_wave[LFOCnt >> 23];
            lfo_amd = w;
            lfo_pmd = w - 0x8000;
        }
        out_ch[1] = out_ch[2] = out_ch[3] = 0;
        for (int c = 0; c < count; c++) render_channel(rendered[c], plan_of[c]);
        if (dacen) acc_add(cch[5]->connect4, dac);
        left[i] = limit_output((int64_t)out_ch[2] + out_ch[3]);
        right[i] = limit_output((int64_t)out_ch[1] + out_ch[3]);
    }
    if (fm_skip_silent)
        for (int c = 0; c < channels; c++) finish_run(cch[c], &plans[c], length);
    chip->lfo_count = LFOCnt;
}
