// System control: CHK bounds and the N it leaves in the frame, TRAP #n and TRAPV vectors and
// costs, RESET and STOP in both modes, TAS (which never writes memory), the illegal opcodes.
#include "tests/cpu68k/test_case.h"

namespace {

// The handler address stored in vector v. Each vector has its own, so a wrong vector shows in the
// pc: TRAP #15 must end at vec(47), 188 bytes past the base.
uint32_t vec(int v) { return TH_VECTOR_BASE + 4 * (uint32_t)v; }

// The 68000 frame of an exception taken with A7 = 0x400 in supervisor mode.
std::vector<std::string> frame(int v, uint32_t pc, uint32_t sr)
{
    // In bus order: the pc goes to 0x3FC, SR below it to 0x3FA, then the vector is read from 4 *
    // v. A7 ends at 0x3FA. Rows for other models or for user mode write out their own list, as the
    // layout or the stack differs.
    return {W32(0x3FC, pc), W16(0x3FA, sr), R32(4 * (uint32_t)v, vec(v))};
}

// The comparison is signed and on the operand's size: 0x8000 is -32768 and traps as negative,
// while 0 traps against 0xFFF0 because it is above -16.
TEST(FlowSystem, Chk)
{
    // A trap adds 40 to the cost of the instruction, so the immediate form takes 14 + 40 = 54. N
    // is settled before SR is stacked: starting from 0x271F, a value above the bound puts 0x2717
    // in the frame as well as in SR. The 020 frame is 12 bytes, taking A7 from 0x400 to 0x3F4: the
    // address of the CHK itself, the format word 0x2018 with 6 * 4 = 0x18 in its low bits, the
    // next pc and SR.
    fc_check_all({
        {"CHK.W equal to the bound: no exception, no flag change",
         {0x43BC, 0x0005}, 0x271F, {{D1, 5}, {A7, 0x400}}, {}, 14, {}, 0x271F, 0x1004, {}},
        {"CHK.W one above the bound: vector 6, N clear, Z V C X kept",
         {0x43BC, 0x0005}, 0x271F, {{D1, 6}, {A7, 0x400}}, {}, 14 + 40, {{A7, 0x3FA}}, 0x2717, vec(6),
         frame(6, 0x1004, 0x2717)},
        {"CHK.W of 0x8000: N set, whatever the bound",
         {0x43BC, 0x7FFF}, 0x2700, {{D1, 0x8000}, {A7, 0x400}}, {}, 54, {}, 0x2708, vec(6),
         frame(6, 0x1004, 0x2708)},
        {"CHK.W of 0 against a negative bound: N clear",
         {0x43BC, 0xFFF0}, 0x2708, {{D1, 0}, {A7, 0x400}}, {}, 54, {}, 0x2700, vec(6),
         frame(6, 0x1004, 0x2700)},
        {"CHK.W looks at the low word only",
         {0x43BC, 0x0005}, 0x2700, {{D1, 0x7FFF0005}, {A7, 0x400}}, {}, 14, {}, 0x2700, 0x1004, {}},
        {"CHK.W D2,D1", {0x4382}, 0x2700, {{D1, 3}, {D2, 3}}, {}, 10, {}, 0x2700, 0x1002, {}},
        {"CHK.W (A0)+,D1 that traps still steps A0; the frame holds the next instruction",
         {0x4398}, 0x2700, {{D1, 4}, {A0, 0x2000}, {A7, 0x400}}, {{0x2000, 0x0003}},
         14 + 40, {{A0, 0x2002}}, 0x2700, vec(6),
         {R16(0x2000, 3), W32(0x3FC, 0x1002), W16(0x3FA, 0x2700), R32(24, vec(6))}},
        {"CHK.W (d16,A0),D1 in range", {0x43A8, 0x0010}, 0x2700, {{D1, 0}, {A0, 0x2000}}, {{0x2010, 0}},
         18, {}, 0x2700, 0x1004, {R16(0x2010, 0)}},
        {"CHK.L on the 68000 is illegal: nothing fetched, A0 not stepped",
         {0x4318}, 0x2700, {{D1, 4}, {A0, 0x2000}, {A7, 0x400}}, {{0x2000, 0x0003}},
         34, {{A0, 0x2000}}, 0x2700, vec(4), frame(4, 0x1000, 0x2700)},
        {"020 CHK.L above a long bound",
         {0x433C, 0x0001, 0x0000}, 0x2700, {{D1, 0x10001}, {A7, 0x400}}, {}, 12 + 40,
         {{A7, 0x3F4}}, 0x2700, vec(6),
         {W32(0x3FC, 0x1000), W16(0x3FA, 0x2018), W32(0x3F6, 0x1006), W16(0x3F4, 0x2700),
          R32(24, vec(6))}, 3},
    });
}

// The stacked pc splits these in two groups. TRAP and TRAPV have completed and stack the next
// instruction, 0x1002; illegal, privileged, line A and line F opcodes stack their own address,
// 0x1000, so a handler can look at the opcode.
TEST(FlowSystem, TrapTrapvResetIllegal)
{
    // TRAP #n uses vector 32 + n, so #5 is 37, fetched from 0x94; the 68010 format word carries
    // that same offset. TRAP costs its own 4 cycles plus 34 for the exception, or plus 38 on the
    // 68010, whereas the illegal opcodes cost 34 in all.
    fc_check_all({
        {"TRAP #0: vector 32, the next instruction stacked",
         {0x4E40}, 0x2705, {{A7, 0x400}}, {}, 4 + 34, {{A7, 0x3FA}}, 0x2705, vec(32), frame(32, 0x1002, 0x2705)},
        {"TRAP #15: vector 47", {0x4E4F}, 0x2700, {{A7, 0x400}}, {}, 38, {}, -1, vec(47), frame(47, 0x1002, 0x2700)},
        {"TRAP #5 from user mode goes to the supervisor stack",
         {0x4E45}, 0x0000, {{A7, 0x8000}}, {}, 38, {{A7, TH_STACK - 6}}, 0x2000, vec(37),
         {W32(TH_STACK - 4, 0x1002), W16(TH_STACK - 6, 0x0000), R32(37 * 4, vec(37))}},
        {"68010 TRAP #5 writes the format word 0x0094 first",
         {0x4E45}, 0x2700, {{A7, 0x400}}, {}, 4 + 38, {{A7, 0x3F8}}, -1, vec(37),
         {W16(0x3FE, 0x0094), W32(0x3FA, 0x1002), W16(0x3F8, 0x2700), R32(37 * 4, vec(37))}, 2},
        {"TRAPV with V clear costs 4", {0x4E76}, 0x271D, {}, {}, 4, {}, 0x271D, 0x1002, {}},
        {"TRAPV with V set: vector 7", {0x4E76}, 0x2702, {{A7, 0x400}}, {}, 4 + 34, {}, 0x2702, vec(7),
         frame(7, 0x1002, 0x2702)},
        {"RESET in supervisor mode costs 132 and changes nothing",
         {0x4E70}, 0x2715, {{D0, 0x1234}, {A7, 0x400}}, {}, 132, {{D0, 0x1234}, {A7, 0x400}}, 0x2715, 0x1002, {}},
        {"RESET in user mode is a privilege violation",
         {0x4E70}, 0x0000, {}, {}, 34, {}, 0x2000, vec(8),
         {W32(TH_STACK - 4, 0x1000), W16(TH_STACK - 6, 0x0000), R32(32, vec(8))}},
        {"ILLEGAL costs 34 and stacks its own address",
         {0x4AFC}, 0x2700, {{A7, 0x400}}, {}, 34, {}, 0x2700, vec(4), frame(4, 0x1000, 0x2700)},
        {"an unclaimed opcode (TAS A0) is ILLEGAL", {0x4AC8}, 0x2700, {{A7, 0x400}}, {}, 34, {}, -1, vec(4),
         frame(4, 0x1000, 0x2700)},
        {"line A: vector 10, its own address, 4 cycles",
         {0xA123}, 0x2700, {{A7, 0x400}}, {}, 4, {}, -1, vec(10), frame(10, 0x1000, 0x2700)},
        {"line F with bit 8 set: vector 11", {0xF100}, 0x2700, {{A7, 0x400}}, {}, 4, {}, -1, vec(11),
         frame(11, 0x1000, 0x2700)},
    });
}

// N and Z describe the byte as it was before bit 7 is set, V and C are cleared and X is kept: 0x00
// with SR 0x2713 gives 0x2714, although the register then holds 0x80.
TEST(FlowSystem, Tas)
{
    // For the memory forms the one byte read is the whole list of accesses. The byte comes from
    // the addressed half of the word: with 0x00C0 at 0xFF0000, address 0xFF0001 reads 0xC0 and
    // sets N. A7 steps by 2 even for a byte, which keeps the stack pointer even.
    fc_check_all({
        {"TAS D0 of 0x12345600: Z, bit 7 set", {0x4AC0}, 0x2713, {{D0, 0x12345600}}, {},
         4, {{D0, 0x12345680}}, 0x2714, 0x1002, {}},
        {"TAS D0 of 0xFF: N, unchanged", {0x4AC0}, 0x2700, {{D0, 0x000000FF}}, {},
         4, {{D0, 0xFF}}, 0x2708, 0, {}},
        {"TAS (A0) of 0x00: Z set, X kept, no write", {0x4AD0}, 0x2713, {{A0, 0x2000}}, {{0x2000, 0x0055}},
         18, {}, 0x2714, 0, {R8(0x2000, 0x00)}},
        {"TAS (A0) of 0x80: N set, still no write", {0x4AD0}, 0x2700, {{A0, 0x2000}}, {{0x2000, 0x8055}},
         18, {}, 0x2708, 0, {R8(0x2000, 0x80)}},
        {"TAS -(A7) steps A7 by 2", {0x4AE7}, 0x2700, {{A7, 0x2002}}, {{0x2000, 0x0100}},
         20, {{A7, 0x2000}}, 0x2700, 0, {R8(0x2000, 0x01)}},
        {"TAS (A1)+ steps A1 by 1", {0x4AD9}, 0x2700, {{A1, 0x2000}}, {{0x2000, 0x0100}},
         18, {{A1, 0x2001}}, 0x2700, 0, {R8(0x2000, 0x01)}},
        {"TAS (A7)+ steps A7 by 2", {0x4ADF}, 0x2700, {{A7, 0x2000}}, {}, 18, {{A7, 0x2002}}, -1, 0,
         {R8(0x2000, 0)}},
        {"TAS (d16,A2)", {0x4AEA, 0x0100}, 0x2700, {{A2, 0x2000}}, {}, 22, {}, -1, 0x1004, {R8(0x2100, 0)}},
        {"TAS (xxx).L", {0x4AF9, 0x00FF, 0x0001}, 0x2700, {}, {{0xFF0000, 0x00C0}}, 26, {}, 0x2708, 0x1006,
         {R8(0xFF0001, 0xC0)}},
    });
}

// STOP in supervisor mode: the run ends, and the processor stays stopped until an interrupt
// above the new mask (or a reset).
TEST(FlowSystem, StopWaitsForAnInterrupt)
{
    // One processor is followed through stopping, idling, a masked request and a wake-up, so the
    // order of the steps is part of the test.
    th_init(1);
    th_program(TC_PC, {0x4E72, 0x2700, 0x4E71});
    // STOP uses up the whole slice of 487 and its own 4 cycles come on top.
    EXPECT_EQ(th_run(487), 491);
    EXPECT_EQ(m68ki_cpu.stop_state, 1u);
    // Already past the opcode and its immediate word, at the NOP that follows.
    EXPECT_EQ(th_pc(), 0x1004u);
    // While stopped, a run reports exactly its budget and fetches nothing, so the caller's timing
    // goes on as usual.
    EXPECT_EQ(th_run(487), 487);
    EXPECT_EQ(th_pc(), 0x1004u);
    m68k_set_irq(6);  // under mask 7: still stopped
    EXPECT_EQ(m68ki_cpu.stop_state, 1u);
    // Level 7 is taken even under mask 7. No th_run follows: the wake-up and the exception both
    // happen inside this call.
    m68k_set_irq(7);
    EXPECT_EQ(m68ki_cpu.stop_state, 0u);
    // Autovector 24 + 7 = 31.
    EXPECT_EQ(th_pc(), vec(31));
    // The return address is the instruction after STOP, so a handler's return does not stop the
    // processor again.
    EXPECT_EQ(th_peek_32(TH_STACK - 4), 0x1004u);
}

// STOP with a level pending above the new mask takes it inside STOP; the run still ends.
TEST(FlowSystem, StopTakesAPendingInterruptAtOnce)
{
    // Level 6 is requested before STOP runs and stays pending until STOP loads mask 3.
    th_init(1);
    th_program(TC_PC, {0x4E72, 0x2300, 0x4E71});
    m68k_set_irq(6);
    // The full slice, 4 for STOP and 44 for the interrupt. The rest of the slice is given up
    // although the processor is no longer stopped.
    EXPECT_EQ(th_run(487), 487 + 4 + 44);
    // Taking the interrupt clears the stopped state within the same run.
    EXPECT_EQ(m68ki_cpu.stop_state, 0u);
    // The pc is still at the handler's first instruction: nothing of the handler ran in this
    // slice.
    EXPECT_EQ(th_pc(), vec(30));
    // The mask is now the accepted level, 6.
    EXPECT_EQ(th_sr(), 0x2600u);
    EXPECT_EQ(th_peek_32(TH_STACK - 4), 0x1004u);
    // SR as STOP loaded it, so a return from the handler goes back to mask 3 and not to the mask
    // from before the STOP.
    EXPECT_EQ(th_peek_16(TH_STACK - 6), 0x2300u);
}

// The cost of 4 is STOP alone, with no slice added as in the th_run(487) tests.
TEST(FlowSystem, StopModes)
{
    // STOP #0 clears S, so A7 changes from 0x400 to the user stack pointer, which is 0 here
    // because the row sets none. In user mode the privilege check comes before the immediate is
    // used: the 0x2700 placed at 0x1002 has no effect, and the new SR is 0x2000.
    fc_check_all({
        {"STOP #0 in supervisor mode moves to the user stack, mask 0",
         {0x4E72, 0x0000}, 0x2700, {{A7, 0x400}}, {}, 4, {{A7, 0}}, 0x0000, 0x1004, {}},
        {"STOP in user mode: vector 8, its own address, the immediate unread",
         {0x4E72}, 0x0000, {}, {{0x1002, 0x2700}}, 34, {}, 0x2000, vec(8),
         {W32(TH_STACK - 4, 0x1000), W16(TH_STACK - 6, 0x0000), R32(32, vec(8))}},
    });
}

// Cycles are for the 68000, 68010 and 020, before any exception cost: TRAP has 4 here and takes 38
// on the 68000.
TEST(FlowSystem, DispatchAndCycles)
{
    // RESET has 0 in the table although it takes 132, so its cost is charged elsewhere than in
    // these numbers. The CHK.L rows have cycles only for the 020; on the 68000 the Chk test
    // expects vector 4 for that opcode. TAS has separate handlers for (A7)+ and -(A7) because of
    // their step of 2. 0x4AFC has 4 cycles while the unclaimed opcodes that share its handler have
    // 0, yet both kinds cost 34 when run on the 68000.
    tc_check_dispatch({
        {0x4E40, m68k_op_trap, {4, 4, 4}},         {0x4E4F, m68k_op_trap, {4, 4, 4}},
        {0x4E76, m68k_op_trapv, {4, 4, 4}},        {0x4E70, m68k_op_reset, {0, 0, 0}},
        {0x4E72, m68k_op_stop, {4, 4, 8}},         {0x4AFC, m68k_op_illegal, {4, 4, 4}},
        {0x4180, m68k_op_chk_16_d, {10, 8, 8}},    {0x4F97, m68k_op_chk_16_ai, {14, 12, 12}},
        {0x419F, m68k_op_chk_16_pi, {14, 12, 12}}, {0x41A7, m68k_op_chk_16_pd, {16, 14, 13}},
        {0x41A8, m68k_op_chk_16_di, {18, 16, 13}}, {0x41B0, m68k_op_chk_16_ix, {20, 18, 15}},
        {0x41B8, m68k_op_chk_16_aw, {18, 16, 12}}, {0x41B9, m68k_op_chk_16_al, {22, 20, 12}},
        {0x41BA, m68k_op_chk_16_pcdi, {18, 16, 13}}, {0x41BB, m68k_op_chk_16_pcix, {20, 18, 15}},
        {0x41BC, m68k_op_chk_16_i, {14, 12, 10}},  {0x4100, m68k_op_chk_32_d, {0, 0, 8}},
        {0x4110, m68k_op_chk_32_ai, {0, 0, 12}},   {0x4118, m68k_op_chk_32_pi, {0, 0, 12}},
        {0x4120, m68k_op_chk_32_pd, {0, 0, 13}},   {0x4128, m68k_op_chk_32_di, {0, 0, 13}},
        {0x4130, m68k_op_chk_32_ix, {0, 0, 15}},   {0x4138, m68k_op_chk_32_aw, {0, 0, 12}},
        {0x4139, m68k_op_chk_32_al, {0, 0, 12}},   {0x413A, m68k_op_chk_32_pcdi, {0, 0, 13}},
        {0x413B, m68k_op_chk_32_pcix, {0, 0, 15}}, {0x4F3C, m68k_op_chk_32_i, {0, 0, 12}},
        {0x4AC0, m68k_op_tas_8_d, {4, 4, 4}},      {0x4AD0, m68k_op_tas_8_ai, {18, 18, 16}},
        {0x4AD8, m68k_op_tas_8_pi, {18, 18, 16}},  {0x4ADF, m68k_op_tas_8_pi7, {18, 18, 16}},
        {0x4AE0, m68k_op_tas_8_pd, {20, 20, 17}},  {0x4AE7, m68k_op_tas_8_pd7, {20, 20, 17}},
        {0x4AE8, m68k_op_tas_8_di, {22, 22, 17}},  {0x4AF0, m68k_op_tas_8_ix, {24, 24, 19}},
        {0x4AF8, m68k_op_tas_8_aw, {22, 22, 16}},  {0x4AF9, m68k_op_tas_8_al, {26, 26, 16}},
        {0x4AFA, m68k_op_illegal, {0, 0, 0}},      {0x4AFB, m68k_op_illegal, {0, 0, 0}},
        {0x4AFD, m68k_op_illegal, {0, 0, 0}},      {0x4AFF, m68k_op_illegal, {0, 0, 0}},
        {0x4188, m68k_op_illegal, {0, 0, 0}},      {0x41BD, m68k_op_illegal, {0, 0, 0}},
        {0xA000, m68k_op_1010, {4, 4, 4}},         {0xF1FF, m68k_op_1111, {4, 4, 4}},
    });
}

}  // namespace
