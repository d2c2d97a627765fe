// The sound record with its end-of-frame mix, and the sound chips' port glue and FM timers.
// The chips themselves are sound/fm.h and sound/sn76496.h, for the units that drive them.
#ifndef TRALVIN_SOUND_H
#define TRALVIN_SOUND_H

#include <cstdint>

// One frame of sound: output rate, on/off, frame length, the five sample buffers and the
// chips' catch-up positions (samples from the start of the frame).
struct sound_state {
    int sample_rate;
    int enabled;         // 0: nothing is rendered, mixed or written to a chip
    int frame_samples;   // sample_rate / 60, the length of each buffer
    int16_t* out_left;   // FM left + PSG / 2
    int16_t* out_right;  // FM right + PSG / 2
    int fm_pos;          // sample up to which an FM write catches up
    int fm_done;         // FM samples rendered so far this frame
    int16_t* fm_left;
    int16_t* fm_right;
    int psg_pos;
    int psg_done;
    int16_t* psg_buf;  // mono, 0..32,767
};

extern sound_state snd;
extern int sound_tbl[262];  // first sample of each line: line x frame_samples / 262

// Sets up the buffers and both chips for a rate of 8,000-44,100 Hz (sound stays off for any
// other rate or when memory runs out); releases the buffers of an earlier call. Returns 0.
int audio_init(int rate);
// Renders what the chips still owe for the frame and mixes them into out_left/out_right.
void audio_update(void);
// Sample buffers now allocated by audio_init (five while sound is on).
int audio_buffers_live(void);

// Port glue. Each write first renders the chip up to the current position.
void sound_init(void);   // FM timer period tables
void sound_reset(void);  // FM chip reset while sound is on
void fm_write(int port, int data);
int fm_read(int port);  // timer flags: bit 0 timer A, bit 1 timer B
void psg_write(int data);
void fm_update_timers(void);  // one line, 64 microseconds

// Timer periods in microseconds per timer value.
extern int32_t fm_timera_tab[1024];
extern int32_t fm_timerb_tab[256];

#endif
