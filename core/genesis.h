// The console's memories and bus-line flags, power-on/reset/shutdown of the processors, the
// Z80 bus request, reset and bank lines, and the interrupt acknowledges of both processors.
#ifndef TRALVIN_CORE_GENESIS_H
#define TRALVIN_CORE_GENESIS_H

#include <cstdint>

// cart_rom and work_ram keep every 16-bit word with its bytes swapped: the byte at address a
// lies in element a ^ 1. zram is in plain Z80 byte order.
extern uint8_t cart_rom[0x400000];
extern uint8_t work_ram[0x10000];
extern uint8_t zram[0x2000];

extern uint8_t gen_running;  // 1 while the machine runs, 0 after a lockup
extern uint8_t zreset;       // Z80 reset line as written: 0 = held in reset
extern uint8_t zbusreq;      // Z80 bus request as written: 1 = requested
extern uint8_t zbusack;      // 1 ^ (zbusreq & zreset); 0 = the 68000 holds the Z80 bus
extern uint8_t zirq;         // Z80 interrupt asserted by the scheduler, for one line
extern uint32_t zbank;       // 68000 base of the Z80 bank window, bits 15-23 only

void gen_init(void);
void gen_reset(void);
void gen_shutdown(void);

// Swaps the two bytes of every pair; an odd last byte stays.
void bswap(uint8_t* data, int count);

// Lines written by the 68000 (or the Z80 through its bank window); bit already extracted.
void gen_busreq_w(int bit);
void gen_reset_w(int bit);
void gen_bank_w(int bit);
int gen_busack_r(void);

// Runs the Z80 for a budget of T-states; a bus release made while this run is in progress
// (the Z80 writing its own bus-request register) does not start a second run inside it.
int gen_z80_run(int cycles);

// The Z80's interrupt acknowledge: drops the line and puts 0xFF on the data bus.
int z80_irq_callback(int line);

// Classes of the 256-byte pages of A10000-BFFFFF (A00000-A0FFFF is the Z80 area and the
// I/O chip sits at the start of page 0x00 of A1xxxx): the decode is the same on both buses.
enum gen_page_kind {
    GEN_PAGE_LOCKUP,  // the console hangs
    GEN_PAGE_OPEN,    // nothing answers
    GEN_PAGE_IO,      // page 0x00: the I/O chip at A10000-A1001F, nothing elsewhere
    GEN_PAGE_BUSREQ,  // page 0x11: Z80 bus request
    GEN_PAGE_RESET    // page 0x12: Z80 reset
};

inline gen_page_kind gen_page_kind_of(uint32_t address)
{
    unsigned page = (address >> 8) & 0xFF;
    switch (page) {
    case 0x00: return GEN_PAGE_IO;
    case 0x10:
    case 0x13:
    case 0x20:
    case 0x30: return GEN_PAGE_OPEN;
    case 0x11: return GEN_PAGE_BUSREQ;
    case 0x12: return GEN_PAGE_RESET;
    default: return GEN_PAGE_LOCKUP;
    }
}

// True for the 32 bytes of the I/O chip, A10000-A1001F.
inline bool gen_is_io(uint32_t address) { return (address & 0xFFFFE0) == 0xA10000; }

// True where the VDP answers: C00000-C0001F, repeated every 256 bytes and at C80000, D00000
// and D80000 (address bits 16-18 and 5-7 zero).
inline bool gen_is_vdp(uint32_t address) { return (address & 0xE700E0) == 0xC00000; }

#endif
