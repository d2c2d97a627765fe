// The bank window: what the Z80 reaches of the 68000's space. Work RAM is write-only from
// here, the cartridge read-only, and the Z80 area itself a hang.
#include "core/membnk.h"

#include "core/error.h"
#include "core/genesis.h"
#include "core/io.h"
#include "sound/sound.h"
#include "video/vdp.h"
#include "z80/z80.h"

// Serves the Z80's byte accesses to the 68000 bus. Both entry points, z80_read_banked_memory and
// z80_write_banked_memory, cut the address to 24 bits and choose a handler by its top three bits,
// that is by 2 MB block. The VDP range and the I/O and control pages have decoders of their own,
// which fall back on the unused and lockup functions. A lockup clears the shared gen_running, and
// the frame loop, which tests it after the Z80's slice, then ends the frame.
static unsigned int unused_r_line(uint32_t address)
{
    error("Z80 bank unused read %06X (%04X)\n", address, z80_get_reg(1));
    return 0xFF;
}

unsigned int z80bank_unused_r(uint32_t address)
{
    unused_r_line(address);
    return address & 1 ? 0x00 : 0xFF;
}

void z80bank_unused_w(uint32_t address, unsigned int data)
{
    error("Z80 bank unused write %06X = %02X (%04X)\n", address, data, z80_get_reg(1));
}

unsigned int z80bank_lockup_r(uint32_t address)
{
    error("Z80 bank lockup read %06X (%04X)\n", address, z80_get_reg(1));
    gen_running = 0;
    // Ending the slice keeps the Z80 from running on past the hang until the frame loop next tests
    // gen_running.
    z80_end_timeslice();
    return 0xFF;
}

void z80bank_lockup_w(uint32_t address, unsigned int data)
{
    error("Z80 bank lockup write %06X = %02X (%04X)\n", address, data, z80_get_reg(1));
    gen_running = 0;
    z80_end_timeslice();
}

// ---- The VDP through the window ----

static unsigned int half(unsigned int word, uint32_t address)
{
    return address & 1 ? word & 0xFF : (word >> 8) & 0xFF;
}

unsigned int z80bank_vdp_r(uint32_t address)
{
    if (!gen_is_vdp(address)) return z80bank_lockup_r(address);
    uint32_t p = address & 0x1F;
    if (p < 0x04) return half(vdp_data_r(), address);
    if (p < 0x08) {
        // The status is read once per byte access, so fetching both halves reads the VDP twice.
        // The high half has its upper six bits forced to 1: a status of 0x0208 gives 0xFE at an
        // even address and 0x08 at an odd one.
        unsigned int s = vdp_ctrl_r();
        return p & 1 ? s & 0xFF : ((s | 0xFC00) >> 8) & 0xFF;
    }
    if (p < 0x10) return half(vdp_hvc_r(), address);
    if (p < 0x18) return z80bank_lockup_r(address);
    return unused_r_line(address);
}

void z80bank_vdp_w(uint32_t address, unsigned int data)
{
    if (!gen_is_vdp(address)) {
        z80bank_lockup_w(address, data);
        return;
    }
    uint32_t p = address & 0x1F;
    // The byte is put on both halves of the word, so 0x12 becomes 0x1212. This needs data to be 8
    // bits wide, which z80_write_banked_memory ensures.
    uint16_t both = (uint16_t)(data * 0x101u);
    if (p < 0x04) vdp_data_w(both);
    else if (p < 0x08) vdp_ctrl_w(both);
    else if (p < 0x10) z80bank_lockup_w(address, data);
    else if (p < 0x18) {
        if (p & 1) psg_write((int)data);
        else z80bank_unused_w(address, data);
    } else if (p < 0x1C) z80bank_unused_w(address, data);
    else vdp_test_w(both);
}

// ---- A10000-BFFFFF: the I/O chip and the Z80 control pages ----

static unsigned int ctrl_r(uint32_t a)
{
    switch (gen_page_kind_of(a)) {
    case GEN_PAGE_LOCKUP: return z80bank_lockup_r(a);
    case GEN_PAGE_IO:
        if (gen_is_io(a)) return (unsigned int)gen_io_r((int)((a >> 1) & 0xF)) & 0xFF;
        return z80bank_unused_r(a);
    case GEN_PAGE_BUSREQ: return 0xFF;
    default: return z80bank_unused_r(a);
    }
}

static void ctrl_w(uint32_t a, unsigned int d)
{
    switch (gen_page_kind_of(a)) {
    case GEN_PAGE_LOCKUP: z80bank_lockup_w(a, d); break;
    case GEN_PAGE_IO:
        if (gen_is_io(a)) gen_io_w((int)((a >> 1) & 0xF), (int)d);
        else z80bank_unused_w(a, d);
        break;
    case GEN_PAGE_BUSREQ:
        // Only the even byte, the high half of the 68000's word, reaches the bus request, and only
        // its bit 0 counts.
        if (a & 1) z80bank_unused_w(a, d);
        else gen_busreq_w((int)(d & 1));
        break;
    case GEN_PAGE_RESET:
        if (a & 1) z80bank_unused_w(a, d);
        else gen_reset_w((int)(d & 1));
        break;
    case GEN_PAGE_OPEN: z80bank_unused_w(a, d); break;
    }
}

unsigned int z80_read_banked_memory(uint32_t address)
{
    uint32_t a = address & 0xFFFFFF;
    switch (a >> 21) {
    case 0:
    // ROM words are held byte-swapped, so the byte at address 0x100 lies at index 0x101 and the
    // one at 0x101 at index 0x100.
    case 1: return cart_rom[a ^ 1];
    case 2:
    case 3: return z80bank_unused_r(a);
    case 4: return z80bank_lockup_r(a);
    case 5: return (a & 0xFF0000) == 0xA00000 ? z80bank_lockup_r(a) : ctrl_r(a);
    case 6: return z80bank_vdp_r(a);
    default: return 0xFF;  // work RAM does not answer Z80 reads
    }
}

void z80_write_banked_memory(uint32_t address, unsigned int data)
{
    uint32_t a = address & 0xFFFFFF;
    data &= 0xFF;
    switch (a >> 21) {
    case 0:
    case 1:
    case 2:
    case 3: z80bank_unused_w(a, data); break;
    case 4: z80bank_lockup_w(a, data); break;
    case 5:
        if ((a & 0xFF0000) == 0xA00000) z80bank_lockup_w(a, data);
        else ctrl_w(a, data);
        break;
    case 6: z80bank_vdp_w(a, data); break;
    default: work_ram[(a & 0xFFFF) ^ 1] = (uint8_t)data; break;
    }
}
