// The 68000 core's public interface: what the machine (or a test) calls, and the bus and
// interrupt-acknowledge functions that whoever links the core must define.
#ifndef TRALVIN_M68K_H
#define TRALVIN_M68K_H

#include <cstdint>

// Register numbers of m68k_get_reg / m68k_set_reg.
enum m68k_regnum {
    M68K_REG_D0 = 0,
    M68K_REG_D1,
    M68K_REG_D2,
    M68K_REG_D3,
    M68K_REG_D4,
    M68K_REG_D5,
    M68K_REG_D6,
    M68K_REG_D7,
    M68K_REG_A0,
    M68K_REG_A1,
    M68K_REG_A2,
    M68K_REG_A3,
    M68K_REG_A4,
    M68K_REG_A5,
    M68K_REG_A6,
    M68K_REG_A7,
    M68K_REG_PC = 16,
    M68K_REG_SR,
    M68K_REG_SP,
    M68K_REG_USP,
    M68K_REG_ISP,
    M68K_REG_MSP,
    M68K_REG_SFC,
    M68K_REG_DFC,
    M68K_REG_VBR,
    M68K_REG_CACR,
    M68K_REG_CAAR,
    M68K_REG_PREF_ADDR,
    M68K_REG_PREF_DATA,
    M68K_REG_PPC,
    M68K_REG_IR,
    M68K_REG_CPU_TYPE
};

// CPU type numbers of m68k_set_cpu_type.
enum { M68K_CPU_TYPE_68000 = 1, M68K_CPU_TYPE_68010, M68K_CPU_TYPE_68EC020, M68K_CPU_TYPE_68020 };

// Selects the model's timing, address mask and status-register bits; other numbers are ignored.
void m68k_set_cpu_type(unsigned int type);
// The reset: supervisor mode, mask 7, no trace, STOP or halt, VBR 0, SSP and PC read from 0 and 4.
void m68k_pulse_reset(void);
// Halts the core: m68k_execute runs nothing and no interrupt is taken until the next reset.
void m68k_pulse_halt(void);
// Runs instructions (at least one) until cycles are spent; returns the cycles run, all when stopped.
int m68k_execute(int cycles);
// The cycles run so far in the current slice (read by devices during a bus access).
int m68k_cycles_run(void);
// The cycles left in the current slice; negative once the last instruction has overrun it.
int m68k_cycles_remaining(void);
// Lengthens the current slice by cycles (shortens it when negative); the cycles run stay.
void m68k_modify_timeslice(int cycles);
// Ends the slice after the current instruction; m68k_execute returns the cycles run up to it.
void m68k_end_timeslice(void);
// The level 0-7 on the pins: one above the mask (or a new 7) is taken at once and drops to 0.
void m68k_set_irq(unsigned int level);
// A register of the record at context (null: the running core); 0 for an unknown number.
unsigned int m68k_get_reg(void* context, int regnum);
// Sets a register of the running core (SR may switch stacks); prefetch and unknown ones are ignored.
void m68k_set_reg(int regnum, unsigned int value);

// Memory the core reads and writes in place instead of calling the bus functions below: the
// host lends one pointer per 64 KB page of the 24-bit bus (page = address bits 16-23) to
// 65,536 bytes holding every 16-bit word with its two bytes swapped, the byte at address a in
// element (a & 0xFFFF) ^ 1 (the console's layout of cartridge ROM and work RAM). A read page
// serves byte reads and word and long reads at even addresses, opcode fetches included; a
// write page serves the same writes. Odd word and long addresses, a long whose second word
// lies in the next page, addresses above 24 bits and every page left null (each page's
// default) go to the bus functions as before. Lend only memory that reads and writes as the
// bus functions would, with no side effect; null pointers take a page back.
enum { M68K_PAGE_COUNT = 256 };
void m68k_set_memory_page(unsigned int page, const uint8_t* read, uint8_t* write);

// Whole-record access: the size of the state record, and copying it out and in.
unsigned int m68k_context_size(void);
// Copies the record to dst unless dst is null; returns its size either way.
unsigned int m68k_get_context(void* dst);
// Copies a record from m68k_get_context back in; a null src changes nothing.
void m68k_set_context(void* src);

// Saving and loading the state as named values ("D0", "PC", "SR", ...), one call per key.
typedef void (*m68k_save_fn)(const char* key, unsigned int value);
typedef unsigned int (*m68k_load_fn)(const char* key);
// Calls save once for every key; a null save does nothing.
void m68k_save_context(m68k_save_fn save);
// Sets the state from load's answer for each key that m68k_save_context gives; null: no change.
void m68k_load_context(m68k_load_fn load);

// Host callbacks: stored for the host's use; the core itself never calls them. The console's
// wiring uses none of them: the interrupt acknowledge goes to vdp_int_ack_callback below, not
// to the callback that m68k_set_int_ack_callback stores.
typedef int (*m68k_int_ack_fn)(int int_level);
typedef void (*m68k_bkpt_ack_fn)(unsigned int data);
typedef void (*m68k_reset_instr_fn)(void);
typedef void (*m68k_pc_changed_fn)(unsigned int new_pc);
typedef void (*m68k_set_fc_fn)(unsigned int fc);
typedef void (*m68k_instr_hook_fn)(void);
// Each setter stores its callback; a null one puts back the core's default.
void m68k_set_int_ack_callback(m68k_int_ack_fn callback);
void m68k_set_bkpt_ack_callback(m68k_bkpt_ack_fn callback);
void m68k_set_reset_instr_callback(m68k_reset_instr_fn callback);
void m68k_set_pc_changed_callback(m68k_pc_changed_fn callback);
void m68k_set_fc_callback(m68k_set_fc_fn callback);
void m68k_set_instr_hook_callback(m68k_instr_hook_fn callback);

// Defined by whoever links the core: the machine in core/mem68k.cpp (the six bus functions)
// and core/genesis.cpp (vdp_int_ack_callback); the 68000 tests in tests/cpu68k/harness.cpp,
// the benchmark in tools/m68kbench/m68kbench.cpp. Addresses arrive already masked with the
// model's address mask; reads return only the bits of their width.
unsigned int m68k_read_memory_8(unsigned int address);
unsigned int m68k_read_memory_16(unsigned int address);
unsigned int m68k_read_memory_32(unsigned int address);
void m68k_write_memory_8(unsigned int address, unsigned int value);
void m68k_write_memory_16(unsigned int address, unsigned int value);
void m68k_write_memory_32(unsigned int address, unsigned int value);
// Interrupt acknowledge for the level being taken; -1 asks for the autovector.
int vdp_int_ack_callback(int int_level);

#endif
