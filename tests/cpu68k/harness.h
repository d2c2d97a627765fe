// Flat-memory test bench for the 68000 core: 16 MB of memory behind the bus functions (which
// it can also lend to the core as pages), program loading, reset and run, an access log and
// interrupt-acknowledge control.
#ifndef TRALVIN_TESTS_CPU68K_HARNESS_H
#define TRALVIN_TESTS_CPU68K_HARNESS_H

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "cpu68k/m68kcpu.h"

// Where th_program points the vectors 2-63: vector v lands at TH_VECTOR_BASE + 4 * v, which
// holds BRA.S to itself, so a test can tell which exception was taken from the pc.
constexpr uint32_t TH_VECTOR_BASE = 0x3F000;
constexpr uint32_t TH_STACK = 0x00FF0000;

struct th_access {
    uint32_t addr;   // as the core passed it (already masked)
    int size;        // 8, 16 or 32
    bool write;
    uint32_t value;
};

typedef void (*th_write_hook_fn)(uint32_t addr, uint32_t value, int size);

// Clears memory, the processor state, the log and the hooks, takes back every lent page;
// selects model 1-4.
void th_init(int model = 1);

// Lends pages first-last (64 KB each) of the flat memory to the core for reading, writing or
// both, or takes them back (false): the core then reads or writes them in place, and those
// accesses no longer reach the bus functions, the log or the write hook.
void th_lend_pages(unsigned first, unsigned last, bool read, bool write);
// Clears only the processor state (fast; memory stays), selecting model 1-4.
void th_clear_cpu(int model = 1);

void th_load(uint32_t addr, std::initializer_list<uint16_t> words);
void th_load_bytes(uint32_t addr, const uint8_t* data, size_t n);
bool th_load_file(const std::string& path, uint32_t addr = 0);

void th_poke_8(uint32_t addr, uint32_t v);
void th_poke_16(uint32_t addr, uint32_t v);
void th_poke_32(uint32_t addr, uint32_t v);
uint32_t th_peek_8(uint32_t addr);
uint32_t th_peek_16(uint32_t addr);
uint32_t th_peek_32(uint32_t addr);

// Reset vectors (SP, PC), vectors 2-63 to their BRA.S traps, the words at pc, then a reset.
void th_program(uint32_t pc, std::initializer_list<uint16_t> words, uint32_t sp = TH_STACK);
void th_vectors(uint32_t sp, uint32_t pc);
void th_reset();
int th_run(int budget);

// The exception vector whose trap the pc sits on, or -1.
int th_vector_taken();

// Access log: every bus access the core makes, fetches included, while logging is on.
void th_log_on();
void th_log_off();
std::vector<th_access>& th_log();

// Interrupt acknowledge: the answer to give (-1 autovector by default) and the levels asked.
extern int th_ack_answer;
std::vector<int>& th_acks();

// Called after every write with the address, value and size (e.g. to raise an interrupt from
// inside an instruction).
extern th_write_hook_fn th_write_hook;

// ORed into every 16-bit read the core makes: a bus that breaks its contract (reads must
// return only the bits of their width). 0 normally.
extern uint32_t th_read_junk_bits;

// Register shorthands.
uint32_t th_d(int n);
uint32_t th_a(int n);
uint32_t th_pc();
uint32_t th_sr();

#endif
