// DBcc and Scc: the loop counter in the low word, the three DBcc outcomes and their cycles
// per model, Scc on a register and on memory (a write without a read), the byte (A7) forms.
#include "tests/cpu68k/test_case.h"

namespace {

// Holds DBcc and Scc to their results by three routes. Tables of fc_case rows go through
// fc_check_all, which boots a fresh machine per row, runs one instruction and compares cycles,
// registers, SR, pc and data accesses. Two tests keep a single machine and step it themselves: a
// DBF loop run to its end, and the 16 conditions against the 32 CCR values, judged by
// tc_condition. The last test executes nothing and reads the jump and cycle tables, whose base
// cycles some handlers adjust at run time.
TEST(FlowDbccScc, DbccCases)
{
    // The displacement word is given as memory beside the code, so a read of it shows up.
    fc_check_all({
        {"DBF: the low word passes 0 and the loop falls through unread",
         {0x51C8}, 0x2700, {{D0, 0x00010000}}, {{0x1002, 0xFFFC}},
         14, {{D0, 0x0001FFFF}}, 0x2700, 0x1004, {}},
        {"DBF: branches while the low word has not passed 0",
         {0x51C8, 0xFFFC}, 0x2700, {{D0, 0xABCD0003}}, {},
         14, {{D0, 0xABCD0002}}, 0x2700, 0x0FFE, {}},
        {"DBNE with Z clear: the condition ends the loop, D untouched",
         {0x56C9}, 0x2700, {{D1, 0x00000005}}, {{0x1002, 0xFFFC}},
         12, {{D1, 0x00000005}}, 0x2700, 0x1004, {}},
        {"DBEQ with Z clear and 5: decrements to 4 and branches",
         {0x57CA, 0x0010}, 0x2700, {{D2, 0x00000005}}, {},
         10, {{D2, 0x00000004}}, 0x2700, 0x1012, {}},
        {"DBEQ with Z clear and 0: the counter expires",
         {0x57CA}, 0x2700, {{D2, 0x12340000}}, {{0x1002, 0x0010}},
         14, {{D2, 0x1234FFFF}}, 0x2700, 0x1004, {}},
        {"DBT never decrements",
         {0x50CB}, 0x2700, {{D3, 0}}, {{0x1002, 0x0010}},
         12, {{D3, 0}}, 0x2700, 0x1004, {}},
        {"68010 DBEQ looping costs 12", {0x57CA, 0x0010}, 0x2700, {{D2, 5}}, {}, 12, {{D2, 4}}, -1, 0x1012, {}, 2},
        {"68010 DBEQ expiring costs 18", {0x57CA}, 0x2700, {{D2, 0}}, {{0x1002, 0}}, 18, {{D2, 0xFFFF}}, -1, 0x1004, {}, 2},
        {"68010 DBF costs 14", {0x51CA, 0x0010}, 0x2700, {{D2, 5}}, {}, 14, {{D2, 4}}, -1, 0x1012, {}, 2},
        {"020 DBEQ true costs 6", {0x57CA}, 0x2704, {{D2, 5}}, {{0x1002, 0}}, 6, {{D2, 5}}, -1, 0x1004, {}, 3},
        {"020 DBEQ expiring costs 10", {0x57CA}, 0x2700, {{D2, 0}}, {{0x1002, 0}}, 10, {{D2, 0xFFFF}}, -1, 0x1004, {}, 3},
        {"020 DBF costs 6", {0x51CA, 0x0010}, 0x2700, {{D2, 5}}, {}, 6, {{D2, 4}}, -1, 0x1012, {}, 4},
    });
}

// DBF D0 with 3 in the low word at X, displacement -4: back to X - 2 three times, then out.
TEST(FlowDbccScc, DbfLoopRunsCountPlusOneTimes)
{
    th_init(1);
    // The displacement counts from its own word at 0x1004, so -4 lands on 0x1000; the code starts
    // one word later to leave room for the NOP.
    th_program(0x1002, {0x51C8, 0xFFFC});
    th_poke_16(0x1000, 0x4E71);  // NOP at X - 2
    // 3 goes to 2, 1 and 0, branching each time, then to 0xFFFF, which ends the loop. The upper
    // word stays 0; a 32-bit decrement would leave 0xFFFFFFFF.
    m68ki_cpu.regs[D0] = 3;
    int branches = 0;
    for (int i = 0; i < 4; i++) {
        ASSERT_EQ(th_pc(), 0x1002u);
        EXPECT_EQ(th_run(0), 14);
        if (th_pc() == 0x1000) {
            branches++;
            // Brings pc back to 0x1002, where the next pass asserts it to be.
            th_run(0);  // the NOP
        }
    }
    EXPECT_EQ(branches, 3);
    EXPECT_EQ(th_pc(), 0x1006u);
    EXPECT_EQ(th_d(0), 0xFFFFu);
}

TEST(FlowDbccScc, EveryConditionOfSccAndDbcc)
{
    th_init(1);
    th_program(TC_PC, {});
    // cc goes into bits 8-11 of both opcodes: cc 6 gives 0x56C5 (SNE D5) and 0x56CD (DBNE D5).
    for (int cc = 0; cc < 16; cc++) {
        // 32 values take in X as well, which tc_condition ignores, so X must change neither
        // outcome.
        for (uint32_t ccr = 0; ccr < 32; ccr++) {
            SCOPED_TRACE("cc " + std::to_string(cc) + " ccr " + std::to_string(ccr));
            bool t = tc_condition(cc, ccr);
            // Scc D5
            th_poke_16(TC_PC, (uint16_t)(0x50C5 | cc << 8));
            m68ki_cpu.pc = TC_PC;
            m68ki_cpu.regs[D5] = 0x12345678;
            m68k_set_reg(M68K_REG_SR, 0x2700 | ccr);
            int cycles = th_run(0);
            EXPECT_EQ(th_d(5), t ? 0x123456FFu : 0x12345600u);
            EXPECT_EQ(cycles, t ? 6 : 4);
            // The DBcc below does not set SR again, so it needs these flags to have survived the
            // Scc.
            EXPECT_EQ(th_sr(), 0x2700 | ccr);
            // DBcc D5 with a counter of 1: a false condition decrements and branches
            th_poke_16(TC_PC, (uint16_t)(0x50CD | cc << 8));
            th_poke_16(TC_PC + 2, 0x0040);
            m68ki_cpu.pc = TC_PC;
            // From 1 the decrement gives 0, which still branches, to 0x1002 + 0x40 = 0x1042. A
            // counter of 0 would wrap to 0xFFFF and fall through instead.
            m68ki_cpu.regs[D5] = 1;
            cycles = th_run(0);
            EXPECT_EQ(th_d(5), t ? 1u : 0u);
            EXPECT_EQ(th_pc(), t ? TC_PC + 4 : TC_PC + 0x42);
            // On the 68000 a true condition costs the base 12 and a branch 10. DBF (cc 1) has a
            // base of 14 and costs that when it branches too.
            EXPECT_EQ(cycles, t ? 12 : (cc == 1 ? 14 : 10));
        }
    }
}

TEST(FlowDbccScc, SccCases)
{
    // Memory rows list one W8 alone, so reading the operand first would fail them. Addresses are
    // worked out by hand: 0x1808 is D1.L with d8 = 8, giving 0x2000 + 0x10 + 8 = 0x2018, and
    // 0x8000 sign-extends to 0xFFFF8000, seen on the 24-bit bus as 0xFF8000.
    fc_check_all({
        {"SEQ D3 with Z set", {0x57C3}, 0x2704, {{D3, 0xAABBCC00}}, {},
         6, {{D3, 0xAABBCCFF}}, 0x2704, 0x1002, {}},
        {"SEQ D3 with Z clear", {0x57C3}, 0x2700, {{D3, 0xAABBCCDD}}, {},
         4, {{D3, 0xAABBCC00}}, 0x2700, 0x1002, {}},
        {"ST D0 costs 6", {0x50C0}, 0x2700, {{D0, 0}}, {}, 6, {{D0, 0xFF}}, 0x2700, 0, {}},
        {"SF D0 costs 4", {0x51C0}, 0x2700, {{D0, 0xFFFFFFFF}}, {}, 4, {{D0, 0xFFFFFF00}}, 0x2700, 0, {}},
        {"ST -(A7) steps A7 by 2", {0x50E7}, 0x2700, {{A7, 0xFF0100}}, {},
         14, {{A7, 0xFF00FE}}, 0x2700, 0, {W8(0xFF00FE, 0xFF)}},
        {"SF (A7)+ steps A7 by 2", {0x51DF}, 0x2700, {{A7, 0xFF0100}}, {},
         12, {{A7, 0xFF0102}}, 0x2700, 0, {W8(0xFF0100, 0x00)}},
        {"SNE (A0) writes without reading first", {0x56D0}, 0x2700, {{A0, 0x2001}}, {},
         12, {{A0, 0x2001}}, 0x2700, 0, {W8(0x2001, 0xFF)}},
        {"SEQ (A1)+ steps by 1", {0x57D9}, 0x2700, {{A1, 0x2000}}, {},
         12, {{A1, 0x2001}}, 0x2700, 0, {W8(0x2000, 0x00)}},
        {"SMI -(A2) steps by 1", {0x5BE2}, 0x2708, {{A2, 0x2000}}, {},
         14, {{A2, 0x1FFF}}, 0x2708, 0, {W8(0x1FFF, 0xFF)}},
        {"SCS (d16,A3)", {0x55EB, 0xFFFE}, 0x2701, {{A3, 0x2000}}, {},
         16, {}, 0x2701, 0x1004, {W8(0x1FFE, 0xFF)}},
        {"SPL (8,A4,D1.L)", {0x5AF4, 0x1808}, 0x2700, {{A4, 0x2000}, {D1, 0x10}}, {},
         18, {}, 0x2700, 0x1004, {W8(0x2018, 0xFF)}},
        {"SVS (xxx).W", {0x59F8, 0x8000}, 0x2700, {}, {},
         16, {}, 0x2700, 0x1004, {W8(0xFF8000, 0x00)}},
        {"SGT (xxx).L", {0x5EF9, 0x00FF, 0x1234}, 0x2700, {}, {},
         20, {}, 0x2700, 0x1006, {W8(0xFF1234, 0xFF)}},
        {"68010 SEQ D3 true costs 4", {0x57C3}, 0x2704, {{D3, 0}}, {}, 4, {{D3, 0xFF}}, -1, 0, {}, 2},
        {"68010 ST D3 costs 4", {0x50C3}, 0x2700, {{D3, 0}}, {}, 4, {{D3, 0xFF}}, -1, 0, {}, 2},
        {"020 SEQ (A0)", {0x57D0}, 0x2704, {{A0, 0x2000}}, {}, 10, {}, -1, 0, {W8(0x2000, 0xFF)}, 3},
    });
}

TEST(FlowDbccScc, Dispatch)
{
    tc_check_handlers({
        {0x50C8, m68k_op_dbt_16},    {0x51CF, m68k_op_dbf_16},   {0x5FC8, m68k_op_dble_16},
        {0x50C0, m68k_op_st_8_d},    {0x51C7, m68k_op_sf_8_d},   {0x50D8, m68k_op_st_8_pi},
        {0x50DF, m68k_op_st_8_pi7},  {0x50E0, m68k_op_st_8_pd},  {0x50E7, m68k_op_st_8_pd7},
        {0x52E8, m68k_op_shi_8_di},  {0x53F0, m68k_op_sls_8_ix}, {0x5EF8, m68k_op_sgt_8_aw},
        {0x5EF9, m68k_op_sgt_8_al},  {0x5FDF, m68k_op_sle_8_pi7},
        {0x50FD, m68k_op_illegal},   {0x5FFF, m68k_op_illegal},
    });
    // These are table values, not final costs: SNE D0 has 4 on the 68000, yet a true condition
    // costs 6 when run, while ST has its 6 in the table already.
    const struct {
        uint16_t op;
        int c[3];
    } cycles[] = {
        {0x50C8, {12, 12, 6}}, {0x51C8, {14, 14, 6}}, {0x56C8, {12, 12, 6}},
        {0x50C0, {6, 4, 4}},   {0x51C0, {4, 4, 4}},   {0x56C0, {4, 4, 4}},
        {0x56D0, {12, 12, 10}}, {0x56DF, {12, 12, 10}}, {0x56E0, {14, 14, 11}},
        {0x56E7, {14, 14, 11}}, {0x56E8, {16, 16, 11}}, {0x56F0, {18, 18, 13}},
        {0x56F8, {16, 16, 10}}, {0x56F9, {20, 20, 10}},
    };
    for (const auto& c : cycles)
        for (int row = 0; row < 3; row++)
            EXPECT_EQ(m68ki_cycles[row][c.op], c.c[row]) << std::hex << c.op << " row " << row;
}

}  // namespace
