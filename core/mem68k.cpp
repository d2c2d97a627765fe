// The 68000's memory map. Every access, opcode fetches included, comes through here: a switch
// on the 2 MB block, then at most one range test and one switch on the page or VDP port.
#include "core/mem68k.h"

#include "core/error.h"
#include "core/genesis.h"
#include "core/io.h"
#include "cpu68k/m68k.h"
#include "sound/sound.h"
#include "video/vdp.h"

// Decodes 68000 addresses into ROM, work RAM, the Z80 area, the I/O chip, the Z80 bus lines, the
// VDP and the PSG. The public read and write functions mask the address to 24 bits and choose a
// block from its top three bits; the helpers for blocks 5 and 6 narrow it down and call the device
// code. Byte and word accesses have separate helpers because one address can act differently by
// width, and a long is two word accesses. Writes to the control pages change zbusack through
// gen_busreq_w and gen_reset_w, and that flag decides whether later Z80-area accesses are served.
static uint32_t pc_now(void) { return m68k_get_reg(nullptr, M68K_REG_PC); }

static void stop_machine(void)
{
    // The flag alone would let the 68000 run out its current slice, so the slice is ended as well.
    // The function still returns, which is why the lockup reads go on to supply all ones.
    gen_running = 0;
    m68k_end_timeslice();
}

unsigned int m68k_read_bus_16(uint32_t address) { return (address & 0xFFFFFF) < 0xC00000 ? 0x4E00 : 0x4E71; }

unsigned int m68k_read_bus_8(uint32_t address)
{
    // Takes the half of the word that the address selects: C0001C gives 0x4E and C0001D gives
    // 0x71.
    unsigned int w = m68k_read_bus_16(address);
    return address & 1 ? w & 0xFF : w >> 8;
}

unsigned int m68k_lockup_r_8(uint32_t address)
{
    error("Lockup %08X.b (%08X)\n", address, pc_now());
    stop_machine();
    return 0xFF;
}

unsigned int m68k_lockup_r_16(uint32_t address)
{
    error("Lockup %08X.w (%08X)\n", address, pc_now());
    stop_machine();
    return 0xFFFF;
}

void m68k_lockup_w_8(uint32_t address, unsigned int value)
{
    error("Lockup %08X = %02X (%08X)\n", address, value, pc_now());
    stop_machine();
}

void m68k_lockup_w_16(uint32_t address, unsigned int value)
{
    error("Lockup %08X = %04X (%08X)\n", address, value, pc_now());
    stop_machine();
}

void m68k_unused_w(uint32_t, unsigned int) {}

void m68k_unused_8_w(uint32_t, unsigned int) {}

void m68k_unused_16_w(uint32_t, unsigned int) {}

// ---- Swapped-word memories: the byte at address a is element a ^ 1 ----

static unsigned int cart_word(uint32_t a)
{
    // For an even address the high byte is in the following element: the word at 0x100 is
    // cart_rom[0x101] then cart_rom[0x100]. The mask keeps the index inside the array when a is
    // 3FFFFF.
    return ((unsigned int)cart_rom[(a + 1) & 0x3FFFFF] << 8) | cart_rom[a & 0x3FFFFF];
}

static unsigned int ram_word(uint32_t a)
{
    uint32_t i = a & 0xFFFF;
    return ((unsigned int)work_ram[(i + 1) & 0xFFFF] << 8) | work_ram[i];
}

static void ram_word_w(uint32_t a, unsigned int value)
{
    uint32_t i = a & 0xFFFF;
    work_ram[(i + 1) & 0xFFFF] = (uint8_t)(value >> 8);
    work_ram[i] = (uint8_t)value;
}

// The 68000 reads cartridge ROM (000000-3FFFFF) and reads and writes work RAM (E00000-FFFFFF,
// the 64 KB repeated in every page) in place: both are plain memory in the swapped layout, so
// the decoder above would give the same bytes. Writes to ROM still come here and are ignored.
void m68k_lend_memory_pages(void)
{
    // A page is 64 KB, numbered by address bits 16-23. Pages 0x40-0xDF get two null pointers,
    // since their accesses have side effects or no memory behind them.
    for (unsigned int page = 0; page < M68K_PAGE_COUNT; page++) {
        const uint8_t* read = nullptr;
        uint8_t* write = nullptr;
        if (page < 0x40) {
            read = cart_rom + ((uint32_t)page << 16);
        } else if (page >= 0xE0) {
            read = work_ram;
            write = work_ram;
        }
        m68k_set_memory_page(page, read, write);
    }
}

