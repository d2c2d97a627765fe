// The sound mixer's side towards the output sinks (device, silent sink, headless capture),
// and the parts of the task signals and the break flag that the back ends share.
#ifndef TRALVIN_HOST_MIXER_H
#define TRALVIN_HOST_MIXER_H

#include <cstdint>

// Mixes the next count samples of all channels into out (16-bit mono); calls the sound
// function as channels move on. Called from the sink's context.
void host_mixer_pull(int16_t* out, int count);
// The sink's buffer length in samples, reported as the shortest gap-free sound.
void host_mixer_set_sink_samples(uint32_t samples);

// Signals raised and not yet waited for, taken out of the pending set (no blocking).
uint32_t host_signal_take(uint32_t mask);
// Blocks on a real condition variable until a signal in mask is raised.
uint32_t host_signal_wait_real(uint32_t mask);
void host_signal_reset(void);

#endif
