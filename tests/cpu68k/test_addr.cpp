// LEA, PEA, LINK, UNLK, EXG and SWAP: 32-bit addresses without masking, the push of PEA and
// LINK (on A7 too), the stack write before LINK's displacement fetch, and SWAP's flags.
#include "tests/cpu68k/test_case.h"

namespace {

// Vector 4 is the illegal instruction exception. Its trap sits at 0x3F010, which is both the
// longword stored at address 0x10 and the pc expected once the exception is taken.
const uint32_t VEC_ILLEGAL = TH_VECTOR_BASE + 4 * 4;

// Each row gives the instruction words, placed at 0x1000, then SR, registers and memory before,
// and cycles, registers, SR, pc and data accesses after; a last number picks a model other than
// the 68000. PC-relative rows count from the extension word at 0x1002: LEA (d16,PC) with 0x0100
// gives 0x1102. In the indexed row, 0x08FC means D0.L with an offset of -4, so 0x2000 + 0x10000 -
// 4 = 0x11FFC.
TEST(FlowAddr, Cases)
{
    // LINK A6,#-8 moves A7 from 0x300 to 0x2FC, stores the old A6 there, copies 0x2FC to A6 and
    // then adds -8, leaving A7 at 0x2F4. With A7 as the frame register the value stored is the
    // already lowered 0x2FC, and UNLK A7 ends with the loaded longword itself. SWAP turns SR
    // 0x2713 into 0x2718: X stays, N is set, V and C are cleared. LINK.L on the 68000 stacks a
    // six-byte frame, SR at 0x3FA and the instruction's own pc at 0x3FC.
    fc_check_all({
        {"LEA (xxx).W,A0 sign-extends", {0x41F8, 0x8000}, 0x2700, {}, {}, 8, {{A0, 0xFFFF8000}}, 0x2700, 0x1004, {}},
        {"LEA (xxx).L,A0 keeps all 32 bits", {0x41F9, 0x1234, 0x5678}, 0x2700, {}, {},
         12, {{A0, 0x12345678}}, 0x2700, 0x1006, {}},
        {"LEA (A1),A2", {0x45D1}, 0x2700, {{A1, 0xFF001234}}, {}, 4, {{A2, 0xFF001234}}, 0x2700, 0, {}},
        {"LEA (d16,A1),A2 is not masked", {0x45E9, 0xFFFE}, 0x2700, {{A1, 0x1}}, {},
         8, {{A2, 0xFFFFFFFF}}, 0x2700, 0, {}},
        {"LEA (d8,A0,D0.L),A3", {0x47F0, 0x08FC}, 0x2700, {{A0, 0x2000}, {D0, 0x10000}}, {},
         12, {{A3, 0x11FFC}}, 0x2700, 0x1004, {}},
        {"LEA (d16,PC),A4", {0x49FA, 0x0100}, 0x2700, {}, {}, 8, {{A4, 0x1102}}, 0x2700, 0, {}},
        {"LEA (d8,PC,A1.W),A5", {0x4BFB, 0x9002}, 0x2700, {{A1, 0x0001FFFE}}, {},
         12, {{A5, 0x1002}}, 0x2700, 0, {}},
        {"PEA (A7) pushes A7 from before the push",
         {0x4857}, 0x2700, {{A7, 0x100}}, {}, 10, {{A7, 0xFC}}, 0x2700, 0, {W32(0xFC, 0x100)}},
        {"PEA (d16,A7) adds to A7 from before the push",
         {0x486F, 0x0008}, 0x2700, {{A7, 0x100}}, {}, 16, {{A7, 0xFC}}, -1, 0, {W32(0xFC, 0x108)}},
        {"PEA (xxx).W", {0x4878, 0x9000}, 0x2700, {{A7, 0x400}}, {}, 16, {{A7, 0x3FC}}, -1, 0,
         {W32(0x3FC, 0xFFFF9000)}},
        {"PEA (xxx).L", {0x4879, 0x00FF, 0x0000}, 0x2700, {{A7, 0x400}}, {}, 20, {{A7, 0x3FC}}, -1, 0,
         {W32(0x3FC, 0x00FF0000)}},
        {"PEA (d16,PC)", {0x487A, 0x0010}, 0x2700, {{A7, 0x400}}, {}, 16, {{A7, 0x3FC}}, -1, 0,
         {W32(0x3FC, 0x1012)}},
        {"PEA (d8,A1,D2.W)", {0x4871, 0x2001}, 0x2700, {{A7, 0x400}, {A1, 0x10}, {D2, 0x10}}, {},
         20, {{A7, 0x3FC}}, -1, 0, {W32(0x3FC, 0x21)}},
        {"LINK A6,#-8", {0x4E56, 0xFFF8}, 0x2700, {{A6, 0x200}, {A7, 0x300}}, {},
         16, {{A6, 0x2FC}, {A7, 0x2F4}}, 0x2700, 0x1004, {W32(0x2FC, 0x200)}},
        {"LINK A7,#0 pushes the decremented A7", {0x4E57, 0x0000}, 0x2700, {{A7, 0x300}}, {},
         16, {{A7, 0x2FC}}, 0x2700, 0x1004, {W32(0x2FC, 0x2FC)}},
        {"LINK A7,#-4", {0x4E57, 0xFFFC}, 0x2700, {{A7, 0x300}}, {},
         16, {{A7, 0x2F8}}, 0x2700, 0x1004, {W32(0x2FC, 0x2FC)}},
        {"UNLK A6", {0x4E5E}, 0x2700, {{A6, 0x2FC}, {A7, 0x100}}, {{0x2FC, 0x0000}, {0x2FE, 0x0200}},
         12, {{A6, 0x200}, {A7, 0x300}}, 0x2700, 0x1002, {R32(0x2FC, 0x200)}},
        {"UNLK A7 loads A7 with no +4", {0x4E5F}, 0x2700, {{A7, 0x2FC}}, {{0x2FC, 0x0000}, {0x2FE, 0x0400}},
         12, {{A7, 0x400}}, 0x2700, 0, {R32(0x2FC, 0x400)}},
        {"EXG D3,D3", {0xC743}, 0x2715, {{D3, 0x12345678}}, {}, 6, {{D3, 0x12345678}}, 0x2715, 0, {}},
        {"EXG D1,D2", {0xC342}, 0x2700, {{D1, 1}, {D2, 2}}, {}, 6, {{D1, 2}, {D2, 1}}, 0x2700, 0, {}},
        {"EXG A1,A2", {0xC34A}, 0x2700, {{A1, 1}, {A2, 2}}, {}, 6, {{A1, 2}, {A2, 1}}, 0x2700, 0, {}},
        {"EXG D1,A2", {0xC38A}, 0x2700, {{D1, 1}, {A2, 2}}, {}, 6, {{D1, 2}, {A2, 1}}, 0x2700, 0, {}},
        {"EXG D0,A7", {0xC18F}, 0x2700, {{D0, 0x400}}, {}, 6, {{D0, TH_STACK}, {A7, 0x400}}, 0x2700, 0, {}},
        {"SWAP D0: N from bit 31, X kept", {0x4840}, 0x2713, {{D0, 0x0000FFFF}}, {},
         4, {{D0, 0xFFFF0000}}, 0x2718, 0x1002, {}},
        {"SWAP of 0 sets Z", {0x4847}, 0x2700, {{D7, 0}}, {}, 4, {{D7, 0}}, 0x2704, 0, {}},
        {"LINK.L on the 68000 is illegal and fetches nothing",
         {0x480E}, 0x2700, {{A6, 0x200}, {A7, 0x400}}, {{0x1002, 0xFFFF}, {0x1004, 0xFFF0}},
         34, {{A6, 0x200}, {A7, 0x3FA}}, 0x2700, VEC_ILLEGAL,
         {W32(0x3FC, 0x1000), W16(0x3FA, 0x2700), R32(0x10, VEC_ILLEGAL)}},
        {"020 LINK.L A6,#-16", {0x480E, 0xFFFF, 0xFFF0}, 0x2700, {{A6, 0x200}, {A7, 0x400}}, {},
         6, {{A6, 0x3FC}, {A7, 0x3EC}}, 0x2700, 0x1006, {W32(0x3FC, 0x200)}, 3},
        {"020 LINK.L A7,#8", {0x480F, 0x0000, 0x0008}, 0x2700, {{A7, 0x400}}, {},
         6, {{A7, 0x404}}, 0x2700, 0x1006, {W32(0x3FC, 0x3FC)}, 4},
    });
}

// LINK writes the old frame pointer before it fetches its displacement word.
TEST(FlowAddr, LinkWritesBeforeItsDisplacementFetch)
{
    th_init(1);
    th_program(TC_PC, {0x4E56, 0xFFF8});
    // Set after th_program, whose reset loads A7 from the vector table and would overwrite this
    // value.
    m68ki_cpu.regs[A6] = 0x200;
    m68ki_cpu.regs[A7] = 0x300;
    // Switched on only now, so the log holds the accesses of the instruction alone and none from
    // the setup.
    th_log_on();
    // A budget of 0 still runs one whole instruction, and no second opcode fetch follows in the
    // log.
    th_run(0);
    th_log_off();
    std::vector<std::string> got;
    for (const th_access& a : th_log())
        got.push_back(tc_access(a.write, a.size, a.addr, a.value));
    // The comparison covers order as well as content: opcode, push of the old A6 at 0x300 - 4,
    // then the displacement. A handler that fetched the displacement first would leave the same
    // registers and memory, so only this sequence tells the two apart.
    EXPECT_EQ(got, (std::vector<std::string>{R16(0x1000, 0x4E56), W32(0x2FC, 0x200), R16(0x1002, 0xFFF8)}));
}

TEST(FlowAddr, DispatchAndCycles)
{
    // Each row ties an opcode to its handler and three cycle counts. The first count agrees with
    // the 68000 rows of the case table, the third with its LINK.L rows on models 3 and 4; LINK.L
    // has 0 in the first two. A7 forms of LINK and UNLK need handlers of their own, so 0x4E56 and
    // 0x4E57 are both listed to pin the boundary. The illegal rows are LEA and PEA with a data
    // register, postincrement or immediate operand, none of which has an address to compute.
    tc_check_dispatch({
        {0x41D0, m68k_op_lea_32_ai, {4, 4, 6}},      {0x4FE8, m68k_op_lea_32_di, {8, 8, 7}},
        {0x41F0, m68k_op_lea_32_ix, {12, 12, 9}},    {0x43F8, m68k_op_lea_32_aw, {8, 8, 6}},
        {0x4FF9, m68k_op_lea_32_al, {12, 12, 6}},    {0x41FA, m68k_op_lea_32_pcdi, {8, 8, 7}},
        {0x41FB, m68k_op_lea_32_pcix, {12, 12, 9}},  {0x4850, m68k_op_pea_32_ai, {10, 10, 9}},
        {0x4868, m68k_op_pea_32_di, {16, 16, 10}},   {0x4870, m68k_op_pea_32_ix, {20, 20, 12}},
        {0x4878, m68k_op_pea_32_aw, {16, 16, 9}},    {0x4879, m68k_op_pea_32_al, {20, 20, 9}},
        {0x487A, m68k_op_pea_32_pcdi, {16, 16, 10}}, {0x487B, m68k_op_pea_32_pcix, {20, 20, 12}},
        {0x4E50, m68k_op_link_16, {16, 16, 5}},      {0x4E56, m68k_op_link_16, {16, 16, 5}},
        {0x4E57, m68k_op_link_16_a7, {16, 16, 5}},   {0x4808, m68k_op_link_32, {0, 0, 6}},
        {0x480F, m68k_op_link_32_a7, {0, 0, 6}},     {0x4E58, m68k_op_unlk_32, {12, 12, 6}},
        {0x4E5F, m68k_op_unlk_32_a7, {12, 12, 6}},   {0xC140, m68k_op_exg_32_dd, {6, 6, 2}},
        {0xCF4F, m68k_op_exg_32_aa, {6, 6, 2}},      {0xCF8F, m68k_op_exg_32_da, {6, 6, 2}},
        {0x4840, m68k_op_swap_32, {4, 4, 4}},        {0x4847, m68k_op_swap_32, {4, 4, 4}},
        {0x41C0, m68k_op_illegal, {0, 0, 0}},        {0x41D8, m68k_op_illegal, {0, 0, 0}},
        {0x41FC, m68k_op_illegal, {0, 0, 0}},        {0x4858, m68k_op_illegal, {0, 0, 0}},
        {0x487C, m68k_op_illegal, {0, 0, 0}},
    });
}

}  // namespace
