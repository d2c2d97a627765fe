// The 68000's memory map: cartridge, work RAM, the Z80 area, the I/O chip, the Z80 control
// registers, the VDP ports and the PSG, with the console's open-bus values and lockups. The
// six bus functions themselves are declared in cpu68k/m68k.h.
#ifndef TRALVIN_CORE_MEM68K_H
#define TRALVIN_CORE_MEM68K_H

#include <cstdint>

// What an unanswered read sees: 0x4E00 below C00000, 0x4E71 from there on (the byte form is
// the high half at an even address, the low half at an odd one).
unsigned int m68k_read_bus_8(uint32_t address);
unsigned int m68k_read_bus_16(uint32_t address);

// An access at which the real console hangs: stops the machine and ends the 68000's slice.
// Reads return all ones of their width.
unsigned int m68k_lockup_r_8(uint32_t address);
unsigned int m68k_lockup_r_16(uint32_t address);
void m68k_lockup_w_8(uint32_t address, unsigned int value);
void m68k_lockup_w_16(uint32_t address, unsigned int value);

// Lends cartridge ROM and work RAM to the 68000 core, page by page, so that it reads them (and
// writes RAM) without a call; done by gen_init before the first reset.
void m68k_lend_memory_pages(void);

void m68k_unused_w(uint32_t address, unsigned int value);
void m68k_unused_8_w(uint32_t address, unsigned int value);
void m68k_unused_16_w(uint32_t address, unsigned int value);

#endif