// ---- A00000-A0FFFF: the Z80 area, served only while the 68000 holds the Z80 bus ----

static unsigned int z80_area_r8(uint32_t a)
{
    if (zbusack) return m68k_read_bus_8(a);
    // Bits 13-14 pick the 8 KB quarter, so A15 is ignored here and A08000 reaches zram[0]. The
    // lockup test below does include A15: A07F00 hangs, while A0FF00 reads 0xFF.
    switch (a & 0x6000) {
    case 0x0000:
    case 0x2000: return zram[a & 0x1FFF];
    case 0x4000: return (unsigned int)fm_read((int)(a & 3)) & 0xFF;
    default: return (a & 0xFF00) == 0x7F00 ? m68k_lockup_r_8(a) : 0xFF;
    }
}

static unsigned int z80_area_r16(uint32_t a)
{
    if (zbusack) return m68k_read_bus_16(a);
    switch (a & 0x6000) {
    case 0x0000:
    // One Z80 byte fills both halves of the word: 0x3C reads as 0x3C3C, and the byte after it is
    // not fetched.
    case 0x2000: return zram[a & 0x1FFF] * 0x101u;
    case 0x4000: return ((unsigned int)fm_read((int)(a & 3)) & 0xFF) * 0x101u;
    default: return (a & 0xFF00) == 0x7F00 ? m68k_lockup_r_16(a) : 0xFFFF;
    }
}

static void z80_area_w8(uint32_t a, unsigned int value)
{
    if (zbusack) return;
    switch (a & 0x6000) {
    case 0x0000:
    case 0x2000: zram[a & 0x1FFF] = (uint8_t)value; break;
    case 0x4000: fm_write((int)(a & 3), (int)value); break;
    default:
        // Each write shifts in only bit 0, so a full bank address takes nine writes.
        if ((a & 0xFF00) == 0x6000) gen_bank_w((int)(value & 1));
        else if ((a & 0xFF00) == 0x7F00) m68k_lockup_w_8(a, value);
        break;
    }
}

// Word writes decode the bank and VDP pages with A15 ignored, byte writes do not.
static void z80_area_w16(uint32_t a, unsigned int value)
{
    if (zbusack) return;
    switch (a & 0x6000) {
    case 0x0000:
    // Only the high byte is stored: writing 0x1234 to A00000 puts 0x12 in zram[0] and leaves
    // zram[1] as it was.
    case 0x2000: zram[a & 0x1FFF] = (uint8_t)(value >> 8); break;
    case 0x4000: fm_write((int)(a & 3), (int)(value >> 8)); break;
    default:
        // A word written to A0E000 therefore shifts the bank register, while a byte written there
        // is ignored.
        if ((a & 0x7F00) == 0x6000) gen_bank_w((int)((value >> 8) & 1));
        else if ((a & 0x7F00) == 0x7F00) m68k_lockup_w_16(a, value);
        break;
    }
}

// ---- A10000-BFFFFF: the I/O chip and the Z80 control pages ----

static unsigned int ctrl_r8(uint32_t a)
{
    if (gen_is_io(a)) return (unsigned int)gen_io_r((int)((a >> 1) & 0xF)) & 0xFF;
    // The page comes from address bits 8-15 alone, so the control pages repeat through BFFFFF:
    // B51100 acts as A11100. The I/O chip does not repeat.
    switch (gen_page_kind_of(a)) {
    case GEN_PAGE_LOCKUP: return m68k_lockup_r_8(a);
    case GEN_PAGE_BUSREQ:
        if (a & 1) return m68k_read_bus_8(a);
        // Bit 0 is 0 once the 68000 holds the bus: A11100 reads 0x4E then, and 0x4F otherwise.
        return ((m68k_read_bus_16(a) >> 8) & 0xFE) | (unsigned int)gen_busack_r();
    default: return m68k_read_bus_8(a);
    }
}

