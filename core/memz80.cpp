// The Z80's memory and port map. The console wires no Z80 I/O ports; everything the Z80
// reaches is memory-mapped, the upper 32 KB through the bank window into the 68000's space.
#include "core/memz80.h"

#include "core/error.h"
#include "core/genesis.h"
#include "core/membnk.h"
#include "sound/sound.h"
#include "video/vdp.h"
#include "z80/z80.h"

unsigned int z80_unused_r(unsigned int address)
{
    error("Z80 unused read %04X (%04X)\n", address, z80_get_reg(1));
    return 0xFF;
}

void z80_unused_w(unsigned int address, unsigned int data)
{
    error("Z80 unused write %04X = %02X (%04X)\n", address, data, z80_get_reg(1));
}

unsigned int z80_lockup_r(unsigned int address)
{
    error("Z80 lockup read %04X (%04X)\n", address, z80_get_reg(1));
    gen_running = 0;
    z80_end_timeslice();
    return 0xFF;
}

void z80_lockup_w(unsigned int address, unsigned int data)
{
    error("Z80 lockup write %04X = %02X (%04X)\n", address, data, z80_get_reg(1));
    gen_running = 0;
    z80_end_timeslice();
}

static unsigned int half(unsigned int word, unsigned int address)
{
    return address & 1 ? word & 0xFF : (word >> 8) & 0xFF;
}

// 7F00-7FFF. The status high byte is not readable here: an even control address reads 0xFF,
// though the read still has its side effects in the VDP.
unsigned int z80_vdp_r(unsigned int address)
{
    unsigned int p = address & 0xFF;
    if (p < 0x04) return half(vdp_data_r(), address);
    if (p < 0x08) {
        unsigned int s = vdp_ctrl_r();
        return p & 1 ? s & 0xFF : 0xFF;
    }
    if (p < 0x10) return half(vdp_hvc_r(), address);
    if (p < 0x18 || p >= 0x20) return z80_lockup_r(address);
    return z80_unused_r(address);
}

void z80_vdp_w(unsigned int address, unsigned int data)
{
    unsigned int p = address & 0xFF;
    uint16_t both = (uint16_t)(data * 0x101u);
    if (p < 0x04) vdp_data_w(both);
    else if (p < 0x08) vdp_ctrl_w(both);
    else if (p < 0x10 || p >= 0x20) z80_lockup_w(address, data);
    else if (p < 0x18) {
        if (p & 1) psg_write((int)data);
        else z80_unused_w(address, data);
    } else if (p < 0x1C) z80_unused_w(address, data);
    else vdp_test_w(both);
}

// Z80 RAM and its mirror read alike with no side effects, so the Z80 core reads them
// straight from zram; everything else at 4000-FFFF has devices behind it and keeps going
// through cpu_readmem16.
void z80_map_ram(void)
{
    z80_map_read(0x0000, sizeof zram, zram);
    z80_map_read(0x2000, sizeof zram, zram);
}

unsigned int cpu_readmem16(unsigned int address)
{
    address &= 0xFFFF;
    switch (address >> 13) {
    case 0:
    case 1: return zram[address & 0x1FFF];
    case 2: return (unsigned int)fm_read((int)(address & 3)) & 0xFF;
    case 3: return (address & 0xFF00) == 0x7F00 ? z80_vdp_r(address) : 0xFF;
    default: return z80_read_banked_memory(zbank | (address & 0x7FFF));
    }
}

void cpu_writemem16(unsigned int address, unsigned int data)
{
    address &= 0xFFFF;
    data &= 0xFF;
    switch (address >> 13) {
    case 0:
    case 1: zram[address & 0x1FFF] = (uint8_t)data; break;
    case 2: fm_write((int)(address & 3), (int)data); break;
    case 3:
        if ((address & 0xFF00) == 0x6000) gen_bank_w((int)(data & 1));
        else if ((address & 0xFF00) == 0x7F00) z80_vdp_w(address, data);
        else z80_unused_w(address, data);
        break;
    default: z80_write_banked_memory(zbank | (address & 0x7FFF), data); break;
    }
}

unsigned int cpu_readport16(unsigned int port)
{
    (void)port;
    return 0xFF;
}

void cpu_writeport16(unsigned int port, unsigned int data)
{
    (void)port;
    (void)data;
}
