// Flat-memory test bench for the 68000 core: the bus functions the core calls, over 16 MB of
// memory with a 24-bit address (the 68020's 32-bit addresses wrap onto it). The memory is kept
// as the console keeps its cartridge and work RAM, every word with its bytes swapped, so that
// its pages can also be lent to the core.
#include "tests/cpu68k/harness.h"

#include <cstdio>
#include <cstring>

// Backs the core with one static byte array and a few globals, so there is a single bench at a
// time and a test starts by clearing it. Memory, vectors and registers are set up first, then a
// reset and a run; the core calls back into the bus functions, which go through the peek and poke
// helpers and add to the log while it is on. Address wrap and byte swap sit in the byte helpers,
// and the wider ones build on them.
static uint8_t th_mem[1u << 24];
static bool th_logging;
static std::vector<th_access> th_accesses;
static std::vector<int> th_ack_levels;

int th_ack_answer = -1;
uint32_t th_read_junk_bits = 0;
th_write_hook_fn th_write_hook = nullptr;

static inline uint32_t th_m(uint32_t a) { return a & 0xFFFFFF; }

static void th_note(uint32_t addr, int size, bool write, uint32_t value)
{
    if (th_logging)
        th_accesses.push_back({addr, size, write, value});
}

// The XOR picks the other byte of the word: address 0x1000 lives at index 0x1001.
uint32_t th_peek_8(uint32_t a) { return th_mem[th_m(a) ^ 1]; }
// Built from bytes, high one first, so odd addresses work and 0xFFFFFF is followed by 0.
uint32_t th_peek_16(uint32_t a) { return (th_peek_8(a) << 8) | th_peek_8(a + 1); }
uint32_t th_peek_32(uint32_t a) { return (th_peek_16(a) << 16) | th_peek_16(a + 2); }
void th_poke_8(uint32_t a, uint32_t v) { th_mem[th_m(a) ^ 1] = (uint8_t)v; }
void th_poke_16(uint32_t a, uint32_t v) { th_poke_8(a, v >> 8); th_poke_8(a + 1, v); }
void th_poke_32(uint32_t a, uint32_t v) { th_poke_16(a, v >> 16); th_poke_16(a + 2, v); }

unsigned int m68k_read_memory_8(unsigned int a)
{
    uint32_t v = th_peek_8(a);
    th_note(a, 8, false, v);
    return v;
}

unsigned int m68k_read_memory_16(unsigned int a)
{
    uint32_t v = th_peek_16(a);
    th_note(a, 16, false, v);
    // The junk is added after logging, so the log keeps the clean value.
    return v | th_read_junk_bits;
}

unsigned int m68k_read_memory_32(unsigned int a)
{
    uint32_t v = th_peek_32(a);
    th_note(a, 32, false, v);
    return v;
}

// Runs after the poke, so the hook already sees the new memory; pokes made by the hook are neither
// logged nor hooked.
static void th_written(uint32_t a, uint32_t v, int size)
{
    th_note(a, size, true, v);
    if (th_write_hook)
        th_write_hook(a, v, size);
}

void m68k_write_memory_8(unsigned int a, unsigned int v) { th_poke_8(a, v); th_written(a, v & 0xFF, 8); }
void m68k_write_memory_16(unsigned int a, unsigned int v) { th_poke_16(a, v); th_written(a, v & 0xFFFF, 16); }
void m68k_write_memory_32(unsigned int a, unsigned int v) { th_poke_32(a, v); th_written(a, v, 32); }

int vdp_int_ack_callback(int level)
{
    th_ack_levels.push_back(level);
    return th_ack_answer;
}

void th_clear_cpu(int model)
{
    const m68ki_state zero = {};
    m68ki_cpu = zero;
    m68ki_remaining_cycles = 0;
    m68ki_initial_cycles = 0;
    // Set after the zeroing, which would wipe whatever this stores in the state.
    m68k_set_cpu_type((unsigned)model);
}

void th_lend_pages(unsigned first, unsigned last, bool read, bool write)
{
    // A last page beyond the table is cut off, and first above last does nothing. Each call sets
    // both directions, so lending for reading alone takes back writing.
    for (unsigned page = first; page <= last && page < M68K_PAGE_COUNT; page++) {
        uint8_t* p = th_mem + ((size_t)page << 16);
        m68k_set_memory_page(page, read ? p : nullptr, write ? p : nullptr);
    }
}

void th_init(int model)
{
    std::memset(th_mem, 0, sizeof th_mem);
    th_lend_pages(0, M68K_PAGE_COUNT - 1, false, false);
    th_logging = false;
    th_accesses.clear();
    th_ack_levels.clear();
    th_ack_answer = -1;
    th_write_hook = nullptr;
    th_read_junk_bits = 0;
    th_clear_cpu(model);
}

void th_load(uint32_t addr, std::initializer_list<uint16_t> words)
{
    for (uint16_t w : words) {
        th_poke_16(addr, w);
        addr += 2;
    }
}

void th_load_bytes(uint32_t addr, const uint8_t* data, size_t n)
{
    for (size_t i = 0; i < n; i++)
        th_poke_8(addr + (uint32_t)i, data[i]);
}

bool th_load_file(const std::string& path, uint32_t addr)
{
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return false;
    uint8_t buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
        th_load_bytes(addr, buf, n);
        addr += (uint32_t)n;
    }
    std::fclose(f);
    return true;
}

void th_vectors(uint32_t sp, uint32_t pc)
{
    th_poke_32(0, sp);
    th_poke_32(4, pc);
    for (uint32_t v = 2; v < 64; v++) {
        th_poke_32(v * 4, TH_VECTOR_BASE + 4 * v);
        // The offset 0xFE is -2 from the word after the opcode, back to the branch itself.
        th_poke_16(TH_VECTOR_BASE + 4 * v, 0x60FE);  // BRA.S *
    }
}

void th_reset() { m68k_pulse_reset(); }

void th_program(uint32_t pc, std::initializer_list<uint16_t> words, uint32_t sp)
{
    th_vectors(sp, pc);
    th_load(pc, words);
    // The reset comes last because it loads SP and PC from the vectors.
    th_reset();
}

int th_run(int budget) { return m68k_execute(budget); }

int th_vector_taken()
{
    uint32_t pc = m68ki_cpu.pc;
    // Accepts the aligned traps of vectors 2 to 63; pc 0x3F010 gives 4.
    if (pc < TH_VECTOR_BASE + 8 || pc >= TH_VECTOR_BASE + 256 || (pc & 3))
        return -1;
    return (int)((pc - TH_VECTOR_BASE) / 4);
}

void th_log_on()
{
    // Drops the previous run's accesses; th_log_off keeps them readable.
    th_accesses.clear();
    th_logging = true;
}

void th_log_off() { th_logging = false; }
std::vector<th_access>& th_log() { return th_accesses; }
std::vector<int>& th_acks() { return th_ack_levels; }

uint32_t th_d(int n) { return m68ki_cpu.regs[n & 7]; }
uint32_t th_a(int n) { return m68ki_cpu.regs[8 + (n & 7)]; }
uint32_t th_pc() { return m68ki_cpu.pc; }
uint32_t th_sr() { return m68ki_compose_sr(); }
