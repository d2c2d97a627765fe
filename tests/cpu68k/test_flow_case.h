// Table-driven single-instruction cases for the 68000 family tests: the code at a fixed
// address, SR, registers and memory before; cycles, registers, SR, pc and the bus accesses
// after, the accesses in the order the logging bus saw them.
#ifndef TRALVIN_TESTS_CPU68K_TEST_FLOW_CASE_H
#define TRALVIN_TESTS_CPU68K_TEST_FLOW_CASE_H

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "cpu68k/m68kops.h"
#include "tests/cpu68k/harness.h"

// Where every case's code sits. Reads of the code words themselves are fetches and are left
// out of the access list; everything else (data, stack, vectors) is in it.
constexpr uint32_t FC_PC = 0x1000;

struct fc_reg {
    int n;       // 0-7 D0-D7, 8-15 A0-A7 (A7 of the mode the case runs in)
    uint32_t v;
};

struct fc_word {
    uint32_t addr;
    uint32_t v;  // 16 bits
};

// One bus access: "R16 0x001000=0x4E71" (what the log shows on a mismatch).
inline std::string fc_acc(bool write, int size, uint32_t addr, uint32_t value)
{
    char buf[48];
    std::snprintf(buf, sizeof buf, "%c%d 0x%06X=0x%X", write ? 'W' : 'R', size, addr, value);
    return buf;
}
inline std::string R8(uint32_t a, uint32_t v) { return fc_acc(false, 8, a, v); }
inline std::string R16(uint32_t a, uint32_t v) { return fc_acc(false, 16, a, v); }
inline std::string R32(uint32_t a, uint32_t v) { return fc_acc(false, 32, a, v); }
inline std::string W8(uint32_t a, uint32_t v) { return fc_acc(true, 8, a, v); }
inline std::string W16(uint32_t a, uint32_t v) { return fc_acc(true, 16, a, v); }
inline std::string W32(uint32_t a, uint32_t v) { return fc_acc(true, 32, a, v); }

struct fc_case {
    const char* what;
    std::vector<uint16_t> code;     // at FC_PC
    uint32_t sr;                    // SR before (0x2700 supervisor, 0x0000 user; CCR in bits 0-4)
    std::vector<fc_reg> regs;       // set after the SR (so A7 is the stack of that mode)
    std::vector<fc_word> mem;       // words poked before
    int cycles;                     // what the run of this one instruction returns
    std::vector<fc_reg> regs_out;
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
        bool fetch = !a.write && a.addr >= FC_PC && a.addr < FC_PC + 2 * code_words;
        if (!fetch)
            out.push_back(fc_acc(a.write, a.size, a.addr, a.value));
    }
    return out;
}

// Sets up one case on a fresh machine and runs its single instruction.
inline int fc_start(const fc_case& c)
{
    th_init(c.model);
    th_program(FC_PC, {});
    for (size_t i = 0; i < c.code.size(); i++)
        th_poke_16(FC_PC + 2 * (uint32_t)i, c.code[i]);
    m68k_set_reg(M68K_REG_SR, c.sr);
    for (const fc_reg& r : c.regs)
        m68ki_cpu.regs[r.n & 15] = r.v;
    for (const fc_word& w : c.mem)
        th_poke_16(w.addr, w.v);
    th_log_on();
    int cycles = th_run(0);
    th_log_off();
    return cycles;
}

inline void fc_check(const fc_case& c)
{
    SCOPED_TRACE(c.what);
    int cycles = fc_start(c);
    EXPECT_EQ(cycles, c.cycles);
    for (const fc_reg& r : c.regs_out)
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

// Register numbers for the case tables.
enum { D0, D1, D2, D3, D4, D5, D6, D7, A0, A1, A2, A3, A4, A5, A6, A7 };

#endif
