// The I/O chip at A10000-A1001F: version register, three controller ports with data,
// control and serial registers, the 3-button pad on port 1, and the controller record.
#ifndef TRALVIN_CORE_IO_H
#define TRALVIN_CORE_IO_H

#include <cstdint>

// Pad bits of input.pad, set = pressed.
enum {
    INPUT_UP = 0x01,
    INPUT_DOWN = 0x02,
    INPUT_RIGHT = 0x04,
    INPUT_LEFT = 0x08,
    INPUT_A = 0x10,
    INPUT_B = 0x20,
    INPUT_C = 0x40,
    INPUT_START = 0x80
};

// The controller record that the front end fills before every frame; only pad is used.
struct input_state {
    uint32_t reserved_a[2];
    uint32_t pad;  // player-1 pad, INPUT_* bits
    uint32_t reserved_b[8];
};

extern input_state input;

// One controller port's device; null functions mean nothing is connected. write receives
// the data register as stored (output pins and bit 7), read returns the device's pins 0-7.
struct io_port {
    void (*write)(int value);
    int (*read)(void);
};

extern uint8_t io_reg[16];  // indexed by address bits 1-4
extern io_port port[3];

void io_reset(void);
int gen_io_r(int index);
void gen_io_w(int index, int value);

// The 3-button pad: TH (data bit 6) selects which half of the buttons it shows.
void device_3b_w(int value);
int device_3b_r(void);
// A 2-button pad read, attached to no port.
int pad_2b_r(void);

#endif
