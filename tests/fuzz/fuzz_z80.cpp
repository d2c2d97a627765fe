// Fuzz target: the Z80 alone on a flat 64 KB memory. The input is a header of how to run it
// and the memory image, which is loaded at 0000 (the Z80 starts there after reset).
//
// Header, 14 bytes: 0 slices - 1 (low 5 bits); 1 the T-states of a slice = 1 + 4 * byte;
// 2-5 the interrupt line and 6-9 the NMI line before each slice (bit i for slice i);
// 10-12 the value that the acknowledge answers (24 bits, little-endian: IM 0 reads an
// opcode in bits 16-23); 13 flags: bit 0 the acknowledge drops the line (as the console's
// does), bit 1 no acknowledge callback at all, bit 2 a write to page 7F ends the slice (as a
// lockup does), bit 3 a daisy chain of (bits 4-5) + 1 devices answers instead.
// Port reads give the image's bytes in turn.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "tests/z80/z80_test_bus.h"
#include "z80/z80.h"

enum { HEADER = 14 };

static int vector;
static bool drops_line;
static const uint8_t* image;
static size_t image_size, port_index;

static int acknowledge(int)
{
    if (drops_line)
        z80_set_irq_line(0, 0);
    return vector;
}

static unsigned port_read(unsigned)
{
    if (!image_size)
        return 0xFF;
    return image[port_index++ % image_size];
}

static void page_7f_ends_slice(unsigned address, unsigned)
{
    if ((address & 0xFF00) == 0x7F00)
        z80_end_timeslice();
}

// Daisy-chain devices: each gives its own vector and keeps nothing.
static void device_reset(int) {}
static int device_entry(int param) { return vector + param * 2; }
static void device_reti(int) {}

static uint32_t bits32(const uint8_t* p)
{
    return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < HEADER)
        return 0;
    const uint8_t* h = data;
    image = data + HEADER;
    image_size = size - HEADER;
    port_index = 0;
    vector = h[10] | h[11] << 8 | h[12] << 16;
    drops_line = h[13] & 1;

    tbus_clear();
    std::memcpy(tbus_mem, image, image_size < sizeof tbus_mem ? image_size : sizeof tbus_mem);
    tbus_port_read_hook = port_read;
    if (h[13] & 4)
        tbus_write_hook = page_7f_ends_slice;

    z80_daisy_entry chain[5];
    int devices = (h[13] >> 4 & 3) + 1;
    for (int d = 0; d < devices; d++)
        chain[d] = {device_reset, device_entry, device_reti, d};
    chain[devices] = {nullptr, nullptr, nullptr, -1};
    z80_reset(h[13] & 8 ? chain : nullptr);
    if (!(h[13] & 2))
        z80_set_irq_callback(acknowledge);

    int slices = (h[0] & 31) + 1;
    int budget = 1 + 4 * h[1];
    uint32_t irq = bits32(h + 2), nmi = bits32(h + 6);
    for (int i = 0; i < slices; i++) {
        z80_set_irq_line(0, irq >> i & 1);
        z80_set_nmi_line(nmi >> i & 1);
        z80_execute(budget);
    }
    return 0;
}
