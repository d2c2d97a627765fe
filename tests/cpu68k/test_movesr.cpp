// MOVE to and from SR and CCR, MOVE to and from USP: privilege per model, the stack switch of
// an SR write, the interrupt it may take at once, and the writes that read nothing first.
#include "tests/cpu68k/test_case.h"

namespace {

// Vector n is fetched from address 4 * n and holds TH_VECTOR_BASE + 4 * n, so the pc after an
// exception tells which vector was taken. Vector 4 is read from 0x10.
const uint32_t VEC_ILLEGAL = TH_VECTOR_BASE + 4 * 4;
// Vector 8, read from 0x20.
const uint32_t VEC_PRIV = TH_VECTOR_BASE + 4 * 8;

// The last number of a row picks the model, 2 being the 68010; without it the row runs as the
// 68000. An expected SR of -1 or pc of 0 states no expectation.
TEST(FlowMoveSr, Cases)
{
    // User-mode rows that trap find their frame just below TH_STACK, as the exception sets S and
    // changes stacks before it pushes. The 68000 frame is 6 bytes and costs 34; the 68010 puts a
    // format word above it, here 0x0020 for vector 8 * 4, and costs 38. The stacked SR is the old
    // one and the stacked pc that of the refused instruction. Writing 0xFFFF to SR gives 0xA71F:
    // trace, S, the three mask bits and the five condition codes.
    fc_check_all({
        {"68000 MOVE SR,D0 in user mode is allowed",
         {0x40C0}, 0x0015, {{D0, 0xFFFFFFFF}}, {}, 6, {{D0, 0xFFFF0015}}, 0x0015, 0x1002, {}},
        {"68000 MOVE SR,(A0) writes without reading first",
         {0x40D0}, 0x2704, {{A0, 0x2000}}, {}, 12, {}, 0x2704, 0, {W16(0x2000, 0x2704)}},
        {"68000 MOVE SR,-(A0)",
         {0x40E0}, 0x2700, {{A0, 0x2000}}, {}, 14, {{A0, 0x1FFE}}, -1, 0, {W16(0x1FFE, 0x2700)}},
        {"68000 MOVE SR,(xxx).L",
         {0x40F9, 0x00FF, 0x0000}, 0x2701, {}, {}, 20, {}, -1, 0x1006, {W16(0xFF0000, 0x2701)}},
        {"68010 MOVE SR,D0 in user mode is a privilege violation",
         {0x40C0}, 0x0015, {{D0, 0xFFFFFFFF}}, {}, 38, {{D0, 0xFFFFFFFF}}, 0x2015, VEC_PRIV,
         {W16(TH_STACK - 2, 0x0020), W32(TH_STACK - 6, 0x1000), W16(TH_STACK - 8, 0x0015),
          R32(0x20, VEC_PRIV)}, 2},
        {"68010 MOVE SR,D0 in supervisor mode costs 4",
         {0x40C0}, 0x2715, {{D0, 0}}, {}, 4, {{D0, 0x2715}}, -1, 0x1002, {}, 2},
        {"68000 MOVE CCR,D0 is illegal",
         {0x42C0}, 0x2700, {{A7, 0x400}}, {}, 34, {{A7, 0x3FA}}, 0x2700, VEC_ILLEGAL,
         {W32(0x3FC, 0x1000), W16(0x3FA, 0x2700), R32(0x10, VEC_ILLEGAL)}},
        {"68010 MOVE CCR,D0 writes the low word with bits 5-15 clear",
         {0x42C0}, 0x271F, {{D0, 0xFFFFFFFF}}, {}, 4, {{D0, 0xFFFF001F}}, 0x271F, 0x1002, {}, 2},
        {"68010 MOVE CCR,(A1) in user mode",
         {0x42D1}, 0x0003, {{A1, 0x2000}}, {}, 12, {}, 0x0003, 0, {W16(0x2000, 0x0003)}, 2},
        {"MOVE #0xFFE0,CCR clears all five codes",
         {0x44FC, 0xFFE0}, 0x271F, {}, {}, 16, {}, 0x2700, 0x1004, {}},
        {"MOVE (A0),CCR in user mode leaves the system byte",
         {0x44D0}, 0x0000, {{A0, 0x2000}}, {{0x2000, 0xA715}}, 16, {}, 0x0015, 0, {R16(0x2000, 0xA715)}},
        {"MOVE D1,CCR", {0x44C1}, 0x2700, {{D1, 0x0000001A}}, {}, 12, {}, 0x271A, 0, {}},
        {"MOVE.W (A0),SR in user mode traps without reading (A0)",
         {0x46D0}, 0x0000, {{A0, 0x2000}}, {{0x2000, 0x2700}}, 34, {{A0, 0x2000}}, 0x2000, VEC_PRIV,
         {W32(TH_STACK - 4, 0x1000), W16(TH_STACK - 6, 0x0000), R32(0x20, VEC_PRIV)}},
        {"MOVE #0xFFFF,SR on the 68000 keeps only the implemented bits",
         {0x46FC, 0xFFFF}, 0x2700, {}, {}, 16, {}, 0xA71F, 0x1004, {}},
        {"MOVE (d16,A0),SR", {0x46E8, 0x0010}, 0x2700, {{A0, 0x2000}}, {{0x2010, 0x2304}},
         20, {}, 0x2304, 0x1004, {R16(0x2010, 0x2304)}},
        {"MOVE A0,USP in user mode is a privilege violation",
         {0x4E60}, 0x0000, {{A0, 0x1234}}, {}, 34, {}, 0x2000, VEC_PRIV,
         {W32(TH_STACK - 4, 0x1000), W16(TH_STACK - 6, 0x0000), R32(0x20, VEC_PRIV)}},
        {"MOVE USP,A0 in user mode is a privilege violation",
         {0x4E68}, 0x0000, {{A0, 0x1234}}, {}, 34, {{A0, 0x1234}}, 0x2000, VEC_PRIV,
         {W32(TH_STACK - 4, 0x1000), W16(TH_STACK - 6, 0x0000), R32(0x20, VEC_PRIV)}},
    });
}

// Runs in supervisor mode throughout, where the user stack pointer is parked in stack_slots[0] and
// A7 is a separate register.
TEST(FlowMoveSr, UserStackPointerMoves)
{
    th_init(1);
    th_program(TC_PC, {0x4E61, 0x4E6F, 0x4E6A});  // MOVE A1,USP; MOVE USP,A7; MOVE USP,A2
    m68ki_cpu.regs[A1] = 0x00123456;
    EXPECT_EQ(th_run(0), 4);
    // The move goes to the parked slot.
    EXPECT_EQ(m68ki_cpu.stack_slots[0], 0x00123456u);
    // The active stack pointer is untouched by a write to USP.
    EXPECT_EQ(th_a(7), TH_STACK);
    EXPECT_EQ(th_run(0), 4);
    EXPECT_EQ(th_a(7), 0x00123456u);  // the supervisor A7 now holds the user value
    EXPECT_EQ(th_run(0), 4);
    // Read from the slot again, which still holds the value after MOVE USP,A7 copied it.
    EXPECT_EQ(th_a(2), 0x00123456u);
}

// Writing SR with S clear parks the supervisor A7 as ISP and continues on the user stack.
TEST(FlowMoveSr, SrWriteSwitchesStacks)
{
    // Both stack pointers get distinct values first, so a switch that loads or saves the wrong
    // slot shows.
    th_init(1);
    th_program(TC_PC, {0x46FC, 0x0000, 0x40C1});  // MOVE #0,SR; MOVE SR,D1
    // What A7 must become once S is clear.
    m68ki_cpu.stack_slots[0] = 0x8000;
    m68ki_cpu.regs[A7] = 0x4000;
    EXPECT_EQ(th_run(0), 16);
    // The user value is live as soon as the SR write ends.
    EXPECT_EQ(th_a(7), 0x8000u);
    // Slot 4 keeps the supervisor pointer for the next exception to use.
    EXPECT_EQ(m68ki_cpu.stack_slots[4], 0x4000u);
    // MOVE SR,D1 now runs in user mode, which the 68000 permits; on the 68010 it would trap.
    th_run(0);
    // Only the low word is compared, because MOVE SR,Dn leaves the upper word of the register as
    // it was.
    EXPECT_EQ(th_d(1) & 0xFFFF, 0x0000u);
}

// A level pending under mask 7 stays pending through MOVE #0x2700,SR and is taken inside
// MOVE #0x2000,SR, with the next instruction as the stacked pc.
TEST(FlowMoveSr, SrWriteTakesAPendingInterrupt)
{
    // The request is made before the first instruction and never repeated, so the interrupt in the
    // second step can come only from the pending level being looked at again when SR is written.
    th_init(1);
    th_program(TC_PC, {0x46FC, 0x2700, 0x46FC, 0x2000, 0x4E71});
    m68k_set_irq(6);
    // Just the cost of MOVE #imm,SR, with no exception added.
    EXPECT_EQ(th_run(0), 16);
    EXPECT_TRUE(th_acks().empty());
    EXPECT_EQ(th_pc(), 0x1004u);
    // 16 for the move and 44 for the interrupt, both within one call.
    EXPECT_EQ(th_run(0), 16 + 44);
    EXPECT_EQ(th_acks(), std::vector<int>{6});
    // Autovector 24 + 6 = 30.
    EXPECT_EQ(th_pc(), TH_VECTOR_BASE + 4 * 30);
    // S stays set and the mask rises to the accepted level, so level 6 cannot interrupt its own
    // handler.
    EXPECT_EQ(th_sr(), 0x2600u);
    // The address of the NOP, past both moves of 4 bytes each.
    EXPECT_EQ(th_peek_32(TH_STACK - 4), 0x1008u);
    // The stacked SR is the value just written, mask 0, and not the earlier 0x2700; returning from
    // the handler therefore lands at the new mask.
    EXPECT_EQ(th_peek_16(TH_STACK - 6), 0x2000u);
}

// Cycles are for the 68000, 68010 and 020 in that order. The MOVE from CCR rows carry 0 for the
// 68000, where the case above expects the illegal vector at 34 cycles. The illegal rows at the end
// are forms these moves do not have: an address register as operand (0x40C8, 0x44C8), a
// pc-relative destination (0x40FA) and an unassigned mode (0x46FD).
TEST(FlowMoveSr, DispatchAndCycles)
{
    tc_check_dispatch({
        {0x40C0, m68k_op_move_16_frs_d, {6, 4, 8}},     {0x40D0, m68k_op_move_16_frs_ai, {12, 12, 12}},
        {0x40D8, m68k_op_move_16_frs_pi, {12, 12, 12}}, {0x40E0, m68k_op_move_16_frs_pd, {14, 14, 13}},
        {0x40E8, m68k_op_move_16_frs_di, {16, 16, 13}}, {0x40F0, m68k_op_move_16_frs_ix, {18, 18, 15}},
        {0x40F8, m68k_op_move_16_frs_aw, {16, 16, 12}}, {0x40F9, m68k_op_move_16_frs_al, {20, 20, 12}},
        {0x42C0, m68k_op_move_16_frc_d, {0, 4, 4}},     {0x42D0, m68k_op_move_16_frc_ai, {0, 12, 8}},
        {0x42D8, m68k_op_move_16_frc_pi, {0, 12, 8}},   {0x42E7, m68k_op_move_16_frc_pd, {0, 14, 9}},
        {0x42E8, m68k_op_move_16_frc_di, {0, 16, 9}},   {0x42F0, m68k_op_move_16_frc_ix, {0, 18, 11}},
        {0x42F8, m68k_op_move_16_frc_aw, {0, 16, 8}},   {0x42F9, m68k_op_move_16_frc_al, {0, 20, 8}},
        {0x44C0, m68k_op_move_16_toc_d, {12, 12, 4}},   {0x44D0, m68k_op_move_16_toc_ai, {16, 16, 8}},
        {0x44D8, m68k_op_move_16_toc_pi, {16, 16, 8}},  {0x44E0, m68k_op_move_16_toc_pd, {18, 18, 9}},
        {0x44E8, m68k_op_move_16_toc_di, {20, 20, 9}},  {0x44F0, m68k_op_move_16_toc_ix, {22, 22, 11}},
        {0x44F8, m68k_op_move_16_toc_aw, {20, 20, 8}},  {0x44F9, m68k_op_move_16_toc_al, {24, 24, 8}},
        {0x44FA, m68k_op_move_16_toc_pcdi, {20, 20, 9}}, {0x44FB, m68k_op_move_16_toc_pcix, {22, 22, 11}},
        {0x44FC, m68k_op_move_16_toc_i, {16, 16, 6}},
        {0x46C0, m68k_op_move_16_tos_d, {12, 12, 8}},   {0x46D0, m68k_op_move_16_tos_ai, {16, 16, 12}},
        {0x46D8, m68k_op_move_16_tos_pi, {16, 16, 12}}, {0x46E0, m68k_op_move_16_tos_pd, {18, 18, 13}},
        {0x46E8, m68k_op_move_16_tos_di, {20, 20, 13}}, {0x46F0, m68k_op_move_16_tos_ix, {22, 22, 15}},
        {0x46F8, m68k_op_move_16_tos_aw, {20, 20, 12}}, {0x46F9, m68k_op_move_16_tos_al, {24, 24, 12}},
        {0x46FA, m68k_op_move_16_tos_pcdi, {20, 20, 13}}, {0x46FB, m68k_op_move_16_tos_pcix, {22, 22, 15}},
        {0x46FC, m68k_op_move_16_tos_i, {16, 16, 10}},
        {0x4E60, m68k_op_move_32_tou, {4, 6, 2}},       {0x4E6F, m68k_op_move_32_fru, {4, 6, 2}},
        {0x40C8, m68k_op_illegal, {0, 0, 0}},           {0x40FA, m68k_op_illegal, {0, 0, 0}},
        {0x44C8, m68k_op_illegal, {0, 0, 0}},           {0x46FD, m68k_op_illegal, {0, 0, 0}},
    });
}

}  // namespace