static unsigned int ctrl_r16(uint32_t a)
{
    if (gen_is_io(a)) return ((unsigned int)gen_io_r((int)((a >> 1) & 0xF)) & 0xFF) * 0x101u;
    switch (gen_page_kind_of(a)) {
    case GEN_PAGE_LOCKUP:
    // Past the I/O chip's 32 bytes, page 0x00 hangs on word reads and on writes of either width,
    // but a byte read gets the bus value.
    case GEN_PAGE_IO: return m68k_lockup_r_16(a);
    case GEN_PAGE_BUSREQ: return m68k_read_bus_16(a) | ((unsigned int)gen_busack_r() << 8);
    default: return m68k_read_bus_16(a);
    }
}

static void ctrl_w8(uint32_t a, unsigned int value)
{
    if (gen_is_io(a)) {
        // The registers take bytes at odd addresses only; an even byte is dropped without a
        // lockup. A word write passes its low byte, the one at the odd address.
        if (a & 1) gen_io_w((int)((a >> 1) & 0xF), (int)value);
        return;
    }
    switch (gen_page_kind_of(a)) {
    case GEN_PAGE_LOCKUP:
    case GEN_PAGE_IO: m68k_lockup_w_8(a, value); break;
    case GEN_PAGE_BUSREQ:
        // The request line listens to the even byte only, whereas the reset line below takes bit 0
        // of a byte at either address.
        if (!(a & 1)) gen_busreq_w((int)(value & 1));
        break;
    case GEN_PAGE_RESET: gen_reset_w((int)(value & 1)); break;
    case GEN_PAGE_OPEN: break;
    }
}

static void ctrl_w16(uint32_t a, unsigned int value)
{
    if (gen_is_io(a)) {
        gen_io_w((int)((a >> 1) & 0xF), (int)(value & 0xFF));
        return;
    }
    switch (gen_page_kind_of(a)) {
    case GEN_PAGE_LOCKUP:
    case GEN_PAGE_IO: m68k_lockup_w_16(a, value); break;
    // Bit 8 of a word is bit 0 of its even-address byte, so both widths use the same line.
    case GEN_PAGE_BUSREQ: gen_busreq_w((int)((value >> 8) & 1)); break;
    case GEN_PAGE_RESET: gen_reset_w((int)((value >> 8) & 1)); break;
    case GEN_PAGE_OPEN: break;
    }
}

static unsigned int block5_r8(uint32_t a) { return (a & 0xFF0000) == 0xA00000 ? z80_area_r8(a) : ctrl_r8(a); }

static unsigned int block5_r16(uint32_t a)
{
    return (a & 0xFF0000) == 0xA00000 ? z80_area_r16(a) : ctrl_r16(a);
}

static void block5_w8(uint32_t a, unsigned int value)
{
    if ((a & 0xFF0000) == 0xA00000) z80_area_w8(a, value);
    else ctrl_w8(a, value);
}

static void block5_w16(uint32_t a, unsigned int value)
{
    if ((a & 0xFF0000) == 0xA00000) z80_area_w16(a, value);
    else ctrl_w16(a, value);
}

// ---- C00000-DFFFFF: the VDP ports and the PSG ----
// A byte read of a port is a whole port read (its side effects happen once per byte); a byte
// written to the data or control port arrives with the byte in both halves.

static unsigned int half(unsigned int word, uint32_t a) { return a & 1 ? word & 0xFF : (word >> 8) & 0xFF; }

static unsigned int vdp_r8(uint32_t a)
{
    if (!gen_is_vdp(a)) return m68k_lockup_r_8(a);
    uint32_t p = a & 0x1F;
    if (p < 0x04) return half(vdp_data_r(), a);
    if (p < 0x08) {
        unsigned int s = vdp_ctrl_r();
        // Only the low bits of the high byte are status; the upper six come from the bus value,
        // 0x4E & 0xFC = 0x4C, matching the 0x4C00 of a word read.
        return a & 1 ? s & 0xFF : (m68k_read_bus_8(a) & 0xFC) | (s >> 8);
    }
    if (p < 0x10) return half(vdp_hvc_r(), a);
    if (p < 0x18) return m68k_lockup_r_8(a);
    return m68k_read_bus_8(a);
}

static unsigned int vdp_r16(uint32_t a)
{
    if (!gen_is_vdp(a)) return m68k_lockup_r_16(a);
    uint32_t p = a & 0x1F;
    // Answered before a port is called, so an odd word read causes no VDP side effect.
    if (p & 1) return 0xA5A5;
    if (p < 0x04) return vdp_data_r();
    if (p < 0x08) return (vdp_ctrl_r() | 0x4C00u) & 0xFFFF;
    if (p < 0x10) return vdp_hvc_r();
    if (p < 0x18) return m68k_lockup_r_16(a);
    return m68k_read_bus_16(a);
}

