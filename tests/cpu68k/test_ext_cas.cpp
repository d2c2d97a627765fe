// CAS, CAS2, CHK2 and CMP2 on the 020 class: results, flags, cycles and the order of the bus
// accesses, and the bounds checks of every size against a model, reversed bounds included.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tests/cpu68k/test_ext.h"

namespace {

constexpr uint32_t M = EXT_DATA;  // the memory operand

// The data accesses of the last run, without the opcode and extension fetches.
std::vector<th_access> data_accesses()
{
    std::vector<th_access> out;
    for (const th_access& a : th_log())
        if (a.addr >= EXT_DATA && a.addr < EXT_DATA + 0x100)
            out.push_back(a);
    return out;
}

// ---- CAS --------------------------------------------------------------------------------------

struct cas_case {
    const char* what;
    std::vector<uint16_t> code;
    int size;                 // operand size in bits
    uint32_t mem, dc, du;     // the operand at M, D1 (compare), D2 (update)
    uint32_t want_mem, want_dc, want_ccr;
    int cost;
};

// CAS.<size> D1,D2,(A0): extension word Du = D2 (bits 6-8), Dc = D1 (bits 0-2).
const uint16_t CAS_EXT = 0x0081;

TEST(ExtCas, CompareAndSwap)
{
    const cas_case cases[] = {
        {"CAS.B equal", {0x0AD0, CAS_EXT}, 8, 0x78, 0xAABBCC78, 0x112233DD, 0xDD, 0xAABBCC78, CZ, 19},
        {"CAS.B above", {0x0AD0, CAS_EXT}, 8, 0x79, 0xAABBCC78, 0x112233DD, 0x79, 0xAABBCC79, 0, 16},
        {"CAS.B below", {0x0AD0, CAS_EXT}, 8, 0x77, 0xAABBCC78, 0x112233DD, 0x77, 0xAABBCC77, CN | CC, 16},
        {"CAS.W equal", {0x0CD0, CAS_EXT}, 16, 0x1234, 0xFFFF1234, 0x0000BEEF, 0xBEEF, 0xFFFF1234, CZ, 19},
        {"CAS.W overflow", {0x0CD0, CAS_EXT}, 16, 0x8000, 0x00000001, 0, 0x8000, 0x00008000, CV, 16},
        {"CAS.L below", {0x0ED0, CAS_EXT}, 32, 0, 1, 5, 0, 0, CN | CC, 16},
        {"CAS.L equal", {0x0ED0, CAS_EXT}, 32, 0xCAFEF00D, 0xCAFEF00D, 0x01020304, 0x01020304, 0xCAFEF00D, CZ, 19},
        // The extension word comes before the displacement.
        {"CAS.W (d16,A0)", {0x0CE8, CAS_EXT, 0x0000}, 16, 7, 7, 9, 9, 7, CZ, 17 + 3},
        {"CAS.L (xxx).L", {0x0EF9, CAS_EXT, 0x0000, (uint16_t)M}, 32, 7, 8, 9, 7, 7, CN | CC, 16},
    };
    for (const cas_case& c : cases) {
        SCOPED_TRACE(c.what);
        tc_boot(EXT_68020, c.code);
        tc_poke(c.size, M, c.mem);
        m68ki_cpu.regs[8] = M;
        m68ki_cpu.regs[1] = c.dc;
        m68ki_cpu.regs[2] = c.du;
        ext_set_ccr(CX);
        EXPECT_EQ(tc_step(), c.cost);
        uint32_t mem = tc_peek(c.size, M);
        EXPECT_EQ(mem, c.want_mem);
        EXPECT_EQ(th_d(1), c.want_dc);
        EXPECT_EQ(th_d(2), c.du);
        EXPECT_EQ(ext_ccr(), CX | c.want_ccr);
        EXPECT_EQ(th_pc(), TC_PC + 2 * (uint32_t)c.code.size());
        // One read, then a write of the same size only when the operand was equal.
        std::vector<th_access> acc = data_accesses();
        bool equal = (c.want_ccr & CZ) != 0;
        ASSERT_EQ(acc.size(), equal ? 2u : 1u);
        EXPECT_FALSE(acc[0].write);
        EXPECT_EQ(acc[0].size, c.size);
        if (equal) {
            EXPECT_TRUE(acc[1].write);
            EXPECT_EQ(acc[1].size, c.size);
        }
    }
}

// The address register steps by the operand size whatever the comparison gives; A7 by 2 for a byte.
TEST(ExtCas, AddressRegisterSteps)
{
    struct step_case {
        const char* what;
        uint16_t op;
        int reg;
        uint32_t before, after;
    } const cases[] = {
        {"CAS.B (A3)+", 0x0ADB, 3, M, M + 1},       {"CAS.B -(A3)", 0x0AE3, 3, M + 1, M},
        {"CAS.B (A7)+", 0x0ADF, 7, M, M + 2},       {"CAS.B -(A7)", 0x0AE7, 7, M + 2, M},
        {"CAS.W (A3)+", 0x0CDB, 3, M, M + 2},       {"CAS.W -(A3)", 0x0CE3, 3, M + 2, M},
        {"CAS.L (A0)+ unequal", 0x0ED8, 0, M, M + 4}, {"CAS.L -(A0)", 0x0EE0, 0, M + 4, M},
    };
    for (const step_case& c : cases) {
        SCOPED_TRACE(c.what);
        tc_boot(EXT_68020, {c.op, CAS_EXT});
        th_poke_32(M, 0x11223344);
        m68ki_cpu.regs[8 + c.reg] = c.before;
        m68ki_cpu.regs[1] = 0xFFFFFFFF;  // never equal
        tc_step();
        EXPECT_EQ(th_a(c.reg), c.after);
        std::vector<th_access> acc = data_accesses();
        ASSERT_EQ(acc.size(), 1u);
        EXPECT_EQ(acc[0].addr, M);
    }
}

// ---- CAS2 -------------------------------------------------------------------------------------

// CAS2.<size> D1:D3,D2:D4,(Rn1):(Rn2): the two extension words.
uint16_t cas2_word(int rn, int du, int dc) { return (uint16_t)((rn << 12) | (du << 6) | dc); }

struct cas2_run {
    int cost;
    std::vector<th_access> acc;
};

// Operands at M and M + 0x10; Rn1 = A0 (M), Rn2 = A1 (M + 0x10) unless the words say otherwise.
cas2_run run_cas2(int size, uint16_t w1, uint16_t w2, uint32_t m1, uint32_t m2)
{
    tc_boot(EXT_68020, {(uint16_t)(size == 16 ? 0x0CFC : 0x0EFC), w1, w2});
    if (size == 16) {
        th_poke_16(M, m1);
        th_poke_16(M + 0x10, m2);
    } else {
        th_poke_32(M, m1);
        th_poke_32(M + 0x10, m2);
    }
    m68ki_cpu.regs[8] = M;
    m68ki_cpu.regs[9] = M + 0x10;
    m68ki_cpu.regs[6] = M;  // D6 and D7 serve as address registers too
    m68ki_cpu.regs[7] = M + 0x10;
    m68ki_cpu.regs[1] = 0x11111111;
    m68ki_cpu.regs[2] = 0x22222222;
    m68ki_cpu.regs[3] = 0x33333333;
    m68ki_cpu.regs[4] = 0x44444444;
    ext_set_ccr(CX);
    cas2_run r;
    r.cost = tc_step();
    r.acc = data_accesses();
    EXPECT_EQ(th_pc(), TC_PC + 6);
    return r;
}

TEST(ExtCas2, BothEqualWritesInOrder)
{
    cas2_run r = run_cas2(32, cas2_word(8, 3, 1), cas2_word(9, 4, 2), 0x11111111, 0x22222222);
    EXPECT_EQ(r.cost, 12 + 3);
    EXPECT_EQ(ext_ccr(), (uint32_t)(CX | CZ));
    ASSERT_EQ(r.acc.size(), 4u);
    // Both reads first, then Du1 at the first address and Du2 at the second.
    EXPECT_FALSE(r.acc[0].write);
    EXPECT_EQ(r.acc[0].addr, M);
    EXPECT_FALSE(r.acc[1].write);
    EXPECT_EQ(r.acc[1].addr, M + 0x10);
    EXPECT_TRUE(r.acc[2].write);
    EXPECT_EQ(r.acc[2].addr, M);
    EXPECT_EQ(r.acc[2].value, 0x33333333u);
    EXPECT_TRUE(r.acc[3].write);
    EXPECT_EQ(r.acc[3].addr, M + 0x10);
    EXPECT_EQ(r.acc[3].value, 0x44444444u);
    EXPECT_EQ(th_d(1), 0x11111111u);
    EXPECT_EQ(th_d(2), 0x22222222u);
}

TEST(ExtCas2, FirstUnequalStillReadsAndLoadsBoth)
{
    cas2_run r = run_cas2(32, cas2_word(8, 3, 1), cas2_word(9, 4, 2), 0x11111110, 0x22222222);
    EXPECT_EQ(r.cost, 12);
    EXPECT_EQ(r.acc.size(), 2u);  // the two reads, no write
    EXPECT_EQ(th_d(1), 0x11111110u);
    EXPECT_EQ(th_d(2), 0x22222222u);
    // Flags of the first comparison: 0x11111110 - 0x11111111 borrows.
    EXPECT_EQ(ext_ccr(), (uint32_t)(CX | CN | CC));
}

TEST(ExtCas2, SecondUnequalGivesItsFlags)
{
    cas2_run r = run_cas2(32, cas2_word(8, 3, 1), cas2_word(9, 4, 2), 0x11111111, 0x22222223);
    EXPECT_EQ(r.acc.size(), 2u);
    EXPECT_EQ(th_d(1), 0x11111111u);
    EXPECT_EQ(th_d(2), 0x22222223u);
    EXPECT_EQ(ext_ccr(), (uint32_t)CX);
}

// CAS2.W loads a compare register whole (sign-extended) when its address came from an address
// register, only its low word when from a data register.
TEST(ExtCas2, WordLoadsFollowTheAddressRegisterKind)
{
    run_cas2(16, cas2_word(8, 3, 1), cas2_word(7, 4, 2), 0x8000, 0x9000);
    EXPECT_EQ(th_d(1), 0xFFFF8000u);  // Rn1 = A0
    EXPECT_EQ(th_d(2), 0x22229000u);  // Rn2 = D7
    run_cas2(16, cas2_word(6, 3, 1), cas2_word(9, 4, 2), 0x8000, 0x1234);
    EXPECT_EQ(th_d(1), 0x11118000u);  // Rn1 = D6
    EXPECT_EQ(th_d(2), 0x00001234u);  // Rn2 = A1
}

// The same compare register named twice: the second load wins (for .W over the upper half that
// the first load left).
TEST(ExtCas2, SameCompareRegisterTwice)
{
    run_cas2(32, cas2_word(8, 3, 1), cas2_word(9, 4, 1), 0x0BADF00D, 0x12345678);
    EXPECT_EQ(th_d(1), 0x12345678u);
    run_cas2(16, cas2_word(8, 3, 1), cas2_word(7, 4, 1), 0x8001, 0x1234);
    EXPECT_EQ(th_d(1), 0xFFFF1234u);
}

// ---- CHK2 and CMP2 ----------------------------------------------------------------------------

uint32_t size_mask(int size) { return size == 32 ? 0xFFFFFFFFu : (1u << size) - 1; }
uint32_t sext(int size, uint32_t v)
{
    if (size == 32)
        return v;
    uint32_t sign = 1u << (size - 1);
    v &= size_mask(size);
    return (v ^ sign) - sign;
}

// The bounds check: a data register's low byte or word against the bounds in unsigned order of
// that size; an address register, or a long, at 32 bits with the bounds sign-extended. Z and C
// come from the last comparison made.
struct bounds_result {
    bool out;
    bool z;
};

bounds_result bounds_model(int size, bool address, uint32_t rn, uint32_t lo, uint32_t hi)
{
    uint32_t v = address ? rn : rn & size_mask(size);
    if (address || size == 32) {
        lo = sext(size, lo);
        hi = sext(size, hi);
    }
    if (v < lo)
        return {true, ((v - lo) & size_mask(size)) == 0};
    return {v > hi, ((hi - v) & size_mask(size)) == 0};
}

// CHK2/CMP2.<size> (A0),Rn with the bounds at M.
int run_bounds(int size, bool chk, int rn, uint32_t value, uint32_t lo, uint32_t hi, uint32_t ccr)
{
    uint16_t op = (uint16_t)((size == 8 ? 0x00D0 : size == 16 ? 0x02D0 : 0x04D0));
    th_load(TC_PC, {op, (uint16_t)((rn << 12) | (chk ? 0x800 : 0))});
    tc_poke(size, M, lo);
    tc_poke(size, M + (uint32_t)size / 8, hi);
    m68ki_cpu.pc = TC_PC;
    m68k_set_reg(M68K_REG_SR, 0x2700);
    m68ki_cpu.regs[15] = TH_STACK;
    m68ki_cpu.regs[8] = M;
    if (rn != 8)
        m68ki_cpu.regs[rn] = value;
    ext_set_ccr(ccr);
    return ext_step();
}

TEST(ExtChk2, AgainstModel)
{
    tc_boot(EXT_68020, {0x4E71});
    std::mt19937 g(20);
    for (int n = 0; n < 60000 && !::testing::Test::HasFailure(); n++) {
        int size = 8 << (g() % 3);
        bool chk = g() & 1;
        int rn = 1 + (int)(g() % 15);
        if (rn == 8 || rn == 15)
            rn = 9;  // A0 holds the address, A7 the stack
        uint32_t lo = g(), hi = g();
        if (g() % 4 == 0) {  // often an ordered pair of the size
            uint32_t m = size_mask(size);
            lo &= m >> 1;
            hi = lo + (hi & (m >> 1));
        }
        uint32_t value = g();
        switch (g() % 4) {  // near a bound
        case 0: value = lo + (g() % 3) - 1; break;
        case 1: value = hi + (g() % 3) - 1; break;
        case 2: value = sext(size, value); break;
        default: break;
        }
        lo &= size_mask(size);
        hi &= size_mask(size);
        uint32_t ccr = g() & 0x1F;
        int cost = run_bounds(size, chk, rn, value, lo, hi, ccr);
        bounds_result want = bounds_model(size, rn >= 8, value, lo, hi);
        SCOPED_TRACE("size " + std::to_string(size) + " rn " + std::to_string(rn) + " value " +
                     std::to_string(value) + " bounds " + std::to_string(lo) + ".." + std::to_string(hi));
        uint32_t want_ccr = (ccr & (CX | CN | CV)) | (want.z ? CZ : 0) | (want.out ? CC : 0);
        if (chk && want.out) {
            EXPECT_EQ(cost, 22 + 40);
            EXPECT_EQ(th_vector_taken(), 6);
            EXPECT_EQ(th_peek_16(th_a(7)) & 0x1F, want_ccr);
        } else {
            EXPECT_EQ(cost, 22);
            EXPECT_EQ(th_pc(), TC_PC + 4);
            EXPECT_EQ(ext_ccr(), want_ccr);
        }
    }
}

struct bounds_case {
    const char* what;
    int size;
    int rn;
    uint32_t value, lo, hi;
    bool out, z;
};

TEST(ExtChk2, Cases)
{
    const bounds_case cases[] = {
        {"L at the lower bound", 32, 1, 16, 16, 32, false, false},
        {"L at the upper bound", 32, 1, 32, 16, 32, false, true},
        {"L above", 32, 1, 33, 16, 32, true, false},
        {"L below", 32, 1, 15, 16, 32, true, false},
        {"L reversed bounds: 0", 32, 1, 0, 0xFFFFFFFF, 1, true, false},
        {"L reversed bounds: 1", 32, 1, 1, 0xFFFFFFFF, 1, true, false},
        {"L reversed bounds: max", 32, 1, 0xFFFFFFFF, 0xFFFFFFFF, 1, true, false},
        {"B unsigned bounds 0x10..0xF0: 0x80", 8, 1, 0xFFFFFF80, 0x10, 0xF0, false, false},
        {"B unsigned bounds 0x10..0xF0: 0xF1", 8, 1, 0x000000F1, 0x10, 0xF0, true, false},
        {"B reversed bounds 0xF0..0x10: 0x00", 8, 1, 0x00, 0xF0, 0x10, true, false},
        {"B reversed bounds 0xF0..0x10: 0xF8", 8, 1, 0xF8, 0xF0, 0x10, true, false},
        {"W only the low word counts", 16, 1, 0xFFFF0020, 0x0010, 0x0020, false, true},
        // An address register: the whole register against the sign-extended bounds.
        {"W An against 0xFFF0..0x0010 (reversed as 32 bits)", 16, 9, 0, 0xFFF0, 0x0010, true, false},
        {"W An against 0x0010..0x7FF0", 16, 9, 0x00000100, 0x0010, 0x7FF0, false, false},
        {"W An high half counts", 16, 9, 0x00010100, 0x0010, 0x7FF0, true, false},
        {"B An against 0x80..0xFF", 8, 9, 0xFFFFFF90, 0x80, 0xFF, false, false},
    };
    tc_boot(EXT_68020, {0x4E71});
    for (const bounds_case& c : cases) {
        SCOPED_TRACE(c.what);
        bounds_result m = bounds_model(c.size, c.rn >= 8, c.value, c.lo, c.hi);
        EXPECT_EQ(m.out, c.out);  // the model agrees with the case
        EXPECT_EQ(m.z, c.z);
        run_bounds(c.size, false, c.rn, c.value, c.lo, c.hi, CX | CN | CV);
        EXPECT_EQ(ext_ccr(), (uint32_t)(CX | CN | CV | (c.z ? CZ : 0) | (c.out ? CC : 0)));
        EXPECT_EQ(th_pc(), TC_PC + 4);  // CMP2 never traps
    }
}

// CHK2 out of bounds: vector 6 with a format-2 frame whose SR has C set.
TEST(ExtChk2, ExceptionFrame)
{
    tc_boot(EXT_68020, {0x04D0, 0x1800});
    th_poke_32(M, 16);
    th_poke_32(M + 4, 32);
    m68ki_cpu.regs[8] = M;
    m68ki_cpu.regs[1] = 33;
    EXPECT_EQ(ext_step(), 22 + 40);
    EXPECT_EQ(th_vector_taken(), 6);
    ext_frame f = ext_frame_at(th_a(7));
    EXPECT_EQ(f.sr, 0x2700u | CC);
    EXPECT_EQ(f.pc, TC_PC + 4);
    EXPECT_EQ(f.format, 0x2018u);
    EXPECT_EQ(f.addr, TC_PC);
}

// (d16,PC) counts from the displacement word, the opcode's address + 4; a word's bounds lie at
// the address and the address + 2.
TEST(ExtChk2, PcRelativeBounds)
{
    tc_boot(EXT_68020, {0x02FA, 0x1000, (uint16_t)(M - (TC_PC + 4))});
    th_poke_16(M, 100);
    th_poke_16(M + 2, 200);
    m68ki_cpu.regs[1] = 200;
    EXPECT_EQ(ext_step(), 23);
    EXPECT_EQ(ext_ccr() & (CZ | CC), (uint32_t)CZ);
    EXPECT_EQ(th_pc(), TC_PC + 6);
}

}  // namespace
