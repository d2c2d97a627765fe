// Tests of the engine's inline operations that every handler is built from: extension-word
// fetch, effective addresses with their side effects, index words per model, the bus calls
// with their masks and order, the stack, branches and the flag computations.
#include <gtest/gtest.h>

#include "tests/cpu68k/harness.h"

namespace {

constexpr uint32_t PROG = 0x1000;

struct Cpu68kInline : ::testing::Test {
    void SetUp() override
    {
        th_init(1);
        th_program(PROG, {0x4E71});
        m68ki_cpu.ppc = PROG;
        m68ki_cpu.pc = PROG + 2;
    }
    // Extension words right after the opcode.
    void ext(std::initializer_list<uint16_t> words) { th_load(PROG + 2, words); }
};

TEST_F(Cpu68kInline, FetchAdvancesPc)
{
    ext({0x1234, 0xABCD, 0x5678, 0x0012});
    EXPECT_EQ(m68ki_fetch_ext_16(), 0x1234u);
    EXPECT_EQ(m68ki_cpu.pc, PROG + 4);
    EXPECT_EQ(m68ki_fetch_ext_32(), 0xABCD5678u);
    EXPECT_EQ(m68ki_cpu.pc, PROG + 8);
}

TEST_F(Cpu68kInline, PostincrementAndPredecrementSteps)
{
    // (An)+ gives the address before its step, -(An) the one after; A7 steps by 2 for a byte.
    struct Case { const char* form; uint32_t reg, before, addr, after; uint32_t (*ea)(void); };
    const Case cases[] = {
        {"(A0)+.B", 0, 0x2000, 0x2000, 0x2001, [] { return m68ki_ea_pi(0, 1); }},
        {"(A0)+.W", 0, 0x2000, 0x2000, 0x2002, [] { return m68ki_ea_pi(0, 2); }},
        {"(A3)+.L", 3, 0x2000, 0x2000, 0x2004, [] { return m68ki_ea_pi(3, 4); }},
        {"(A7)+.B", 7, 0x2000, 0x2000, 0x2002, m68ki_ea_pi7},
        {"(A7)+.W", 7, 0x2000, 0x2000, 0x2002, [] { return m68ki_ea_pi(7, 2); }},
        {"-(A1).B", 1, 0x2000, 0x1FFF, 0x1FFF, [] { return m68ki_ea_pd(1, 1); }},
        {"-(A1).L", 1, 0x2000, 0x1FFC, 0x1FFC, [] { return m68ki_ea_pd(1, 4); }},
        {"-(A7).B", 7, 0x2000, 0x1FFE, 0x1FFE, m68ki_ea_pd7},
        {"(A5)", 5, 0x2000, 0x2000, 0x2000, [] { return m68ki_ea_ai(5); }},
    };
    for (const Case& c : cases) {
        m68ki_cpu.regs[8 + c.reg] = c.before;
        EXPECT_EQ(c.ea(), c.addr) << c.form;
        EXPECT_EQ(m68ki_cpu.regs[8 + c.reg], c.after) << c.form;
    }
}

TEST_F(Cpu68kInline, DisplacementAndAbsoluteForms)
{
    m68ki_cpu.regs[8 + 2] = 0x3000;
    ext({0xFFFE, 0x8000, 0x00FF, 0x0000});
    EXPECT_EQ(m68ki_ea_di(2), 0x2FFEu);
    EXPECT_EQ(m68ki_ea_aw(), 0xFFFF8000u);  // the bus mask makes it work RAM at 0xFF8000
    EXPECT_EQ(m68ki_ea_al(), 0x00FF0000u);
    EXPECT_EQ(m68ki_cpu.pc, PROG + 10);
    th_poke_16(0xFF8000, 0xBEEF);
    EXPECT_EQ(m68ki_bus_read_16(0xFFFF8000), 0xBEEFu);
}

TEST_F(Cpu68kInline, PcRelativeIsFromTheExtensionWord)
{
    // At 0x200: (d16,PC) with d16 = 0x10 reads 0x202 + 0x10.
    m68ki_cpu.ppc = 0x200;
    m68ki_cpu.pc = 0x202;
    th_poke_16(0x202, 0x0010);
    EXPECT_EQ(m68ki_ea_pcdi(), 0x212u);
    // (d8,PC,Xn): base is the extension word's address.
    m68ki_cpu.pc = 0x202;
    m68ki_cpu.regs[1] = 6;
    th_poke_16(0x202, 0x1004);  // D1.W, d8 = 4
    EXPECT_EQ(m68ki_ea_pcix(), 0x202u + 6 + 4);
}

TEST_F(Cpu68kInline, BriefIndexWords)
{
    m68ki_cpu.regs[8 + 0] = 0x10000;
    struct Case { uint16_t ext; uint32_t index; uint32_t want; };
    const Case cases[] = {
        {0x3000, 0x00008000, 0x10000 - 0x8000},      // D3.W: word index sign-extended
        {0x3800, 0x00008000, 0x18000},               // D3.L
        {0x30FE, 0x00000010, 0x10000 + 0x10 - 2},    // negative d8
        {0x3100, 0x00000010, 0x10010},               // bit 8 set: still brief on the 68000
        {0x3600, 0x00000010, 0x10010},               // scale bits ignored on the 68000
    };
    for (const Case& c : cases) {
        m68ki_cpu.pc = PROG + 2;
        ext({c.ext});
        m68ki_cpu.regs[3] = c.index;
        EXPECT_EQ(m68ki_ea_ix(0), c.want) << std::hex << c.ext;
        EXPECT_EQ(m68ki_cpu.pc, PROG + 4);
    }
    // An address register as index: bits 12-15 = 8 + n.
    m68ki_cpu.pc = PROG + 2;
    ext({0xC800});  // A4.L
    m68ki_cpu.regs[12] = 0x20;
    EXPECT_EQ(m68ki_ea_ix(0), 0x10020u);
}

TEST_F(Cpu68kInline, IndexScaleAndFullFormatOnThe020)
{
    th_clear_cpu(4);
    m68ki_cpu.regs[8 + 0] = 0x10000;
    m68ki_cpu.regs[3] = 0x10;
    m68ki_remaining_cycles = 100;
    // Brief with scale 4.
    m68ki_cpu.pc = PROG + 2;
    ext({0x3C04});  // D3.L*4 + 4
    EXPECT_EQ(m68ki_ea_ix(0), 0x10000u + 0x40 + 4);
    EXPECT_EQ(m68ki_remaining_cycles, 100);
    // Full format, word base displacement, no memory indirection: 0x3120 = D3.W, bd.w.
    m68ki_cpu.pc = PROG + 2;
    ext({0x3120, 0x0100});
    EXPECT_EQ(m68ki_ea_ix(0), 0x10000u + 0x10 + 0x100);
    EXPECT_EQ(m68ki_cpu.pc, PROG + 6);
    EXPECT_EQ(m68ki_remaining_cycles, 100 - m68ki_ea_idx_cycle_table[0x20]);
    // Full format, base suppressed, long bd, postindexed indirect with word od:
    // ext 0x31B6: D3.W, BS, bd.l, I/IS = 110 (indirect, index added after, word od).
    m68ki_cpu.pc = PROG + 2;
    ext({0x31B6, 0x0000, 0x4000, 0x0008});
    th_poke_32(0x4000, 0x5000);
    EXPECT_EQ(m68ki_ea_ix(0), 0x5000u + 0x10 + 8);
    EXPECT_EQ(m68ki_cpu.pc, PROG + 10);
    // Preindexed: ext 0x3122: D3.W, bd.w, indirect after indexing, word od.
    m68ki_cpu.pc = PROG + 2;
    ext({0x3122, 0x0100, 0x0002});
    th_poke_32(0x10110, 0x6000);
    EXPECT_EQ(m68ki_ea_ix(0), 0x6002u);
}

TEST_F(Cpu68kInline, BusMaskAndLowWordFirstWrite)
{
    th_log_on();
    m68ki_bus_write_32_low_first(0x0FFC, 0x11223344);
    m68ki_bus_write_32(0x01002000, 0xAABBCCDD);  // masked to 24 bits on the 68000
    m68ki_bus_write_8(0x3001, 0x1FF);
    th_log_off();
    ASSERT_EQ(th_log().size(), 4u);
    EXPECT_EQ(th_log()[0].addr, 0xFFEu);
    EXPECT_EQ(th_log()[0].value, 0x3344u);
    EXPECT_EQ(th_log()[1].addr, 0xFFCu);
    EXPECT_EQ(th_log()[1].value, 0x1122u);
    EXPECT_EQ(th_log()[2].addr, 0x002000u);
    EXPECT_EQ(th_log()[2].size, 32);
    EXPECT_EQ(th_log()[3].value, 0xFFu);
    // The 68020 passes all 32 address bits.
    th_clear_cpu(4);
    th_log_on();
    m68ki_bus_read_16(0x01002000);
    th_log_off();
    EXPECT_EQ(th_log()[0].addr, 0x01002000u);
}

TEST_F(Cpu68kInline, MergeDataRegister)
{
    m68ki_cpu.regs[2] = 0x12345678;
    m68ki_merge_dreg(8, 0xAB, 2);
    EXPECT_EQ(m68ki_cpu.regs[2], 0x123456ABu);
    m68ki_merge_dreg(16, 0xCDEF, 2);
    EXPECT_EQ(m68ki_cpu.regs[2], 0x1234CDEFu);
    m68ki_merge_dreg(32, 0x0, 2);
    EXPECT_EQ(m68ki_cpu.regs[2], 0u);
}

TEST_F(Cpu68kInline, StackPushPop)
{
    m68ki_cpu.regs[15] = 0x8000;
    m68ki_stack_push_32(0xCAFEBABE);
    m68ki_stack_push_16(0x1234);
    EXPECT_EQ(m68ki_cpu.regs[15], 0x7FFAu);
    EXPECT_EQ(th_peek_16(0x7FFA), 0x1234u);
    EXPECT_EQ(th_peek_32(0x7FFC), 0xCAFEBABEu);
    EXPECT_EQ(m68ki_stack_pop_16(), 0x1234u);
    EXPECT_EQ(m68ki_stack_pop_32(), 0xCAFEBABEu);
    EXPECT_EQ(m68ki_cpu.regs[15], 0x8000u);
}

TEST_F(Cpu68kInline, Branches)
{
    m68ki_cpu.opword = 0x60FE;
    m68ki_take_branch_8();
    EXPECT_EQ(m68ki_cpu.pc, PROG);
    m68ki_remaining_cycles = 50;
    m68ki_end_slice_on_self_jump();
    EXPECT_EQ(m68ki_remaining_cycles, 0);
    m68ki_cpu.pc = PROG + 2;
    ext({0xFFFE});
    m68ki_take_branch_16();
    EXPECT_EQ(m68ki_cpu.pc, PROG);
    m68ki_cpu.pc = PROG + 2;
    ext({0x0001, 0x0000});
    m68ki_take_branch_32();
    EXPECT_EQ(m68ki_cpu.pc, PROG + 2 + 0x10000);
}

uint32_t ccr() { return m68ki_compose_ccr(); }
constexpr uint32_t X = 0x10, N = 8, Z = 4, V = 2, C = 1;

TEST_F(Cpu68kInline, ArithmeticFlags)
{
    struct Case { char op; int size; uint32_t src, dst, res, ccr; };
    const Case cases[] = {
        {'+', 8, 0x80, 0x80, 0x00, X | Z | V | C},
        {'+', 8, 0x01, 0x7F, 0x80, N | V},
        {'+', 16, 0xFFFF, 0x0001, 0x0000, X | Z | C},
        {'+', 32, 1, 0x7FFFFFFF, 0x80000000, N | V},
        {'+', 32, 0xFFFFFFFF, 1, 0, X | Z | C},
        {'-', 16, 1, 0, 0xFFFF, X | N | C},
        {'-', 8, 0x01, 0x80, 0x7F, V},
        {'-', 32, 1, 0x80000000, 0x7FFFFFFF, V},
        {'-', 32, 2, 1, 0xFFFFFFFF, X | N | C},
        {'-', 32, 5, 5, 0, Z},
    };
    for (const Case& c : cases) {
        m68ki_split_ccr(0);
        uint32_t r = c.op == '+' ? m68ki_flags_add(c.size, c.src, c.dst) : m68ki_flags_sub(c.size, c.src, c.dst);
        EXPECT_EQ(r, c.res) << c.op << c.size << " " << c.src << " " << c.dst;
        EXPECT_EQ(ccr(), c.ccr) << c.op << c.size << " " << c.src << " " << c.dst;
    }
    // CMP leaves X; SUB sets it.
    m68ki_split_ccr(X);
    m68ki_flags_cmp(8, 1, 1);
    EXPECT_EQ(ccr(), X | Z);
    m68ki_flags_sub(8, 1, 1);
    EXPECT_EQ(ccr(), Z);
}

TEST_F(Cpu68kInline, ExtendedFlagsOnlyClearZ)
{
    m68ki_split_ccr(Z);
    EXPECT_EQ(m68ki_flags_addx(8, 0, 0), 0u);
    EXPECT_EQ(ccr(), Z);
    m68ki_flags_addx(8, 1, 0);
    EXPECT_EQ(ccr(), 0u);
    m68ki_flags_addx(8, 0, 0);
    EXPECT_EQ(ccr() & Z, 0u);  // never from clear to set
    m68ki_split_ccr(X | Z);
    EXPECT_EQ(m68ki_flags_addx(16, 0xFFFF, 0), 0u);  // 0 + 0xFFFF + X carries out
    EXPECT_EQ(ccr(), X | Z | C);
    m68ki_split_ccr(X | Z);
    EXPECT_EQ(m68ki_flags_subx(32, 0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(ccr(), X | N | C);
}

TEST_F(Cpu68kInline, LogicalFlagsKeepX)
{
    m68ki_split_ccr(X | V | C);
    m68ki_flags_logical(32, 0);
    EXPECT_EQ(ccr(), X | Z);
    m68ki_flags_logical(16, 0x18000);
    EXPECT_EQ(ccr(), X | N);
    m68ki_split_ccr(0);
    m68ki_flags_logical(8, 0x100);
    EXPECT_EQ(ccr(), Z);
}

// MOVE #0x2000,SR with level 4 pending under mask 7, the handler BRA.S to itself: the run of
// 100 returns 154 (the MOVE's 16, the 84 the self-jump dropped, the BRA's 10, the 44 owed).
TEST_F(Cpu68kInline, SrWriteTakesInterruptInsideTheRun)
{
    th_init(1);
    th_program(PROG, {0x46FC, 0x2000, 0x4E71});
    m68k_set_irq(4);
    EXPECT_EQ(th_run(100), 154);
    EXPECT_EQ(th_vector_taken(), 28);
    EXPECT_EQ(th_peek_32(TH_STACK - 4), PROG + 4);
}

}  // namespace