static void vdp_w8(uint32_t a, unsigned int value)
{
    if (!gen_is_vdp(a)) {
        m68k_lockup_w_8(a, value);
        return;
    }
    uint32_t p = a & 0x1F;
    // A byte 0x8F becomes 0x8F8F. The caller has already cut value to 8 bits, so the product fits
    // in 16.
    uint16_t both = (uint16_t)(value * 0x101u);
    if (p < 0x04) vdp_data_w(both);
    else if (p < 0x08) vdp_ctrl_w(both);
    else if (p < 0x10) m68k_lockup_w_8(a, value);
    else if (p < 0x18 && (p & 1)) psg_write((int)value);
}

static void vdp_w16(uint32_t a, unsigned int value)
{
    if (!gen_is_vdp(a)) {
        m68k_lockup_w_16(a, value);
        return;
    }
    // Dropping bits 0-1 makes C00000-C00003 one data port, with no special case for odd addresses
    // as in the read.
    uint32_t p = a & 0x1C;
    if (p < 0x04) vdp_data_w((uint16_t)value);
    else if (p < 0x08) vdp_ctrl_w((uint16_t)value);
    else if (p < 0x10) m68k_lockup_w_16(a, value);
    else if (p < 0x18) psg_write((int)(value & 0xFF));
}

// ---- The bus functions ----

unsigned int m68k_read_memory_8(unsigned int address)
{
    uint32_t a = address & 0xFFFFFF;
    // Blocks are 2 MB: C00004 >> 21 is 6, the VDP, and FF0000 >> 21 is 7, work RAM.
    switch (a >> 21) {
    case 0:
    case 1: return cart_rom[a ^ 1];
    case 2:
    case 3: return m68k_read_bus_8(a);
    case 4: return m68k_lockup_r_8(a);
    case 5: return block5_r8(a);
    case 6: return vdp_r8(a);
    default: return work_ram[(a & 0xFFFF) ^ 1];
    }
}

unsigned int m68k_read_memory_16(unsigned int address)
{
    uint32_t a = address & 0xFFFFFF;
    switch (a >> 21) {
    case 0:
    case 1: return cart_word(a);
    case 2:
    case 3: return m68k_read_bus_16(a);
    case 4: return m68k_lockup_r_16(a);
    case 5: return block5_r16(a);
    case 6: return vdp_r16(a);
    default: return ram_word(a);
    }
}

unsigned int m68k_read_memory_32(unsigned int address)
{
    unsigned int high = m68k_read_memory_16(address);
    // Each half is decoded separately, so a long read at C00002 takes the data port and then the
    // control port. At FFFFFE the second half wraps to 000000.
    return (high << 16) | m68k_read_memory_16((address + 2) & 0xFFFFFF);
}

void m68k_write_memory_8(unsigned int address, unsigned int value)
{
    uint32_t a = address & 0xFFFFFF;
    // The helpers rely on this mask, as some multiply or pass on the value whole.
    value &= 0xFF;
    switch (a >> 21) {
    case 0:
    case 1:
    case 2:
    case 3: break;  // ROM and nothing: ignored
    case 4: m68k_lockup_w_8(a, value); break;
    case 5: block5_w8(a, value); break;
    case 6: vdp_w8(a, value); break;
    default: work_ram[(a & 0xFFFF) ^ 1] = (uint8_t)value; break;
    }
}

void m68k_write_memory_16(unsigned int address, unsigned int value)
{
    uint32_t a = address & 0xFFFFFF;
    value &= 0xFFFF;
    switch (a >> 21) {
    case 0:
    case 1:
    case 2:
    case 3: break;
    case 4: m68k_lockup_w_16(a, value); break;
    case 5: block5_w16(a, value); break;
    case 6: vdp_w16(a, value); break;
    default: ram_word_w(a, value); break;
    }
}

void m68k_write_memory_32(unsigned int address, unsigned int value)
{
    // The high word must go first: a long written to C00004 reaches the control port as two words
    // in that order.
    m68k_write_memory_16(address, value >> 16);
    m68k_write_memory_16((address + 2) & 0xFFFFFF, value & 0xFFFF);
}
