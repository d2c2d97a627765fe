// Table-driven single-instruction cases of the 68000 family tests: the code at a fixed address
// on a fresh machine, registers, SR and memory before; cycles, registers, flags, pc, memory and
// bus accesses after one step; and the decode-table check of a list of opcodes.
#ifndef TRALVIN_TESTS_CPU68K_TEST_CASE_H
#define TRALVIN_TESTS_CPU68K_TEST_CASE_H

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "cpu68k/m68kops.h"
#include "tests/cpu68k/harness.h"

// Where every case's code sits.
constexpr uint32_t TC_PC = 0x1000;

// Register numbers: 0-7 D0-D7, 8-15 A0-A7 (A7 of the mode the case runs in); an alu_case also
// names the composed SR and the pc.
enum { D0, D1, D2, D3, D4, D5, D6, D7, A0, A1, A2, A3, A4, A5, A6, A7, R_SR, R_PC };

// CCR bits for readable tables.
constexpr int CX = 0x10, CN = 0x08, CZ = 0x04, CV = 0x02, CC = 0x01;

struct tc_reg {
    int n;
    uint32_t v;
};

// One bus access: "R16 0x001000=0x4E71" (what the log shows on a mismatch).
inline std::string tc_access(bool write, int size, uint32_t addr, uint32_t value)
{
    char buf[48];
    std::snprintf(buf, sizeof buf, "%c%d 0x%06X=0x%X", write ? 'W' : 'R', size, addr, value);
    return buf;
}
inline std::string R8(uint32_t a, uint32_t v) { return tc_access(false, 8, a, v); }
inline std::string R16(uint32_t a, uint32_t v) { return tc_access(false, 16, a, v); }
inline std::string R32(uint32_t a, uint32_t v) { return tc_access(false, 32, a, v); }
inline std::string W8(uint32_t a, uint32_t v) { return tc_access(true, 8, a, v); }
inline std::string W16(uint32_t a, uint32_t v) { return tc_access(true, 16, a, v); }
inline std::string W32(uint32_t a, uint32_t v) { return tc_access(true, 32, a, v); }

// A fresh machine on `model` (1 68000, 2 68010, 3 68EC020, 4 68020): the harness's vectors,
// `code` at TC_PC and a reset done (supervisor mode, mask 7, A7 = TH_STACK).
inline void tc_boot(int model, const std::vector<uint16_t>& code)
{
    th_init(model);
    th_vectors(TH_STACK, TC_PC);
    for (size_t i = 0; i < code.size(); i++)
        th_poke_16(TC_PC + 2 * (uint32_t)i, code[i]);
    th_reset();
}

// The sixteen conditions as the programmer's manual defines them on N Z V C: the reference the
// Bcc, DBcc, Scc and TRAPcc tests hold the core to.
inline bool tc_condition(int cc, uint32_t ccr)
{
    bool n = ccr & CN, z = ccr & CZ, v = ccr & CV, c = ccr & CC;
    const bool table[16] = {true, false, !c && !z, c || z, !c, c, !z, z, !v, v, !n, n,
                            n == v, n != v, !z && n == v, z || n != v};
    return table[cc & 15];
}

// Memory by operand size (8, 16, 32).
inline void tc_poke(int size, uint32_t addr, uint32_t v)
{
    if (size == 8)
        th_poke_8(addr, v);
    else if (size == 16)
        th_poke_16(addr, v);
    else
        th_poke_32(addr, v);
}

inline uint32_t tc_peek(int size, uint32_t addr)
{
    return size == 8 ? th_peek_8(addr) : size == 16 ? th_peek_16(addr) : th_peek_32(addr);
}

// Runs one instruction with the access log on and returns what it cost.
inline int tc_step()
{
    th_log_on();
    int cycles = th_run(0);
    th_log_off();
    return cycles;
}

// ---- alu_case: built with chained setters so a table row reads as a sentence:
//   alu_case("ADD.B D1,D0", {0xD001}).set(D1, 0x80).want(D0, 0).flags(CX | CZ).cyc(4)
// Its bus list is every access after the opcode fetch, extension-word fetches in their place.

struct alu_mem {
    uint32_t addr;
    int size;  // 8, 16, 32
    uint32_t value;
};

