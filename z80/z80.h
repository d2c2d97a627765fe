// The Z80 core's public interface, and the memory and port functions that whoever links the
// core must define (one byte per call).
#ifndef TRALVIN_Z80_H
#define TRALVIN_Z80_H

#include <cstdint>

struct z80_daisy_entry;

void z80_reset(void* daisy);
int z80_execute(int cycles);
void z80_burn(int cycles);
void z80_end_timeslice(void);
int z80_get_reg(int regnum);
void z80_set_reg(int regnum, int value);
void z80_set_irq_line(int irqline, int state);
void z80_set_nmi_line(int state);
void z80_set_irq_callback(int (*callback)(int irqline));
void z80_exit(void);

// Defined by whoever links the core.
unsigned int cpu_readmem16(unsigned int address);
void cpu_writemem16(unsigned int address, unsigned int data);
unsigned int cpu_readport16(unsigned int port);
void cpu_writeport16(unsigned int port, unsigned int data);

#endif
