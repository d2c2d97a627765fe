// Input: joystick port 1, or while it is idle the play window's messages (keys, close, size),
// into the host-side pad state, then packed into the console's pad bits. Esc, the close box
// and a break stop the run even while the joystick is held.
#ifndef TRALVIN_FRONTEND_INPUT_H
#define TRALVIN_FRONTEND_INPUT_H

#include <cstdint>

#include "frontend/host/host.h"

struct input_host_state {
    int32_t left, right, up, down;
    int32_t button_c, button_b, button_a, start;
    int32_t shift_key;    // right Shift: tracked, never passed to the pad
    int32_t repeat_mode;  // 1: read the joystick only every sample_interval
    int32_t source;       // 1: joystick active last read; 2: idle after being active
    host_timeval next_sample;
    host_timeval sample_interval;
    host_timeval* now;
};

struct input_message {
    int taken;  // 1 once a message has been taken
    uint32_t msg_class;
    uint32_t msg_code;
};

extern input_host_state ginput;
extern input_message iinfo;
extern uint32_t portstate;

// Raw key codes (a release is the press code + 0x80).
enum {
    RAWKEY_Z = 0x31,
    RAWKEY_X = 0x32,
    RAWKEY_C = 0x33,
    RAWKEY_MINUS = 0x0B,
    RAWKEY_EQUALS = 0x0C,
    RAWKEY_RETURN = 0x44,
    RAWKEY_ESC = 0x45,
    RAWKEY_KP_MINUS = 0x4A,
    RAWKEY_UP = 0x4C,
    RAWKEY_DOWN = 0x4D,
    RAWKEY_RIGHT = 0x4E,
    RAWKEY_LEFT = 0x4F,
    RAWKEY_F1 = 0x50,
    RAWKEY_F2 = 0x51,
    RAWKEY_F3 = 0x52,
    RAWKEY_F4 = 0x53,
    RAWKEY_KP_PLUS = 0x5E,
    RAWKEY_HELP = 0x5F,
    RAWKEY_RSHIFT = 0x61
};

void ControllerState(input_host_state* gi);
void Build_PCE_Input(const input_host_state* gi);
void ClearInput(void);

void input_reset_state(void);

#endif