// One bus access: 'r' read or 'w' write, address, size, value.
struct alu_bus {
    char kind;
    uint32_t addr;
    int size;
    uint32_t value;
};

struct alu_case {
    std::string name;
    std::vector<uint16_t> code;        // the instruction and its extension words
    std::vector<tc_reg> regs_in;       // R_SR sets the whole SR (supervisor bit included)
    int ccr_in = 0;                    // X N Z V C before the instruction
    std::vector<alu_mem> mem_in;
    std::vector<tc_reg> regs_out;      // R_PC defaults to just past the code
    int ccr_out = -1;                  // -1: not checked
    int cycles = -1;                   // the step's cost; -1: not checked
    std::vector<alu_mem> mem_out;
    std::vector<alu_bus> bus;          // every access after the opcode fetch, in order
    bool check_bus = false;
    int vector = -1;                   // exception taken (-1 none)
    int model = 1;                     // 1 68000, 2 68010, 3 68EC020, 4 68020

    alu_case(std::string n, std::vector<uint16_t> words) : name(std::move(n)), code(std::move(words)) {}
    alu_case& set(int reg, uint32_t v) { regs_in.push_back({reg, v}); return *this; }
    alu_case& ccr(int v) { ccr_in = v; return *this; }
    alu_case& mem(uint32_t a, int size, uint32_t v) { mem_in.push_back({a, size, v}); return *this; }
    alu_case& want(int reg, uint32_t v) { regs_out.push_back({reg, v}); return *this; }
    alu_case& flags(int v) { ccr_out = v; return *this; }
    alu_case& cyc(int n) { cycles = n; return *this; }
    alu_case& wmem(uint32_t a, int size, uint32_t v) { mem_out.push_back({a, size, v}); return *this; }
    alu_case& bus_is(std::vector<alu_bus> b) { bus = std::move(b); check_bus = true; return *this; }
    alu_case& vec(int v) { vector = v; return *this; }
    alu_case& cpu(int m) { model = m; return *this; }
};

inline std::string alu_bus_text(const std::vector<th_access>& log, size_t from)
{
    std::string s;
    for (size_t i = from; i < log.size(); i++)
        s += tc_access(log[i].write, log[i].size, log[i].addr, log[i].value) + "; ";
    return s;
}

inline void alu_run(const alu_case& c)
{
    SCOPED_TRACE(c.name);
    tc_boot(c.model, c.code);
    for (const alu_mem& m : c.mem_in)
        tc_poke(m.size, m.addr, m.value);
    for (const tc_reg& r : c.regs_in) {
        if (r.n == R_SR)
            m68ki_split_sr_quiet(r.v);
        else
            m68ki_cpu.regs[r.n] = r.v;
    }
    m68ki_split_ccr((uint32_t)c.ccr_in);
    int used = tc_step();

    if (c.cycles >= 0) {
        EXPECT_EQ(used, c.cycles) << "cycles";
    }
    EXPECT_EQ(th_vector_taken(), c.vector) << "exception vector";
    bool pc_checked = false;
    for (const tc_reg& r : c.regs_out) {
        if (r.n == R_SR) {
            EXPECT_EQ(th_sr(), r.v) << "SR";
        } else if (r.n == R_PC) {
            EXPECT_EQ(th_pc(), r.v) << "pc";
            pc_checked = true;
        } else {
            EXPECT_EQ(m68ki_cpu.regs[r.n], r.v) << (r.n < 8 ? "D" : "A") << (r.n & 7);
        }
    }
    if (!pc_checked && c.vector < 0) {
        EXPECT_EQ(th_pc(), TC_PC + 2 * (uint32_t)c.code.size()) << "pc past the instruction";
    }
    if (c.ccr_out >= 0) {
        EXPECT_EQ(m68ki_compose_ccr(), (uint32_t)c.ccr_out) << "CCR (X N Z V C)";
    }
    for (const alu_mem& m : c.mem_out)
        EXPECT_EQ(tc_peek(m.size, m.addr), m.value) << "memory at " << std::hex << m.addr;

    if (c.check_bus) {
        const std::vector<th_access>& log = th_log();
        // The first access is the opcode fetch of the run loop.
        size_t from = 1;
        bool same = log.size() - from == c.bus.size();
        for (size_t i = 0; same && i < c.bus.size(); i++) {
            const th_access& a = log[from + i];
            const alu_bus& b = c.bus[i];
            same = a.write == (b.kind == 'w') && a.addr == b.addr && a.size == b.size &&
                   a.value == b.value;
        }
        EXPECT_TRUE(same) << "bus traffic: " << alu_bus_text(log, from);
    }
}

