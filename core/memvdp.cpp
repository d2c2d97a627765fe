// The VDP's 68000-bus DMA source read: a plain word fetch with no side effects, so it never
// hangs and never calls into the diagnostic sink.
#include <cstdint>

#include "core/genesis.h"
#include "core/io.h"
#include "video/vdp.h"

static uint16_t ram_word(uint32_t a)
{
    uint32_t i = a & 0xFFFF;
    return (uint16_t)((work_ram[(i + 1) & 0xFFFF] << 8) | work_ram[i]);
}

uint16_t vdp_dma_r(uint32_t address)
{
    uint32_t a = address & 0xFFFFFF;
    if (a < 0x400000) return (uint16_t)((cart_rom[(a + 1) & 0x3FFFFF] << 8) | cart_rom[a]);
    if (a < 0x800000) return 0xFF00;
    if ((a & 0xFF0000) == 0xA00000) return zbusack ? ram_word(a) : 0xFFFF;
    if (gen_is_io(a)) return (uint16_t)((gen_io_r((int)((a >> 1) & 0xF)) & 0xFF) * 0x101);
    return ram_word(a);
}
