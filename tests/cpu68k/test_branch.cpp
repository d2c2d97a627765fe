// Bcc, BRA and BSR: the fourteen conditions, the three displacement sizes, the untaken-branch
// cycle adjustments per model, BRA's end of the time slice on a jump to itself, and BSR's push.
#include "tests/cpu68k/test_case.h"

namespace {

// Checks the branch instructions by running them and by inspecting the core's tables. The first
// test sweeps conditions, flags and the byte and word forms, with tc_condition as the reference
// for whether a branch is taken. Two tables of cases run through fc_check_all then fix the
// targets, pushes and costs of particular opcodes on several processors. The last two tests cover
// time-slice behaviour and compare the handler and cycle tables with expected entries. A
// displacement counts from the address after the opcode word, whatever its size.
TEST(FlowBranch, EveryConditionOnEveryFlagCombination)
{
    th_init(1);
    th_program(TC_PC, {});
    // Condition codes 0 and 1 are left out because those opcodes are BRA and BSR.
    for (int cc = 2; cc < 16; cc++) {
        for (uint32_t ccr = 0; ccr < 32; ccr++) {
            for (int size = 8; size <= 16; size += 8) {
                SCOPED_TRACE("cc " + std::to_string(cc) + " ccr " + std::to_string(ccr) +
                             " size " + std::to_string(size));
                // A nonzero low byte is the displacement itself; zero makes the instruction take
                // the following word.
                th_poke_16(TC_PC, (uint16_t)(0x6000 | cc << 8 | (size == 8 ? 0x10 : 0)));
                // This word is stored for both sizes, but the byte form must ignore it: its target
                // is 0x1012, against 0x1022 for the word form.
                th_poke_16(TC_PC + 2, 0x0020);
                m68ki_cpu.pc = TC_PC;
                // Supervisor mode with interrupt mask 7 stays fixed while the five flags vary.
                m68k_set_reg(M68K_REG_SR, 0x2700 | ccr);
                int cycles = th_run(0);
                bool taken = tc_condition(cc, ccr);
                uint32_t target = size == 8 ? TC_PC + 2 + 0x10 : TC_PC + 2 + 0x20;
                // An untaken branch must step over its whole length: size / 4 gives 2 bytes for
                // the byte form and 4 for the word form.
                EXPECT_EQ(th_pc(), taken ? target : TC_PC + size / 4);
                // An untaken byte branch is cheaper than a taken one, while an untaken word branch
                // is dearer.
                EXPECT_EQ(cycles, size == 8 ? (taken ? 8 : 6) : (taken ? 10 : 12));
                EXPECT_EQ(th_sr(), 0x2700 | ccr);
            }
        }
    }
}

TEST(FlowBranch, CasesOfThe68000)
{
    // The return address and the branch base differ in BSR.W: it pushes 0x1004, past the
    // displacement word, but branches to 0x1002 + 0x10 = 0x1012. A low byte of 0x80 is the
    // displacement -128, whereas 0xFF does not mean -1 here: it takes the illegal-instruction
    // trap, which stacks the address of the opcode itself.
    fc_check_all({
        // The displacement word lies outside the code, so reading it would show as data.
        {"BNE.W not taken skips its displacement word unread",
         {0x6600}, 0x2704, {}, {{0x1002, 0x0010}},
         12, {}, 0x2704, 0x1004, {}},
        {"BNE.W taken: base is the displacement word",
         {0x6600, 0xFF00}, 0x2700, {}, {},
         10, {}, 0x2700, 0x1002 - 0x100, {}},
        {"BEQ.B backwards",
         {0x67F0}, 0x2704, {}, {},
         8, {}, 0x2704, 0x1002 - 0x10, {}},
        {"BSR.W reads the word, pushes past it, branches from it",
         {0x6100, 0x0010}, 0x2700, {{A7, 0x400}}, {},
         18, {{A7, 0x3FC}}, 0x2700, 0x1012, {W32(0x3FC, 0x1004)}},
        {"BSR.B 0x80 pushes X + 2 and goes 128 back",
         {0x6180}, 0x2700, {{A7, 0x400}}, {},
         18, {{A7, 0x3FC}}, 0x2700, 0x1002 - 0x80, {W32(0x3FC, 0x1002)}},
        {"BRA.W forwards",
         {0x6000, 0x0100}, 0x2700, {}, {},
         10, {}, 0x2700, 0x1102, {}},
        {"BNE.L (0x66FF) is illegal on the 68000 and stacks its own address",
         {0x66FF}, 0x2700, {{A7, 0x400}}, {{0x1002, 0x0000}, {0x1004, 0x0100}},
         34, {{A7, 0x3FA}}, 0x2700, TH_VECTOR_BASE + 4 * 4,
         {W32(0x3FC, 0x1000), W16(0x3FA, 0x2700), R32(0x10, TH_VECTOR_BASE + 16)}},
        {"BRA.L is illegal on the 68000",
         {0x60FF}, 0x2700, {{A7, 0x400}}, {},
         34, {{A7, 0x3FA}}, 0x2700, TH_VECTOR_BASE + 4 * 4,
         {W32(0x3FC, 0x1000), W16(0x3FA, 0x2700), R32(0x10, TH_VECTOR_BASE + 16)}},
        {"BSR.L is illegal on the 68000 and pushes nothing else",
         {0x61FF}, 0x2700, {{A7, 0x400}}, {},
         34, {{A7, 0x3FA}}, 0x2700, TH_VECTOR_BASE + 4 * 4,
         {W32(0x3FC, 0x1000), W16(0x3FA, 0x2700), R32(0x10, TH_VECTOR_BASE + 16)}},
    });
}

TEST(FlowBranch, LaterModels)
{
    // The last number in a row selects the processor. On the 020 class a low byte of 0xFF
    // announces a 32-bit displacement, still counted from 0x1002: BNE.L with 0x00010000 lands on
    // 0x11002, and BSR.L pushes 0x1006 because the instruction is six bytes long.
    fc_check_all({
        {"68010 Bcc.B not taken costs 4", {0x6610}, 0x2704, {}, {}, 4, {}, -1, 0x1002, {}, 2},
        {"68010 Bcc.W not taken costs 10", {0x6600}, 0x2704, {}, {{0x1002, 0}}, 10, {}, -1, 0x1004, {}, 2},
        {"020 Bcc.B not taken costs 4", {0x6610}, 0x2704, {}, {}, 4, {}, -1, 0x1002, {}, 3},
        {"020 Bcc.W taken costs 6", {0x6700, 0x0010}, 0x2704, {}, {}, 6, {}, -1, 0x1012, {}, 3},
        {"020 BNE.L taken", {0x66FF, 0x0001, 0x0000}, 0x2700, {}, {}, 6, {}, -1, 0x11002, {}, 4},
        {"020 BNE.L not taken skips the long unread",
         {0x66FF}, 0x2704, {}, {{0x1002, 1}, {0x1004, 0}}, 6, {}, -1, 0x1006, {}, 4},
        {"020 BRA.L", {0x60FF, 0xFFFF, 0xFF00}, 0x2700, {}, {}, 10, {}, -1, 0x1002 - 0x100, {}, 3},
        {"020 BSR.L pushes past the long",
         {0x61FF, 0x0000, 0x0100}, 0x2700, {{A7, 0x400}}, {}, 7, {{A7, 0x3FC}}, -1, 0x1102,
         {W32(0x3FC, 0x1006)}, 3},
    });
}

// BRA onto itself ends the run after it; a conditional branch onto itself does not.
TEST(FlowBranch, BraToItselfEndsTheTimeSlice)
{
    th_init(1);
    th_program(TC_PC, {0x60FE});
    // The branch uses up the 487-cycle budget and its own 10 cycles come on top, giving 497;
    // looping normally would have stopped at 490.
    EXPECT_EQ(th_run(487), 497);
    EXPECT_EQ(th_pc(), TC_PC);

    // The word form must behave the same: 0x1002 - 2 is again the opcode's own address.
    th_program(TC_PC, {0x6000, 0xFFFE});
    EXPECT_EQ(th_run(487), 497);
    EXPECT_EQ(th_pc(), TC_PC);

    th_program(TC_PC, {0x67FE});  // BEQ.S * with Z set runs out the budget
    m68k_set_reg(M68K_REG_SR, 0x2704);
    // Thirteen taken branches of 8 cycles are the first to reach 100, ending at 104.
    EXPECT_EQ(th_run(100), 104);
    EXPECT_EQ(th_pc(), TC_PC);

    th_program(TC_PC, {0x61FE});  // BSR.S * pushes and goes on
    m68ki_cpu.regs[A7] = 0x800;
    // Three calls of 18 cycles give 54, and their three 4-byte pushes lower A7 by 12.
    EXPECT_EQ(th_run(40), 54);
    EXPECT_EQ(th_a(7), 0x800u - 12);
}

TEST(FlowBranch, DispatchAndCycleRows)
{
    th_init(1);
    th_program(TC_PC, {});
    // The low byte selects the handler: 0x00 for word, 0xFF for long, and the values between for
    // byte.
    EXPECT_EQ(m68ki_instruction_jump_table[0x6000], m68k_op_bra_16);
    EXPECT_EQ(m68ki_instruction_jump_table[0x6001], m68k_op_bra_8);
    EXPECT_EQ(m68ki_instruction_jump_table[0x60FE], m68k_op_bra_8);
    EXPECT_EQ(m68ki_instruction_jump_table[0x60FF], m68k_op_bra_32);
    EXPECT_EQ(m68ki_instruction_jump_table[0x6100], m68k_op_bsr_16);
    EXPECT_EQ(m68ki_instruction_jump_table[0x6180], m68k_op_bsr_8);
    EXPECT_EQ(m68ki_instruction_jump_table[0x61FF], m68k_op_bsr_32);
    // The handler arrays follow the condition numbering, so condition cc sits at index cc - 2.
    const m68ki_handler b8[14] = {m68k_op_bhi_8, m68k_op_bls_8, m68k_op_bcc_8, m68k_op_bcs_8,
                                  m68k_op_bne_8, m68k_op_beq_8, m68k_op_bvc_8, m68k_op_bvs_8,
                                  m68k_op_bpl_8, m68k_op_bmi_8, m68k_op_bge_8, m68k_op_blt_8,
                                  m68k_op_bgt_8, m68k_op_ble_8};
    const m68ki_handler b16[14] = {m68k_op_bhi_16, m68k_op_bls_16, m68k_op_bcc_16, m68k_op_bcs_16,
                                   m68k_op_bne_16, m68k_op_beq_16, m68k_op_bvc_16, m68k_op_bvs_16,
                                   m68k_op_bpl_16, m68k_op_bmi_16, m68k_op_bge_16, m68k_op_blt_16,
                                   m68k_op_bgt_16, m68k_op_ble_16};
    const m68ki_handler b32[14] = {m68k_op_bhi_32, m68k_op_bls_32, m68k_op_bcc_32, m68k_op_bcs_32,
                                   m68k_op_bne_32, m68k_op_beq_32, m68k_op_bvc_32, m68k_op_bvs_32,
                                   m68k_op_bpl_32, m68k_op_bmi_32, m68k_op_bge_32, m68k_op_blt_32,
                                   m68k_op_bgt_32, m68k_op_ble_32};
    for (int cc = 2; cc < 16; cc++) {
        uint16_t base = (uint16_t)(0x6000 | cc << 8);
        SCOPED_TRACE(cc);
        EXPECT_EQ(m68ki_instruction_jump_table[base], b16[cc - 2]);
        EXPECT_EQ(m68ki_instruction_jump_table[base | 0x01], b8[cc - 2]);
        // 0x80 and 0xFE look negative as signed bytes but must still reach the byte handler.
        EXPECT_EQ(m68ki_instruction_jump_table[base | 0x80], b8[cc - 2]);
        EXPECT_EQ(m68ki_instruction_jump_table[base | 0xFE], b8[cc - 2]);
        EXPECT_EQ(m68ki_instruction_jump_table[base | 0xFF], b32[cc - 2]);
        // The first index is the form (byte, word, long) and the second the processor row. Entries
        // match the taken cost, so 8 and 10 stand here although untaken branches on the 68000 cost
        // 6 and 12. The long form has 0 in the first two rows.
        const int want[3][3] = {{8, 8, 6}, {10, 10, 6}, {0, 0, 6}};
        for (int row = 0; row < 3; row++) {
            EXPECT_EQ(m68ki_cycles[row][base | 0x42], want[0][row]);
            EXPECT_EQ(m68ki_cycles[row][base], want[1][row]);
            EXPECT_EQ(m68ki_cycles[row][base | 0xFF], want[2][row]);
        }
    }
    // BSR has one cost per processor row for its byte and word forms; the long form has a cost in
    // the last row alone.
    const int bsr[3] = {18, 18, 7};
    for (int row = 0; row < 3; row++) {
        EXPECT_EQ(m68ki_cycles[row][0x6100], bsr[row]);
        EXPECT_EQ(m68ki_cycles[row][0x6142], bsr[row]);
        EXPECT_EQ(m68ki_cycles[row][0x61FF], row == 2 ? 7 : 0);
        EXPECT_EQ(m68ki_cycles[row][0x6000], 10);
        EXPECT_EQ(m68ki_cycles[row][0x60FF], row == 2 ? 10 : 0);
    }
}

}  // namespace