// ---- fc_case: one aggregate row per case. Reads of the case's own code words are fetches and
// are left out of its access list; everything else (data, stack, vectors) is in it.

struct fc_word {
    uint32_t addr;
    uint32_t v;  // 16 bits
};

struct fc_case {
    const char* what;
    std::vector<uint16_t> code;     // at TC_PC
    uint32_t sr;                    // SR before (0x2700 supervisor, 0x0000 user; CCR in bits 0-4)
    std::vector<tc_reg> regs;       // set after the SR (so A7 is the stack of that mode)
    std::vector<fc_word> mem;       // words poked before
    int cycles;                     // what the run of this one instruction returns
    std::vector<tc_reg> regs_out;
    int sr_out;                     // -1: not checked
    uint32_t pc_out;                // 0: not checked
    std::vector<std::string> acc;   // every access but the fetches of the code words
    int model = 1;
};

// Data accesses of the last run: the log without the reads of the case's code words.
inline std::vector<std::string> fc_data_accesses(size_t code_words)
{
    std::vector<std::string> out;
    for (const th_access& a : th_log()) {
        bool fetch = !a.write && a.addr >= TC_PC && a.addr < TC_PC + 2 * code_words;
        if (!fetch)
            out.push_back(tc_access(a.write, a.size, a.addr, a.value));
    }
    return out;
}

// Sets up one case on a fresh machine and runs its single instruction.
inline int fc_start(const fc_case& c)
{
    tc_boot(c.model, c.code);
    m68k_set_reg(M68K_REG_SR, c.sr);
    for (const tc_reg& r : c.regs)
        m68ki_cpu.regs[r.n & 15] = r.v;
    for (const fc_word& w : c.mem)
        th_poke_16(w.addr, w.v);
    return tc_step();
}

inline void fc_check(const fc_case& c)
{
    SCOPED_TRACE(c.what);
    int cycles = fc_start(c);
    EXPECT_EQ(cycles, c.cycles);
    for (const tc_reg& r : c.regs_out)
        EXPECT_EQ(m68ki_cpu.regs[r.n & 15], r.v) << (r.n < 8 ? "D" : "A") << (r.n & 7);
    if (c.sr_out >= 0) {
        EXPECT_EQ(th_sr(), (uint32_t)c.sr_out);
    }
    if (c.pc_out) {
        EXPECT_EQ(th_pc(), c.pc_out);
    }
    EXPECT_EQ(fc_data_accesses(c.code.size()), c.acc);
}

inline void fc_check_all(const std::vector<fc_case>& cases)
{
    for (const fc_case& c : cases)
        fc_check(c);
}

// ---- The decode tables: the handler an opcode reaches and its base cycles per model row
// (68000, 68010, 020 class), or the handler alone.

struct tc_handler {
    uint16_t op;
    m68ki_handler h;
};

inline void tc_check_handlers(const std::vector<tc_handler>& cases)
{
    th_init(1);
    th_program(TC_PC, {});
    for (const tc_handler& c : cases)
        EXPECT_EQ(m68ki_instruction_jump_table[c.op], c.h) << std::hex << c.op;
}

struct tc_dispatch {
    uint16_t op;
    m68ki_handler h;
    int c[3];
};

inline void tc_check_dispatch(const std::vector<tc_dispatch>& cases)
{
    th_init(1);
    th_program(TC_PC, {});
    for (const tc_dispatch& c : cases) {
        EXPECT_EQ(m68ki_instruction_jump_table[c.op], c.h) << std::hex << c.op;
        for (int row = 0; row < 3; row++)
            EXPECT_EQ(m68ki_cycles[row][c.op], c.c[row]) << std::hex << c.op << " row " << row;
    }
}

#endif
