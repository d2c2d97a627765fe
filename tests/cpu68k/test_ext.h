// Shared bench of the later-model instruction tests, on the single-instruction cases' boot and
// step (test_case.h): the models by name, a data area, one instruction run at a time, condition
// codes by value, user mode and the exception frame read back.
#ifndef TRALVIN_TESTS_CPU68K_TEST_EXT_H
#define TRALVIN_TESTS_CPU68K_TEST_EXT_H

#include <cstdint>

#include "tests/cpu68k/test_case.h"

// CPU type numbers of m68k_set_cpu_type.
enum { EXT_68000 = 1, EXT_68010 = 2, EXT_68EC020 = 3, EXT_68020 = 4 };

constexpr uint32_t EXT_DATA = 0x6000; // a free area for memory operands (positive as a word)

// Runs exactly one instruction (a budget of 0 runs one) and returns what it cost; unlike
// tc_step it leaves the access log alone, so a test may log several steps together.
inline int ext_step() { return th_run(0); }

inline uint32_t ext_ccr() { return m68ki_compose_ccr(); }
inline void ext_set_ccr(uint32_t ccr) { m68ki_split_ccr(ccr); }

// Drops to user mode with the given user stack pointer; the supervisor stack stays in its slot.
inline void ext_user(uint32_t usp)
{
    m68k_set_reg(M68K_REG_USP, usp);
    m68k_set_reg(M68K_REG_SR, m68k_get_reg(nullptr, M68K_REG_SR) & 0x001F);
}

// The frame an exception left at sp: SR, pc, the format/vector word of the 68010 and later,
// and the instruction address of a format-2 frame.
struct ext_frame {
    uint32_t sr, pc, format, addr;
};

inline ext_frame ext_frame_at(uint32_t sp)
{
    return {th_peek_16(sp), th_peek_32(sp + 2), th_peek_16(sp + 6), th_peek_32(sp + 8)};
}

// Where the harness's vectors send an exception of vector v.
inline uint32_t ext_vector_pc(uint32_t v) { return TH_VECTOR_BASE + 4 * v; }

#endif
