// The Z80's memory map: its 8 KB RAM, the FM ports, the bank register, the VDP/PSG window at
// 7F00-7FFF and the banked window at 8000-FFFF. The four bus functions are declared in
// z80/z80.h.
#ifndef TRALVIN_CORE_MEMZ80_H
#define TRALVIN_CORE_MEMZ80_H

#include <cstdint>

// Hands the Z80 core its RAM (0000-3FFF, 8 KB mirrored once) for direct reads.
void z80_map_ram(void);

unsigned int z80_vdp_r(unsigned int address);
void z80_vdp_w(unsigned int address, unsigned int data);

// Accesses to nothing (reads give 0xFF) and accesses at which the console hangs (they stop
// the machine and end the Z80's slice; reads give 0xFF).
unsigned int z80_unused_r(unsigned int address);
void z80_unused_w(unsigned int address, unsigned int data);
unsigned int z80_lockup_r(unsigned int address);
void z80_lockup_w(unsigned int address, unsigned int data);

#endif
