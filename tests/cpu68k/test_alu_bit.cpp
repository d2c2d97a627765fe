// BTST, BCHG, BCLR and BSET: bit numbers taken modulo 32 (register) or 8 (memory byte), only Z
// written, the write-back made even when nothing changes, and the extension-word order.
#include "tests/cpu68k/test_case.h"

namespace {

// Checks the bit test, change, clear and set instructions with one table that a single test feeds
// to alu_run. Entries cover bit numbers held in a register and in an extension word, on data
// registers and on memory bytes. Z reports the bit as it was before the change, so a case expects
// both that old state and the new value.
std::vector<alu_case> bit_cases()
{
    // The operand decides the modulus: #0xFF means bit 31 in D0 but bit 7 in memory, and 9 on a
    // memory byte means bit 1. Of an immediate word only the low byte counts, so #0x1220 is 0x20 =
    // 32, which is bit 0. BCHG D0,D0 with 5 takes its bit number before writing: bit 5 was clear,
    // so Z is set and D0 becomes 0x25. In BTST #2,(d16,PC) the displacement is the second
    // extension word, at 0x1004, so the byte is read at 0x1004+0x10 = 0x1014.
    return {
        alu_case("BTST D1,D0 with 33 tests bit 1", {0x0300}).set(D0, 2).set(D1, 33).ccr(CZ)
            .want(D0, 2).flags(0).cyc(6).bus_is({}),
        alu_case("BTST D1,D0 with 0xFFFFFFFF tests bit 31", {0x0300}).set(D0, 0x7FFFFFFF).set(D1, 0xFFFFFFFF)
            .flags(CZ),
        alu_case("BSET D1,(A0) with 9 sets bit 1", {0x03D0}).set(A0, 0x2000).set(D1, 9).mem(0x2000, 8, 0x00)
            .wmem(0x2000, 8, 0x02).flags(CZ).cyc(12).bus_is({{'r', 0x2000, 8, 0}, {'w', 0x2000, 8, 2}}),
        alu_case("BCHG #0xFF,D0 inverts bit 31", {0x0840, 0x00FF}).set(D0, 0).want(D0, 0x80000000).flags(CZ)
            .cyc(12),
        alu_case("BCHG #0xFF,(A0) inverts bit 7", {0x0850, 0x00FF}).set(A0, 0x2000).mem(0x2000, 8, 0x80)
            .wmem(0x2000, 8, 0x00).flags(0).cyc(16),
        alu_case("BCLR #3,D2 with the bit set", {0x0882, 0x0003}).set(D2, 0x08).want(D2, 0).flags(0).cyc(14),
        alu_case("BCLR #3,D2 with the bit clear", {0x0882, 0x0003}).set(D2, 0x10).want(D2, 0x10).flags(CZ),
        alu_case("BCHG D0,D0 numbers the bit before the change", {0x0140}).set(D0, 5).want(D0, 0x25).flags(CZ)
            .cyc(8),
        alu_case("BSET #0x1220,D0 sets bit 0", {0x08C0, 0x1220}).set(D0, 0).want(D0, 1).flags(CZ),
        alu_case("BSET #0,(A0) on a set bit still writes", {0x08D0, 0x0000}).set(A0, 0x2000).mem(0x2000, 8, 0x01)
            .flags(0).bus_is({{'r', 0x1002, 16, 0}, {'r', 0x2000, 8, 1}, {'w', 0x2000, 8, 1}}),
        alu_case("BTST D0,(A0): one read, no write", {0x0110}).set(A0, 0x2000).set(D0, 4).mem(0x2000, 8, 0x10)
            .flags(0).cyc(8).bus_is({{'r', 0x2000, 8, 0x10}}),
        alu_case("BTST #3,(A7)+ steps A7 by 2", {0x081F, 0x0003}).set(A7, 0x2000).want(A7, 0x2002).cyc(12),
        alu_case("BSET D0,-(A7) steps A7 by 2", {0x01E7}).set(A7, 0x2000).want(A7, 0x1FFE).cyc(14),
        alu_case("BTST #3,(A1)+ steps A1 by 1", {0x0819, 0x0003}).set(A1, 0x2000).want(A1, 0x2001),
        alu_case("BTST D0,#0x1234: bit 2 of 0x34", {0x013C, 0x1234}).set(D0, 2).ccr(CZ).flags(0).cyc(8),
        alu_case("BTST D0,#0x1234: bit 3 of 0x34", {0x013C, 0x1234}).set(D0, 3).flags(CZ),
        alu_case("BTST leaves X N V C", {0x0300}).set(D0, 0).set(D1, 0).ccr(CX | CN | CV | CC)
            .flags(CX | CN | CZ | CV | CC),
        alu_case("BTST #1,(d16,A0): bit number first, then displacement", {0x0828, 0x0001, 0x0008})
            .set(A0, 0x2000).mem(0x2008, 8, 0x02).flags(0).cyc(16)
            .bus_is({{'r', 0x1002, 16, 1}, {'r', 0x1004, 16, 8}, {'r', 0x2008, 8, 2}}),
        alu_case("BTST #2,(d16,PC)", {0x083A, 0x0002, 0x0010}).mem(0x1014, 8, 0x04).flags(0).cyc(16),
        alu_case("BCLR D1,(A0) costs 12, 14 on the 68010", {0x0390}).set(A0, 0x2000).cyc(14).cpu(2),
        alu_case("BCHG #n,(d16,PC) is no instruction", {0x087A, 0, 0}).cyc(34).vec(4),
    };
}

TEST(AluBit, Table)
{
    for (const alu_case& c : bit_cases())
        alu_run(c);
}

}  // namespace
