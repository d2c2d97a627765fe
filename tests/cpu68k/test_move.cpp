// MOVE, MOVEA and MOVEQ: results, flags, cycles and bus order, the byte (A7) forms, the long
// write to -(An) that puts the low word first, and the flag store after an interrupting write.
#include "tests/cpu68k/test_case.h"

namespace {

// Flags start out different from the expected result where that matters. MOVEQ #0 begins with
// 0x270B and must end with 0x2704, which proves that N, V and C are cleared and not merely left
// alone. A pc of 0 means that the row does not check it, and an empty register list means the same
// for registers.
TEST(FlowMove, CasesFromTheHardwareManualAndItsCorners)
{
    // Byte steps on A7 are 2, which keeps the stack even, while other address registers step by 1.
    // The long write to -(An) shows up as two word writes, low word at the higher address first;
    // with A1 = 2 the new A1 is 0xFFFFFFFE, and the words go to 0x000000 and 0xFFFFFE because the
    // bus keeps 24 address bits. The word index 0x8000 is negative: 0x200 + 2 - 0x8000 is
    // 0xFFFF8202, seen on the bus as 0xFF8202. With two extension words the source takes the
    // first, so its base is 0x1002 and it reads 0x1002 + 2 + 0x100 = 0x1104.
    fc_check_all({
        {"MOVE.B D1,D0 replaces only the low byte; X kept",
         {0x1001}, 0x2710, {{D0, 0x12345678}, {D1, 0x000000F0}}, {},
         4, {{D0, 0x123456F0}}, 0x2718, 0x1002, {}},
        {"MOVE.W #0,D0 sets Z and keeps the upper word",
         {0x303C, 0x0000}, 0x2700, {{D0, 0xABCD1234}}, {},
         8, {{D0, 0xABCD0000}}, 0x2704, 0x1004, {}},
        {"MOVE.B #data,D0 fetches one word and uses its low byte",
         {0x103C, 0x1280}, 0x2700, {{D0, 0}}, {},
         8, {{D0, 0x80}}, 0x2708, 0x1004, {}},
        {"MOVE.B (A7)+,D0 steps A7 by 2",
         {0x101F}, 0x2700, {{A7, 0x100}}, {{0x100, 0x5A00}},
         8, {{D0, 0x5A}, {A7, 0x102}}, 0x2700, 0x1002, {R8(0x100, 0x5A)}},
        {"MOVE.B (A0)+,D0 steps A0 by 1",
         {0x1018}, 0x2700, {{A0, 0x200}}, {{0x200, 0x0011}},
         8, {{D0, 0x00}, {A0, 0x201}}, 0x2704, 0, {R8(0x200, 0x00)}},
        {"MOVE.W (A7)+,D0 steps A7 by 2",
         {0x301F}, 0x2700, {{A7, 0x100}}, {{0x100, 0x8001}},
         8, {{D0, 0x8001}, {A7, 0x102}}, 0x2708, 0, {R16(0x100, 0x8001)}},
        {"MOVE.B D0,-(A7) steps A7 by 2",
         {0x1F00}, 0x2700, {{A7, 0x100}, {D0, 0x77}}, {},
         8, {{A7, 0xFE}}, 0x2700, 0, {W8(0xFE, 0x77)}},
        {"MOVE.B (A7)+,(A7)+ reads at A7, writes 2 higher",
         {0x1EDF}, 0x2700, {{A7, 0x100}}, {{0x100, 0x4200}},
         12, {{A7, 0x104}}, 0x2700, 0, {R8(0x100, 0x42), W8(0x102, 0x42)}},
        {"MOVE.B (A0)+,(A0)+ steps A0 by 1 twice",
         {0x10D8}, 0x2700, {{A0, 0x200}}, {{0x200, 0x1122}},
         12, {{A0, 0x202}}, 0x2700, 0, {R8(0x200, 0x11), W8(0x201, 0x11)}},
        {"MOVE.W (A0)+,(A0)+: the destination sees the stepped A0",
         {0x30D8}, 0x2700, {{A0, 0x200}}, {{0x200, 0xBEEF}},
         12, {{A0, 0x204}}, 0x2708, 0, {R16(0x200, 0xBEEF), W16(0x202, 0xBEEF)}},
        {"MOVE.W -(A0),-(A0)",
         {0x3120}, 0x2700, {{A0, 0x200}}, {{0x1FE, 0x0001}},
         14, {{A0, 0x1FC}}, 0x2700, 0, {R16(0x1FE, 1), W16(0x1FC, 1)}},
        {"MOVE.L D0,-(A1) writes the low word first",
         {0x2300}, 0x2700, {{A1, 0x300}, {D0, 0x12345678}}, {},
         12, {{A1, 0x2FC}}, 0x2700, 0, {W16(0x2FE, 0x5678), W16(0x2FC, 0x1234)}},
        {"MOVE.L D0,-(A1) below address 0 masks each word's address",
         {0x2300}, 0x2700, {{A1, 2}, {D0, 0x12345678}}, {},
         12, {{A1, 0xFFFFFFFE}}, 0x2700, 0, {W16(0x000000, 0x5678), W16(0xFFFFFE, 0x1234)}},
        {"MOVE.L A1,-(A1) stores A1 from before the decrement",
         {0x2309}, 0x2700, {{A1, 0x300}}, {},
         12, {{A1, 0x2FC}}, 0x2700, 0, {W16(0x2FE, 0x0300), W16(0x2FC, 0x0000)}},
        {"MOVE.L D0,(A1) is one long write",
         {0x2280}, 0x2700, {{A1, 0x300}, {D0, 0x80000000}}, {},
         12, {}, 0x2708, 0, {W32(0x300, 0x80000000)}},
        {"MOVE.L D0,-(A7) pushes the low word first too",
         {0x2F00}, 0x2700, {{A7, 0x400}, {D0, 0xCAFEF00D}}, {},
         12, {{A7, 0x3FC}}, 0x2708, 0, {W16(0x3FE, 0xF00D), W16(0x3FC, 0xCAFE)}},
        {"MOVE.L (A0)+,-(A0) puts the long back where it came from",
         {0x2118}, 0x2700, {{A0, 0x200}}, {{0x200, 0x1111}, {0x202, 0x2222}},
         20, {{A0, 0x200}}, 0x2700, 0,
         {R32(0x200, 0x11112222), W16(0x202, 0x2222), W16(0x200, 0x1111)}},
        {"MOVE.W A1,D0 copies the low word, N from bit 15",
         {0x3009}, 0x2700, {{A1, 0x00018000}, {D0, 0xFFFFFFFF}}, {},
         4, {{D0, 0xFFFF8000}}, 0x2708, 0, {}},
        {"MOVE.L (d16,PC),D0 is relative to the displacement word",
         {0x203A, 0x0100}, 0x2700, {}, {{0x1102, 0x1234}, {0x1104, 0x5678}},
         16, {{D0, 0x12345678}}, 0x2700, 0x1004, {R32(0x1102, 0x12345678)}},
        {"MOVE.W (xxx).W,D0 with 0x8000 reads work RAM at 0xFF8000",
         {0x3038, 0x8000}, 0x2700, {}, {{0xFF8000, 0x00FF}},
         12, {{D0, 0xFF}}, 0x2700, 0x1004, {R16(0xFF8000, 0x00FF)}},
        {"MOVE.W D0,(2,A0,D1.W): a word index of 0x8000 subtracts 32768",
         {0x3180, 0x1002}, 0x2700, {{A0, 0x200}, {D1, 0xFFFF8000}, {D0, 0x5555}}, {},
         14, {}, 0x2700, 0x1004, {W16(0xFF8202, 0x5555)}},
        {"MOVE.W (2,PC,D0.W),(16,A1): the source's extension word comes first",
         {0x337B, 0x0002, 0x0010}, 0x2700, {{D0, 0x100}, {A1, 0x2000}}, {{0x1104, 0x8000}},
         22, {}, 0x2708, 0x1006, {R16(0x1104, 0x8000), W16(0x2010, 0x8000)}},
        {"MOVE.L (xxx).W,(xxx).L",
         {0x23F8, 0x2000, 0x0000, 0x3000}, 0x2700, {}, {{0x2000, 0x0000}, {0x2002, 0x0000}},
         32, {}, 0x2704, 0x1008, {R32(0x2000, 0), W32(0x3000, 0)}},
        {"MOVE.B (8,A0,A1.L),(xxx).W",
         {0x11F0, 0x9808, 0x4000}, 0x2700, {{A0, 0x2000}, {A1, 0x10}}, {{0x2018, 0x7F00}},
         22, {}, 0x2700, 0x1006, {R8(0x2018, 0x7F), W8(0x4000, 0x7F)}},
        {"MOVE.W D0,(A0) passes an odd address as it is",
         {0x3080}, 0x2700, {{A0, 0x201}, {D0, 0x1234}}, {},
         8, {}, 0x2700, 0, {W16(0x201, 0x1234)}},
        {"MOVEA.W #0x8000,A0 sign-extends and keeps the flags",
         {0x307C, 0x8000}, 0x2715, {}, {},
         8, {{A0, 0xFFFF8000}}, 0x2715, 0x1004, {}},
        {"MOVEA.L (A0)+,A0 keeps the long read",
         {0x2058}, 0x2700, {{A0, 0x200}}, {{0x200, 0xDEAD}, {0x202, 0xBEEF}},
         12, {{A0, 0xDEADBEEF}}, 0x2700, 0, {R32(0x200, 0xDEADBEEF)}},
        {"MOVEA.W -(A0),A0 keeps the sign-extended word read",
         {0x3060}, 0x2700, {{A0, 0x200}}, {{0x1FE, 0x8001}},
         10, {{A0, 0xFFFF8001}}, 0x2700, 0, {R16(0x1FE, 0x8001)}},
        {"MOVEQ #-1,D3 fills all 32 bits, N set, X kept",
         {0x76FF}, 0x2710, {{D3, 0}}, {},
         4, {{D3, 0xFFFFFFFF}}, 0x2718, 0x1002, {}},
        {"MOVEQ #0,D3 clears all 32 bits, Z set",
         {0x7600}, 0x270B, {{D3, 0x12345678}}, {},
         4, {{D3, 0}}, 0x2704, 0, {}},
        {"opcode 0x7100 (MOVEQ with bit 8 set) is illegal",
         {0x7100}, 0x2700, {{A7, 0x400}}, {},
         34, {{A7, 0x3FA}}, 0x2700, TH_VECTOR_BASE + 4 * 4,
         {W32(0x3FC, 0x1000), W16(0x3FA, 0x2700), R32(0x10, TH_VECTOR_BASE + 16)}},
    });
}

// The long immediate is fetched before the long address: one 32-bit read each, in order.
TEST(FlowMove, ImmediateToAbsoluteLongFetchOrder)
{
    th_init(1);
    // The words after the opcode are the immediate 0x11223344 at 0x1002 and then the destination
    // 0x00FF1000 at 0x1006.
    th_program(TC_PC, {0x23FC, 0x1122, 0x3344, 0x00FF, 0x1000});
    th_log_on();
    // 28 is also the entry for a long immediate to (xxx).L in the 68000 table of CycleTables.
    EXPECT_EQ(th_run(0), 28);
    th_log_off();
    // The raw log is used here because fc_data_accesses drops reads of the code words, and those
    // fetches are what this test is about.
    std::vector<std::string> got;
    for (const th_access& a : th_log())
        got.push_back(tc_access(a.write, a.size, a.addr, a.value));
    // The exact list also rules out a fetch beyond the instruction: one word for the opcode, two
    // longs, then the data write.
    EXPECT_EQ(got, (std::vector<std::string>{R16(0x1000, 0x23FC), R32(0x1002, 0x11223344),
                                             R32(0x1006, 0x00FF1000), W32(0xFF1000, 0x11223344)}));
    // Five code words take 10 bytes, so the next instruction is at 0x100A.
    EXPECT_EQ(th_pc(), 0x100Au);
}

// An interrupt raised by MOVE's own write is taken inside it: its frame holds the next
// instruction and the flags from before the MOVE, whose flags then land in the handler.
TEST(FlowMove, FlagsAreStoredAfterAnInterruptingWrite)
{
    th_init(1);
    th_program(TC_PC, {0x3080});  // MOVE.W D0,(A0)
    // Mask 3 lets level 4 in at once. N is set and Z clear, the opposite of what moving zero
    // gives, so old and new flags cannot be confused in the checks below.
    m68k_set_reg(M68K_REG_SR, 0x2308);
    m68ki_cpu.regs[A0] = 0x300;
    // A zero operand makes the MOVE set Z and clear N.
    m68ki_cpu.regs[D0] = 0;
    // The address test ties the interrupt to the MOVE's own write, so other writes during the run
    // do not raise it again. The hook fires while the instruction is still in progress, before its
    // flags are stored.
    th_write_hook = [](uint32_t addr, uint32_t, int) {
        if (addr == 0x300)
            m68k_set_irq(4);
    };
    th_run(0);
    // The pc is at the handler of autovector 24 + 4 = 28, and none of the handler's instructions
    // has moved it on.
    EXPECT_EQ(th_pc(), TH_VECTOR_BASE + 4 * 28);
    // N is gone as well: the late flag store replaces the condition codes of the handler's SR but
    // leaves the S bit and the new mask intact.
    EXPECT_EQ(th_sr(), 0x2404u);                         // mask 4, Z from the MOVE
    // The frame is 6 bytes, with SR at the lowest address and the pc 2 bytes above it.
    EXPECT_EQ(th_peek_16(TH_STACK - 6), 0x2308u);        // stacked SR: the flags before
    EXPECT_EQ(th_peek_32(TH_STACK - 4), 0x1002u);        // stacked pc: the next instruction
}

// The handler that each opcode reaches, including the byte (A7) overrides and the holes.
TEST(FlowMove, DispatchOfTheForms)
{
    // Handler names give the size, then the destination, then the source, so 0x101F, MOVE.B
    // (A7)+,D0, is move_8_d_pi7. Separate A7 handlers exist for bytes because of the step of 2;
    // words and longs use the ordinary ones, as 0x301F and 0x2F00 show. 0x7EFF and 0x7FFF differ
    // in bit 8, which must be clear for MOVEQ.
    tc_check_handlers({
        {0x1000, m68k_op_move_8_d_d},      {0x101F, m68k_op_move_8_d_pi7},
        {0x1018, m68k_op_move_8_d_pi},     {0x1027, m68k_op_move_8_d_pd7},
        {0x10DF, m68k_op_move_8_pi_pi7},   {0x1ED8, m68k_op_move_8_pi7_pi},
        {0x1EDF, m68k_op_move_8_pi7_pi7},  {0x1F27, m68k_op_move_8_pd7_pd7},
        {0x1EE7, m68k_op_move_8_pi7_pd7},  {0x1F1F, m68k_op_move_8_pd7_pi7},
        {0x2100, m68k_op_move_32_pd_d},    {0x2F00, m68k_op_move_32_pd_d},
        {0x33FC, m68k_op_move_16_al_i},    {0x207A, m68k_op_movea_32_pcdi},
        {0x3E7C, m68k_op_movea_16_i},      {0x2E48, m68k_op_movea_32_a},
        {0x7000, m68k_op_moveq_32},        {0x7EFF, m68k_op_moveq_32},
        {0x301F, m68k_op_move_16_d_pi},    {0x3F00, m68k_op_move_16_pd_d},
        // no byte access to An, no destination beyond (xxx).L, no source beyond #data
        {0x1008, m68k_op_illegal},         {0x1048, m68k_op_illegal},
        {0x15C0, m68k_op_illegal},         {0x1FC0, m68k_op_illegal},
        {0x303D, m68k_op_illegal},         {0x203F, m68k_op_illegal},
        {0x7100, m68k_op_illegal},         {0x7FFF, m68k_op_illegal},
    });
}

// Base cycles of every MOVE and MOVEA form on the three model rows.
TEST(FlowMove, CycleTables)
{
    // No instruction is run in this test. It builds the opcodes and looks them up in m68ki_cycles.
    th_init(1);
    th_program(TC_PC, {});
    // These names appear only in failure messages, but their order is the index order of the
    // tables below: sources match c68000's rows, src020 and smode, and destinations match c68000's
    // columns, dst020 and dmode. Adding or moving a form means changing all of them together.
    const char* srcs[] = {"d", "a", "ai", "pi", "pd", "di", "ix", "aw", "al", "pcdi", "pcix", "i"};
    const char* dsts[] = {"d", "ai", "pi", "pd", "di", "ix", "aw", "al", "movea"};
    // 68000: word / long, sources down, destinations across (MOVE.B = MOVE.W).
    const int c68000[12][9][2] = {
        {{4, 4}, {8, 12}, {8, 12}, {8, 12}, {12, 16}, {14, 18}, {12, 16}, {16, 20}, {4, 4}},
        {{4, 4}, {8, 12}, {8, 12}, {8, 12}, {12, 16}, {14, 18}, {12, 16}, {16, 20}, {4, 4}},
        {{8, 12}, {12, 20}, {12, 20}, {12, 20}, {16, 24}, {18, 26}, {16, 24}, {20, 28}, {8, 12}},
        {{8, 12}, {12, 20}, {12, 20}, {12, 20}, {16, 24}, {18, 26}, {16, 24}, {20, 28}, {8, 12}},
        {{10, 14}, {14, 22}, {14, 22}, {14, 22}, {18, 26}, {20, 28}, {18, 26}, {22, 30}, {10, 14}},
        {{12, 16}, {16, 24}, {16, 24}, {16, 24}, {20, 28}, {22, 30}, {20, 28}, {24, 32}, {12, 16}},
        {{14, 18}, {18, 26}, {18, 26}, {18, 26}, {22, 30}, {24, 32}, {22, 30}, {26, 34}, {14, 18}},
        {{12, 16}, {16, 24}, {16, 24}, {16, 24}, {20, 28}, {22, 30}, {20, 28}, {24, 32}, {12, 16}},
        {{16, 20}, {20, 28}, {20, 28}, {20, 28}, {24, 32}, {26, 34}, {24, 32}, {28, 36}, {16, 20}},
        {{12, 16}, {16, 24}, {16, 24}, {16, 24}, {20, 28}, {22, 30}, {20, 28}, {24, 32}, {12, 16}},
        {{14, 18}, {18, 26}, {18, 26}, {18, 26}, {22, 30}, {24, 32}, {22, 30}, {26, 34}, {14, 18}},
        {{8, 12}, {12, 20}, {12, 20}, {12, 20}, {16, 24}, {18, 26}, {16, 24}, {20, 28}, {8, 12}},
    };
    // 020 class: 2 + source + destination (a long immediate source costs 4).
    const int src020[12] = {0, 0, 4, 4, 5, 5, 7, 4, 4, 5, 7, 2};
    // The last entry is MOVEA, which adds nothing for its destination, just like a data register.
    const int dst020[9] = {0, 2, 2, 3, 3, 5, 2, 4, 0};
    // mode, register of each form (register -1: free, 1 for sources, 2 for destinations).
    const int smode[12][2] = {{0, -1}, {1, -1}, {2, -1}, {3, -1}, {4, -1}, {5, -1}, {6, -1},
                              {7, 0},  {7, 1},  {7, 2},  {7, 3},  {7, 4}};
    // MOVEA is the destination with mode 1, an address register, so it can go through the same
    // loop as the MOVE forms.
    const int dmode[9][2] = {{0, -1}, {2, -1}, {3, -1}, {4, -1}, {5, -1}, {6, -1}, {7, 0}, {7, 1}, {1, -1}};
    // The size field of MOVE is not in order of width: word is 3 and long is 2. The loop's own
    // index runs byte, word, long.
    const int size_code[3] = {1, 3, 2};  // byte, word, long
    // Of the 3 * 12 * 9 = 324 combinations, 20 byte ones do not exist, which leaves 304 opcodes to
    // look up.
    for (int sz = 0; sz < 3; sz++) {
        for (int s = 0; s < 12; s++) {
            for (int d = 0; d < 9; d++) {
                bool byte = sz == 0;
                if (byte && (s == 1 || d == 8))
                    continue;  // no byte MOVE from An, no MOVEA.B
                int sreg = smode[s][1] < 0 ? 1 : smode[s][1];
                int dreg = dmode[d][1] < 0 ? 2 : dmode[d][1];
                // The destination field has its register above its mode, the reverse of the source
                // field. For MOVE.L (A1),-(A2) the parts are 2 << 12, 2 << 9, 4 << 6, 2 << 3 and
                // 1, together 0x2511.
                uint16_t op = (uint16_t)(size_code[sz] << 12 | dreg << 9 | dmode[d][0] << 6 |
                                         smode[s][0] << 3 | sreg);
                // The last index is 1 for longs and 0 otherwise, so bytes use the word column. For
                // 0x2511 this gives 20.
                int c0 = c68000[s][d][sz == 2];
                // The 68010 row differs from the 68000 in one place, a long to -(An), which costs
                // 2 more: 22 for 0x2511.
                int c1 = c0 + (sz == 2 && d == 3 ? 2 : 0);
                // A long immediate costs 4 in place of the 2 in src020, which covers byte and
                // word. For 0x2511 the sum is 2 + 4 + 3 = 9.
                int c2 = 2 + (s == 11 && sz == 2 ? 4 : src020[s]) + dst020[d];
                // The opcode alone is hard to place in the tables, so the trace names the source,
                // destination and size index of the failing entry.
                SCOPED_TRACE(std::string(srcs[s]) + " -> " + dsts[d] + " size " + std::to_string(sz));
                EXPECT_EQ(m68ki_cycles[0][op], c0) << std::hex << op;
                EXPECT_EQ(m68ki_cycles[1][op], c1) << std::hex << op;
                EXPECT_EQ(m68ki_cycles[2][op], c2) << std::hex << op;
                // The byte (A7) forms have handlers of their own, so their entries are checked
                // apart from those of register 1. Setting the low three bits turns 0x1419 into
                // 0x141F.
                if (byte && (s == 3 || s == 4)) {  // (A7)+ and -(A7) sources cost as the others
                    EXPECT_EQ(m68ki_cycles[0][(op & ~7) | 7], c0);
                }
                // The same check for a destination of (A7)+ or -(A7): setting bits 9 to 11 turns
                // 0x14C1 into 0x1EC1.
                if (byte && (d == 2 || d == 3)) {
                    EXPECT_EQ(m68ki_cycles[0][(op & ~0x0E00) | 0x0E00], c0);
                }
            }
        }
    }
    // MOVEQ lies outside the opcodes built above, whose top digit is 1, 2 or 3, so it is checked
    // on its own.
    EXPECT_EQ(m68ki_cycles[0][0x7000], 4);
    EXPECT_EQ(m68ki_cycles[2][0x7000], 2);
}

}  // namespace
