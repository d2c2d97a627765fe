// The I/O chip: register file, port-device table and the 3-button pad. The version register
// shows the cartridge's region; the machine's timing stays NTSC whatever it says.
#include "core/io.h"

#include <cstring>

#include "core/genesis.h"

input_state input;
uint8_t io_reg[16];
io_port port[3];

// The pad's TH pin as last written; not touched by a reset, so it keeps its level.
static int th;

// clang-format off
static const uint8_t io_reset_image[16] = {
    0xA0, 0x7F, 0x7F, 0x7F, 0x00, 0x00, 0x00, 0xFF,
    0x00, 0x00, 0xFF, 0x00, 0x00, 0xFB, 0x00, 0x00,
};
// clang-format on

void io_reset(void)
{
    std::memcpy(io_reg, io_reset_image, sizeof io_reg);
    port[0] = io_port{device_3b_w, device_3b_r};
    port[1] = io_port{nullptr, nullptr};
    port[2] = io_port{nullptr, nullptr};
}

// Bit 7 domestic/overseas and bit 6 PAL/NTSC come from the header's region byte at 0x1F0;
// bit 5 (no expansion unit) is always set.
static int io_version(void)
{
    switch (cart_rom[0x1F0 ^ 1]) {
    case 'J': return 0x20;
    case 'A':
    case 'B':
    case 'E': return 0xE0;
    default: return 0xA0;
    }
}

// Bits 0-6 come from the device; with nothing connected every pin that is not an output
// reads as pulled high.
static int io_data_r(int i)
{
    const io_port& p = port[i - 1];
    if (p.read) return (p.read() | (io_reg[i] & 0x80)) & 0xFF;
    return (io_reg[i] | (~io_reg[i + 3] & 0x7F)) & 0xFF;
}

int gen_io_r(int index)
{
    index &= 0xF;
    if (index == 0) return io_version();
    if (index <= 3) return io_data_r(index);
    return io_reg[index];
}

// A data write drives only the pins set as outputs (plus bit 7).
static void io_data_w(int i, int value)
{
    uint8_t v = (uint8_t)(value & (io_reg[i + 3] | 0x80));
    io_reg[i] = v;
    if (port[i - 1].write) port[i - 1].write(v);
}

void gen_io_w(int index, int value)
{
    index &= 0xF;
    value &= 0xFF;
    switch (index) {
    case 1:
    case 2:
    case 3: io_data_w(index, value); break;
    case 4:
    case 5:
    case 6:
    case 7:
    case 10:
    case 13: io_reg[index] = (uint8_t)value; break;
    case 9:
    case 12:
    case 15: io_reg[index] = (uint8_t)(value & ~7); break;
    default:  // version and serial receive registers are read-only
        break;
    }
}

void device_3b_w(int value) { th = value & 0x40; }

// Active-low buttons. TH high: C B right left down up; TH low: Start A, two pins grounded,
// down up. The pad record has right in bit 2 and left in bit 3, the port the other way round.
int device_3b_r(void)
{
    uint32_t pressed = input.pad;
    int up = pressed & INPUT_UP ? 0 : 0x01;
    int down = pressed & INPUT_DOWN ? 0 : 0x02;
    if (th) {
        int left = pressed & INPUT_LEFT ? 0 : 0x04;
        int right = pressed & INPUT_RIGHT ? 0 : 0x08;
        int b = pressed & INPUT_B ? 0 : 0x10;
        int c = pressed & INPUT_C ? 0 : 0x20;
        return 0x40 | c | b | right | left | down | up;
    }
    int a = pressed & INPUT_A ? 0 : 0x10;
    int start = pressed & INPUT_START ? 0 : 0x20;
    return start | a | down | up;
}

int pad_2b_r(void)
{
    uint32_t pressed = input.pad;
    int v = 0;
    if (!(pressed & INPUT_UP)) v |= 0x01;
    if (!(pressed & INPUT_DOWN)) v |= 0x02;
    if (!(pressed & INPUT_LEFT)) v |= 0x04;
    if (!(pressed & INPUT_RIGHT)) v |= 0x08;
    if (!(pressed & INPUT_B)) v |= 0x10;
    if (!(pressed & INPUT_C)) v |= 0x20;
    return v;
}
