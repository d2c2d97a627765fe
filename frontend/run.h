// The emulation run: opens the chosen display, brings the machine up for the loaded
// cartridge, runs host frames (pad, console frame, sound, picture, pacing) until stopped.
#ifndef TRALVIN_FRONTEND_RUN_H
#define TRALVIN_FRONTEND_RUN_H

#include <cstdint>

#include "frontend/host/host.h"

enum : uint32_t { frame_micro = 16100 };  // the shortest host frame: at most 62.1 a second

extern host_timeval temp2_tv;  // the frame's start, then its duration
extern uint32_t defmovemicro;  // microseconds still to wait at the end of the frame
extern int pceinit;            // 1 once the first run has initialised the machine
extern volatile int done;      // 1: the frame loop ends after this frame
extern int timer_open;
extern host_screen* rtgscreen;  // the program's own screen while one is open
extern host_window* window;     // the play window
extern int swidth, sheight, sdepth;
extern uint8_t* base_address;

int StartPCE_Func(void);
// Ends the run after the frame in progress (Esc, the close box, a break).
void run_stop(void);
void InitTimer(void);
void CloseTimer(void);

// Replaces a by b - a (the time from a to b; b must not be earlier), borrowing a second when
// b's microseconds are below a's. Note the direction: the result goes into a, not b.
void SubTimeVal(host_timeval* a, const host_timeval* b);
// Adds b's microseconds to a, carrying into a's seconds; b's seconds are ignored (b is an
// interval below one second).
void AddTimeVal(host_timeval* a, const host_timeval* b);
void TimerWait(uint32_t secs, uint32_t micro);
void TimerReset(host_timeval* tv);
void TimerCheck(host_timeval* tv);
int TimerCompare(host_timeval* tv, uint32_t micro);
uint32_t TimerSeed(void);
int EvalCompare(const host_timeval* a, const host_timeval* b);

void run_reset_state(void);

#endif
