// The Z80's 32 KB bank window at 8000-FFFF into the 68000's address space, at the 68000
// address zbank | (Z80 address & 0x7FFF).
#ifndef TRALVIN_CORE_MEMBNK_H
#define TRALVIN_CORE_MEMBNK_H

#include <cstdint>

unsigned int z80_read_banked_memory(uint32_t address);
void z80_write_banked_memory(uint32_t address, unsigned int data);

unsigned int z80bank_vdp_r(uint32_t address);
void z80bank_vdp_w(uint32_t address, unsigned int data);

// Unused reads give 0xFF at an even and 0x00 at an odd address; lockups stop the machine
// and end the Z80's slice, reading 0xFF.
unsigned int z80bank_unused_r(uint32_t address);
void z80bank_unused_w(uint32_t address, unsigned int data);
unsigned int z80bank_lockup_r(uint32_t address);
void z80bank_lockup_w(uint32_t address, unsigned int data);

#endif
