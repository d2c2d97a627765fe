// Audio output: the console's mono mix streamed on channel 0 of the host mixer through two
// 17-frame buffers, one filled while the other plays; waiting for the switch paces the run.
#ifndef TRALVIN_FRONTEND_AUDIO_H
#define TRALVIN_FRONTEND_AUDIO_H

#include <atomic>
#include <cstdint>

enum : uint32_t {
    AUDIO_RATE = 44100,
    AUDIO_BUFFER_FILL = 12495,  // 17 frames of 735 samples
    AUDIO_VOLUME = 0x35B60,     // 16.16: about 3.36 times full scale
    AUDIO_PAN_CENTRE = 0x8000
};

extern int16_t* samples[20];
extern uint32_t sample_length[20];
extern std::atomic<uint16_t> DBflag;  // the buffer being filled; the sound hook flips it
extern uint32_t pos;                  // samples written into that buffer
extern int sndstart;                  // 0: the next frame starts the channel afresh
extern int dbsignal;
extern int allocsample[10];
extern int8_t AHIDevice;  // 0 while the device is open
extern int actrl;         // 1 while the mixer is set up

int OpenAHI(void);
void InitDynamicSample(int number);
void update_audio(void);
void Sound_Func(void* user_data);
void Clear_Audio(void);
// Stops the sound now and starts the channel afresh at the next frame (a window resize or a
// screenshot, which hold up the frames).
void audio_restart(void);
void StopChannel(int channel);
void CloseAHI(void);
void FreeAudio(void);
void UnloadSample(int sound);
void PlayChannel(int sound, int channel, int32_t volume, int32_t pan, int loop_sound, uint32_t freq);
void HaltChannels(void);

void audio_reset_state(void);

#endif
