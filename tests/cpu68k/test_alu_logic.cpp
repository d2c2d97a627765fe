// AND, OR, EOR, NOT, ANDI, ORI, EORI and their CCR and SR forms: results, flags (X kept),
// cycles, bus order, the privilege check, the stack switch and interrupts let in by SR writes.
#include "tests/cpu68k/test_case.h"

namespace {

// Checks the logical instructions on data, and then their forms that rewrite CCR or SR. The table
// handles what one alu_case can express: results, flags, cycles, bus order and the privilege
// violation. Two further tests set up m68ki_cpu by hand, because they look at the banked stack
// pointers and at an interrupt that becomes deliverable through the SR write itself.
std::vector<alu_case> logic_cases()
{
    // N and Z come from the result, V and C are cleared and X is kept, so AND.B entered with X, V
    // and C leaves X. An immediate byte is the low half of its word: 0xFF00 supplies 0x00. ORI
    // #0x5000,SR tries to set bits 14 and 12; the 68000 has neither and stays at 0x2700, the 68020
    // goes to 0x7700. In user mode EORI to SR stacks the address of the instruction itself, not
    // the next one, and takes vector 8 from 8*4 = 0x20.
    return {
        alu_case("AND.B D1,D0", {0xC001}).set(D0, 0x12345678).set(D1, 0x0F).ccr(CX | CV | CC)
            .want(D0, 0x12345608).flags(CX).cyc(4),
        alu_case("OR.W D1,D0", {0x8041}).set(D0, 0xABCD0000).set(D1, 0x8001).want(D0, 0xABCD8001).flags(CN).cyc(4),
        alu_case("EOR.L D0,D0 keeps X", {0xB180}).set(D0, 0x12345678).ccr(CX | CN).want(D0, 0).flags(CX | CZ).cyc(8),
        alu_case("NOT.B 0xFF", {0x4600}).set(D0, 0x123456FF).want(D0, 0x12345600).flags(CZ).cyc(4),
        alu_case("NOT.L 0", {0x4680}).set(D0, 0).want(D0, 0xFFFFFFFF).flags(CN).cyc(6),
        alu_case("AND.L D1,D0 costs 6", {0xC081}).set(D0, 0xFFFF0000).set(D1, 0x80FF00FF).want(D0, 0x80FF0000)
            .flags(CN).cyc(6),
        alu_case("AND.B (A7)+,D0", {0xC01F}).set(A7, 0x2000).want(A7, 0x2002).cyc(8),
        alu_case("AND.B (A0)+,D0", {0xC018}).set(A0, 0x2000).want(A0, 0x2001),
        alu_case("EOR.B D0,-(A7)", {0xB127}).set(A7, 0x2000).set(D0, 0xFF).mem(0x1FFE, 8, 0x0F)
            .want(A7, 0x1FFE).wmem(0x1FFE, 8, 0xF0).flags(CN).cyc(14)
            .bus_is({{'r', 0x1FFE, 8, 0x0F}, {'w', 0x1FFE, 8, 0xF0}}),
        alu_case("NOT.W (A0)+", {0x4658}).set(A0, 0x2000).want(A0, 0x2002).cyc(12),
        alu_case("NOT.L -(A0)", {0x46A0}).set(A0, 0x2004).mem(0x2000, 32, 0x0000FFFF).want(A0, 0x2000)
            .wmem(0x2000, 32, 0xFFFF0000).flags(CN).cyc(22),
        alu_case("NOT.B -(A0)", {0x4620}).set(A0, 0x2001).mem(0x2000, 8, 0x80).want(A0, 0x2000)
            .wmem(0x2000, 8, 0x7F).bus_is({{'r', 0x2000, 8, 0x80}, {'w', 0x2000, 8, 0x7F}}),
        alu_case("AND.L D0,(A0): one long read, one long write", {0xC190}).set(A0, 0x2000).set(D0, 0xFF00FF00)
            .mem(0x2000, 32, 0x12345678).wmem(0x2000, 32, 0x12005600).cyc(20)
            .bus_is({{'r', 0x2000, 32, 0x12345678}, {'w', 0x2000, 32, 0x12005600}}),
        alu_case("EOR.L D1,(d16,A2)", {0xB3AA, 0x0008}).set(A2, 0x3000).set(D1, 0xFFFFFFFF).mem(0x3008, 32, 1)
            .wmem(0x3008, 32, 0xFFFFFFFE).flags(CN).cyc(24)
            .bus_is({{'r', 0x1002, 16, 8}, {'r', 0x3008, 32, 1}, {'w', 0x3008, 32, 0xFFFFFFFE}}),
        alu_case("AND.B #imm uses the low byte of the word", {0xC03C, 0xFF00}).set(D0, 0xFF).want(D0, 0)
            .flags(CZ).cyc(10),
        alu_case("OR.L #imm,D0 costs 16, 14 on the 68010", {0x80BC, 0x8000, 0}).set(D0, 1).want(D0, 0x80000001)
            .flags(CN).cyc(14).cpu(2),
        alu_case("ANDI.W #imm,(d16,A0): immediate first", {0x0268, 0x1234, 0x0008}).set(A0, 0x2000)
            .mem(0x2008, 16, 0xFFFF).wmem(0x2008, 16, 0x1234).cyc(20)
            .bus_is({{'r', 0x1002, 16, 0x1234}, {'r', 0x1004, 16, 8}, {'r', 0x2008, 16, 0xFFFF},
                     {'w', 0x2008, 16, 0x1234}}),
        alu_case("ANDI.L #imm,(xxx).L", {0x02B9, 0x0F0F, 0x0F0F, 0x0012, 0x3456}).mem(0x123456, 32, 0xFFFFFFFF)
            .wmem(0x123456, 32, 0x0F0F0F0F).cyc(36)
            .bus_is({{'r', 0x1002, 32, 0x0F0F0F0F}, {'r', 0x1006, 32, 0x00123456},
                     {'r', 0x123456, 32, 0xFFFFFFFF}, {'w', 0x123456, 32, 0x0F0F0F0F}}),
        alu_case("ANDI.L #imm,D0 costs 14", {0x0280, 0, 0xFF}).set(D0, 0x1234).want(D0, 0x34).cyc(14),
        alu_case("ORI.L #imm,D0 costs 16", {0x0080, 0, 0}).set(D0, 0).flags(CZ).cyc(16),
        alu_case("EORI.B #imm,D0", {0x0A00, 0x00FF}).set(D0, 0x0F).want(D0, 0xF0).flags(CN).cyc(8),
        alu_case("ORI to CCR with bits 0-4 clear changes nothing", {0x003C, 0xFFE0}).ccr(CN | CC)
            .flags(CN | CC).want(R_SR, 0x2709).cyc(20),
        alu_case("ANDI #0,CCR clears X N Z V C only", {0x023C, 0x0000}).ccr(0x1F).flags(0).want(R_SR, 0x2700),
        alu_case("EORI #4,CCR toggles Z", {0x0A3C, 0x0004}).ccr(CX | CC).flags(CX | CZ | CC),
        alu_case("ANDI to CCR in user mode", {0x023C, 0x0011}).set(R_SR, 0x001F).ccr(0x1F).flags(CX | CC)
            .want(R_SR, 0x0011),
        alu_case("ORI to SR: T0 and M dropped on the 68000", {0x007C, 0x5000}).want(R_SR, 0x2700).cyc(20),
        alu_case("ORI to SR: T1 kept", {0x007C, 0x8000}).want(R_SR, 0xA700),
        alu_case("ORI to SR on the 68020 keeps T0 and M", {0x007C, 0x5000}).want(R_SR, 0x7700).cyc(12).cpu(4),
        alu_case("EORI to SR in user mode: privilege violation, no fetch", {0x0A7C, 0xFFFF}).set(R_SR, 0x0000)
            .ccr(CN).cyc(34).vec(8).wmem(TH_STACK - 6, 16, 0x0008).wmem(TH_STACK - 4, 32, TC_PC)
            .bus_is({{'w', TH_STACK - 4, 32, TC_PC}, {'w', TH_STACK - 6, 16, 0x0008},
                     {'r', 0x20, 32, TH_VECTOR_BASE + 32}}),
        alu_case("AND.L D0,D1 (Dn destination) is no instruction", {0xC181}).cyc(34).vec(4),
    };
}

TEST(AluLogic, Table)
{
    for (const alu_case& c : logic_cases())
        alu_run(c);
}

// Clearing S moves A7 to the user stack pointer and parks the supervisor one.
TEST(AluLogic, AndiToSrLeavesSupervisorMode)
{
    th_init(1);
    th_program(TC_PC, {0x027C, 0xDFFF});  // ANDI #0xDFFF,SR
    // While the processor is in supervisor mode, slot 0 holds the inactive user stack pointer; the
    // step has to load A7 from it.
    m68ki_cpu.stack_slots[0] = 0x5000;       // USP
    m68ki_split_ccr(CX | CZ);
    th_run(0);
    // 0x2700 with X and Z, ANDed with 0xDFFF, loses only bit 13 (S): the interrupt mask of 7 and
    // the flags survive.
    EXPECT_EQ(th_sr(), 0x0700u | CX | CZ);
    EXPECT_EQ(th_a(7), 0x5000u);
    EXPECT_EQ(m68k_get_reg(nullptr, M68K_REG_ISP), TH_STACK);
}

// Lowering the mask under a pending level takes it before the handler returns, stacking the
// address after the immediate word.
TEST(AluLogic, AndiToSrTakesPendingInterrupt)
{
    th_init(1);
    // The NOP gives the interrupted program a next instruction, whose address is the one that must
    // be stacked.
    th_program(TC_PC, {0x027C, 0xF8FF, 0x4E71});  // ANDI #0xF8FF,SR; NOP
    m68ki_split_ccr(0);
    m68k_set_irq(4);
    // The mask is still 7 here, so the pending level 4 must not have been acknowledged yet.
    EXPECT_TRUE(th_acks().empty());
    // One step covers both the ANDI and the interrupt entry that follows it. 0xF8FF clears bits 8
    // to 10, so the mask drops from 7 to 0 and level 4 gets through.
    int used = th_run(0);
    ASSERT_EQ(th_acks().size(), 1u);
    EXPECT_EQ(th_acks()[0], 4);
    // Level 4 uses its autovector, 24+4 = 28.
    EXPECT_EQ(th_vector_taken(), 28);
    // The opcode and its immediate take four bytes, so the return address is that of the NOP,
    // which has not run.
    EXPECT_EQ(th_peek_32(TH_STACK - 4), TC_PC + 4);
    // The stacked SR already has the lowered mask, so returning from the handler would restore 0
    // and not 7.
    EXPECT_EQ(th_peek_16(TH_STACK - 6), 0x2000u);
    // On entry the mask rises to the level being served, 4, which holds off further level 4
    // requests.
    EXPECT_EQ(th_sr() & 0x0700u, 0x0400u);
    // 20 cycles for the ANDI to SR plus 44 for the interrupt entry, both charged to the same step.
    EXPECT_EQ(used, 20 + 44);
}

}  // namespace
