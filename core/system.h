// The machine's entry points for the front end: power-on initialisation, hard reset, one
// 262-line NTSC frame, and shutdown.
#ifndef TRALVIN_CORE_SYSTEM_H
#define TRALVIN_CORE_SYSTEM_H

// Once after every load_rom (it byte-swaps the cartridge memory) and before audio_init;
// bitmap and pixfmt must be set already.
void system_init(void);
void system_reset(void);
// Runs one frame; skip non-zero leaves out line rendering and per-line sprite parsing.
// Returns 0 when a lockup has stopped the machine (then again at once until system_reset).
int system_frame(int skip);
void system_shutdown(void);

#endif
