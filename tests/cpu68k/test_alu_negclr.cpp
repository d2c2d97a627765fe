// NEG, NEGX, CLR and EXT: results, flags, cycles and bus traffic of one instruction each.
#include "tests/cpu68k/test_case.h"

namespace {

// Lists single-instruction cases for the one-operand group and runs them through alu_run. Byte and
// word forms on a data register must leave the upper bits alone, so those operands start with a
// recognisable pattern above the tested part. The memory rows list the expected bus accesses in
// order: NEG and NEGX read the operand and then write it back, while CLR goes straight to the
// write. The address register rows cover the step sizes, including the byte step of 2 on A7 that
// keeps the stack pointer even.
std::vector<alu_case> negclr_cases()
{
    // NEGX computes 0 - operand - X. For 0x8000 with X set that is 0 - 0x8000 - 1 = 0x7FFF with a
    // borrow, so X and C are set and V is clear. A zero result leaves Z as it was and a nonzero
    // one clears it, which lets a multi-word negate test the whole number at the end; the rows
    // therefore preset Z both ways.
    return {
        alu_case("NEG.B 0x80 stays 0x80", {0x4400}).set(D0, 0x12345680).want(D0, 0x12345680)
            .flags(CX | CN | CV | CC).cyc(4),
        alu_case("NEG.W 0", {0x4440}).set(D0, 0xABCD0000).ccr(CX | CN | CV | CC).want(D0, 0xABCD0000)
            .flags(CZ).cyc(4),
        alu_case("NEG.L 1", {0x4480}).set(D0, 1).want(D0, 0xFFFFFFFF).flags(CX | CN | CC).cyc(6),
        alu_case("NEG.L 0x80000000", {0x4480}).set(D0, 0x80000000).want(D0, 0x80000000)
            .flags(CX | CN | CV | CC),
        alu_case("NEGX.B 0 with X: 0xFF, Z cleared", {0x4000}).set(D0, 0).ccr(CX | CZ).want(D0, 0xFF)
            .flags(CX | CN | CC).cyc(4),
        alu_case("NEGX.B 0 without X keeps a set Z", {0x4000}).set(D0, 0).ccr(CZ).want(D0, 0).flags(CZ),
        alu_case("NEGX.B 0 without X keeps a clear Z", {0x4000}).set(D0, 0).ccr(CN | CV | CC).want(D0, 0)
            .flags(0),
        alu_case("NEGX.W 0xFFFF with X", {0x4040}).set(D0, 0x1234FFFF).ccr(CX | CZ).want(D0, 0x12340000)
            .flags(CX | CZ | CC),
        alu_case("NEGX.L 0x80000000", {0x4080}).set(D0, 0x80000000).want(D0, 0x80000000)
            .flags(CX | CN | CV | CC).cyc(6),
        alu_case("NEGX.W -(A2)", {0x4062}).set(A2, 0x600).mem(0x5FE, 16, 0x8000).ccr(CX).want(A2, 0x5FE)
            .wmem(0x5FE, 16, 0x7FFF).flags(CX | CC).cyc(14)
            .bus_is({{'r', 0x5FE, 16, 0x8000}, {'w', 0x5FE, 16, 0x7FFF}}),
        alu_case("NEG.B (A0)+ at an odd address", {0x4418}).set(A0, 0x3001).mem(0x3001, 8, 1).want(A0, 0x3002)
            .wmem(0x3001, 8, 0xFF).cyc(12).bus_is({{'r', 0x3001, 8, 1}, {'w', 0x3001, 8, 0xFF}}),
        alu_case("NEG.B (A7)+ steps by 2", {0x441F}).set(A7, 0x3000).want(A7, 0x3002),
        alu_case("NEG.L (d16,A1) with d16 = -2", {0x44A9, 0xFFFE}).set(A1, 0x500).mem(0x4FE, 32, 2)
            .wmem(0x4FE, 32, 0xFFFFFFFE).cyc(24)
            .bus_is({{'r', 0x1002, 16, 0xFFFE}, {'r', 0x4FE, 32, 2}, {'w', 0x4FE, 32, 0xFFFFFFFE}}),
        alu_case("CLR.L (A0): one write, no read, X kept", {0x4290}).set(A0, 0x2000).mem(0x2000, 32, 0xFFFFFFFF)
            .ccr(CX | CN | CV | CC).wmem(0x2000, 32, 0).flags(CX | CZ).cyc(20).bus_is({{'w', 0x2000, 32, 0}}),
        alu_case("CLR.L (A0) costs 12 on the 68010", {0x4290}).set(A0, 0x2000).cyc(12).cpu(2),
        alu_case("CLR.B -(A7)", {0x4227}).set(A7, 0x400).mem(0x3FE, 8, 0xAA).want(A7, 0x3FE)
            .wmem(0x3FE, 8, 0).cyc(14).bus_is({{'w', 0x3FE, 8, 0}}),
        alu_case("CLR.L -(A0)", {0x42A0}).set(A0, 0x404).want(A0, 0x400).cyc(22).bus_is({{'w', 0x400, 32, 0}}),
        alu_case("CLR.B (xxx).W", {0x4238, 0x1234}).mem(0x1234, 8, 0x55).wmem(0x1234, 8, 0).cyc(16)
            .bus_is({{'r', 0x1002, 16, 0x1234}, {'w', 0x1234, 8, 0}}),
        alu_case("CLR.W D0", {0x4240}).set(D0, 0x12345678).want(D0, 0x12340000).flags(CZ).cyc(4),
        alu_case("EXT.W negative byte", {0x4880}).set(D0, 0x12345680).ccr(CX).want(D0, 0x1234FF80)
            .flags(CX | CN).cyc(4),
        alu_case("EXT.W positive byte", {0x4880}).set(D0, 0x12347F45).ccr(CV | CC).want(D0, 0x12340045).flags(0),
        alu_case("EXT.L negative word", {0x48C0}).set(D0, 0x12348000).want(D0, 0xFFFF8000).flags(CN).cyc(4),
        alu_case("EXT.L zero word", {0x48C0}).set(D0, 0xFFFF0000).want(D0, 0).flags(CZ),
        alu_case("NEG.W A0 is no instruction", {0x4448}).cyc(34).vec(4),
    };
}

// A new case needs nothing more than a row in negclr_cases(), as this test has no per-row code.
TEST(AluNegClr, Table)
{
    // Rows are visited in table order.
    for (const alu_case& c : negclr_cases())
        alu_run(c);
}

}  // namespace
