// Shifts and rotates: the edge cases of counts 0, the width and beyond, the two cycles per
// count of register counts, the memory word forms, and every kind, size and count 0-63
// against a model that shifts one bit at a time.
#include "tests/cpu68k/test_case.h"

namespace {

// Checks shifts and rotates in two ways: a table of chosen cases run through alu_run, and a sweep
// that compares the emulated core with serial_shift. The table also reaches what the sweep leaves
// out, such as the memory forms, the address register steps, another processor's cost and an
// invalid opcode. The sweep sets registers and flags directly, runs one instruction, and compares
// the register, the CCR and the cycles with the model. A last test covers the cycle cost of the
// immediate LSL forms.
std::vector<alu_case> shift_cases()
{
    // ASL.B of 0xC1 by 8 pushes out the original bit 0 last, so C and X are 1; by 9 a filled-in
    // zero leaves last and both are 0. Register counts are taken modulo 64, so 67 shifts by 3 and
    // costs 8 + 2 * 3. ROXL.B rotates through 9 bits, the byte plus X, so a count of 9 restores
    // both.
    return {
        alu_case("ASL.B #1 of 0x40", {0xE300}).set(D0, 0x12345640).want(D0, 0x12345680).flags(CN | CV).cyc(8),
        alu_case("ASL.B D1,D0 by 8 of 0xC1", {0xE320}).set(D0, 0xC1).set(D1, 8)
            .want(D0, 0).want(D1, 8).flags(CX | CZ | CV | CC).cyc(6 + 16),
        alu_case("ASL.B D1,D0 by 9 of 0xC1", {0xE320}).set(D0, 0xC1).set(D1, 9).want(D0, 0)
            .flags(CZ | CV).cyc(6 + 18),
        alu_case("ASL.B #8 of 0x80", {0xE100}).set(D0, 0x80).want(D0, 0).flags(CZ | CV).cyc(6 + 16),
        alu_case("LSR.W by a zero count: C clear, X kept, no extra cycles", {0xE268}).set(D0, 0x8001)
            .set(D1, 0).ccr(CX | CC | CV).want(D0, 0x8001).flags(CX | CN).cyc(6),
        alu_case("ROXL.B by a zero count: C = X", {0xE330}).set(D0, 0).set(D1, 0).ccr(CX).flags(CX | CZ | CC),
        alu_case("ASR.L by 40 of 0x80000000", {0xE2A0}).set(D0, 0x80000000).set(D1, 40).want(D0, 0xFFFFFFFF)
            .flags(CX | CN | CC).cyc(8 + 80),
        alu_case("LSR.W by 16 of 0x8000", {0xE268}).set(D0, 0xFFFF8000).set(D1, 16).want(D0, 0xFFFF0000)
            .flags(CX | CZ | CC).cyc(6 + 32),
        alu_case("LSR.W by 17 of 0x8000", {0xE268}).set(D0, 0x8000).set(D1, 17).ccr(CX).want(D0, 0)
            .flags(CZ),
        alu_case("LSL.L by 32 of 1", {0xE3A8}).set(D0, 1).set(D1, 32).want(D0, 0).flags(CX | CZ | CC).cyc(8 + 64),
        alu_case("LSL.L by 67 shifts by 3 and charges 6", {0xE3A8}).set(D0, 1).set(D1, 67).want(D0, 8)
            .flags(0).cyc(8 + 6),
        alu_case("ROL.B by 8 of 0x81", {0xE338}).set(D0, 0x81).set(D1, 8).ccr(CX).want(D0, 0x81)
            .flags(CX | CN | CC),
        alu_case("ROR.W by 16 of 0x8000", {0xE278}).set(D0, 0x8000).set(D1, 16).want(D0, 0x8000).flags(CN | CC),
        alu_case("ROL.L by 32 of 1", {0xE3B8}).set(D0, 1).set(D1, 32).want(D0, 1).flags(CC).cyc(8 + 64),
        alu_case("ROXL.B by 9 leaves operand and X", {0xE330}).set(D0, 0x55).set(D1, 9).ccr(CX).want(D0, 0x55)
            .flags(CX | CC).cyc(6 + 18),
        alu_case("ROXR.L by 32 equals ROXL.L by 1", {0xE2B0}).set(D0, 0x80000000).set(D1, 32).ccr(CX)
            .want(D0, 1).flags(CX | CC),
        alu_case("ROXL.W #8 of 0x8000", {0xE150}).set(D0, 0x8000).want(D0, 0x0040).flags(0).cyc(6 + 16),
        alu_case("LSL.L D0,D0 reads the count first", {0xE1A8}).set(D0, 3).want(D0, 24).cyc(8 + 6),
        alu_case("LSL.B #1 costs 8", {0xE308}).cyc(8),
        alu_case("LSL.B #1 costs 4 on the 020 class", {0xE308}).cyc(4).cpu(3),
        alu_case("LSL.L #8,D7 costs 24", {0xE18F}).cyc(24),
        alu_case("ASR.W #3,D5", {0xE645}).set(D5, 0x8010).want(D5, 0xF002).flags(CN).cyc(12),
        alu_case("ROR.L #1", {0xE298}).set(D0, 1).want(D0, 0x80000000).flags(CN | CC).cyc(10),
        alu_case("ASL.W (A0) of 0x4000", {0xE1D0}).set(A0, 0x2000).mem(0x2000, 16, 0x4000)
            .wmem(0x2000, 16, 0x8000).flags(CN | CV).cyc(12)
            .bus_is({{'r', 0x2000, 16, 0x4000}, {'w', 0x2000, 16, 0x8000}}),
        alu_case("ASL.W (A0)+ steps by 2", {0xE1D8}).set(A0, 0x2000).want(A0, 0x2002).cyc(12),
        alu_case("ASL.W -(A0) steps by 2", {0xE1E0}).set(A0, 0x2002).want(A0, 0x2000).cyc(14),
        alu_case("ROXR.W (xxx).L", {0xE4F9, 0x0012, 0x3456}).mem(0x123456, 16, 0x0001).ccr(CX)
            .wmem(0x123456, 16, 0x8000).flags(CX | CN | CC).cyc(20),
        alu_case("ASL.W D0 (register memory pattern) is no instruction", {0xE1C0}).cyc(34).vec(4),
    };
}

// The hand-written expectations here do not depend on serial_shift, so a mistake shared by the
// model and the core can still show up.
TEST(AluShift, Table)
{
    for (const alu_case& c : shift_cases())
        alu_run(c);
}

// One bit at a time, as the instruction definitions describe each kind.
struct serial_result {
    // Holds just the low w bits; the caller adds the untouched upper part of the register.
    uint32_t value;
    // Packed as in the CCR: X in bit 4, then N, Z, V and C down to bit 0.
    int ccr;
};

// Applies n single-bit steps to the low w bits of s, with x as the incoming X flag. With n = 0 the
// loop is skipped, so the value and X come back unchanged and N and Z still describe the operand.
serial_result serial_shift(int kind, int w, uint32_t s, int n, int x)
{
    // Width 32 needs its own mask because shifting a 32-bit value by 32 is undefined in C++.
    uint32_t mask = w == 32 ? 0xFFFFFFFFu : (1u << w) - 1, top = 1u << (w - 1);
    uint32_t r = s & mask;
    // A zero count leaves C clear, except for ROXL and ROXR, where C copies X.
    int c = (kind == 6 || kind == 7) ? x : 0, v = 0;
    for (int i = 0; i < n; i++) {
        // Both end bits are saved before the switch overwrites r.
        uint32_t out_hi = (r & top) ? 1 : 0, out_lo = r & 1;
        switch (kind) {
        // V is sticky: 0xC1 becomes 0x82 with the sign unchanged, then 0x04 with it changed, and V
        // stays 1 from then on.
        case 0: r = ((r << 1) & mask); v |= (((r & top) ? 1u : 0u) != out_hi); c = x = (int)out_hi; break;  // ASL
        case 1: r = (r >> 1) | (r & top); c = x = (int)out_lo; break;                                      // ASR
        case 2: r = (r << 1) & mask; c = x = (int)out_hi; break;                                           // LSL
        case 3: r >>= 1; c = x = (int)out_lo; break;                                                       // LSR
        // Plain rotates set C but leave X alone, unlike the other kinds.
        case 4: r = ((r << 1) & mask) | out_hi; c = (int)out_hi; break;                                    // ROL
        case 5: r = (r >> 1) | (out_lo ? top : 0); c = (int)out_lo; break;                                 // ROR
        // The old x must enter r before x takes the outgoing bit.
        case 6: r = ((r << 1) & mask) | (uint32_t)x; c = x = (int)out_hi; break;                           // ROXL
        default: r = (r >> 1) | (x ? top : 0); c = x = (int)out_lo; break;                                 // ROXR
        }
    }
    int ccr = (x << 4) | ((r & top) ? CN : 0) | (r == 0 ? CZ : 0) | (v ? CV : 0) | c;
    return {r, ccr};
}

TEST(AluShift, EveryKindSizeAndCountAgainstBitSerialModel)
{
    // Register-count opcodes, kind by kind: Dy = D0, count in D1.
    const uint16_t base[8] = {0xE120, 0xE020, 0xE128, 0xE028, 0xE138, 0xE038, 0xE130, 0xE030};
    const uint32_t values[] = {0x00000000, 0x00000001, 0x80000000, 0xC1C1C1C1, 0x40004000,
                               0xFFFFFFFF, 0x12345678, 0x7FFF8001, 0x00008000, 0xAAAAAAAA};
    th_init(1);
    th_program(TC_PC, {0x4E71});
    for (int kind = 0; kind < 8; kind++) {
        for (int sz = 0; sz < 3; sz++) {
            int w = 8 << sz;
            // Adds the size code and D1 as count register: LSR with sz = 1 gives 0xE028 | 0x40 |
            // 0x200 = 0xE268, the LSR.W D1,D0 of the table.
            uint16_t op = (uint16_t)(base[kind] | (sz << 6) | (1 << 9));
            th_poke_16(TC_PC, op);
            for (uint32_t s : values) {
                for (int n = 0; n < 64; n++) {
                    for (int x = 0; x < 2; x++) {
                        m68ki_cpu.pc = TC_PC;
                        m68ki_cpu.regs[0] = s;
                        m68ki_cpu.regs[1] = 0xFFFFFF00u | (uint32_t)n;  // only bits 0-5 count
                        // V starts set so that a kind other than ASL has to clear it.
                        m68ki_split_ccr(x ? (CX | CV) : CV);
                        // A budget of 0 still executes one instruction, and the return value is
                        // its cycle cost.
                        int used = th_run(0);
                        serial_result want = serial_shift(kind, w, s, n, x);
                        // Byte and word shifts must preserve the bits above the operand; the long
                        // case avoids an undefined shift by 32.
                        uint32_t keep = w == 32 ? 0 : s & ~((1u << w) - 1);
                        ASSERT_EQ(m68ki_cpu.regs[0], keep | want.value)
                            << "opcode " << std::hex << op << " value " << s << std::dec << " count " << n << " X " << x;
                        ASSERT_EQ((int)m68ki_compose_ccr(), want.ccr)
                            << "opcode " << std::hex << op << " value " << s << std::dec << " count " << n << " X " << x;
                        // The charge follows the full count up to 63, even when it exceeds the
                        // operand width.
                        ASSERT_EQ(used, (w == 32 ? 8 : 6) + 2 * n) << "cycles, count " << n;
                    }
                }
            }
        }
    }
}

// The immediate forms cost the base plus two per count on the 68000 (a count field of 0 is 8).
TEST(AluShift, ImmediateCountCycles)
{
    th_init(1);
    th_program(TC_PC, {0x4E71});
    for (int field = 0; field < 8; field++) {
        int n = field ? field : 8;
        for (int sz = 0; sz < 3; sz++) {
            // With field = 1 and sz = 0 this is 0xE308, LSL.B #1; field 0 with sz = 2 costs 8 + 16
            // = 24.
            th_poke_16(TC_PC, (uint16_t)(0xE108 | (field << 9) | (sz << 6)));  // LSL #n,D0
            m68ki_cpu.pc = TC_PC;
            EXPECT_EQ(th_run(0), (sz == 2 ? 8 : 6) + 2 * n) << "count " << n << " size code " << sz;
        }
    }
}

}  // namespace
