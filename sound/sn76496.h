// The SN76496 PSG: three square-wave tone channels and one noise channel, rendered as mono
// samples 0..32,767 by the area under each wave during a sample.
#ifndef TRALVIN_SOUND_SN76496_H
#define TRALVIN_SOUND_SN76496_H

#include <cstdint>

// Times and periods are in output samples, 16.16 fixed point.
struct sn76496_chip {
    int32_t sample_rate;
    uint32_t update_step;   // 16 PSG clocks in output samples
    int32_t vol_table[16];  // amplitude per attenuation 0 (loudest) to 15 (off)
    int32_t registers[8];   // tone 0, att 0, tone 1, att 1, tone 2, att 2, noise, att 3
    int32_t last_register;  // selected by the last latch byte
    int32_t volume[4];
    uint32_t rng;       // noise shift register
    int32_t noise_fb;   // 0x12000 white, 0x8000 periodic
    int32_t period[4];  // half-wave periods; channel 3 is the noise shift period
    int32_t count[4];   // time to the next toggle
    int32_t output[4];  // current output level, 0 or 1
};

extern sn76496_chip sn[1];

// Sets up chip 0; returns 0.
int SN76496_sh_start(int clock, int volume, int rate);
int SN76496_init(int chip, int clock, int unused, int rate);
void SN76496_set_clock(int chip, int clock);
void SN76496_set_gain(int chip, int gain);

// One byte written to the chip's port: a latch (bit 7 set) or a data byte.
void SN76496Write(int chip, int data);

// Renders length samples (less than 32,768 per call) into buffer.
void SN76496Update(int chip, int16_t* buffer, int length);

#endif
