// ADD, ADDA, ADDI, ADDQ, ADDX and the SUB twins: results, flags, cycles and bus order of one
// instruction each, from the carry, overflow and A7 byte-step edge cases.
#include "tests/cpu68k/test_case.h"

namespace {

// Exercises the add and subtract instructions in two ways. The two case tables pair opcode words
// and a starting state of registers, memory and CCR with the state expected afterwards, and the
// table tests hand each entry to alu_run. The sweep does without alu_case: it pokes an opcode at
// TC_PC, loads m68ki_cpu directly, runs one step and compares D0 and the CCR with an answer worked
// out in plain int. The tables reach addressing modes, long operands, cycles and bus order, while
// the sweep stays with byte operations on D0 and D1 but goes through their whole operand range.
std::vector<alu_case> add_cases()
{
    // Opcode words sit at 0x1000, so the first extension word is read at 0x1002; bus_is lists that
    // read but not the opcode's own. 0x80+0x80 is 0x100: the byte is 0 with a carry (Z, X, C), and
    // -128-128 does not fit a signed byte (V). In (6,A0,D1.W) only the low word of D1 counts,
    // 0xFFFE = -2, so the address is 0x2000+6-2 = 0x2004. ADDA.L (A0)+,A0 steps A0 to 0x2004
    // before adding 0x100, giving 0x2104. ADDA.W sign-extends its source, so 0x8000 takes 0x10000
    // down to 0x8000.
    return {
        alu_case("ADD.B D1,D0 0x80+0x80", {0xD001}).set(D0, 0x12345680).set(D1, 0x80)
            .want(D0, 0x12345600).flags(CX | CZ | CV | CC).cyc(4).bus_is({}),
        alu_case("ADD.W 0x7FFF+1 keeps the upper word", {0xD041}).set(D0, 0xABCD7FFF).set(D1, 1)
            .want(D0, 0xABCD8000).flags(CN | CV).cyc(4),
        alu_case("ADD.L 0xFFFFFFFF+1", {0xD081}).set(D0, 0xFFFFFFFF).set(D1, 1).ccr(CN)
            .want(D0, 0).flags(CX | CZ | CC).cyc(6),
        alu_case("ADD.L 0x7FFFFFFF+1", {0xD081}).set(D0, 0x7FFFFFFF).set(D1, 1)
            .want(D0, 0x80000000).flags(CN | CV).cyc(6),
        alu_case("ADD.B (A7)+,D0 steps A7 by 2", {0xD01F}).set(A7, 0x2000).set(D0, 1).mem(0x2000, 8, 5)
            .want(D0, 6).want(A7, 0x2002).flags(0).cyc(8).bus_is({{'r', 0x2000, 8, 5}}),
        alu_case("ADD.B (A0)+,D0 steps A0 by 1", {0xD018}).set(A0, 0x2001).set(D0, 1).mem(0x2001, 8, 5)
            .want(D0, 6).want(A0, 0x2002).cyc(8),
        alu_case("ADD.B D0,-(A7) lowers A7 by 2 first", {0xD127}).set(A7, 0x2000).set(D0, 0x01)
            .mem(0x1FFE, 8, 0x7F).want(A7, 0x1FFE).flags(CN | CV).cyc(14).wmem(0x1FFE, 8, 0x80)
            .bus_is({{'r', 0x1FFE, 8, 0x7F}, {'w', 0x1FFE, 8, 0x80}}),
        alu_case("ADD.W A1,D0 adds the low word of A1", {0xD049}).set(A1, 0x00018001).set(D0, 0xFFFF0001)
            .want(D0, 0xFFFF8002).flags(CN).cyc(4),
        alu_case("ADD.B A1,D0 is no instruction", {0xD009}).cyc(34).vec(4),
        alu_case("ADD.L D0,(A0): one long read, one long write", {0xD190}).set(A0, 0x2000).set(D0, 0x00010001)
            .mem(0x2000, 32, 0x0000FFFF).cyc(20).wmem(0x2000, 32, 0x00020000).flags(0)
            .bus_is({{'r', 0x2000, 32, 0x0000FFFF}, {'w', 0x2000, 32, 0x00020000}}),
        alu_case("ADD.B #imm,D0 (ea form) costs 10", {0xD03C, 0x0012}).set(D0, 0x01)
            .want(D0, 0x13).cyc(10).bus_is({{'r', 0x1002, 16, 0x0012}}),
        alu_case("ADD.B #imm,D0 costs 8 on the 68010", {0xD03C, 0x0012}).set(D0, 0x01).want(D0, 0x13).cyc(8).cpu(2),
        alu_case("ADD.L #imm,D3", {0xD6BC, 0x1234, 0x5678}).set(D3, 0x11111111).want(D3, 0x23456789).cyc(16)
            .bus_is({{'r', 0x1002, 32, 0x12345678}}),
        alu_case("ADD.W (d16,PC),D0 reads at pc of the displacement + d16", {0xD07A, 0x0010})
            .mem(0x1012, 16, 0x4321).set(D0, 1).want(D0, 0x4322).cyc(12)
            .bus_is({{'r', 0x1002, 16, 0x0010}, {'r', 0x1012, 16, 0x4321}}),
        alu_case("ADD.L (6,A0,D1.W),D2", {0xD4B0, 0x1006}).set(A0, 0x2000).set(D1, 0x0001FFFE)
            .mem(0x2004, 32, 5).set(D2, 1).want(D2, 6).cyc(20),
        alu_case("ADDA.W 0x8000 subtracts 0x8000, flags kept", {0xD0C1}).set(A0, 0x00010000).set(D1, 0x8000)
            .ccr(0x1F).want(A0, 0x00008000).flags(0x1F).cyc(8),
        alu_case("ADDA.L (A0)+,A0 adds to the stepped A0", {0xD1D8}).set(A0, 0x2000).mem(0x2000, 32, 0x100)
            .want(A0, 0x2104).cyc(14),
        alu_case("ADDA.W -(A0),A0", {0xD0E0}).set(A0, 0x2002).mem(0x2000, 16, 0xFFFE).want(A0, 0x1FFE).cyc(14),
        alu_case("ADDA.L #imm,A3", {0xD7FC, 0x1234, 0x5678}).set(A3, 1).want(A3, 0x12345679).cyc(16),
        alu_case("ADDQ.L #8 (data field 0)", {0x5080}).set(D0, 0xFFFFFFF8).want(D0, 0).flags(CX | CZ | CC).cyc(8),
        alu_case("ADDQ.W #1,A0 carries into the upper word, no flags", {0x5248}).set(A0, 0x0000FFFF)
            .ccr(CN).want(A0, 0x00010000).flags(CN).cyc(4),
        alu_case("ADDQ.B #1,(A7)+", {0x521F}).set(A7, 0x2000).mem(0x2000, 8, 0xFF).want(A7, 0x2002)
            .wmem(0x2000, 8, 0).flags(CX | CZ | CC).cyc(12),
        alu_case("ADDI.W #imm,(d16,A0): immediate, displacement, read, write", {0x0668, 0x1234, 0x0008})
            .set(A0, 0x2000).mem(0x2008, 16, 0x0001).wmem(0x2008, 16, 0x1235).cyc(20)
            .bus_is({{'r', 0x1002, 16, 0x1234}, {'r', 0x1004, 16, 0x0008}, {'r', 0x2008, 16, 1},
                     {'w', 0x2008, 16, 0x1235}}),
        alu_case("ADDI.L #imm,(xxx).L", {0x06B9, 0x1111, 0x1111, 0x0012, 0x3456}).mem(0x123456, 32, 0x01010101)
            .wmem(0x123456, 32, 0x12121212).cyc(36)
            .bus_is({{'r', 0x1002, 32, 0x11111111}, {'r', 0x1006, 32, 0x00123456},
                     {'r', 0x123456, 32, 0x01010101}, {'w', 0x123456, 32, 0x12121212}}),
        alu_case("ADDI.B #1,-(A7)", {0x0627, 0x0001}).set(A7, 0x2000).mem(0x1FFE, 8, 0x7F).want(A7, 0x1FFE)
            .wmem(0x1FFE, 8, 0x80).flags(CN | CV).cyc(18),
        alu_case("ADDX.B 0xFF+0+X keeps a set Z", {0xD101}).set(D0, 0x000000FF).set(D1, 0).ccr(CX | CZ)
            .want(D0, 0).flags(CX | CZ | CC).cyc(4),
        alu_case("ADDX.B 0xFF+0+X keeps a clear Z", {0xD101}).set(D0, 0x000000FF).set(D1, 0).ccr(CX)
            .want(D0, 0).flags(CX | CC),
        alu_case("ADDX.B non-zero clears Z", {0xD101}).set(D0, 1).set(D1, 1).ccr(CZ).want(D0, 2).flags(0),
        alu_case("ADDX.L D1,D0", {0xD181}).set(D0, 0xFFFFFFFF).set(D1, 0).ccr(CX).want(D0, 0)
            .flags(CX | CC).cyc(8),
        alu_case("ADDX.B -(A7),-(A7)", {0xDF0F}).set(A7, 0x1000).mem(0x0FFE, 8, 0x11).mem(0x0FFC, 8, 0x22)
            .want(A7, 0x0FFC).wmem(0x0FFC, 8, 0x33).cyc(18)
            .bus_is({{'r', 0x0FFE, 8, 0x11}, {'r', 0x0FFC, 8, 0x22}, {'w', 0x0FFC, 8, 0x33}}),
        alu_case("ADDX.B -(A1),-(A7): A7 steps by 2, A1 by 1", {0xDF09}).set(A1, 0x3001).set(A7, 0x1000)
            .mem(0x3000, 8, 1).mem(0x0FFE, 8, 2).want(A1, 0x3000).want(A7, 0x0FFE).wmem(0x0FFE, 8, 3),
        alu_case("ADDX.B -(A7),-(A1)", {0xD30F}).set(A1, 0x3001).set(A7, 0x1000)
            .mem(0x0FFE, 8, 1).mem(0x3000, 8, 2).want(A1, 0x3000).want(A7, 0x0FFE).wmem(0x3000, 8, 3),
        alu_case("ADDX.W -(A0),-(A0)", {0xD148}).set(A0, 0x2000).mem(0x1FFE, 16, 0x1000).mem(0x1FFC, 16, 0x0234)
            .want(A0, 0x1FFC).wmem(0x1FFC, 16, 0x1234).cyc(18)
            .bus_is({{'r', 0x1FFE, 16, 0x1000}, {'r', 0x1FFC, 16, 0x0234}, {'w', 0x1FFC, 16, 0x1234}}),
    };
}

// Subtraction is not symmetric, so these cases also pin the operand order: the result is
// destination minus source. With 3 in D0 and 10 in memory, the form writing memory stores 7, while
// the form writing D0 leaves 0xF9 with a borrow.
std::vector<alu_case> sub_cases()
{
    // 0-0x80000000 gives 0x80000000 again: the unsigned borrow sets X and C, and +2^31 does not
    // fit a signed long, so V joins N. SUBX.L 0-0xFFFFFFFF-1 wraps to exactly 0 with a borrow, yet
    // Z stays clear because it was clear on entry. In SUBX.B -(A7),-(A7) the source is fetched
    // first, at 0x0FFE, and the destination second, at 0x0FFC, so 0x10-0x01 = 0x0F is stored at
    // the lower address. SUBQ on an address register works on all 32 bits even as .W: 0x00010000-1
    // is 0x0000FFFF and the flags are left alone.
    return {
        alu_case("SUB.B D1,D0 0-1", {0x9001}).set(D0, 0x12345600).set(D1, 1)
            .want(D0, 0x123456FF).flags(CX | CN | CC).cyc(4),
        alu_case("SUB.W 0x8000-1", {0x9041}).set(D0, 0x8000).set(D1, 1).want(D0, 0x7FFF).flags(CV),
        alu_case("SUB.L 0-0x80000000", {0x9081}).set(D0, 0).set(D1, 0x80000000)
            .want(D0, 0x80000000).flags(CX | CN | CV | CC).cyc(6),
        alu_case("SUB.L D0,D0", {0x9080}).set(D0, 0x55).ccr(0x1F).want(D0, 0).flags(CZ),
        alu_case("SUB.B D0,(A0): memory minus D0", {0x9110}).set(A0, 0x2000).set(D0, 3).mem(0x2000, 8, 10)
            .wmem(0x2000, 8, 7).flags(0).cyc(12).bus_is({{'r', 0x2000, 8, 10}, {'w', 0x2000, 8, 7}}),
        alu_case("SUB.B (A0),D0: D0 minus memory", {0x9010}).set(A0, 0x2000).set(D0, 3).mem(0x2000, 8, 10)
            .want(D0, 0xF9).flags(CX | CN | CC).cyc(8),
        alu_case("SUB.B (A7)+,D0", {0x901F}).set(A7, 0x2000).want(A7, 0x2002),
        alu_case("SUB.B D0,-(A7)", {0x9127}).set(A7, 0x2000).want(A7, 0x1FFE).cyc(14),
        alu_case("SUBA.W 0x8000 adds 0x8000", {0x90C1}).set(A0, 0x00010000).set(D1, 0x8000).ccr(CZ)
            .want(A0, 0x00018000).flags(CZ).cyc(8),
        alu_case("SUBA.L (A0)+,A0", {0x91D8}).set(A0, 0x2000).mem(0x2000, 32, 0x100).want(A0, 0x1F04).cyc(14),
        alu_case("SUBQ.B #8 (data field 0)", {0x5100}).set(D0, 0x10).want(D0, 0x08).flags(0).cyc(4),
        alu_case("SUBQ.W #1,A0 borrows from the upper word", {0x5348}).set(A0, 0x00010000)
            .want(A0, 0x0000FFFF).flags(0).cyc(8),
        alu_case("SUBQ.W #1,A0 costs 4 on the 68010", {0x5348}).set(A0, 0x00010000).want(A0, 0xFFFF).cyc(4).cpu(2),
        alu_case("SUBI.B #1,D0 0x80", {0x0400, 0x0001}).set(D0, 0x80).want(D0, 0x7F).flags(CV).cyc(8),
        alu_case("SUBI.L #1,D0 costs 16, 14 on the 68010", {0x0480, 0, 1}).set(D0, 0).want(D0, 0xFFFFFFFF)
            .flags(CX | CN | CC).cyc(16),
        alu_case("SUBX.B 0-0-X", {0x9101}).set(D0, 0).set(D1, 0).ccr(CX | CZ).want(D0, 0xFF)
            .flags(CX | CN | CC).cyc(4),
        alu_case("SUBX.B equal, X clear: Z kept", {0x9101}).set(D0, 7).set(D1, 7).ccr(CZ).want(D0, 0).flags(CZ),
        alu_case("SUBX.B equal, X clear: Z stays clear", {0x9101}).set(D0, 7).set(D1, 7).want(D0, 0).flags(0),
        alu_case("SUBX.L D1,D0", {0x9181}).set(D0, 0).set(D1, 0xFFFFFFFF).ccr(CX).want(D0, 0)
            .flags(CX | CC).cyc(8),
        alu_case("SUBX.B -(A7),-(A7)", {0x9F0F}).set(A7, 0x1000).mem(0x0FFE, 8, 0x01).mem(0x0FFC, 8, 0x10)
            .want(A7, 0x0FFC).wmem(0x0FFC, 8, 0x0F).cyc(18)
            .bus_is({{'r', 0x0FFE, 8, 1}, {'r', 0x0FFC, 8, 0x10}, {'w', 0x0FFC, 8, 0x0F}}),
        alu_case("SUBX.L -(A1),-(A0)", {0x9189}).set(A0, 0x2008).set(A1, 0x3008).mem(0x3004, 32, 1)
            .mem(0x2004, 32, 0x10000).want(A0, 0x2004).want(A1, 0x3004).wmem(0x2004, 32, 0xFFFF).cyc(30),
    };
}

TEST(AluAddSub, AddTable)
{
    // The vector returned by add_cases() is a temporary; the range-for keeps it alive until the
    // loop ends, so the reference c stays valid.
    for (const alu_case& c : add_cases())
        alu_run(c);
}

TEST(AluAddSub, SubTable)
{
    for (const alu_case& c : sub_cases())
        alu_run(c);
}

// Every byte pair with X clear and set, against wide integer arithmetic: X = C = unsigned carry
// or borrow, V = signed result out of range, N and Z from the byte (Z only cleared by ADDX,
// SUBX and NEGX). Catches swapped operands and wrong carry words in bulk.
TEST(AluAddSub, EveryBytePairAgainstWideArithmetic)
{
    struct op_row {
        const char* name;
        uint16_t opcode;  // D1 is the source, D0 the destination
        int sign;         // +1 add, -1 subtract
        // with_x feeds X into the sum, sticky_z lets a zero result keep the old Z instead of
        // setting it, keeps_x leaves X as it was, writes says whether D0 receives the result, and
        // negate marks the one-operand rows that work on D0 alone.
        bool with_x, sticky_z, keeps_x, writes, negate;
    };
    // The initialisers are positional, so the five bools must stay in the order of the struct.
    // CMP.B is SUB.B with keeps_x set and writes clear.
    const op_row ops[] = {
        {"ADD.B", 0xD001, +1, false, false, false, true, false},
        {"SUB.B", 0x9001, -1, false, false, false, true, false},
        {"CMP.B", 0xB001, -1, false, false, true, false, false},
        {"ADDX.B", 0xD101, +1, true, true, false, true, false},
        {"SUBX.B", 0x9101, -1, true, true, false, true, false},
        {"NEG.B", 0x4400, -1, false, false, false, true, true},
        {"NEGX.B", 0x4000, -1, true, true, false, true, true},
    };
    th_init(1);
    // The NOP only holds the place: the loop overwrites this word with the row's opcode before the
    // first step.
    th_program(TC_PC, {0x4E71});
    for (const op_row& o : ops) {
        th_poke_16(TC_PC, o.opcode);
        for (int d = 0; d < 256; d++) {
            // The one-operand rows need no second value, so s stays 0 for them. A two-operand row
            // takes 256*256*4 = 262144 steps, a negate row 256*4 = 1024.
            for (int s = 0; s < (o.negate ? 1 : 256); s++) {
                for (int x = 0; x < 2; x++) {
                    // The incoming Z is varied for the rows without sticky_z too, which shows that
                    // they do not let it through.
                    for (int z = 0; z < 2; z++) {
                        // NEG and NEGX: 0 - D0, so the destination operand is D0 as subtrahend.
                        int dst = o.negate ? 0 : d, src = o.negate ? d : s;
                        // X is still varied for rows that ignore it, so an instruction that
                        // wrongly added it would miss the expected result.
                        int carry_in = o.with_x ? x : 0;
                        // Left unmasked so that the carry can be read from it: 0xFF+0x01 is 0x100,
                        // above 0xFF, and 0x00-0x01 is -1, below zero.
                        int wide = o.sign > 0 ? dst + src + carry_in : dst - src - carry_in;
                        int sdst = (int8_t)dst, ssrc = (int8_t)src;
                        // The signed sum needs the carry as well: 0x7F+0x00 with X set is 128 and
                        // overflows, though 127 alone would not.
                        int swide = o.sign > 0 ? sdst + ssrc + carry_in : sdst - ssrc - carry_in;
                        // The conversion to unsigned wraps a negative difference as two's
                        // complement, so -1 becomes 0xFF.
                        uint32_t res = (uint32_t)wide & 0xFF;
                        bool c = o.sign > 0 ? wide > 0xFF : wide < 0;
                        bool v = swide < -128 || swide > 127;
                        bool zf = res == 0 && (!o.sticky_z || z);
                        // For CMP.B the X that went in must come out, whatever C turns out to be.
                        bool xf = o.keeps_x ? x != 0 : c;
                        int want = (xf ? CX : 0) | ((res & 0x80) ? CN : 0) | (zf ? CZ : 0) | (v ? CV : 0) | (c ? CC : 0);

                        // The previous step moved pc past the opcode, so it is put back before
                        // each run. D0, D1 and the CCR are reloaded too, which is why one th_init
                        // serves the whole sweep.
                        m68ki_cpu.pc = TC_PC;
                        // The fixed patterns above the low byte expose a byte operation that
                        // writes or reads more than eight bits. They differ between D0 and D1, so
                        // copied upper bits show up as well.
                        m68ki_cpu.regs[0] = 0x5A5A5A00u | (uint32_t)d;
                        m68ki_cpu.regs[1] = 0xA5A5A500u | (uint32_t)s;
                        m68ki_split_ccr((x ? CX : 0) | (z ? CZ : 0));
                        th_run(0);
                        uint32_t d0 = o.writes ? (0x5A5A5A00u | res) : (0x5A5A5A00u | (uint32_t)d);
                        // ASSERT rather than EXPECT: one wrong carry rule could otherwise report
                        // many thousands of mismatches. The message names the operands needed to
                        // repeat the step.
                        ASSERT_EQ(m68ki_cpu.regs[0], d0) << o.name << " " << d << ", " << s << " X " << x;
                        ASSERT_EQ((int)m68ki_compose_ccr(), want) << o.name << " " << d << ", " << s << " X " << x << " Z " << z;
                    }
                }
            }
        }
    }
}

}  // namespace
