// The Z80 core's public interface, and the memory and port functions that whoever links the
// core must define (one byte per call).
#ifndef TRALVIN_Z80_H
#define TRALVIN_Z80_H

#include <cstdint>

// A device of an interrupt daisy chain; a table handed to z80_reset is an array of these
// ended by an entry whose param is -1.
struct z80_daisy_entry {
    void (*reset_fn)(int param);  // may be null
    int (*entry_fn)(int param);   // gives the device's interrupt vector
    void (*reti_fn)(int param);   // told that RETI ended the device's service
    int32_t param;
};

// Register codes of z80_get_reg and z80_set_reg. Codes -2 and below name the stack words
// SP, SP + 2, ... (-2 is the word at SP).
enum {
    Z80_PREV_PC = -1,
    Z80_PC = 1,
    Z80_SP,
    Z80_AF,
    Z80_BC,
    Z80_DE,
    Z80_HL,
    Z80_IX,
    Z80_IY,
    Z80_AF2,
    Z80_BC2,
    Z80_DE2,
    Z80_HL2,
    Z80_R,
    Z80_I,
    Z80_IM,
    Z80_IFF1,
    Z80_IFF2,
    Z80_HALT,
    Z80_NMI_STATE,
    Z80_IRQ_STATE,
    Z80_DC0,
    Z80_DC1,
    Z80_DC2,
    Z80_DC3
};

// T-states left in the current run; only z80_end_timeslice changes it from outside.
extern int32_t z80_ICount;

void z80_reset(void* daisy);  // daisy: a z80_daisy_entry table, or null
int z80_execute(int cycles);  // runs at least one instruction; returns T-states used
// Spends cycles of the current run as 4-T-state opcode fetches (rounded up), each stepping R.
void z80_burn(int cycles);
// Ends the run after the current instruction; z80_execute then counts the whole budget as used.
void z80_end_timeslice(void);
// The register of that code, or the stack word; 0 for an unknown code or a word past 0xFFFF.
int z80_get_reg(int regnum);
// Sets a register (the line states through the calls below, a stack word through cpu_writemem16).
void z80_set_reg(int regnum, int value);
// Holds the interrupt line at state; an assert is taken at once if IFF1 is set, later by EI or RETN.
void z80_set_irq_line(int irqline, int state);
// A rising edge takes the NMI at once (to 0x0066); the line must fall before the next one.
void z80_set_nmi_line(int state);
// The interrupt acknowledge, called as an interrupt is taken: it gives the vector (none: 0xFF).
void z80_set_irq_callback(int (*callback)(int irqline));
// Frees the tables that z80_reset allocates.
void z80_exit(void);

// Whole-state copies: get returns the record's size and copies it when dst is not null.
int z80_get_context(void* dst);
// Copies a record from z80_get_context back in; a null src changes nothing.
void z80_set_context(const void* src);

// Cycle tables: 0 unprefixed, 1 CB, 2 ED, 3 DD/FD, 4 DD CB/FD CB, 5 extras of longer paths.
// The table in use for index 0-4; null for any other index.
const uint8_t* z80_get_cycle_table(unsigned index);
// Makes the core read table index 0-5 from table (kept, not copied); other indexes are ignored.
void z80_set_cycle_table(unsigned index, const uint8_t* table);

// Direct reads. The host may hand the core memory whose reads have no side effects (the
// console's Z80 RAM and its mirror), in pages of Z80_PAGE_SIZE bytes: opcode fetches and
// data reads there come straight from that memory instead of through cpu_readmem16.
// z80_map_read maps the Z80 addresses address .. address + size - 1 onto data[0 .. size - 1]
// (data null: back to cpu_readmem16), page by page; a page only partly inside the range, or
// beyond 0xFFFF, is left as it was. At start every page reads through cpu_readmem16; writes
// always go through cpu_writemem16, so the host's memory must be what they change. z80_reset
// keeps the map.
enum { Z80_PAGE_SIZE = 0x400 };
void z80_map_read(unsigned address, unsigned size, const uint8_t* data);

// The program counter and the stack pointer; the setters keep the low 16 bits.
unsigned z80_get_pc(void);
unsigned z80_get_sp(void);
void z80_set_pc(unsigned value);
void z80_set_sp(unsigned value);

// Defined by whoever links the core: the machine in core/memz80.cpp; the Z80 tests in
// tests/z80/z80_test_bus.cpp, the benchmark in tools/z80bench/z80bench.cpp. The interrupt
// acknowledge is the callback given to z80_set_irq_callback (the machine's z80_irq_callback
// in core/genesis.cpp).
unsigned int cpu_readmem16(unsigned int address);
void cpu_writemem16(unsigned int address, unsigned int data);
unsigned int cpu_readport16(unsigned int port);
void cpu_writeport16(unsigned int port, unsigned int data);

#endif
