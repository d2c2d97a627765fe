// The sound record with its end-of-frame mix, and the sound chips' port glue and FM timers.
#ifndef TRALVIN_SOUND_H
#define TRALVIN_SOUND_H

#include <cstdint>

struct sound_state {
    int sample_rate;
    int enabled;
    int frame_samples;
    int16_t* out_left;
    int16_t* out_right;
    int fm_pos;
    int fm_done;
    int16_t* fm_left;
    int16_t* fm_right;
    int psg_pos;
    int psg_done;
    int16_t* psg_buf;
};

extern sound_state snd;
extern int sound_tbl[262];

int audio_init(int rate);
void audio_update(void);

void sound_init(void);
void fm_write(int port, int data);
int fm_read(int port);
void psg_write(int data);
void fm_update_timers(void);

// The chips themselves.
int YM2612Init(int num, int clock, int rate, void (*timer_handler)(int, int, int, double),
               void (*irq_handler)(int, int));
void YM2612ResetChip(int num);
void YM2612UpdateOne(int num, int16_t** buffer, int length);
int SN76496_sh_start(int clock, int volume, int rate);
void SN76496Update(int num, int16_t* buffer, int length);

#endif
