// DIVS.L/DIVU.L and MULS.L/MULU.L on the 020 class against a 128-bit reference over random
// operands, their special cases and addressing forms, and EXTB.L.
#include <gtest/gtest.h>

#include <random>

#include "tests/cpu68k/test_ext.h"

namespace {

typedef __int128 i128;

struct regs8 {
    uint32_t d[8];
    uint32_t ccr;
};

// The expected outcome of one instruction: the data registers, the CCR, whether it trapped.
struct outcome {
    regs8 r;
    bool zero_divide;
};

uint32_t nz_bits(uint32_t v) { return (v & 0x80000000u ? CN : 0) | (v == 0 ? CZ : 0); }

// DIVL by the definition of the quotient: the 32-bit forms never overflow (0x80000000 / -1
// gives the dividend back); the 64-bit forms overflow when the quotient does not fit 32 bits,
// signed when its magnitude reaches 2^31, except for 0:0x80000000 / -1.
outcome divl_reference(regs8 in, int y, int q, int r, bool sign, bool wide)
{
    outcome o = {in, false};
    uint32_t d = in.d[y];
    if (d == 0) {
        o.zero_divide = true;
        return o;
    }
    uint32_t quo, rem;
    if (!wide) {
        uint32_t n = in.d[q];
        if (!sign) {
            quo = n / d;
            rem = n % d;
        } else if (n == 0x80000000u && d == 0xFFFFFFFFu) {
            quo = n;
            rem = 0;
        } else {
            i128 nn = (int32_t)n, dd = (int32_t)d;
            quo = (uint32_t)(nn / dd);
            rem = (uint32_t)(nn % dd);
        }
    } else {
        uint64_t n64 = ((uint64_t)in.d[r] << 32) | in.d[q];
        i128 nn = sign ? (i128)(int64_t)n64 : (i128)n64;
        i128 dd = sign ? (i128)(int32_t)d : (i128)d;
        i128 qq = nn / dd, rr = nn % dd;
        bool overflow;
        if (!sign) {
            overflow = qq > 0xFFFFFFFF;
        } else {
            i128 mag = qq < 0 ? -qq : qq;
            overflow = mag >= ((i128)1 << 31) && !(nn == 0x80000000LL && dd == -1);
        }
        if (overflow) {
            o.r.ccr |= CV;
            return o;
        }
        quo = (uint32_t)qq;
        rem = (uint32_t)rr;
    }
    o.r.d[r] = rem;
    o.r.d[q] = quo;
    o.r.ccr = (in.ccr & CX) | nz_bits(quo);
    return o;
}

// MULL: the exact product; the 32-bit forms keep the low half and report a product that does
// not fit in V.
outcome mull_reference(regs8 in, int y, int l, int h, bool sign, bool wide)
{
    outcome o = {in, false};
    uint32_t a = in.d[y], b = in.d[l];
    i128 p = sign ? (i128)(int32_t)a * (int32_t)b : (i128)a * b;
    uint64_t p64 = (uint64_t)p;
    uint32_t lo = (uint32_t)p64, hi = (uint32_t)(p64 >> 32);
    uint32_t x = in.ccr & CX;
    if (wide) {
        o.r.d[h] = hi;
        o.r.d[l] = lo;
        o.r.ccr = x | (hi & 0x80000000u ? CN : 0) | (p64 == 0 ? CZ : 0);
        return o;
    }
    o.r.d[l] = lo;
    bool fits = sign ? p == (i128)(int32_t)lo : p == (i128)lo;
    o.r.ccr = x | nz_bits(lo) | (fits ? 0 : CV);
    return o;
}

// Runs one register-form DIVL or MULL (opcode already at TC_PC) from the state `in`.
struct run_result {
    regs8 r;
    int cost;
    uint32_t pc;
};

run_result run_long_op(const regs8& in, uint16_t ext)
{
    th_poke_16(TC_PC + 2, ext);
    m68ki_cpu.pc = TC_PC;
    m68k_set_reg(M68K_REG_SR, 0x2700);
    m68ki_cpu.regs[15] = TH_STACK;
    for (int i = 0; i < 8; i++)
        m68ki_cpu.regs[i] = in.d[i];
    ext_set_ccr(in.ccr);
    run_result out;
    out.cost = ext_step();
    for (int i = 0; i < 8; i++)
        out.r.d[i] = m68ki_cpu.regs[i];
    out.r.ccr = ext_ccr();
    out.pc = th_pc();
    return out;
}

// Operands that reach the corners: edge values, short and long random magnitudes, negatives.
uint32_t pick(std::mt19937& g)
{
    static const uint32_t edges[] = {0, 1, 2, 3, 0x7FFFFFFF, 0x80000000, 0x80000001, 0xFFFFFFFF,
                                     0xFFFFFFFE, 0x10000, 0xFFFF, 0x8000, 0xFFFF8000};
    switch (g() % 4) {
    case 0: return edges[g() % (sizeof edges / sizeof edges[0])];
    case 1: return (uint32_t)g() >> (g() % 32);
    case 2: return 0 - ((uint32_t)g() >> (g() % 32));
    default: return (uint32_t)g();
    }
}

void expect_same(const outcome& want, const run_result& got, int base_cost)
{
    for (int i = 0; i < 8; i++)
        EXPECT_EQ(got.r.d[i], want.r.d[i]) << "D" << i;
    if (want.zero_divide) {
        EXPECT_EQ(got.cost, base_cost + 38);
        EXPECT_EQ(got.pc, ext_vector_pc(5));
        EXPECT_EQ(th_peek_16(th_a(7)) & 0x1F, want.r.ccr);  // the stacked SR
    } else {
        EXPECT_EQ(got.r.ccr, want.r.ccr);
        EXPECT_EQ(got.cost, base_cost);
        EXPECT_EQ(got.pc, TC_PC + 4);
    }
}

// One random case of DIVL or MULL with the divisor / multiplier in Dy and random register
// numbers (the same register may be named twice).
void random_cases(bool divide, int count, uint32_t seed)
{
    std::mt19937 g(seed);
    for (int n = 0; n < count; n++) {
        int y = g() % 8, a = g() % 8, b = g() % 8;
        bool sign = g() & 1, wide = g() & 1;
        regs8 in;
        for (uint32_t& d : in.d)
            d = pick(g);
        // Keep many 64-bit divisions in range: a high half below the divisor.
        if (divide && wide && (g() & 1) && in.d[y] != 0)
            in.d[b] = sign ? (uint32_t)((int32_t)in.d[b] % 0x4000) : in.d[b] % in.d[y];
        in.ccr = g() & 0x1F;
        uint16_t ext = (uint16_t)((a << 12) | (sign ? 0x800 : 0) | (wide ? 0x400 : 0) | b);
        outcome want = divide ? divl_reference(in, y, a, b, sign, wide) : mull_reference(in, y, a, b, sign, wide);
        th_poke_16(TC_PC, (divide ? 0x4C40 : 0x4C00) | y);
        run_result got = run_long_op(in, ext);
        SCOPED_TRACE("case " + std::to_string(n) + " y=" + std::to_string(y) + " ext=" + std::to_string(ext));
        expect_same(want, got, divide ? 84 : 43);
        if (::testing::Test::HasFailure())
            return;
    }
}

TEST(ExtDivl, RandomAgainstReference)
{
    tc_boot(EXT_68020, {0x4C41, 0x0000});
    random_cases(true, 200000, 1);
}

TEST(ExtMull, RandomAgainstReference)
{
    tc_boot(EXT_68EC020, {0x4C01, 0x0000});
    random_cases(false, 200000, 2);
}

// ---- the special cases, one register file each --------------------------------------------

struct special {
    const char* what;
    bool divide;
    uint16_t ext;          // with the source in D1
    uint32_t d1, d2, d3;   // D1 the source, D2 and D3 the registers the word names
    uint32_t want_d2, want_d3, want_ccr;
};

// Extension words: Dq/Dl = D2, Dr/Dh = D3; S signed, W the 64-bit form.
constexpr uint16_t U = 0x2003, S = 0x2803, UW = 0x2403, SW = 0x2C03;
constexpr uint16_t S_SAME = 0x2802;  // DIVS.L without a remainder (Dr = Dq = D2)
constexpr uint16_t UW_SAME = 0x2402; // Dh = Dl = D2

const special SPECIALS[] = {
    {"DIVS.L -7 / 2", true, S, 2, 0xFFFFFFF9, 0, 0xFFFFFFFD, 0xFFFFFFFF, CN},
    {"DIVS.L 0x80000000 / -1", true, S, 0xFFFFFFFF, 0x80000000, 5, 0x80000000, 0, CN},
    {"DIVS.L 0x80000000 / -1 no remainder", true, S_SAME, 0xFFFFFFFF, 0x80000000, 5, 0x80000000, 5, CN},
    {"DIVU.L 64: 1:0 / 2", true, UW, 2, 0, 1, 0x80000000, 0, CN},
    {"DIVU.L 64: 2^63 / 2^31+1", true, UW, 0x80000001, 0, 0x80000000, 0xFFFFFFFE, 2, CN},
    {"DIVU.L 64: Dr not below the divisor", true, UW, 7, 0x1234, 7, 0x1234, 7, CV},
    {"DIVS.L 64: 0:0x80000000 / -1", true, SW, 0xFFFFFFFF, 0x80000000, 0, 0x80000000, 0, CN},
    {"DIVS.L 64: -2^31 / 1 overflows", true, SW, 1, 0x80000000, 0xFFFFFFFF, 0x80000000, 0xFFFFFFFF, CV},
    {"DIVS.L 64: negative dividend", true, SW, 7, 0xFFFFFFF0, 0xFFFFFFFF, 0xFFFFFFFE, 0xFFFFFFFE, CN},
    {"DIVS.L 64: negative divisor", true, SW, 0xFFFFFFF9, 16, 0, 0xFFFFFFFE, 2, CN},
    {"DIVU.L 0 / 5", true, U, 5, 0, 9, 0, 0, CZ},
    {"MULS.L -1 x -1", false, S, 0xFFFFFFFF, 0xFFFFFFFF, 9, 1, 9, 0},
    {"MULS.L 0x10000 x 0x10000", false, S, 0x10000, 0x10000, 9, 0, 9, CZ | CV},
    {"MULU.L 0x10000 x 0x10000", false, U, 0x10000, 0x10000, 9, 0, 9, CZ | CV},
    {"MULS.L -2^31 x 1 fits", false, S, 1, 0x80000000, 9, 0x80000000, 9, CN},
    {"MULU.L 64: max x max", false, UW, 0xFFFFFFFF, 0xFFFFFFFF, 9, 1, 0xFFFFFFFE, CN},
    {"MULU.L 64: max x max, Dh = Dl", false, UW_SAME, 0xFFFFFFFF, 0xFFFFFFFF, 9, 1, 9, CN},
    {"MULS.L 64: -2^31 x -2^31", false, SW, 0x80000000, 0x80000000, 9, 0, 0x40000000, 0},
    {"MULS.L 64: -3 x 5", false, SW, 0xFFFFFFFD, 5, 9, 0xFFFFFFF1, 0xFFFFFFFF, CN},
    {"MULS.L 64: 0 x -1", false, SW, 0, 0xFFFFFFFF, 9, 0, 0, CZ},
};

TEST(ExtMulDiv, SpecialCases)
{
    for (const special& s : SPECIALS) {
        SCOPED_TRACE(s.what);
        tc_boot(EXT_68020, {(uint16_t)(s.divide ? 0x4C41 : 0x4C01), s.ext});
        m68ki_cpu.regs[1] = s.d1;
        m68ki_cpu.regs[2] = s.d2;
        m68ki_cpu.regs[3] = s.d3;
        // Flags before: X and C set, so that a kept X and a cleared C both show.
        ext_set_ccr(CX | CC);
        EXPECT_EQ(ext_step(), s.divide ? 84 : 43);
        EXPECT_EQ(th_d(2), s.want_d2);
        EXPECT_EQ(th_d(3), s.want_d3);
        uint32_t want_ccr = s.want_ccr == CV ? (CX | CC | CV) : (CX | s.want_ccr);
        EXPECT_EQ(ext_ccr(), want_ccr);
    }
}

// DIVU.L #0,D1: the trap after the immediate, a format-2 frame, the registers and flags kept.
TEST(ExtDivl, ZeroDivideFrameAndCost)
{
    tc_boot(EXT_68020, {0x4C7C, 0x1001, 0x0000, 0x0000});
    m68ki_cpu.regs[1] = 0x12345678;
    ext_set_ccr(CX | CN);
    EXPECT_EQ(ext_step(), 88 + 38);
    EXPECT_EQ(th_d(1), 0x12345678u);
    EXPECT_EQ(th_vector_taken(), 5);
    ext_frame f = ext_frame_at(th_a(7));
    EXPECT_EQ(th_a(7), TH_STACK - 12);
    EXPECT_EQ(f.sr, 0x2700u | CX | CN);
    EXPECT_EQ(f.pc, TC_PC + 8);
    EXPECT_EQ(f.format, 0x2014u);
    EXPECT_EQ(f.addr, TC_PC);
}

// ---- addressing forms: the extension word comes before the operand's own words -------------

struct form_case {
    const char* what;
    std::initializer_list<uint16_t> code;
    int cost;
    uint32_t want_d1, want_a0, want_pc;
};

TEST(ExtMulDiv, AddressingForms)
{
    // Memory at EXT_DATA: 3, 5, 7, 0x11, 0x13 as longs; A0 = EXT_DATA + 4, D1 = 10, D2 = 1.
    const uint32_t a0 = EXT_DATA + 4;
    const form_case cases[] = {
        {"MULU.L (A0),D1", {0x4C10, 0x1000}, 47, 5 * 10, a0, TC_PC + 4},
        {"MULU.L (A0)+,D1", {0x4C18, 0x1000}, 47, 5 * 10, a0 + 4, TC_PC + 4},
        {"MULU.L -(A0),D1", {0x4C20, 0x1000}, 48, 3 * 10, a0 - 4, TC_PC + 4},
        {"MULU.L (4,A0),D1", {0x4C28, 0x1000, 0x0004}, 48, 7 * 10, a0, TC_PC + 6},
        {"MULU.L #6,D1", {0x4C3C, 0x1000, 0x0000, 0x0006}, 47, 6 * 10, a0, TC_PC + 8},
        {"MULU.L (xxx).W,D1", {0x4C38, 0x1000, (uint16_t)EXT_DATA}, 47, 3 * 10, a0, TC_PC + 6},
        {"MULU.L (xxx).L,D1", {0x4C39, 0x1000, 0x0000, (uint16_t)(EXT_DATA + 8)}, 47, 7 * 10, a0, TC_PC + 8},
        // The PC base is the displacement word's address, past the extension word.
        {"MULU.L (d16,PC),D1", {0x4C3A, 0x1000, (uint16_t)(EXT_DATA - (TC_PC + 4))}, 48, 3 * 10, a0, TC_PC + 6},
        // Brief index with scale: (4,A0,D2.L*4) = EXT_DATA + 12.
        {"MULU.L (4,A0,D2.L*4),D1", {0x4C30, 0x1000, 0x2C04}, 50, 0x11 * 10, a0, TC_PC + 6},
        // Full format, word base displacement, no memory indirection: (8,A0,D2.L) = +13, an
        // odd long that reads the bytes 00 00 11 00.
        {"MULU.L (8,A0,D2.L) full", {0x4C30, 0x1000, 0x2920, 0x0008}, 50 + 2, 0x1100 * 10, a0, TC_PC + 8},
        // Memory indirect, post-indexed with a word outer displacement: [A0 + 0x10] is a pointer
        // to EXT_DATA - 4, then + D2.L*4 + 4 = EXT_DATA + 4.
        {"MULU.L ([0x10,A0],D2.L*4,4) full", {0x4C30, 0x1000, 0x2D26, 0x0010, 0x0004}, 50 + 9, 5 * 10, a0, TC_PC + 10},
    };
    for (const form_case& c : cases) {
        SCOPED_TRACE(c.what);
        tc_boot(EXT_68020, c.code);
        static const uint32_t data[5] = {3, 5, 7, 0x11, 0x13};
        for (uint32_t i = 0; i < 5; i++)
            th_poke_32(EXT_DATA + 4 * i, data[i]);
        th_poke_32(a0 + 0x10, EXT_DATA - 4);
        m68ki_cpu.regs[8] = a0;
        m68ki_cpu.regs[1] = 10;
        m68ki_cpu.regs[2] = 1;
        EXPECT_EQ(ext_step(), c.cost);
        EXPECT_EQ(th_d(1), c.want_d1);
        EXPECT_EQ(th_a(0), c.want_a0);
        EXPECT_EQ(th_pc(), c.want_pc);
    }
}

// ---- EXTB.L -----------------------------------------------------------------------------------

TEST(ExtExtb, SignExtendsTheLowByte)
{
    struct {
        uint32_t in, out, ccr;
    } const cases[] = {
        {0x12345680, 0xFFFFFF80, CN},
        {0xFFFFFF7F, 0x0000007F, 0},
        {0xABCDEF00, 0x00000000, CZ},
    };
    for (const auto& c : cases) {
        tc_boot(EXT_68020, {0x49C5});  // EXTB.L D5
        m68ki_cpu.regs[5] = c.in;
        ext_set_ccr(CX | CV | CC);
        EXPECT_EQ(ext_step(), 4);
        EXPECT_EQ(th_d(5), c.out);
        EXPECT_EQ(ext_ccr(), CX | c.ccr);
    }
}

}  // namespace
