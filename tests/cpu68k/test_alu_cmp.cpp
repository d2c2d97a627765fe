// CMP, CMPA, CMPI, CMPM and TST: condition codes (X never touched), register steps, cycles,
// bus order, and the 020-only members refused by the 68000 and 68010.
#include "tests/cpu68k/test_case.h"

namespace {

// Checks the compare and test instructions, which leave only condition codes and stepped address
// registers behind. A table gives operands, incoming CCR and expected flags for register, memory,
// immediate and postincrement forms, and one test runs it through alu_run. The later entries run
// the same opcode on different processor models, where it either executes or takes the
// illegal-instruction exception, vector 4.
std::vector<alu_case> cmp_cases()
{
    // Flags follow destination minus source. For CMP.B 0x80-1, -128-1 overflows, but the byte 0x7F
    // is positive and nothing is borrowed, so V stands alone beside the kept X. CMPA.W extends
    // 0x8000 to 0xFFFF8000; against 0x00008000 the difference wraps to 0x10000, leaving just C.
    // CMPM.W (A3)+,(A3)+ reads the source 2 at 0x200, then the destination 1 at 0x202, and 1-2
    // sets N and C. Address 0x12345671 reaches the bus as 0x345671, because the 68000 drives 24
    // address bits. Vector 4 is fetched from 4*4 = 0x10, after PC and SR are stacked.
    return {
        alu_case("CMP.B 0x80-1 overflows, upper bits ignored", {0xB001}).set(D0, 0xFFFFFF80).set(D1, 0x12345601)
            .ccr(CX).want(D0, 0xFFFFFF80).flags(CX | CV).cyc(4).bus_is({}),
        alu_case("CMP.W 0-1 borrows", {0xB041}).set(D0, 0x12340000).set(D1, 1).flags(CN | CC).cyc(4),
        alu_case("CMP.L 0x80000000-1", {0xB081}).set(D0, 0x80000000).set(D1, 1).flags(CV).cyc(6),
        alu_case("CMP.L equal leaves X set", {0xB081}).set(D0, 5).set(D1, 5).ccr(CX | CN | CC).flags(CX | CZ),
        alu_case("CMP.B #imm,D0 costs 8", {0xB03C, 0x0005}).set(D0, 5).flags(CZ).cyc(8),
        alu_case("CMP.L (A0),D0 at an odd address", {0xB090}).set(A0, 0x12345671).set(D0, 0x01020304)
            .mem(0x345671, 32, 0x01020304).flags(CZ).cyc(14).bus_is({{'r', 0x345671, 32, 0x01020304}}),
        alu_case("CMPA.W #0x8000 is sign-extended: equal", {0xB0FC, 0x8000}).set(A0, 0xFFFF8000)
            .flags(CZ).cyc(10),
        alu_case("CMPA.W #0x8000 against 0x8000: borrow only", {0xB0FC, 0x8000}).set(A0, 0x00008000)
            .flags(CC),
        alu_case("CMPA.L (A0)+,A0 compares the stepped A0", {0xB1D8}).set(A0, 0x3000).mem(0x3000, 32, 0x3004)
            .want(A0, 0x3004).flags(CZ).cyc(14),
        alu_case("CMPM.B (A7)+,(A7)+", {0xBF0F}).set(A7, 0x3000).mem(0x3000, 8, 0x42).mem(0x3002, 8, 0x42)
            .want(A7, 0x3004).flags(CZ).cyc(12).bus_is({{'r', 0x3000, 8, 0x42}, {'r', 0x3002, 8, 0x42}}),
        alu_case("CMPM.W (A3)+,(A3)+", {0xB74B}).set(A3, 0x200).mem(0x200, 16, 2).mem(0x202, 16, 1)
            .want(A3, 0x204).flags(CN | CC).bus_is({{'r', 0x200, 16, 2}, {'r', 0x202, 16, 1}}),
        alu_case("CMPM.B (A1)+,(A7)+", {0xBF09}).set(A1, 0x3001).set(A7, 0x1000).want(A1, 0x3002)
            .want(A7, 0x1002),
        alu_case("CMPM.B (A7)+,(A1)+", {0xB30F}).set(A1, 0x3001).set(A7, 0x1000).want(A1, 0x3002)
            .want(A7, 0x1002),
        alu_case("CMPM.L (A0)+,(A1)+", {0xB388}).set(A0, 0x2000).set(A1, 0x3000).mem(0x2000, 32, 1)
            .mem(0x3000, 32, 2).want(A0, 0x2004).want(A1, 0x3004).flags(0).cyc(20),
        alu_case("CMPI.B #imm,(d16,A0): immediate, displacement, read", {0x0C28, 0x0012, 0x0008})
            .set(A0, 0x2000).mem(0x2008, 8, 0x12).flags(CZ).cyc(16)
            .bus_is({{'r', 0x1002, 16, 0x0012}, {'r', 0x1004, 16, 0x0008}, {'r', 0x2008, 8, 0x12}}),
        alu_case("CMPI.L #imm,(xxx).L", {0x0CB9, 0x1234, 0x5678, 0x0012, 0x3456}).mem(0x123456, 32, 0x12345679)
            .flags(0).cyc(28),
        alu_case("CMPI.L #imm,D0 costs 14, 12 on the 68010", {0x0C80, 0, 1}).set(D0, 1).flags(CZ).cyc(12).cpu(2),
        alu_case("TST.B (A7)+ at an odd A7", {0x4A1F}).set(A7, 0x501).mem(0x501, 8, 0x80).want(A7, 0x503)
            .ccr(CX | CV | CC).flags(CX | CN).cyc(8).bus_is({{'r', 0x501, 8, 0x80}}),
        alu_case("TST.B -(A7)", {0x4A27}).set(A7, 0x501).mem(0x4FF, 8, 0).want(A7, 0x4FF).flags(CZ)
            .bus_is({{'r', 0x4FF, 8, 0}}),
        alu_case("TST.L D0", {0x4A80}).set(D0, 0x80000000).flags(CN).cyc(4),
        // The later-model members: refused before any fetch on the 68000 and 68010.
        alu_case("TST.W (d16,PC) on the 68000", {0x4A7A, 0x0010}).cyc(34).vec(4)
            .wmem(TH_STACK - 4, 32, TC_PC)
            .bus_is({{'w', TH_STACK - 4, 32, TC_PC}, {'w', TH_STACK - 6, 16, 0x2700},
                     {'r', 0x10, 32, TH_VECTOR_BASE + 16}}),
        alu_case("TST.W (d16,PC) on the 68EC020", {0x4A7A, 0x0010}).mem(0x1012, 16, 0x8000).flags(CN).cyc(7)
            .cpu(3),
        alu_case("TST.L A0 on the 68010", {0x4A88}).set(A0, 0x80000000).cyc(38).vec(4).cpu(2),
        alu_case("TST.L A0 on the 68020", {0x4A88}).set(A0, 0x80000000).flags(CN).cyc(2).cpu(4),
        alu_case("TST.B #imm on the 68000", {0x4A3C, 0}).cyc(34).vec(4),
        alu_case("CMPI.B #imm,(d16,PC) on the 68000", {0x0C3A, 0x0012, 0x0010}).cyc(34).vec(4),
        alu_case("CMPI.B #imm,(d16,PC) on the 68020", {0x0C3A, 0x0012, 0x0010}).mem(0x1014, 8, 0x12)
            .flags(CZ).cyc(7).cpu(4).bus_is({{'r', 0x1002, 16, 0x0012}, {'r', 0x1004, 16, 0x0010},
                                            {'r', 0x1014, 8, 0x12}}),
        alu_case("CMP.B A1,D0 is no instruction", {0xB009}).cyc(34).vec(4),
    };
}

// Models are mixed within the one table, so a case for another processor has to name it with
// cpu(); a case without that call expects 68000 behaviour and timing.
TEST(AluCmp, Table)
{
    for (const alu_case& c : cmp_cases())
        alu_run(c);
}

}  // namespace
