// The SN76496 PSG: register protocol, volume table and the area-exact sample loop.
#include "sound/sn76496.h"

#include <cstring>

sn76496_chip sn[1];

enum {
    STEP = 0x10000,     // one output sample in 16.16
    RNG_START = 0xF35,  // the noise register's value after a noise write
    FB_WHITE = 0x12000,
    FB_PERIODIC = 0x8000,
    MAX_AMPLITUDE = 10922,  // a third of full scale per channel
};

static void set_volume_table(sn76496_chip* c, int gain)
{
    double out = MAX_AMPLITUDE;
    gain &= 0xFF;
    while (gain-- > 0) out *= 1.023292992;  // 0.2 dB per gain step
    for (int i = 0; i < 15; i++) {
        c->vol_table[i] = out > MAX_AMPLITUDE ? MAX_AMPLITUDE : (int32_t)out;
        out /= 1.258925412;  // 2 dB per attenuation step
    }
    c->vol_table[15] = 0;
}

static void set_update_step(sn76496_chip* c, int clock)
{
    c->update_step = (uint32_t)(c->sample_rate * 65536.0 * 16.0 / clock);
}

// Silent tones, attenuations off, the noise register at its start value.
static void reset_state(sn76496_chip* c)
{
    for (int i = 0; i < 4; i++) c->volume[i] = 0;
    c->last_register = 0;
    for (int i = 0; i < 8; i += 2) {
        c->registers[i] = 0;
        c->registers[i + 1] = 0x0F;
    }
    for (int i = 0; i < 4; i++) {
        c->output[i] = 0;
        c->count[i] = c->period[i] = (int32_t)c->update_step;
    }
    c->rng = RNG_START;
    c->output[3] = 1;
}

int SN76496_init(int chip, int clock, int unused, int rate)
{
    (void)unused;
    sn76496_chip* c = &sn[chip];
    c->sample_rate = rate;
    set_update_step(c, clock);
    reset_state(c);
    return 0;
}

int SN76496_sh_start(int clock, int volume, int rate)
{
    SN76496_init(0, clock, 0, rate);
    set_volume_table(&sn[0], (volume >> 8) & 0xFF);
    return 0;
}

void SN76496_set_clock(int chip, int clock) { set_update_step(&sn[chip], clock); }

void SN76496_set_gain(int chip, int gain) { set_volume_table(&sn[chip], gain & 0xFF); }

static void set_tone_period(sn76496_chip* c, int r)
{
    int ch = r / 2;
    int32_t p = (int32_t)(c->update_step * (uint32_t)c->registers[r]);
    c->period[ch] = p ? p : (int32_t)c->update_step;
    // Noise rate 3 follows tone 2 at twice its half-period.
    if (r == 4 && (c->registers[6] & 3) == 3) c->period[3] = 2 * c->period[2];
}

static void set_noise(sn76496_chip* c)
{
    int n = c->registers[6];
    c->noise_fb = (n & 4) ? FB_WHITE : FB_PERIODIC;
    if ((n & 3) == 3) c->period[3] = 2 * c->period[2];
    else c->period[3] = (int32_t)(c->update_step << (5 + (n & 3)));
    c->rng = RNG_START;
    c->output[3] = 1;
}

void SN76496Write(int chip, int data)
{
    sn76496_chip* c = &sn[chip];
    if (data & 0x80) {
        int r = (data >> 4) & 7;
        c->last_register = r;
        c->registers[r] = (c->registers[r] & 0x3F0) | (data & 0x0F);
        if (r == 6) set_noise(c);
        else if (r & 1) c->volume[r / 2] = c->vol_table[data & 0x0F];
        else set_tone_period(c, r);
        return;
    }
    // A data byte carries the high six bits of the last latched tone register.
    int r = c->last_register;
    if (r == 0 || r == 2 || r == 4) {
        c->registers[r] = (c->registers[r] & 0x0F) | ((data & 0x3F) << 4);
        set_tone_period(c, r);
    }
}

// Time during the coming sample for which a tone channel's output is 1.
static int32_t tone_time(sn76496_chip* c, int i)
{
    int32_t v = 0;
    if (c->output[i]) v += c->count[i];
    c->count[i] -= STEP;
    while (c->count[i] <= 0) {
        c->count[i] += c->period[i];
        if (c->count[i] > 0) {
            c->output[i] ^= 1;
            if (c->output[i]) v += c->period[i];
            break;
        }
        c->count[i] += c->period[i];
        v += c->period[i];
    }
    if (c->output[i]) v -= c->count[i];
    return v;
}

// The same for the noise channel, shifting the noise register at each period's end.
static int32_t noise_time(sn76496_chip* c)
{
    int32_t v = 0;
    int32_t left = STEP;
    do {
        int32_t next = c->count[3] < left ? c->count[3] : left;
        if (c->output[3]) v += c->count[3];
        c->count[3] -= next;
        if (c->count[3] <= 0) {
            if (c->rng & 1) c->rng ^= (uint32_t)c->noise_fb;
            c->rng >>= 1;
            c->output[3] = (int32_t)(c->rng & 1);
            c->count[3] += c->period[3];
            if (c->output[3]) v += c->period[3];
        }
        if (c->output[3]) v -= c->count[3];
        left -= next;
    } while (left > 0);
    return v;
}

void SN76496Update(int chip, int16_t* buffer, int length)
{
    sn76496_chip* c = &sn[chip];
    // A silent channel does not toggle during this call.
    int32_t span = length * STEP;
    for (int i = 0; i < 4; i++) {
        if (c->volume[i] == 0 && c->count[i] <= span) c->count[i] += span;
    }
    for (int n = 0; n < length; n++) {
        int64_t sum = 0;
        for (int i = 0; i < 3; i++) sum += (int64_t)tone_time(c, i) * c->volume[i];
        sum += (int64_t)noise_time(c) * c->volume[3];
        // Four loud channels exceed full scale; a negative sum, taken as unsigned, too.
        if (sum < 0 || sum > 0x7FFF0000) sum = 0x7FFF0000;
        buffer[n] = (int16_t)(sum >> 16);
    }
}
