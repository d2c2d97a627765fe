// MOVEM and MOVEP: mask order and the reversed mask of -(An), the low-word-first long stores
// there, An inside its own list, word loads sign-extended, per-register cycles, and MOVEP's
// every-other-byte transfers.
#include "tests/cpu68k/test_case.h"

namespace {

// Each row holds the code words, the starting SR, registers and memory, then the expected cycles,
// registers, SR, pc and bus accesses in order. An SR of -1 or a pc of 0 states no expectation,
// since neither could be the result here. A trailing 3 picks the 020; rows without a model number
// run as the 68000.
TEST(FlowMovem, Cases)
{
    // For -(An) the mask runs backwards, bit 15 being D0 and bit 0 A7, so 0x8080 names D0 and A0;
    // in the other modes bit 0 is D0, so 0x0101 names the same pair. Costs are a base plus a share
    // per register: MOVEM.L D0/A0,-(A0) takes 8 + 2 * 8 = 24. On a (An)+ load the final address
    // wins over a value loaded into the same register: with 0x8101, A0 ends as 0x200 + 3 * 4 =
    // 0x20C, not the 2 read for it.
    fc_check_all({
        {"empty mask on (A0)+ moves nothing, A0 written back unchanged",
         {0x4C98, 0x0000}, 0x2700, {{A0, 0x100}}, {}, 12, {{A0, 0x100}}, 0x2700, 0x1004, {}},
        {"empty mask on -(A0)",
         {0x48A0, 0x0000}, 0x2700, {{A0, 0x100}}, {}, 8, {{A0, 0x100}}, 0x2700, 0x1004, {}},
        {"MOVEM.L D0/A0,-(A0): A0 stored with its first value, low words first",
         {0x48E0, 0x8080}, 0x2700, {{A0, 0x100}, {D0, 0x11223344}}, {},
         24, {{A0, 0xF8}}, 0x2700, 0x1004,
         {W16(0xFE, 0x0100), W16(0xFC, 0x0000), W16(0xFA, 0x3344), W16(0xF8, 0x1122)}},
        {"MOVEM.W D1/A7,-(A7): A7 stored with its first value",
         {0x48A7, 0x4001}, 0x2700, {{A7, 0x400}, {D1, 0xAAAA5555}}, {},
         16, {{A7, 0x3FC}}, -1, 0, {W16(0x3FE, 0x0400), W16(0x3FC, 0x5555)}},
        {"MOVEM.W (A0)+,D0/A0: A0 ends past the words",
         {0x4C98, 0x0101}, 0x2700, {{A0, 0x100}}, {{0x100, 0x8000}, {0x102, 0x1234}},
         20, {{D0, 0xFFFF8000}, {A0, 0x104}}, 0x2700, 0x1004,
         {R16(0x100, 0x8000), R16(0x102, 0x1234)}},
        {"MOVEM.W sign-extends into data registers",
         {0x4C90, 0x0006}, 0x2700, {{A0, 0x200}, {D1, 0}, {D2, 0xFFFFFFFF}},
         {{0x200, 0x8000}, {0x202, 0x7FFF}},
         24, {{D1, 0xFFFF8000}, {D2, 0x00007FFF}}, -1, 0, {R16(0x200, 0x8000), R16(0x202, 0x7FFF)}},
        {"MOVEM.L (A0)+ ascends from D0 to A7",
         {0x4CD8, 0x8101}, 0x2700, {{A0, 0x200}},
         {{0x200, 0x0000}, {0x202, 0x0001}, {0x204, 0x0000}, {0x206, 0x0002}, {0x208, 0x0000}, {0x20A, 0x0003}},
         36, {{D0, 1}, {A0, 0x20C}, {A7, 3}}, -1, 0,
         {R32(0x200, 1), R32(0x204, 2), R32(0x208, 3)}},
        {"MOVEM.L D3-D4,(8,A1): one long write each, high word first",
         {0x48E9, 0x0018, 0x0008}, 0x2700, {{A1, 0x240}, {D3, 0x01020304}, {D4, 0x05060708}}, {},
         36, {{A1, 0x240}}, -1, 0x1006, {W32(0x248, 0x01020304), W32(0x24C, 0x05060708)}},
        {"MOVEM.W D0-D1,(A2)",
         {0x4892, 0x0003}, 0x2700, {{A2, 0x300}, {D0, 0x11112222}, {D1, 0x33334444}}, {},
         20, {}, -1, 0, {W16(0x300, 0x2222), W16(0x302, 0x4444)}},
        {"MOVEM.L (d16,PC),D0: the base is the displacement word past the mask",
         {0x4CFA, 0x0001, 0x0010}, 0x2700, {}, {{0x1014, 0xCAFE}, {0x1016, 0xBABE}},
         32, {{D0, 0xCAFEBABE}}, -1, 0x1006, {R32(0x1014, 0xCAFEBABE)}},
        {"MOVEM.W (xxx).W,D7", {0x4CB8, 0x0080, 0xF000}, 0x2700, {}, {{0xFFF000, 0x0042}},
         24, {{D7, 0x42}}, -1, 0x1006, {R16(0xFFF000, 0x42)}},
        {"MOVEM.L D0,(xxx).L", {0x48F9, 0x0001, 0x00FF, 0x0000}, 0x2700, {{D0, 0x9}}, {},
         32, {}, -1, 0x1008, {W32(0xFF0000, 9)}},
        {"MOVEM.W (d8,A0,D1.W),D2", {0x4CB0, 0x0004, 0x1002}, 0x2700, {{A0, 0x400}, {D1, 0x10}},
         {{0x412, 0x0005}}, 26, {{D2, 5}}, -1, 0x1006, {R16(0x412, 5)}},
        {"020 MOVEM.L charges 4 per register",
         {0x4CD8, 0x0003}, 0x2700, {{A0, 0x200}}, {}, 16, {{A0, 0x208}}, -1, 0,
         {R32(0x200, 0), R32(0x204, 0)}, 3},
    });
}

// Three instructions run back to back on one processor state, so each step depends on the one
// before: the last load must undo both the stack move of the first and the A0 step of the second.
TEST(FlowMovem, CostsOfWholeSaves)
{
    th_init(1);
    th_program(TC_PC, {0x48E7, 0xFFFE, 0x4C98, 0x000F, 0x4CDF, 0x7FFF});
    // Set before the save, so 0x2000 is the value that goes to the stack and must come back at the
    // end.
    m68ki_cpu.regs[A0] = 0x2000;
    // A budget of 0 still runs one whole instruction, and the return value is its cost, here 8 +
    // 120 = 128. Mask 0xFFFE leaves out only bit 0, which is A7 in the reversed order.
    EXPECT_EQ(th_run(0), 8 + 15 * 8);  // MOVEM.L D0-D7/A0-A6,-(A7)
    // Fifteen longs of 4 bytes each.
    EXPECT_EQ(th_a(7), TH_STACK - 60);
    // Word loads cost 4 per register, half the long rate. This one moves A0 on to 0x2008 and
    // overwrites D0-D3.
    EXPECT_EQ(th_run(0), 12 + 4 * 4);  // MOVEM.W (A0)+,D0-D3
    // The same fifteen registers as in the save, but here the mask is 0x7FFF because (A7)+ uses
    // the normal order, with A7 as bit 15.
    EXPECT_EQ(th_run(0), 12 + 15 * 8); // MOVEM.L (A7)+,D0-D7/A0-A6
    EXPECT_EQ(th_a(7), TH_STACK);
    EXPECT_EQ(th_a(0), 0x2000u);       // restored over the (A0)+ result
}

// An interrupt taken inside a MOVEM store pushes its frame on A7; a stored A7 is still the
// value the instruction started with.
TEST(FlowMovem, StoredA7IsTheValueAtTheStart)
{
    // The order of the two stores matters: D0 goes to 0x3000 first and A7 to 0x3004 second, so an
    // interrupt raised by the first write changes A7 before its own turn comes.
    th_init(1);
    th_program(TC_PC, {0x48D0, 0x8001});  // MOVEM.L D0/A7,(A0)
    // Mask 3 lets level 4 through. Under mask 7 the request would only stay pending, A7 would not
    // move between the two stores, and the test would prove nothing.
    m68k_set_reg(M68K_REG_SR, 0x2300);
    m68ki_cpu.regs[A0] = 0x3000;
    m68ki_cpu.regs[D0] = 0x12345678;
    // m68k_set_irq takes an unmasked interrupt within the call, so the frame is pushed while the
    // MOVEM is still half done. The address check limits the request to D0's store; the pushes
    // onto the stack do not raise it again.
    th_write_hook = [](uint32_t addr, uint32_t, int) {
        if (addr == 0x3000)
            m68k_set_irq(4);
    };
    th_run(0);
    // Exactly one acknowledge, of level 4.
    EXPECT_EQ(th_acks(), std::vector<int>{4});
    EXPECT_EQ(th_peek_32(0x3000), 0x12345678u);
    // The value from before the push; reading the live register at this point would store TH_STACK
    // - 6.
    EXPECT_EQ(th_peek_32(0x3004), TH_STACK);
    // The live A7 does show the 68000 frame, 4 bytes of pc and 2 of SR.
    EXPECT_EQ(th_a(7), TH_STACK - 6);
}

// The address goes up by 2 for each byte, so a transfer stays on the even or the odd half of the
// bus: A0 = 0x301 reads 0x301 and 0x303, the low bytes of two words. The accesses are bytes, which
// is why an odd base is allowed and the neighbouring bytes, 0xAA and 0xBB in the first row, are
// left out.
TEST(FlowMovep, Cases)
{
    fc_check_all({
        {"MOVEP.W D0,(0,A0) writes every other byte",
         {0x0188, 0x0000}, 0x2700, {{A0, 0x300}, {D0, 0x1234}}, {{0x300, 0xAAAA}, {0x302, 0xBBBB}},
         16, {}, 0x2700, 0x1004, {W8(0x300, 0x12), W8(0x302, 0x34)}},
        {"MOVEP.L D1,(-2,A1) most significant byte first",
         {0x03C9, 0xFFFE}, 0x2700, {{A1, 0x302}, {D1, 0x11223344}}, {},
         24, {}, -1, 0x1004, {W8(0x300, 0x11), W8(0x302, 0x22), W8(0x304, 0x33), W8(0x306, 0x44)}},
        {"MOVEP.W (0,A0),D0 keeps the upper word",
         {0x0108, 0x0000}, 0x2700, {{A0, 0x301}, {D0, 0xFFFFFFFF}}, {{0x300, 0x0012}, {0x302, 0x0034}},
         16, {{D0, 0xFFFF1234}}, 0x2700, 0x1004, {R8(0x301, 0x12), R8(0x303, 0x34)}},
        {"MOVEP.L (4,A2),D3 replaces all of it",
         {0x074A, 0x0004}, 0x2700, {{A2, 0x2FC}, {D3, 0xFFFFFFFF}},
         {{0x300, 0x0100}, {0x302, 0x0200}, {0x304, 0x0300}, {0x306, 0x0400}},
         24, {{D3, 0x01020304}}, -1, 0x1004,
         {R8(0x300, 1), R8(0x302, 2), R8(0x304, 3), R8(0x306, 4)}},
        {"020 MOVEP.L to memory costs 17", {0x01C8, 0}, 0x2700, {{A0, 0x300}, {D0, 0}}, {},
         17, {}, -1, 0, {W8(0x300, 0), W8(0x302, 0), W8(0x304, 0), W8(0x306, 0)}, 3},
    });
}

// The three numbers are the table's cycles for the 68000, 68010 and 020, without the share per
// register that the instruction adds when it runs. 0x4CDF has 12 here and costs 12 + 15 * 8 in
// CostsOfWholeSaves. Opcodes such as 0x0F4F and 0x0FCF take the highest register numbers, to show
// that the whole register field reaches the same handler.
TEST(FlowMovem, DispatchAndCycles)
{
    tc_check_dispatch({
        {0x4890, m68k_op_movem_16_re_ai, {12, 12, 8}},   {0x48A7, m68k_op_movem_16_re_pd, {8, 8, 4}},
        {0x48A8, m68k_op_movem_16_re_di, {16, 16, 9}},   {0x48B0, m68k_op_movem_16_re_ix, {18, 18, 11}},
        {0x48B8, m68k_op_movem_16_re_aw, {16, 16, 8}},   {0x48B9, m68k_op_movem_16_re_al, {20, 20, 8}},
        {0x48D0, m68k_op_movem_32_re_ai, {16, 16, 8}},   {0x48E7, m68k_op_movem_32_re_pd, {8, 8, 4}},
        {0x48E8, m68k_op_movem_32_re_di, {20, 20, 9}},   {0x48F0, m68k_op_movem_32_re_ix, {22, 22, 11}},
        {0x48F8, m68k_op_movem_32_re_aw, {20, 20, 8}},   {0x48F9, m68k_op_movem_32_re_al, {24, 24, 8}},
        {0x4C90, m68k_op_movem_16_er_ai, {16, 16, 12}},  {0x4C9F, m68k_op_movem_16_er_pi, {12, 12, 8}},
        {0x4CA8, m68k_op_movem_16_er_di, {20, 20, 13}},  {0x4CB0, m68k_op_movem_16_er_ix, {22, 22, 15}},
        {0x4CB8, m68k_op_movem_16_er_aw, {20, 20, 12}},  {0x4CB9, m68k_op_movem_16_er_al, {24, 24, 12}},
        {0x4CBA, m68k_op_movem_16_er_pcdi, {20, 20, 13}}, {0x4CBB, m68k_op_movem_16_er_pcix, {22, 22, 15}},
        {0x4CD0, m68k_op_movem_32_er_ai, {20, 20, 12}},  {0x4CDF, m68k_op_movem_32_er_pi, {12, 12, 8}},
        {0x4CE8, m68k_op_movem_32_er_di, {24, 24, 13}},  {0x4CF0, m68k_op_movem_32_er_ix, {26, 26, 15}},
        {0x4CF8, m68k_op_movem_32_er_aw, {24, 24, 12}},  {0x4CF9, m68k_op_movem_32_er_al, {28, 28, 12}},
        {0x4CFA, m68k_op_movem_32_er_pcdi, {24, 24, 13}}, {0x4CFB, m68k_op_movem_32_er_pcix, {26, 26, 15}},
        {0x0108, m68k_op_movep_16_er, {16, 16, 12}},     {0x0F4F, m68k_op_movep_32_er, {24, 24, 18}},
        {0x0188, m68k_op_movep_16_re, {16, 16, 11}},     {0x0FCF, m68k_op_movep_32_re, {24, 24, 17}},
        // no store to (An)+, no load from -(An), no register or immediate forms
        {0x4898, m68k_op_illegal, {0, 0, 0}},            {0x4CE0, m68k_op_illegal, {0, 0, 0}},
        {0x48BA, m68k_op_illegal, {0, 0, 0}},            {0x4CBC, m68k_op_illegal, {0, 0, 0}},
    });
}

}  // namespace
