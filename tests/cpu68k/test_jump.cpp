// JMP, JSR, RTS, RTR and RTE: targets of every control form, the push of JSR, the slice end
// of a JMP onto itself, RTE's privilege, frame formats per model and its interrupt check.
#include "tests/cpu68k/test_case.h"

namespace {

// The cases show the harness pointing vector n at TH_VECTOR_BASE + 4 * n, so the final pc alone
// tells which vector was taken. This one is vector 8, whose table entry is read at 8 * 4 = 0x20.
const uint32_t VEC_PRIV = TH_VECTOR_BASE + 4 * 8;

// An extra read at the jump target would fail a row, because the access list leaves out reads of
// the case's own code words and nothing else. The JMP rows therefore expect an empty list, and the
// JSR rows expect a single long write.
TEST(FlowJump, JmpAndJsrForms)
{
    // Displacements count from the extension word at 0x1002, not from the opcode: 0x1002 + 0x0100
    // gives 0x1102. In the index word 0x3004, D3 is used as a word with displacement 4, so the
    // upper half of 0x00010010 is ignored and the target is 0x2000 + 0x10 + 4 = 0x2014. JSR pushes
    // the address after its last code word: 0x1002, 0x1004 or 0x1006 for one, two or three words.
    fc_check_all({
        {"JMP (A0): nothing is read at the target",
         {0x4ED0}, 0x2700, {{A0, 0x2000}}, {}, 8, {}, 0x2700, 0x2000, {}},
        {"JMP (d16,A1)", {0x4EE9, 0xFFF0}, 0x2700, {{A1, 0x2010}}, {}, 10, {}, -1, 0x2000, {}},
        {"JMP (d8,A2,D3.W)", {0x4EF2, 0x3004}, 0x2700, {{A2, 0x2000}, {D3, 0x00010010}}, {},
         12, {}, -1, 0x2014, {}},
        {"JMP (xxx).W sign-extends", {0x4EF8, 0x8000}, 0x2700, {}, {}, 10, {}, -1, 0xFFFF8000, {}},
        {"JMP (xxx).L", {0x4EF9, 0x0001, 0x2340}, 0x2700, {}, {}, 12, {}, -1, 0x12340, {}},
        {"JMP (d16,PC)", {0x4EFA, 0x0100}, 0x2700, {}, {}, 10, {}, -1, 0x1102, {}},
        {"JMP (d8,PC,A0.L)", {0x4EFB, 0x8810}, 0x2700, {{A0, 0x100}}, {}, 14, {}, -1, 0x1112, {}},
        {"JSR (d16,PC): pushes past the displacement",
         {0x4EBA, 0x0100}, 0x2700, {{A7, 0x400}}, {},
         18, {{A7, 0x3FC}}, 0x2700, 0x1102, {W32(0x3FC, 0x1004)}},
        {"JSR (A7) jumps to A7 from before the push",
         {0x4E97}, 0x2700, {{A7, 0xFF0100}}, {},
         16, {{A7, 0xFF00FC}}, -1, 0xFF0100, {W32(0xFF00FC, 0x1002)}},
        {"JSR (d16,A7) adds to A7 from before the push",
         {0x4EAF, 0x0010}, 0x2700, {{A7, 0x400}}, {},
         18, {{A7, 0x3FC}}, -1, 0x410, {W32(0x3FC, 0x1004)}},
        {"JSR (d8,A0,D0.W)", {0x4EB0, 0x0002}, 0x2700, {{A7, 0x400}, {A0, 0x2000}, {D0, 4}}, {},
         22, {{A7, 0x3FC}}, -1, 0x2006, {W32(0x3FC, 0x1004)}},
        {"JSR (xxx).W", {0x4EB8, 0x2000}, 0x2700, {{A7, 0x400}}, {},
         18, {{A7, 0x3FC}}, -1, 0x2000, {W32(0x3FC, 0x1004)}},
        {"JSR (xxx).L", {0x4EB9, 0x0000, 0x2000}, 0x2700, {{A7, 0x400}}, {},
         20, {{A7, 0x3FC}}, -1, 0x2000, {W32(0x3FC, 0x1006)}},
        {"JSR (d8,PC,D1.W)", {0x4EBB, 0x1000}, 0x2700, {{A7, 0x400}, {D1, 0x20}}, {},
         22, {{A7, 0x3FC}}, -1, 0x1022, {W32(0x3FC, 0x1004)}},
        {"020 JSR (xxx).L costs 4", {0x4EB9, 0x0000, 0x2000}, 0x2700, {{A7, 0x400}}, {},
         4, {{A7, 0x3FC}}, -1, 0x2000, {W32(0x3FC, 0x1006)}, 3},
    });
}

TEST(FlowJump, Returns)
{
    // The 68010 and 020 rows expect the format word at A7 + 6 to be read before SR and pc. On an
    // unaccepted format nothing else of the old frame is read, and the 8-byte error frame goes
    // directly below it: 0x400 - 8 = 0x3F8. Accepted frames are popped by their own size, 8 bytes
    // for format 0 and 12 for format 2. In the user mode row A7 ends on the supervisor stack, and
    // the stacked pc is the RTE's own address, 0x1000.
    fc_check_all({
        {"RTS pops the long at A7",
         {0x4E75}, 0x2700, {{A7, 0x400}}, {{0x400, 0x0001}, {0x402, 0x2344}},
         16, {{A7, 0x404}}, 0x2700, 0x12344, {R32(0x400, 0x12344)}},
        {"RTR popping 0xFFFF sets X N Z V C and keeps the system byte",
         {0x4E77}, 0x2700, {{A7, 0x400}}, {{0x400, 0xFFFF}, {0x402, 0x0000}, {0x404, 0x2000}},
         20, {{A7, 0x406}}, 0x271F, 0x2000, {R16(0x400, 0xFFFF), R32(0x402, 0x2000)}},
        {"RTE on the 68000 pops SR then pc",
         {0x4E73}, 0x2700, {{A7, 0x400}}, {{0x400, 0x2015}, {0x402, 0x0000}, {0x404, 0x2000}},
         20, {{A7, 0x406}}, 0x2015, 0x2000, {R16(0x400, 0x2015), R32(0x402, 0x2000)}},
        {"RTE in user mode is a privilege violation and reads no frame",
         {0x4E73}, 0x0000, {{A7, 0x800}}, {},
         34, {{A7, TH_STACK - 6}}, 0x2000, VEC_PRIV,
         {W32(TH_STACK - 4, 0x1000), W16(TH_STACK - 6, 0x0000), R32(0x20, VEC_PRIV)}},
        {"68010 RTE of a format-0 frame",
         {0x4E73}, 0x2700, {{A7, 0x400}},
         {{0x400, 0x2004}, {0x402, 0x0000}, {0x404, 0x2000}, {0x406, 0x0000}},
         24, {{A7, 0x408}}, 0x2004, 0x2000, {R16(0x406, 0), R16(0x400, 0x2004), R32(0x402, 0x2000)}, 2},
        {"68010 RTE of format 8: format error, pc past the RTE",
         {0x4E73}, 0x2700, {{A7, 0x400}},
         {{0x400, 0x2004}, {0x402, 0x0000}, {0x404, 0x2000}, {0x406, 0x8008}},
         4, {{A7, 0x3F8}}, 0x2700, TH_VECTOR_BASE + 4 * 14,
         {R16(0x406, 0x8008), W16(0x3FE, 14 * 4), W32(0x3FA, 0x1002), W16(0x3F8, 0x2700),
          R32(14 * 4, TH_VECTOR_BASE + 4 * 14)}, 2},
        {"020 RTE of a format-2 frame skips its address field",
         {0x4E73}, 0x2700, {{A7, 0x400}},
         {{0x400, 0x2008}, {0x402, 0x0000}, {0x404, 0x2000}, {0x406, 0x2018}, {0x408, 0}, {0x40A, 0x1000}},
         20, {{A7, 0x40C}}, 0x2008, 0x2000, {R16(0x406, 0x2018), R16(0x400, 0x2008), R32(0x402, 0x2000)}, 3},
        {"020 RTE of format 3: format error",
         {0x4E73}, 0x2700, {{A7, 0x400}}, {{0x406, 0x3000}},
         4, {{A7, 0x3F8}}, 0x2700, TH_VECTOR_BASE + 4 * 14,
         {R16(0x406, 0x3000), W16(0x3FE, 14 * 4), W32(0x3FA, 0x1002), W16(0x3F8, 0x2700),
          R32(14 * 4, TH_VECTOR_BASE + 4 * 14)}, 4},
    });
}

// JMP onto itself ends the run; JSR onto itself does not.
TEST(FlowJump, SelfJumps)
{
    // 487 is not a multiple of the 8 cycles JMP (A0) costs, so the early end shows in the count:
    // looping until the budget is spent would return 61 * 8 = 488, while the expected value is the
    // whole budget plus one JMP, 487 + 8 = 495.
    th_init(1);
    th_program(TC_PC, {0x4ED0});
    m68ki_cpu.regs[A0] = TC_PC;
    EXPECT_EQ(th_run(487), 495);
    EXPECT_EQ(th_pc(), TC_PC);

    // The displacement 0xFFFE is -2 from the extension word, which leads back to the opcode. The
    // result is again the budget plus one jump, 100 + 10.
    th_program(TC_PC, {0x4EFA, 0xFFFE});
    EXPECT_EQ(th_run(100), 110);
    EXPECT_EQ(th_pc(), TC_PC);

    // JSR (A0) has to keep looping because each pass changes the stack. The run stops at the first
    // total past 40, which is 3 * 16 = 48, and three pushes of 4 bytes lower A7 by 12.
    th_program(TC_PC, {0x4E90});
    m68ki_cpu.regs[A0] = TC_PC;
    m68ki_cpu.regs[A7] = 0x800;
    EXPECT_EQ(th_run(40), 48);
    EXPECT_EQ(th_a(7), 0x800u - 12);
}

// RTE to user mode with a level pending under the old mask: the stack switches, the mask
// drops, and the interrupt is taken before the next instruction with RTE's pc as return.
TEST(FlowJump, RteTakesAPendingInterrupt)
{
    th_init(1);
    th_program(TC_PC, {0x4E73});
    // In supervisor mode regs[A7] is the supervisor stack, so the user stack pointer has to be
    // placed in its parked slot.
    m68ki_cpu.stack_slots[0] = 0x8000;  // USP
    m68ki_cpu.regs[A7] = 0x400;
    // The popped SR of 0 clears both the S bit and the interrupt mask, which is what lets level 4
    // through.
    th_poke_16(0x400, 0x0000);
    th_poke_32(0x402, 0x2000);
    m68k_set_irq(4);  // pending under mask 7
    EXPECT_TRUE(th_acks().empty());
    // One call returns both costs, 20 for the RTE and 44 for the interrupt, so the check for
    // pending levels happens within the same run and no instruction at 0x2000 comes in between.
    EXPECT_EQ(th_run(0), 20 + 44);
    EXPECT_EQ(th_acks(), std::vector<int>{4});
    // Level 4 uses autovector 24 + 4 = 28.
    EXPECT_EQ(th_pc(), TH_VECTOR_BASE + 4 * 28);
    EXPECT_EQ(th_sr(), 0x2400u);
    // RTE pops 6 bytes and leaves the supervisor stack at 0x406. The interrupt then pushes its 6
    // bytes from there, not from the user stack, so the frame occupies 0x400 to 0x405.
    EXPECT_EQ(th_a(7), 0x406u - 6);
    EXPECT_EQ(th_peek_16(0x400), 0x0000u);    // the frame: SR from the RTE
    EXPECT_EQ(th_peek_32(0x402), 0x2000u);    // and the pc it loaded
    // The user stack pointer became A7 for a moment and was parked again by the interrupt, without
    // anything being pushed on it.
    EXPECT_EQ(m68ki_cpu.stack_slots[0], 0x8000u);
}

// 020 class: a throwaway frame on the interrupt stack, then the real frame on the master
// stack that its SR selects; both are consumed.
TEST(FlowJump, RteUnwindsAThrowawayFrame)
{
    th_init(3);
    th_program(TC_PC, {0x4E73});
    m68ki_cpu.regs[A7] = 0x400;          // ISP
    m68ki_cpu.stack_slots[6] = 0x600;    // MSP
    m68ki_cpu.stack_slots[0] = 0x8000;   // USP
    // The SR of the throwaway frame picks the stack for the next one: 0x3700 has S and M set, so
    // unwinding continues at the MSP, 0x600.
    th_poke_16(0x400, 0x3700);           // format 1: S and M set
    // This pc must not be used. The run has to end at 0x2000, the pc of the second frame.
    th_poke_32(0x402, 0xDEAD);
    // The top four bits hold the frame format and the low twelve the vector offset, here 26 * 4 =
    // 0x68.
    th_poke_16(0x406, 0x1000 | 26 * 4);
    th_poke_16(0x600, 0x0005);           // format 0 on the master stack: back to user mode
    th_poke_32(0x602, 0x2000);
    th_poke_16(0x606, 0x0000 | 26 * 4);
    // Both frames are consumed by one RTE, at the same 20 cycles as the single format-2 frame on
    // this model.
    EXPECT_EQ(th_run(0), 20);
    EXPECT_EQ(th_pc(), 0x2000u);
    EXPECT_EQ(th_sr(), 0x0005u);
    EXPECT_EQ(th_a(7), 0x8000u);
    // Each supervisor stack is parked 8 bytes above its start, past the frame it held, while A7
    // now shows the user stack.
    EXPECT_EQ(m68ki_cpu.stack_slots[4], 0x408u);
    EXPECT_EQ(m68ki_cpu.stack_slots[6], 0x608u);
}

TEST(FlowJump, DispatchAndCycles)
{
    // The three numbers are the base cycles on the 68000, 68010 and 020 class, which is why RTE
    // has 20, 24 and 20. The rows with m68k_op_illegal are modes that JMP and JSR do not have: Dn,
    // An, (An)+, -(An) and immediate. Their table entry is 0.
    tc_check_dispatch({
        {0x4ED0, m68k_op_jmp_32_ai, {8, 8, 4}},     {0x4EE8, m68k_op_jmp_32_di, {10, 10, 5}},
        {0x4EF7, m68k_op_jmp_32_ix, {12, 12, 7}},   {0x4EF8, m68k_op_jmp_32_aw, {10, 10, 4}},
        {0x4EF9, m68k_op_jmp_32_al, {12, 12, 4}},   {0x4EFA, m68k_op_jmp_32_pcdi, {10, 10, 5}},
        {0x4EFB, m68k_op_jmp_32_pcix, {14, 14, 7}}, {0x4E90, m68k_op_jsr_32_ai, {16, 16, 4}},
        {0x4EAF, m68k_op_jsr_32_di, {18, 18, 5}},   {0x4EB0, m68k_op_jsr_32_ix, {22, 22, 7}},
        {0x4EB8, m68k_op_jsr_32_aw, {18, 18, 4}},   {0x4EB9, m68k_op_jsr_32_al, {20, 20, 4}},
        {0x4EBA, m68k_op_jsr_32_pcdi, {18, 18, 5}}, {0x4EBB, m68k_op_jsr_32_pcix, {22, 22, 7}},
        {0x4E75, m68k_op_rts_32, {16, 16, 10}},     {0x4E77, m68k_op_rtr_32, {20, 20, 14}},
        {0x4E73, m68k_op_rte_32, {20, 24, 20}},     {0x4E71, m68k_op_nop, {4, 4, 2}},
        {0x4EC0, m68k_op_illegal, {0, 0, 0}},       {0x4ED8, m68k_op_illegal, {0, 0, 0}},
        {0x4EE0, m68k_op_illegal, {0, 0, 0}},       {0x4EFC, m68k_op_illegal, {0, 0, 0}},
        {0x4E98, m68k_op_illegal, {0, 0, 0}},       {0x4E88, m68k_op_illegal, {0, 0, 0}},
    });
}

}  // namespace
