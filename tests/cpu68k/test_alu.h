// Table-driven single-instruction cases for the arithmetic and logic families: registers,
// memory and CCR before, then result, flags, cycles and the exact bus traffic after one step.
#ifndef TRALVIN_TESTS_CPU68K_TEST_ALU_H
#define TRALVIN_TESTS_CPU68K_TEST_ALU_H

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "tests/cpu68k/harness.h"

// Where every case's instruction sits.
constexpr uint32_t ALU_CODE = 0x1000;

// Register numbers of a case: 0-7 D0-D7, 8-15 A0-A7, then the composed SR and the pc.
enum { R_D0 = 0, R_A0 = 8, R_SR = 16, R_PC = 17 };

struct alu_reg {
    int reg;
    uint32_t value;
};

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

// One case, built with chained setters so a table row reads as a sentence:
//   alu_case("ADD.B D1,D0", {0xD001}).set(R_D0 + 1, 0x80).want(R_D0, 0).flags(CX | CZ).cyc(4)
struct alu_case {
    std::string name;
    std::vector<uint16_t> code;        // the instruction and its extension words
    std::vector<alu_reg> regs_in;      // R_SR sets the whole SR (supervisor bit included)
    int ccr_in = 0;                    // X N Z V C before the instruction
    std::vector<alu_mem> mem_in;
    std::vector<alu_reg> regs_out;     // R_PC defaults to just past the code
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
    char buf[64];
    for (size_t i = from; i < log.size(); i++) {
        std::snprintf(buf, sizeof buf, "%c%d %06X=%X; ", log[i].write ? 'w' : 'r', log[i].size,
                      log[i].addr, log[i].value);
        s += buf;
    }
    return s;
}

inline void alu_poke(const alu_mem& m)
{
    if (m.size == 8)
        th_poke_8(m.addr, m.value);
    else if (m.size == 16)
        th_poke_16(m.addr, m.value);
    else
        th_poke_32(m.addr, m.value);
}

inline uint32_t alu_peek(const alu_mem& m)
{
    return m.size == 8 ? th_peek_8(m.addr) : m.size == 16 ? th_peek_16(m.addr) : th_peek_32(m.addr);
}

inline void alu_run(const alu_case& c)
{
    SCOPED_TRACE(c.name);
    th_init(c.model);
    th_vectors(TH_STACK, ALU_CODE);
    for (size_t i = 0; i < c.code.size(); i++)
        th_poke_16(ALU_CODE + 2 * (uint32_t)i, c.code[i]);
    for (const alu_mem& m : c.mem_in)
        alu_poke(m);
    th_reset();
    for (const alu_reg& r : c.regs_in) {
        if (r.reg == R_SR)
            m68ki_split_sr_quiet(r.value);
        else
            m68ki_cpu.regs[r.reg] = r.value;
    }
    m68ki_split_ccr((uint32_t)c.ccr_in);
    th_log_on();
    int used = th_run(0);
    th_log_off();

    if (c.cycles >= 0) {
        EXPECT_EQ(used, c.cycles) << "cycles";
    }
    EXPECT_EQ(th_vector_taken(), c.vector) << "exception vector";
    bool pc_checked = false;
    for (const alu_reg& r : c.regs_out) {
        if (r.reg == R_SR) {
            EXPECT_EQ(th_sr(), r.value) << "SR";
        } else if (r.reg == R_PC) {
            EXPECT_EQ(th_pc(), r.value) << "pc";
            pc_checked = true;
        } else {
            EXPECT_EQ(m68ki_cpu.regs[r.reg], r.value) << (r.reg < 8 ? "D" : "A") << (r.reg & 7);
        }
    }
    if (!pc_checked && c.vector < 0) {
        EXPECT_EQ(th_pc(), ALU_CODE + 2 * (uint32_t)c.code.size()) << "pc past the instruction";
    }
    if (c.ccr_out >= 0) {
        EXPECT_EQ(m68ki_compose_ccr(), (uint32_t)c.ccr_out) << "CCR (X N Z V C)";
    }
    for (const alu_mem& m : c.mem_out)
        EXPECT_EQ(alu_peek(m), m.value) << "memory at " << std::hex << m.addr;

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

// CCR bits for readable tables.
constexpr int CX = 0x10, CN = 0x08, CZ = 0x04, CV = 0x02, CC = 0x01;

#endif
