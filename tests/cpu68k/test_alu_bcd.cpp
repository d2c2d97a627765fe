// ABCD, SBCD and NBCD: decimal results with X in and out, Z that only clears, V left alone,
// NBCD's skipped write, the -(A7) double step and the memory access order.
#include "tests/cpu68k/test_case.h"

namespace {

// Checks packed decimal add, subtract and negate, first with hand-picked cases and then against
// ordinary decimal arithmetic. The table, run through alu_run, holds what a decimal model cannot
// supply: invalid digits, N, V and Z, memory operands and cycles. The second test loads registers
// and X straight into m68ki_cpu, steps one instruction at a time and compares the result digits, X
// and C for operands 0 to 99.
std::vector<alu_case> bcd_cases()
{
    // 0x45+0x38+1 is 84 decimal, and N is set because 0x84 has bit 7 set. 0x0F+0x0F makes 0x1E,
    // and the low digit's correction of 6 turns that into 0x24. NBCD forms 0 minus operand minus X
    // in decimal: 0x01 gives 0x99 with a borrow, while 0 without X leaves the operand unwritten
    // and clears X and C.
    return {
        alu_case("ABCD 0x45+0x38+X", {0xC101}).set(D0, 0xABCDEF38).set(D1, 0x45).ccr(CX | CZ)
            .want(D0, 0xABCDEF84).flags(CN).cyc(6).bus_is({}),
        alu_case("ABCD 0x99+0x01: carry, Z kept set", {0xC101}).set(D0, 0x99).set(D1, 0x01).ccr(CZ)
            .want(D0, 0x00).flags(CX | CZ | CC),
        alu_case("ABCD 0x99+0x01: carry, Z kept clear", {0xC101}).set(D0, 0x99).set(D1, 0x01)
            .want(D0, 0x00).flags(CX | CC),
        alu_case("ABCD keeps V", {0xC101}).set(D0, 0x12).set(D1, 0x34).ccr(CV).want(D0, 0x46).flags(CV),
        alu_case("ABCD invalid digits 0x0F+0x0F", {0xC101}).set(D0, 0x0F).set(D1, 0x0F).want(D0, 0x24).flags(0),
        alu_case("SBCD 0x10-0x01", {0x8101}).set(D0, 0x10).set(D1, 0x01).want(D0, 0x09).flags(0).cyc(6),
        alu_case("SBCD 0x00-0x01: borrow", {0x8101}).set(D0, 0x00).set(D1, 0x01).ccr(CZ)
            .want(D0, 0x99).flags(CX | CN | CC),
        alu_case("SBCD 0x00-0x00-X", {0x8101}).set(D0, 0).set(D1, 0).ccr(CX | CZ | CV).want(D0, 0x99)
            .flags(CX | CN | CV | CC),
        alu_case("SBCD equal, X clear: Z kept", {0x8101}).set(D0, 0x45).set(D1, 0x45).ccr(CZ).want(D0, 0)
            .flags(CZ),
        alu_case("NBCD 0 without X writes nothing", {0x4800}).set(D0, 0x12345600).ccr(CZ | CV | CC)
            .want(D0, 0x12345600).flags(CN | CZ | CV).cyc(6),
        alu_case("NBCD 0 with X", {0x4800}).set(D0, 0).ccr(CX | CZ).want(D0, 0x99).flags(CX | CN | CC),
        alu_case("NBCD 0x10", {0x4800}).set(D0, 0x10).want(D0, 0x90).flags(CX | CN | CC),
        alu_case("NBCD 0x01", {0x4800}).set(D0, 0x01).want(D0, 0x99).flags(CX | CN | CC),
        alu_case("NBCD 0xFF with X behaves as 0 without", {0x4800}).set(D0, 0xFF).ccr(CX).want(D0, 0xFF)
            .flags(CN),
        alu_case("NBCD 0x50", {0x4800}).set(D0, 0x50).want(D0, 0x50).flags(CX | CC),
        alu_case("NBCD (xxx).W of 0: read, no write", {0x4838, 0x1234}).mem(0x1234, 8, 0).flags(CN).cyc(16)
            .bus_is({{'r', 0x1002, 16, 0x1234}, {'r', 0x1234, 8, 0}}),
        alu_case("NBCD (A7)+ of 0x01", {0x481F}).set(A7, 0x2000).mem(0x2000, 8, 0x01).want(A7, 0x2002)
            .wmem(0x2000, 8, 0x99).cyc(12).bus_is({{'r', 0x2000, 8, 1}, {'w', 0x2000, 8, 0x99}}),
        alu_case("NBCD -(A7)", {0x4827}).set(A7, 0x2000).want(A7, 0x1FFE).cyc(14),
        alu_case("ABCD -(A7),-(A7)", {0xCF0F}).set(A7, 0x1000).mem(0x0FFE, 8, 0x19).mem(0x0FFC, 8, 0x01)
            .want(A7, 0x0FFC).wmem(0x0FFC, 8, 0x20).cyc(18)
            .bus_is({{'r', 0x0FFE, 8, 0x19}, {'r', 0x0FFC, 8, 0x01}, {'w', 0x0FFC, 8, 0x20}}),
        alu_case("ABCD -(A1),-(A2) steps each by 1", {0xC509}).set(A1, 0x3001).set(A2, 0x4001)
            .want(A1, 0x3000).want(A2, 0x4000),
        alu_case("SBCD -(A7),-(A1)", {0x830F}).set(A1, 0x3001).set(A7, 0x1000).mem(0x0FFE, 8, 0x01)
            .mem(0x3000, 8, 0x10).want(A1, 0x3000).want(A7, 0x0FFE).wmem(0x3000, 8, 0x09).cyc(18),
    };
}

TEST(AluBcd, Table)
{
    for (const alu_case& c : bcd_cases())
        alu_run(c);
}

// Every byte pair, X in and out, against the digit-by-digit decimal sum and difference for
// valid BCD operands.
TEST(AluBcd, ValidDigitsAgainstDecimalArithmetic)
{
    th_init(1);
    // Both instructions stay loaded side by side; pc selects one of them for each step.
    th_program(TC_PC, {0xC101, 0x8101});  // ABCD D1,D0; SBCD D1,D0
    for (int a = 0; a < 100; a++) {
        for (int b = 0; b < 100; b++) {
            for (int x = 0; x < 2; x++) {
                // Packs 0 to 99 into two digits: 57 becomes (5<<4)|7 = 0x57.
                auto bcd = [](int v) { return (uint32_t)(((v / 10) << 4) | (v % 10)); };
                for (int sub = 0; sub < 2; sub++) {
                    m68ki_cpu.pc = TC_PC + 2 * (uint32_t)sub;
                    // D0 is the destination, so a must go there: the subtraction is a - b - x.
                    m68ki_cpu.regs[0] = bcd(a);
                    m68ki_cpu.regs[1] = bcd(b);
                    m68ki_split_ccr(x ? CX : 0);
                    th_run(0);
                    int r = sub ? a - b - x : a + b + x;
                    int carry = sub ? r < 0 : r > 99;
                    // r runs from -100 to 199. Adding 100 first keeps % away from negative values:
                    // 0-0-1 is -1, which becomes 99 with a borrow, and 99+99+1 = 199 becomes 99
                    // with a carry.
                    r = (r + 100) % 100;
                    ASSERT_EQ(m68ki_cpu.regs[0], bcd(r)) << a << (sub ? " - " : " + ") << b << " X " << x;
                    // Only X and C are compared; the expected N, Z and V are left to the table.
                    ASSERT_EQ(m68ki_compose_ccr() & (CX | CC), carry ? (uint32_t)(CX | CC) : 0u);
                }
            }
        }
    }
}

}  // namespace
