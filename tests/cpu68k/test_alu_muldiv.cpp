// MULU, MULS, DIVU and DIVS: products and quotients at the edges, the overflow that only sets
// V, the zero-divide trap (frame, return address, cost) and the fixed cycle costs.
#include "tests/cpu68k/test_case.h"

namespace {

// Builds a table of multiply and divide cases and hands the rows one by one to alu_run, which
// executes and checks them. A row chains the starting registers, memory and CCR with the expected
// results, and cpu() picks another processor where the cost or the stack frame depends on it.
// Multiplies take two low words and give a 32-bit product; divides take a 32-bit dividend and pack
// the remainder above the quotient in Dx. One zero-divide row also fixes the order of bus
// accesses: operand read, return address, SR, then the vector fetch.
std::vector<alu_case> muldiv_cases()
{
    // DIVS -7 / 2 truncates toward zero: the quotient is -3 (0xFFFD) and the remainder -1 (0xFFFF)
    // takes the sign of the dividend, so D0 becomes 0xFFFFFFFD. N and Z follow the 16-bit quotient
    // and ignore the remainder, which is why 5 / 7 sets Z with 5 left in the high word. A signed
    // quotient must lie in -32768..32767, so -65536 / 2 just fits and 65536 / 2 does not. A sum
    // such as 144 + 38 is the divide with its operand fetch plus the trap.
    return {
        alu_case("MULU 0xFFFF x 0xFFFF", {0xC0C1}).set(D0, 0x0000FFFF).set(D1, 0xFFFF)
            .want(D0, 0xFFFE0001).flags(CN).cyc(54).bus_is({}),
        alu_case("MULS -1 x -1", {0xC1C1}).set(D0, 0xFFFF).set(D1, 0xFFFF).ccr(CN | CZ | CV | CC)
            .want(D0, 1).flags(0).cyc(54),
        alu_case("MULS 0x8000 x 0x8000", {0xC1C1}).set(D0, 0x8000).set(D1, 0x8000).want(D0, 0x40000000).flags(0),
        alu_case("MULS -7 x 3 keeps X", {0xC1C1}).set(D0, 0x1234FFF9).set(D1, 3).ccr(CX)
            .want(D0, 0xFFFFFFEB).flags(CX | CN),
        alu_case("MULU ignores the high word of Dx", {0xC0FC, 0x0003}).set(D0, 0x12340002).want(D0, 6)
            .cyc(58).bus_is({{'r', 0x1002, 16, 3}}),
        alu_case("MULU by 0 keeps X", {0xC0C1}).set(D0, 0x1234).set(D1, 0xFFFF0000).ccr(CX | CN)
            .want(D0, 0).flags(CX | CZ),
        alu_case("MULS.W -(A7),D3 steps A7 by 2", {0xC7E7}).set(A7, 0x2002).mem(0x2000, 16, 0xFFFE)
            .set(D3, 0x00000010).want(D3, 0xFFFFFFE0).want(A7, 0x2000).cyc(60),
        alu_case("MULU costs 30 on the 68010", {0xC0C1}).cyc(30).cpu(2),
        alu_case("DIVU 100 / 7", {0x80C1}).set(D0, 100).set(D1, 7).want(D0, 0x0002000E).flags(0).cyc(140),
        alu_case("DIVU 5 / 7", {0x80C1}).set(D0, 5).set(D1, 7).ccr(CX).want(D0, 0x00050000).flags(CX | CZ),
        alu_case("DIVU overflow: only V changes", {0x80C1}).set(D0, 0x00010000).set(D1, 1).ccr(CX | CN | CC)
            .want(D0, 0x00010000).flags(CX | CN | CV | CC).cyc(140),
        alu_case("DIVU overflow keeps a set Z", {0x80C1}).set(D0, 0x00010000).set(D1, 1).ccr(CZ)
            .want(D0, 0x00010000).flags(CZ | CV),
        alu_case("DIVU quotient 0xFFFF fits, N set", {0x80C1}).set(D0, 0xFFFF).set(D1, 1).ccr(CV | CC)
            .want(D0, 0x0000FFFF).flags(CN),
        alu_case("DIVU 0xFFFFFFFF / 0xFFFF overflows", {0x80C1}).set(D0, 0xFFFFFFFF).set(D1, 0xFFFF)
            .want(D0, 0xFFFFFFFF).flags(CV),
        alu_case("DIVS -7 / 2", {0x81C1}).set(D0, 0xFFFFFFF9).set(D1, 2).want(D0, 0xFFFFFFFD).flags(CN).cyc(158),
        alu_case("DIVS 7 / -2", {0x81C1}).set(D0, 7).set(D1, 0xFFFE).want(D0, 0x0001FFFD).flags(CN),
        alu_case("DIVS -65536 / 2 fits", {0x81C1}).set(D0, 0xFFFF0000).set(D1, 2).want(D0, 0x00008000).flags(CN),
        alu_case("DIVS 65536 / 2 overflows", {0x81C1}).set(D0, 0x00010000).set(D1, 2).want(D0, 0x00010000)
            .flags(CV),
        alu_case("DIVS 0x80000000 / -1 overflows", {0x81C1}).set(D0, 0x80000000).set(D1, 0xFFFF)
            .ccr(CX | CZ | CC).want(D0, 0x80000000).flags(CX | CZ | CV | CC),
        alu_case("DIVS -32768 / -1 overflows", {0x81C1}).set(D0, 0xFFFF8000).set(D1, 0xFFFF)
            .want(D0, 0xFFFF8000).flags(CV),
        alu_case("DIVS 0 / -1", {0x81C1}).set(D0, 0).set(D1, 0xFFFF).ccr(CN).want(D0, 0).flags(CZ),
        alu_case("DIVS.W (d16,PC),D2", {0x85FA, 0x0010}).mem(0x1012, 16, 10).set(D2, 0xFFFFFF9C)
            .want(D2, 0x0000FFF6).flags(CN).cyc(166),
        // Zero divisors: vector 5 with the next instruction stacked, Dx and flags untouched.
        alu_case("DIVU.W (A0)+,D1 by zero", {0x82D8}).set(A0, 0x2000).set(D1, 1234).ccr(CX | CN | CC)
            .want(A0, 0x2002).want(D1, 1234).vec(5).cyc(144 + 38)
            .wmem(TH_STACK - 4, 32, TC_PC + 2).wmem(TH_STACK - 6, 16, 0x2719)
            .bus_is({{'r', 0x2000, 16, 0}, {'w', TH_STACK - 4, 32, TC_PC + 2},
                     {'w', TH_STACK - 6, 16, 0x2719}, {'r', 0x14, 32, TH_VECTOR_BASE + 20}}),
        alu_case("DIVS.W #0,D0 stacks the pc past the immediate", {0x81FC, 0x0000}).set(D0, 0x80000000)
            .ccr(CV | CZ).want(D0, 0x80000000).vec(5).cyc(162 + 38).wmem(TH_STACK - 4, 32, TC_PC + 4)
            .wmem(TH_STACK - 6, 16, 0x2706),
        alu_case("DIVU.W #0 on the 68010 writes a format 0 frame", {0x80FC, 0x0000}).vec(5).cyc(112 + 44)
            .wmem(TH_STACK - 2, 16, 5 * 4).cpu(2),
        alu_case("MULU.W A1,D0 is no instruction", {0xC0C9}).cyc(34).vec(4),
    };
}

// gtest sees the whole table as a single test, so a filter cannot select one row.
TEST(AluMulDiv, Table)
{
    // The range-for keeps the returned vector alive until the loop ends, so the reference c stays
    // valid.
    for (const alu_case& c : muldiv_cases())
        alu_run(c);
}

}  // namespace
