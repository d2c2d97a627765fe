// The Z80 core on a flat test memory: instruction results and timings, interrupts, the busy-
// loop shortcuts, block instructions cut by a slice end, the R register and the interface.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "tests/z80/z80_test_bus.h"
#include "z80/z80.h"
#include "z80/z80int.h"

namespace {

// Runs short machine-code programs on the Z80 core and compares registers, memory, cycle counts
// and bus traffic with worked-out values. SetUp gives a test a cleared bus, a reset core and a
// known PC and stack; the table-driven tests call it again for each case. A case then loads code
// straight into tbus_mem, sets registers, calls z80_execute with a cycle budget and reads the
// outcome back. Interrupt tests also go through ack, which shares ack_vector and ack_calls with
// them. Cycle tables outlive a reset, so tests that replace them must put the core's own tables
// back.
typedef std::vector<uint8_t> bytes;
typedef std::vector<std::pair<int, int>> pokes;  // address, byte

// What ack answers and how often it was called; SetUp restores both, so a test sets the vector
// after SetUp.
int ack_vector, ack_calls;

// The console's acknowledge: drops the line and answers the vector.
int ack(int) {
    ack_calls++;
    // The line is a level. If it stayed asserted, the interrupt would be taken again as soon as
    // the routine re-enables interrupts.
    z80_set_irq_line(0, 0);
    return ack_vector;
}

void load(unsigned at, const bytes& code) {
    // Writes the array directly, so loading code doesn't touch the bus counters or hooks.
    // Addresses wrap from 0xFFFF to 0x0000.
    for (size_t i = 0; i < code.size(); i++) tbus_mem[(at + i) & 0xFFFF] = code[i];
}
void poke(const pokes& p) {
    for (const auto& [a, v] : p) tbus_mem[a & 0xFFFF] = (uint8_t)v;
}
// Low byte first, as the Z80 stores words. The second address wraps too, so a word at 0xFFFF takes
// its high byte from 0x0000.
unsigned word_at(unsigned a) { return tbus_mem[a & 0xFFFF] | tbus_mem[(a + 1) & 0xFFFF] << 8; }

class Z80Test : public ::testing::Test {
protected:
    // The order matters: z80_reset drops the interrupt callback and sets PC and SP to 0, so the
    // callback and both registers must be set after it. Interrupts are off and IM is 0 when a test
    // body starts.
    void SetUp() override {
        tbus_clear();
        z80_reset(nullptr);
        z80_set_irq_callback(ack);
        ack_vector = 0xFF;
        ack_calls = 0;
        // Code at 0x0100, a stack at 0x8000 whose top word (0x0200) RET and RETN pop.
        z80_set_pc(0x0100);
        z80_set_sp(0x8000);
        poke({ { 0x8000, 0x00 }, { 0x8001, 0x02 } });
    }
};

/* ---------- Instruction results ---------- */

struct regs { int af, bc, de, hl, ix, sp; };  // -1: left as reset / not checked
// As an input it leaves the reset values in place; as an expected result it checks no register.
const regs any = { -1, -1, -1, -1, -1, -1 };

// One row of InstructionResults: registers and memory before, one instruction at 0x0100, registers
// and memory after.
struct insn_case {
    const char* name;
    bytes code;
    regs in;
    pokes mem_in;
    regs out;
    pokes mem_out;
};

// Loads the registers a case names and skips those at -1, which keep their reset values, such as
// 0x0040 in AF and 0xFFFF in IX.
void set_regs(const regs& r) {
    const int codes[6] = { Z80_AF, Z80_BC, Z80_DE, Z80_HL, Z80_IX, Z80_SP };
    // Walks the six ints of regs in declaration order, so the fields of regs and the list of codes
    // must stay in the same order, here and in check_regs.
    const int* v = &r.af;
    for (int i = 0; i < 6; i++)
        if (v[i] >= 0) z80_set_reg(codes[i], v[i]);
}
// Compares only the registers a case names; a wrong value is reported under the pair's name,
// inside the trace of the case.
void check_regs(const regs& r) {
    const int codes[6] = { Z80_AF, Z80_BC, Z80_DE, Z80_HL, Z80_IX, Z80_SP };
    const char* names[6] = { "AF", "BC", "DE", "HL", "IX", "SP" };
    const int* v = &r.af;
    for (int i = 0; i < 6; i++)
        if (v[i] >= 0) {
            EXPECT_EQ(z80_get_reg(codes[i]), v[i]) << names[i];
        }
}

TEST_F(Z80Test, InstructionResults) {
    // AF holds A in the high byte and F in the low one: S 0x80, Z 0x40, bit 5 0x20, H 0x10, bit 3
    // 0x08, P/V 0x04, N 0x02, C 0x01. In the first row 0x28 - 0x28 is 0, so F is Z and N, 0x42;
    // bits 5 and 3 taken from the operand would have added 0x28.
    const insn_case cases[] = {
        // name, code, {af, bc, de, hl, ix, sp} in, memory in, registers out, memory out
        { "CP takes bits 5 and 3 from the result", { 0xFE, 0x28 }, { 0x2800, -1, -1, -1, -1, -1 },
          {}, { 0x2842, -1, -1, -1, -1, -1 }, {} },
        { "ADD HL,BC carries out of bit 11", { 0x09 }, { 0x0000, 0x0001, -1, 0x0FFF, -1, -1 }, {},
          { 0x0010, -1, -1, 0x1000, -1, -1 }, {} },
        { "ADD HL,BC carries out of bit 15 and keeps Z", { 0x09 }, { 0x0040, 1, -1, 0xFFFF, -1, -1 },
          {}, { 0x0051, -1, -1, 0x0000, -1, -1 }, {} },
        { "ADD A,n overflows", { 0xC6, 0x01 }, { 0x7F00, -1, -1, -1, -1, -1 }, {},
          { 0x8094, -1, -1, -1, -1, -1 }, {} },
        { "ADC A,B wraps to zero", { 0x88 }, { 0xFF01, 0x0000, -1, -1, -1, -1 }, {},
          { 0x0051, -1, -1, -1, -1, -1 }, {} },
        { "INC A of 0x7F keeps C", { 0x3C }, { 0x7F01, -1, -1, -1, -1, -1 }, {},
          { 0x8095, -1, -1, -1, -1, -1 }, {} },
        { "DEC A of 0x80", { 0x3D }, { 0x8000, -1, -1, -1, -1, -1 }, {},
          { 0x7F3E, -1, -1, -1, -1, -1 }, {} },
        { "AND sets H", { 0xE6, 0x0F }, { 0xFF00, -1, -1, -1, -1, -1 }, {},
          { 0x0F1C, -1, -1, -1, -1, -1 }, {} },
        { "XOR A", { 0xAF }, { 0x5500, -1, -1, -1, -1, -1 }, {}, { 0x0044, -1, -1, -1, -1, -1 }, {} },
        { "CCF moves C into H", { 0x3F }, { 0x0001, -1, -1, -1, -1, -1 }, {},
          { 0x0010, -1, -1, -1, -1, -1 }, {} },
        { "SCF copies bits 5 and 3 from A", { 0x37 }, { 0x2800, -1, -1, -1, -1, -1 }, {},
          { 0x2829, -1, -1, -1, -1, -1 }, {} },
        { "RLA of 0x80 keeps Z", { 0x17 }, { 0x8040, -1, -1, -1, -1, -1 }, {},
          { 0x0041, -1, -1, -1, -1, -1 }, {} },
        { "DAA after 0x9A", { 0x27 }, { 0x9A00, -1, -1, -1, -1, -1 }, {},
          { 0x0055, -1, -1, -1, -1, -1 }, {} },
        { "DAA after a subtraction with H", { 0x27 }, { 0x0012, -1, -1, -1, -1, -1 }, {},
          { 0xFABE, -1, -1, -1, -1, -1 }, {} },
        { "POP AF keeps every bit of F", { 0xF1 }, any, { { 0x8000, 0xFF }, { 0x8001, 0x12 } },
          { 0x12FF, -1, -1, -1, -1, 0x8002 }, {} },
        { "PUSH AF keeps every bit of F", { 0xF5 }, { 0x12FF, -1, -1, -1, -1, -1 }, {},
          { -1, -1, -1, -1, -1, 0x7FFE }, { { 0x7FFE, 0xFF }, { 0x7FFF, 0x12 } } },
        { "PUSH with SP = 1 wraps", { 0xC5 }, { -1, 0x1234, -1, -1, -1, 0x0001 }, {},
          { -1, -1, -1, -1, -1, 0xFFFF }, { { 0xFFFF, 0x34 }, { 0x0000, 0x12 } } },
        { "LD (nn),HL at 0xFFFF wraps", { 0x22, 0xFF, 0xFF }, { -1, -1, -1, 0x1234, -1, -1 }, {},
          any, { { 0xFFFF, 0x34 }, { 0x0000, 0x12 } } },
        { "EX (SP),HL", { 0xE3 }, { -1, -1, -1, 0x1234, -1, -1 }, { { 0x8000, 0x78 }, { 0x8001, 0x56 } },
          { -1, -1, -1, 0x5678, -1, 0x8000 }, { { 0x8000, 0x34 }, { 0x8001, 0x12 } } },
        { "SLL B of 0x80", { 0xCB, 0x30 }, { 0x0000, 0x8000, -1, -1, -1, -1 }, {},
          { 0x0001, 0x0100, -1, -1, -1, -1 }, {} },
        { "SLL of 0 gives 1", { 0xCB, 0x30 }, { 0x0000, 0x0000, -1, -1, -1, -1 }, {},
          { 0x0000, 0x0100, -1, -1, -1, -1 }, {} },
        { "SRA keeps bit 7", { 0xCB, 0x2F }, { 0x8100, -1, -1, -1, -1, -1 }, {},
          { 0xC085, -1, -1, -1, -1, -1 }, {} },
        { "SRL clears bit 7", { 0xCB, 0x3F }, { 0x8100, -1, -1, -1, -1, -1 }, {},
          { 0x4001, -1, -1, -1, -1, -1 }, {} },
        { "RL of 0x80 with C clear", { 0xCB, 0x17 }, { 0x8000, -1, -1, -1, -1, -1 }, {},
          { 0x0045, -1, -1, -1, -1, -1 }, {} },
        { "RLC (HL)", { 0xCB, 0x06 }, { 0x0000, -1, -1, 0x5000, -1, -1 }, { { 0x5000, 0x81 } },
          { 0x0005, -1, -1, -1, -1, -1 }, { { 0x5000, 0x03 } } },
        { "BIT 7,A of 0x80", { 0xCB, 0x7F }, { 0x8000, -1, -1, -1, -1, -1 }, {},
          { 0x8090, -1, -1, -1, -1, -1 }, {} },
        { "BIT 0,A of 0xFE", { 0xCB, 0x47 }, { 0xFE00, -1, -1, -1, -1, -1 }, {},
          { 0xFE54, -1, -1, -1, -1, -1 }, {} },
        { "BIT 3,B of 0x08", { 0xCB, 0x58 }, { 0x0000, 0x0800, -1, -1, -1, -1 }, {},
          { 0x0018, -1, -1, -1, -1, -1 }, {} },
        { "BIT 3,B of 0xFF sets bit 3 only, keeps C", { 0xCB, 0x58 }, { 0x0001, 0xFF00, -1, -1, -1, -1 },
          {}, { 0x0019, -1, -1, -1, -1, -1 }, {} },
        { "BIT 5,(HL) from the masked byte", { 0xCB, 0x6E }, { 0x0000, -1, -1, 0x5000, -1, -1 },
          { { 0x5000, 0xFF } }, { 0x0030, -1, -1, -1, -1, -1 }, { { 0x5000, 0xFF } } },
        { "SET 7,(HL)", { 0xCB, 0xFE }, { 0x0000, -1, -1, 0x5000, -1, -1 }, { { 0x5000, 0x01 } },
          { 0x0000, -1, -1, -1, -1, -1 }, { { 0x5000, 0x81 } } },
        { "NEG of 0x80", { 0xED, 0x44 }, { 0x8000, -1, -1, -1, -1, -1 }, {},
          { 0x8087, -1, -1, -1, -1, -1 }, {} },
        { "NEG of 0", { 0xED, 0x44 }, { 0x0000, -1, -1, -1, -1, -1 }, {},
          { 0x0042, -1, -1, -1, -1, -1 }, {} },
        { "SBC HL,HL with C", { 0xED, 0x62 }, { 0x0001, -1, -1, 0x1234, -1, -1 }, {},
          { 0x0093, -1, -1, 0xFFFF, -1, -1 }, {} },
        { "SBC HL,HL without C", { 0xED, 0x62 }, { 0x0000, -1, -1, 0x1234, -1, -1 }, {},
          { 0x0042, -1, -1, 0x0000, -1, -1 }, {} },
        { "ADC HL,HL doubles and adds C", { 0xED, 0x6A }, { 0x0001, -1, -1, 0x8000, -1, -1 }, {},
          { 0x0005, -1, -1, 0x0001, -1, -1 }, {} },
        { "RRD", { 0xED, 0x67 }, { 0x8401, -1, -1, 0x5000, -1, -1 }, { { 0x5000, 0x20 } },
          { 0x8081, -1, -1, -1, -1, -1 }, { { 0x5000, 0x42 } } },
        { "RLD", { 0xED, 0x6F }, { 0x7A00, -1, -1, 0x5000, -1, -1 }, { { 0x5000, 0x31 } },
          { 0x7320, -1, -1, -1, -1, -1 }, { { 0x5000, 0x1A } } },
        { "LD (nn),SP", { 0xED, 0x73, 0x00, 0x50 }, any, {}, any,
          { { 0x5000, 0x00 }, { 0x5001, 0x80 } } },
        { "LDI moves one byte, bits 5/3 from A + byte", { 0xED, 0xA0 },
          { 0x0000, 0x0002, 0x6000, 0x5000, -1, -1 }, { { 0x5000, 0x0A } },
          { 0x002C, 0x0001, 0x6001, 0x5001, -1, -1 }, { { 0x6000, 0x0A } } },
        { "LDD wraps HL and DE", { 0xED, 0xA8 }, { 0x0000, 0x0001, 0x0000, 0x0000, -1, -1 }, {},
          { 0x0000, 0x0000, 0xFFFF, 0xFFFF, -1, -1 }, {} },
        { "CPI finds its byte", { 0xED, 0xA1 }, { 0x3B00, 0x0001, -1, 0x5000, -1, -1 },
          { { 0x5000, 0x3B } }, { 0x3B42, 0x0000, -1, 0x5001, -1, -1 }, {} },
        { "ADD IX,IX", { 0xDD, 0x29 }, { 0x00C4, -1, -1, -1, 0x8800, -1 }, {},
          { 0x00D5, -1, -1, -1, 0x1000, -1 }, {} },
        { "INC IXh of 0x7F", { 0xDD, 0x24 }, { 0x0000, -1, -1, -1, 0x7F00, -1 }, {},
          { 0x0094, -1, -1, -1, 0x8000, -1 }, {} },
        { "DEC IXl of 0 keeps C", { 0xDD, 0x2D }, { 0x0001, -1, -1, -1, 0x1200, -1 }, {},
          { 0x00BB, -1, -1, -1, 0x12FF, -1 }, {} },
        { "DD EB swaps DE and HL, not IX", { 0xDD, 0xEB }, { -1, -1, 0x1111, 0x2222, 0x3333, -1 }, {},
          { -1, -1, 0x2222, 0x1111, 0x3333, -1 }, {} },
        { "DD E3 swaps IX with the stack", { 0xDD, 0xE3 }, { -1, -1, -1, -1, 0x1234, -1 },
          { { 0x8000, 0x78 }, { 0x8001, 0x56 } }, { -1, -1, -1, -1, 0x5678, 0x8000 },
          { { 0x8000, 0x34 }, { 0x8001, 0x12 } } },
        { "PUSH IX puts the low byte lower", { 0xDD, 0xE5 }, { -1, -1, -1, -1, 0xBEEF, -1 },
          {}, { -1, -1, -1, -1, -1, 0x7FFE }, { { 0x7FFE, 0xEF }, { 0x7FFF, 0xBE } } },
        { "(IX+d) wraps at 16 bits", { 0xDD, 0x7E, 0x20 }, { 0x0000, -1, -1, -1, 0xFFF0, -1 },
          { { 0x0010, 0x99 } }, { 0x9900, -1, -1, -1, -1, -1 }, {} },
        { "(IX+d) with d = 0x80 is IX - 128", { 0xDD, 0x7E, 0x80 }, { 0x0000, -1, -1, -1, 0x1000, -1 },
          { { 0x0F80, 0x42 } }, { 0x4200, -1, -1, -1, -1, -1 }, {} },
        { "LD (IX+d),n reads d before n", { 0xDD, 0x36, 0x02, 0x55 }, { -1, -1, -1, -1, 0x5000, -1 },
          {}, any, { { 0x5002, 0x55 } } },
        { "LD H,(IX+d) loads the real H", { 0xDD, 0x66, 0x01 }, { -1, -1, -1, 0x0000, 0x5000, -1 },
          { { 0x5001, 0xAB } }, { -1, -1, -1, 0xAB00, 0x5000, -1 }, {} },
        { "LD IXh,B", { 0xDD, 0x60 }, { -1, 0x4200, -1, 0x0000, 0x0000, -1 }, {},
          { -1, -1, -1, 0x0000, 0x4200, -1 }, {} },
        { "SUB IYl", { 0xFD, 0x95 }, { 0x1000, -1, -1, -1, -1, -1 }, {},
          { 0x1113, -1, -1, -1, -1, -1 }, {} },  // IY = 0xFFFF after reset: 0x10 - 0xFF
        { "DD CB FF 00 rotates IX-1 and copies into B", { 0xDD, 0xCB, 0xFF, 0x00 },
          { 0x0000, 0x0000, -1, -1, 0x5001, -1 }, { { 0x5000, 0x81 } },
          { 0x0005, 0x0300, -1, -1, -1, -1 }, { { 0x5000, 0x03 } } },
        { "DD CB 05 06 with IX = 0xFFFE rotates 0x0003 only", { 0xDD, 0xCB, 0x05, 0x06 },
          { 0x0000, 0x0000, -1, -1, 0xFFFE, -1 }, { { 0x0003, 0x01 } },
          { 0x0000, 0x0000, -1, -1, -1, -1 }, { { 0x0003, 0x02 } } },
        { "BIT n,(IX+d) takes bits 5 and 3 from the address", { 0xDD, 0xCB, 0x00, 0x46 },
          { 0x0000, -1, -1, -1, 0x2800, -1 }, { { 0x2800, 0xFF } }, { 0x0038, -1, -1, -1, -1, -1 },
          { { 0x2800, 0xFF } } },
        { "BIT n,(IX+d) at 0x0000 clears bits 5 and 3", { 0xDD, 0xCB, 0x00, 0x46 },
          { 0x0000, -1, -1, -1, 0x0000, -1 }, { { 0x0000, 0xFF } }, { 0x0010, -1, -1, -1, -1, -1 }, {} },
        { "DD CB d 4C is BIT 1", { 0xDD, 0xCB, 0x00, 0x4C }, { 0x0000, -1, -1, -1, 0x5000, -1 },
          { { 0x5000, 0xFD } }, { 0x0054, -1, -1, -1, -1, -1 }, {} },
        { "BIT 7,(IX+d) with bit 7 set", { 0xDD, 0xCB, 0x00, 0x7E }, { 0x0000, -1, -1, -1, 0x5000, -1 },
          { { 0x5000, 0x80 } }, { 0x0090, -1, -1, -1, -1, -1 }, {} },
        { "SET 0,(IX+d) copies into A", { 0xDD, 0xCB, 0x01, 0xC7 }, { 0x0000, -1, -1, -1, 0x5000, -1 },
          { { 0x5001, 0x40 } }, { 0x4100, -1, -1, -1, -1, -1 }, { { 0x5001, 0x41 } } },
        { "SLL (IY+d) sets bit 0", { 0xFD, 0xCB, 0x00, 0x36 }, { 0x0000, -1, -1, -1, -1, -1 },
          { { 0xFFFF, 0x00 } }, { 0x0000, -1, -1, -1, -1, -1 }, { { 0xFFFF, 0x01 } } },
    };
    for (const insn_case& c : cases) {
        SCOPED_TRACE(c.name);
        // Google Test calls SetUp once for the whole test, so the loop calls it again to keep
        // flags, memory and stack of one case out of the next.
        SetUp();
        load(0x0100, c.code);
        poke(c.mem_in);
        set_regs(c.in);
        // A budget of 1 is used up by the first instruction, which still runs to its end, so
        // exactly the instruction under test is executed.
        z80_execute(1);
        check_regs(c.out);
        // Bytes that a row doesn't list go unchecked, so a row that claims an instruction leaves
        // memory alone has to list the byte, as BIT 5,(HL) does.
        for (const auto& [a, v] : c.mem_out) EXPECT_EQ(tbus_mem[a], v) << "byte at " << a;
    }
}

/* ---------- Timing, R and instruction length: one instruction per z80_execute(1) ---------- */

struct step_case {
    const char* name;
    bytes code;
    int af, bc;  // -1: as after reset
    // Expected after the step: the cycles z80_execute returns, the R register counted from 0, and
    // PC.
    int cycles, r, pc;
};

TEST_F(Z80Test, OneInstructionCostsRAndLength) {
    // Worked costs: DD DD 21 takes 4 for the first prefix and 14 for LD IX,nn, so 18; JR NZ behind
    // DD takes 4 for the prefix and 5 for the taken branch, so 9. PC 0x200 in the RET rows is the
    // stack word that SetUp placed, and JP (IX) ends at 0xFFFF because IX still has its reset
    // value.
    const step_case cases[] = {
        { "NOP", { 0x00 }, -1, -1, 4, 1, 0x101 },
        { "CB register", { 0xCB, 0x00 }, -1, -1, 8, 2, 0x102 },
        { "CB on (HL)", { 0xCB, 0x06 }, -1, -1, 15, 2, 0x102 },
        { "BIT n,(HL)", { 0xCB, 0x46 }, -1, -1, 12, 2, 0x102 },
        { "ED NEG", { 0xED, 0x44 }, -1, -1, 8, 2, 0x102 },
        { "ED without instruction", { 0xED, 0x77 }, -1, -1, 8, 2, 0x102 },
        { "ED 00", { 0xED, 0x00 }, -1, -1, 8, 2, 0x102 },
        { "RETN costs 8", { 0xED, 0x45 }, -1, -1, 8, 2, 0x200 },
        { "RETI costs 8", { 0xED, 0x4D }, -1, -1, 8, 2, 0x200 },
        { "LD A,I", { 0xED, 0x57 }, -1, -1, 9, 2, 0x102 },
        { "RRD", { 0xED, 0x67 }, -1, -1, 18, 2, 0x102 },
        { "LDIR last step", { 0xED, 0xB0 }, -1, 0x0001, 16, 2, 0x102 },
        { "LDIR repeating step", { 0xED, 0xB0 }, -1, 0x0002, 21, 2, 0x100 },
        { "CPIR stops on a match", { 0xED, 0xB1 }, 0x0000, 0x0005, 16, 2, 0x102 },
        { "DD fallback NOP", { 0xDD, 0x00 }, -1, -1, 4, 2, 0x102 },
        { "DD fallback LD BC,nn costs 4", { 0xDD, 0x01, 0x34, 0x12 }, -1, -1, 4, 2, 0x104 },
        { "DD fallback JR NZ taken keeps its extra", { 0xDD, 0x20, 0x05 }, 0x0000, -1, 9, 2, 0x108 },
        { "LD IX,nn", { 0xDD, 0x21, 0x34, 0x12 }, -1, -1, 14, 3, 0x104 },
        { "LD IXh,n costs 9", { 0xDD, 0x26, 0x05 }, -1, -1, 9, 3, 0x103 },
        { "DD DD 21: the second prefix takes over", { 0xDD, 0xDD, 0x21, 0x34, 0x12 }, -1, -1, 18, 4, 0x105 },
        { "DD FD 21 loads IY", { 0xDD, 0xFD, 0x21, 0x34, 0x12 }, -1, -1, 18, 4, 0x105 },
        { "DD ED 44 is NEG", { 0xDD, 0xED, 0x44 }, -1, -1, 12, 3, 0x103 },
        { "LD IYh,IYh steps R", { 0xFD, 0x64 }, -1, -1, 9, 3, 0x102 },
        { "LD IXh,IXh steps R", { 0xDD, 0x64 }, -1, -1, 9, 3, 0x102 },
        { "LD IYl,IYl steps R", { 0xFD, 0x6D }, -1, -1, 9, 3, 0x102 },
        { "INC (IX+d)", { 0xDD, 0x34, 0x05 }, -1, -1, 23, 3, 0x103 },
        { "LD (IX+d),n", { 0xDD, 0x36, 0x05, 0x01 }, -1, -1, 19, 3, 0x104 },
        { "EX (SP),IX", { 0xDD, 0xE3 }, -1, -1, 23, 3, 0x102 },
        { "JP (IX)", { 0xDD, 0xE9 }, -1, -1, 8, 3, 0xFFFF },
        { "DD CB d op", { 0xDD, 0xCB, 0x05, 0x06 }, -1, -1, 23, 3, 0x104 },
        { "FD CB d BIT", { 0xFD, 0xCB, 0x05, 0x4E }, -1, -1, 20, 3, 0x104 },
        { "DJNZ reaching 0", { 0x10, 0x05 }, -1, 0x0100, 8, 1, 0x102 },
        { "DJNZ taken", { 0x10, 0x05 }, -1, 0x0200, 13, 1, 0x107 },
        { "JR NZ not taken", { 0x20, 0x05 }, 0x0040, -1, 7, 1, 0x102 },
        { "JR NZ taken", { 0x20, 0x05 }, 0x0000, -1, 12, 1, 0x107 },
        { "RET NZ not taken", { 0xC0 }, 0x0040, -1, 5, 1, 0x101 },
        { "RET NZ taken", { 0xC0 }, 0x0000, -1, 11, 1, 0x200 },
        { "CALL NZ not taken", { 0xC4, 0x34, 0x12 }, 0x0040, -1, 10, 1, 0x103 },
        { "CALL NZ taken", { 0xC4, 0x34, 0x12 }, 0x0000, -1, 17, 1, 0x1234 },
        { "JP NZ not taken", { 0xC2, 0x34, 0x12 }, 0x0040, -1, 10, 1, 0x103 },
        { "JP NZ taken", { 0xC2, 0x34, 0x12 }, 0x0000, -1, 10, 1, 0x1234 },
        { "RST 28h", { 0xEF }, -1, -1, 11, 1, 0x28 },
        { "EX (SP),HL", { 0xE3 }, -1, -1, 19, 1, 0x101 },
        { "EI runs with the next instruction", { 0xFB, 0x00 }, -1, -1, 8, 2, 0x102 },
    };
    for (const step_case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        load(0x0100, c.code);
        // Register starts that select the path: F = 0x40 has Z set, so the NZ branches fall
        // through, and BC = 0x0100 makes DJNZ reach 0.
        if (c.af >= 0) z80_set_reg(Z80_AF, c.af);
        if (c.bc >= 0) z80_set_reg(Z80_BC, c.bc);
        // The return value is the cycles really spent, not the budget of 1, so the overshoot is
        // the full cost of the step.
        EXPECT_EQ(z80_execute(1), c.cycles);
        EXPECT_EQ(z80_get_reg(Z80_R), c.r);
        EXPECT_EQ(z80_get_reg(Z80_PC), c.pc);
    }
}

TEST_F(Z80Test, CallSetsEffectiveAddress) {
    load(0x0100, { 0xCD, 0x34, 0x12 });
    z80_execute(1);
    // CALL leaves its target in the core's EA, and the return address it pushes is 0x0100 plus its
    // three bytes. The push lands at 0x7FFE because SP starts at 0x8000.
    EXPECT_EQ(z80core::EA, 0x1234u);
    EXPECT_EQ(word_at(0x7FFE), 0x0103u);
}

// Branches that are not taken step over their operands without reading them.
TEST_F(Z80Test, NotTakenBranchesReadNoOperand) {
    // The flags and B are chosen so that each condition fails: Z set for NZ, C clear for C, and B
    // = 1 for DJNZ.
    const struct { const char* name; bytes code; int af, bc; } cases[] = {
        { "JR NZ", { 0x20, 0x05 }, 0x0040, -1 },
        { "JR C", { 0x38, 0x05 }, 0x0000, -1 },
        { "JP NZ", { 0xC2, 0x34, 0x12 }, 0x0040, -1 },
        { "CALL NZ", { 0xC4, 0x34, 0x12 }, 0x0040, -1 },
        { "DJNZ to 0", { 0x10, 0x05 }, -1, 0x0100 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        load(0x0100, c.code);
        if (c.af >= 0) z80_set_reg(Z80_AF, c.af);
        if (c.bc >= 0) z80_set_reg(Z80_BC, c.bc);
        // Cleared right before the run, so the count below covers just this instruction.
        tbus_reads = 0;
        z80_execute(1);
        // The one read is the opcode fetch; an operand byte read from the bus would make it 2 or
        // more.
        EXPECT_EQ(tbus_reads, 1u);
        // PC must still pass the unread operands: JP NZ is three bytes long and ends at 0x0103.
        EXPECT_EQ(z80_get_reg(Z80_PC), 0x100 + (int)c.code.size());
    }
}

// Bus reads done when the first write came, 0 while there has been none. The value 0 can serve as
// the mark because an instruction's opcode is read before it writes.
unsigned reads_at_first_write;
void note_first_write(unsigned, unsigned) {
    // Later writes of the same instruction don't overwrite the count, which matters for EX (SP),HL
    // with its two writes.
    if (!reads_at_first_write) reads_at_first_write = tbus_reads;
}

TEST_F(Z80Test, MemoryOperandAccessCounts) {
    // Reads include the instruction's own bytes. RES 0,(HL) reads CB, 86 and the operand, so 3;
    // RLC (IX+d) reads DD, CB, the displacement, the opcode and the operand, so 5.
    const struct { const char* name; bytes code; unsigned reads, writes, reads_before_write; } cases[] = {
        { "BIT n,(HL) writes nothing", { 0xCB, 0x46 }, 3, 0, 0 },
        { "RES 0,(HL) reads once, writes once", { 0xCB, 0x86 }, 3, 1, 3 },
        { "SET 7,(HL) reads once, writes once", { 0xCB, 0xFE }, 3, 1, 3 },
        { "EX (SP),HL reads both bytes before writing", { 0xE3 }, 3, 2, 3 },
        { "BIT n,(IX+d) writes nothing", { 0xDD, 0xCB, 0x00, 0x46 }, 5, 0, 0 },
        { "RLC (IX+d) reads once, writes once", { 0xDD, 0xCB, 0x00, 0x06 }, 5, 1, 5 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        load(0x0100, c.code);
        // HL and IX both point at 0x5000, away from code and stack, so one set-up serves the (HL)
        // and the (IX+d) rows.
        z80_set_reg(Z80_HL, 0x5000);
        z80_set_reg(Z80_IX, 0x5000);
        tbus_reads = tbus_writes = 0;
        reads_at_first_write = 0;
        // A read-modify-write must finish its reads first; the hook catches an order that the
        // totals alone would not show.
        tbus_write_hook = note_first_write;
        z80_execute(1);
        EXPECT_EQ(tbus_reads, c.reads);
        EXPECT_EQ(tbus_writes, c.writes);
        EXPECT_EQ(reads_at_first_write, c.reads_before_write);
    }
}

/* ---------- Ports ---------- */

std::vector<std::pair<unsigned, unsigned>> port_writes;
std::vector<unsigned> port_reads;
unsigned port_answer;
// Logs the full 16-bit port number and answers port_answer, which the test sets before it runs the
// instruction.
unsigned port_in(unsigned port) {
    port_reads.push_back(port);
    return port_answer;
}
void port_out(unsigned port, unsigned data) { port_writes.push_back({ port, data }); }

TEST_F(Z80Test, PortAddresses) {
    const struct {
        const char* name;
        bytes code;
        int af, bc;
        bool out;
        unsigned port, data;  // the access expected (data: written, or answered by the port)
        int af_after;         // -1: not checked
    } cases[] = {
        { "IN A,(n) puts A on the high byte, keeps F", { 0xDB, 0x10 }, 0x7F00, -1, false, 0x7F10, 0x5A,
          0x5A00 },
        { "OUT (n),A", { 0xD3, 0x10 }, 0x7F00, -1, true, 0x7F10, 0x7F, 0x7F00 },
        { "IN A,(C) sets S Z P from the byte, keeps C", { 0xED, 0x78 }, 0x0001, 0x1234, false, 0x1234,
          0x00, 0x0045 },
        { "IN (C) sets only the flags", { 0xED, 0x70 }, 0x1200, 0x1234, false, 0x1234, 0x80, 0x1280 },
        { "OUT (C),0", { 0xED, 0x71 }, -1, 0x1234, true, 0x1234, 0x00, -1 },
        { "INI reads with B before its decrement", { 0xED, 0xA2 }, -1, 0x05FF, false, 0x05FF, 0x5A, -1 },
        { "OUTI writes with B after its decrement", { 0xED, 0xA3 }, -1, 0x0510, true, 0x0410, 0x00, -1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        load(0x0100, c.code);
        if (c.af >= 0) z80_set_reg(Z80_AF, c.af);
        if (c.bc >= 0) z80_set_reg(Z80_BC, c.bc);
        z80_set_reg(Z80_HL, 0x5000);
        // The logs are globals that SetUp doesn't touch, so accesses of the case before would
        // otherwise still be in them.
        port_reads.clear();
        port_writes.clear();
        port_answer = c.data;
        tbus_port_read_hook = port_in;
        tbus_port_write_hook = port_out;
        z80_execute(1);
        if (c.out) {
            // ASSERT leaves the test when the count is wrong, because indexing an empty vector in
            // the next lines would be undefined.
            ASSERT_EQ(port_writes.size(), 1u);
            EXPECT_EQ(port_writes[0].first, c.port);
            EXPECT_EQ(port_writes[0].second, c.data);
        } else {
            ASSERT_EQ(port_reads.size(), 1u);
            EXPECT_EQ(port_reads[0], c.port);
        }
        if (c.af_after >= 0) {
            EXPECT_EQ(z80_get_reg(Z80_AF), c.af_after);
        }
    }
}

// Half carry and carry of the block I/O flags come from the byte plus C +/- 1.
TEST_F(Z80Test, BlockInputCarry) {
    // k is C + 1 for INI and C - 1 for IND, cut to 8 bits. With C = 0xFF, INI has k = 0 and 0xFF +
    // 0 doesn't pass 0xFF; with C = 0xFE, k is 0xFF and 0x01 + 0xFF = 0x100 carries.
    const struct { const char* name; uint8_t op; int bc; unsigned value; bool carry; } cases[] = {
        { "INI with C = 0xFF: k is 0", 0xA2, 0x02FF, 0xFF, false },
        { "INI with C = 0xFE: k is 0xFF", 0xA2, 0x02FE, 0x01, true },
        { "IND with C = 0: k is 0xFF", 0xAA, 0x0200, 0x01, true },
        { "IND with C = 1: k is 0", 0xAA, 0x0201, 0xFF, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        load(0x0100, { 0xED, c.op });
        z80_set_reg(Z80_BC, c.bc);
        z80_set_reg(Z80_HL, 0x5000);
        port_answer = c.value;
        tbus_port_read_hook = port_in;
        z80_execute(1);
        EXPECT_EQ(tbus_mem[0x5000], c.value);
        // 0x11 is H and C together; this rule sets both from the same sum.
        EXPECT_EQ((z80_get_reg(Z80_AF) & 0x11) == 0x11, c.carry);
        // B starts at 2 in the four cases and is counted down once.
        EXPECT_EQ(z80_get_reg(Z80_BC) >> 8, 1);
    }
}

/* ---------- Interrupts ---------- */

enum { EV_NONE, EV_IRQ, EV_NMI };

// One interrupt scenario in up to two runs: an optional first run, an event from outside between
// the runs, then a second run whose results are checked. An interrupt accepted between runs costs
// its entry cycles in the second run.
struct irq_case {
    const char* name;
    bytes code;       // at 0x0100
    int im, iff1, iff2;
    // For IM 0 it can hold a whole instruction for the bus: 0xCD1234 is CALL 0x1234 and 0xC31234
    // is JP 0x1234.
    int vector;       // the acknowledge callback's answer
    int first;        // budget of a run before the event, 0 for none
    int event;        // what happens between the runs
    int budget;
    // after the second run:
    int used, pc, r, iff1_after, iff2_after, halt_after, sp, top, acks;
};

TEST_F(Z80Test, InterruptScenarios) {
    // The first row traced: HALT burns 228 cycles as 57 fetches. The interrupt pushes 0x0101, the
    // address after HALT, and owes 13 cycles. The second run pays 13 and fits 54 NOPs of 4 cycles,
    // so 229 in all; PC is 0x0038 + 54 = 0x006E and R is 57 + 54 = 111.
    const irq_case cases[] = {
        // name, code, im, iff1, iff2, vector, first, event, budget,
        //   used, pc, r, iff1, iff2, halt, sp, word at sp, acknowledges
        { "IM 1 leaves HALT and the next run pays the entry first", { 0x76 }, 1, 1, 1, 0xFF, 228,
          EV_IRQ, 228, 229, 0x006E, 111, 0, 0, 0, 0x7FFE, 0x0101, 1 },
        { "EI; NOP with the line asserted: taken after the NOP", { 0xFB, 0x00 }, 1, 0, 0, 0xFF, 0,
          EV_IRQ, 8, 21, 0x0038, 2, 0, 0, 0, 0x7FFE, 0x0102, 1 },
        { "EI; EI; EI; NOP run as one step", { 0xFB, 0xFB, 0xFB, 0x00 }, 1, 0, 0, 0xFF, 0, EV_NONE, 1,
          16, 0x0104, 4, 1, 1, 0, 0x8000, 0x0200, 0 },
        { "EI; HALT with the line asserted: nothing burnt, the routine runs", { 0xFB, 0x76 }, 1, 0, 0,
          0xFF, 0, EV_IRQ, 100, 113, 0x004F, 25, 0, 0, 0, 0x7FFE, 0x0102, 1 },
        { "EI; HALT with the line clear burns the budget", { 0xFB, 0x76 }, 1, 0, 0, 0xFF, 0, EV_NONE,
          100, 100, 0x0101, 25, 1, 1, 1, 0x8000, 0x0200, 0 },
        { "EI; DI with the line asserted takes nothing", { 0xFB, 0xF3 }, 1, 0, 0, 0xFF, 0, EV_IRQ, 8,
          8, 0x0102, 2, 0, 0, 0, 0x8000, 0x0200, 0 },
        { "IM 2 reads the routine at I:vector, owes 17", { 0x00 }, 2, 1, 1, 0xFF, 0, EV_IRQ, 1, 21,
          0x1235, 1, 0, 0, 0, 0x7FFE, 0x0100, 1 },
        { "IM 0 with 0xFF is RST 38h, owes 13", { 0x00 }, 0, 1, 1, 0xFF, 0, EV_IRQ, 1, 17, 0x0039, 1,
          0, 0, 0, 0x7FFE, 0x0100, 1 },
        { "IM 0 with a CALL on the bus, owes 19", { 0x00 }, 0, 1, 1, 0xCD1234, 0, EV_IRQ, 1, 23,
          0x1235, 1, 0, 0, 0, 0x7FFE, 0x0100, 1 },
        { "IM 0 with a JP on the bus pushes nothing, owes 12", { 0x00 }, 0, 1, 1, 0xC31234, 0, EV_IRQ,
          1, 16, 0x1235, 1, 0, 0, 0, 0x8000, 0x0200, 1 },
        { "IM 1 owes 13", { 0x00 }, 1, 1, 1, 0x00, 0, EV_IRQ, 1, 17, 0x0039, 1, 0, 0, 0, 0x7FFE,
          0x0100, 1 },
        { "A budget below the owed cycles still runs one instruction", { 0x00 }, 1, 1, 1, 0xFF, 0,
          EV_IRQ, 5, 17, 0x0039, 1, 0, 0, 0, 0x7FFE, 0x0100, 1 },
        { "Line asserted with interrupts off is only recorded", { 0x00 }, 1, 0, 0, 0xFF, 0, EV_IRQ, 4,
          4, 0x0101, 1, 0, 0, 0, 0x8000, 0x0200, 0 },
        { "NMI leaves HALT, keeps IFF2, owes 11", { 0x76 }, 1, 1, 1, 0xFF, 100, EV_NMI, 1, 15, 0x0067,
          26, 0, 1, 0, 0x7FFE, 0x0101, 0 },
        { "NMI with interrupts off is taken all the same", { 0x00 }, 1, 0, 0, 0xFF, 0, EV_NMI, 1, 15,
          0x0067, 1, 0, 0, 0, 0x7FFE, 0x0100, 0 },
        { "RETN re-enables and takes the pending interrupt at once", { 0xED, 0x45 }, 1, 0, 1, 0xFF, 0,
          EV_IRQ, 1, 21, 0x0038, 2, 0, 0, 0, 0x8000, 0x0200, 1 },
        { "RETN with IFF1 set copies IFF2 into IFF1", { 0xED, 0x45 }, 1, 1, 0, 0xFF, 0, EV_NONE, 1, 8,
          0x0200, 2, 0, 0, 0, 0x8002, -1, 0 },
        { "RETI leaves the flip-flops alone", { 0xED, 0x4D }, 1, 0, 1, 0xFF, 0, EV_IRQ, 1, 8, 0x0200,
          2, 0, 1, 0, 0x8002, -1, 0 },
    };
    for (const irq_case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        load(0x0100, c.code);
        poke({ { 0x12FF, 0x34 }, { 0x1300, 0x12 } });  // IM 2 table entry at I = 0x12, vector 0xFF
        z80_set_reg(Z80_IM, c.im);
        z80_set_reg(Z80_IFF1, c.iff1);
        z80_set_reg(Z80_IFF2, c.iff2);
        // In IM 2 the table address is I:vector, so I = 0x12 and vector 0xFF read the word at
        // 0x12FF, which is 0x1234. The routine's first NOP then leaves PC at 0x1235.
        z80_set_reg(Z80_I, 0x12);
        ack_vector = c.vector;
        // Used by the HALT rows, where the CPU has to be halted already when the event comes.
        if (c.first) z80_execute(c.first);
        // With IFF1 set, this call itself pushes PC and jumps to the routine; with IFF1 clear, the
        // line state is stored until an instruction enables interrupts.
        if (c.event == EV_IRQ) z80_set_irq_line(0, 1);
        if (c.event == EV_NMI) z80_set_nmi_line(1);
        // An interrupt accepted inside the run is charged to the same run: EI and NOP take 8
        // cycles, the IM 1 entry 13, so a budget of 8 returns 21.
        EXPECT_EQ(z80_execute(c.budget), c.used);
        EXPECT_EQ(z80_get_reg(Z80_PC), c.pc);
        EXPECT_EQ(z80_get_reg(Z80_R), c.r);
        EXPECT_EQ(z80_get_reg(Z80_IFF1), c.iff1_after);
        EXPECT_EQ(z80_get_reg(Z80_IFF2), c.iff2_after);
        EXPECT_EQ(z80_get_reg(Z80_HALT), c.halt_after);
        EXPECT_EQ(z80_get_reg(Z80_SP), c.sp);
        // The word at SP is the return address after an entry, or the untouched 0x0200; -1 skips
        // it where RETN or RETI has popped the stack.
        if (c.top >= 0) {
            EXPECT_EQ(word_at(c.sp), (unsigned)c.top);
        }
        // Stays 0 for the NMI rows, as an NMI is taken without an acknowledge.
        EXPECT_EQ(ack_calls, c.acks);
    }
}

TEST_F(Z80Test, EntryMarksPreviousPcAndTheCallbackDropsTheLine) {
    z80_set_reg(Z80_IM, 1);
    z80_set_reg(Z80_IFF1, 1);
    // One NOP, so that the previous PC holds a real address before the interrupt marks it.
    z80_execute(4);
    z80_set_irq_line(0, 1);
    // No z80_execute lies between raising the line and these checks: z80_set_irq_line does the
    // entry at once, and the line state is back to 0 because ack clears it from inside that call.
    EXPECT_EQ(z80_get_reg(Z80_PREV_PC), 0xFFFF);
    EXPECT_EQ(z80_get_reg(Z80_IRQ_STATE), 0);
    EXPECT_EQ(z80_get_reg(Z80_PC), 0x0038);
}

TEST_F(Z80Test, NmiIsEdgeTriggered) {
    z80_set_nmi_line(1);
    EXPECT_EQ(z80_get_reg(Z80_PC), 0x0066);
    EXPECT_EQ(z80_get_reg(Z80_PREV_PC), 0xFFFF);
    // PC is moved away from 0x0066 so that a second entry would show in PC as well as in SP.
    z80_set_pc(0x0100);
    z80_set_nmi_line(1);  // still asserted: nothing
    EXPECT_EQ(z80_get_reg(Z80_PC), 0x0100);
    EXPECT_EQ(z80_get_reg(Z80_SP), 0x7FFE);
    // Only a change from 0 to 1 is an edge, so the line must be released before another NMI can be
    // taken. The second entry pushes two more bytes: 0x7FFE becomes 0x7FFC.
    z80_set_nmi_line(0);
    z80_set_nmi_line(1);
    EXPECT_EQ(z80_get_reg(Z80_PC), 0x0066);
    EXPECT_EQ(z80_get_reg(Z80_SP), 0x7FFC);
}

TEST_F(Z80Test, NoCallbackReadsAFloatingBus) {
    z80_reset(nullptr);  // drops the callback
    z80_set_reg(Z80_IFF1, 1);
    // The reset has set SP to 0 again. It has also set IM to 0, where the 0xFF of a floating bus
    // is executed as RST 38h.
    z80_set_reg(Z80_SP, 0x8000);
    z80_set_irq_line(0, 1);
    EXPECT_EQ(z80_get_reg(Z80_PC), 0x0038);
}

// The daisy chain is never installed on the console; its convention here: the acknowledge
// answers a device index in bits 8-15 and that device's status in bits 0-7.
int daisy_resets, daisy_entries;
void daisy_reset(int) { daisy_resets++; }
int daisy_entry(int param) {
    daisy_entries++;
    // Returns the device's vector: the param of each table entry is its index, so device 1 answers
    // 0x41.
    return 0x40 + param;
}
int daisy_ack(int) { return 1 << 8 | 0x01; }  // device 1 requests service

TEST_F(Z80Test, DaisyChainServesTheRequestingDevice) {
    // The counters are globals and outlive other tests, so they start from 0 here.
    daisy_resets = daisy_entries = 0;
    // Five devices and an end mark with param -1. The fifth exceeds the limit of four, and the one
    // at index 3 has no reset hook.
    const z80_daisy_entry table[] = {
        { daisy_reset, daisy_entry, nullptr, 0 }, { daisy_reset, daisy_entry, nullptr, 1 },
        { daisy_reset, daisy_entry, nullptr, 2 }, { nullptr, daisy_entry, nullptr, 3 },
        { daisy_reset, daisy_entry, nullptr, 4 }, { nullptr, nullptr, nullptr, -1 },
    };
    z80_reset(const_cast<z80_daisy_entry*>(table));
    EXPECT_EQ(z80core::Z80.daisy_count, 4);  // at most four devices
    EXPECT_EQ(daisy_resets, 3);              // device 3 has no reset hook
    // Set after z80_reset, which would have dropped it. It takes the place of ack, so nothing
    // releases the line in this test.
    z80_set_irq_callback(daisy_ack);
    z80_set_reg(Z80_IM, 2);
    z80_set_reg(Z80_I, 0x12);
    z80_set_reg(Z80_IFF1, 1);
    z80_set_sp(0x8000);
    z80_set_pc(0x0100);
    // Device 1 answers vector 0x41, which with I = 0x12 selects the table word at 0x1241, here
    // 0x3000.
    poke({ { 0x1241, 0x00 }, { 0x1242, 0x30 } });
    z80_set_irq_line(0, 1);
    EXPECT_EQ(daisy_entries, 1);
    // The low byte of the acknowledge value is stored as the status of the device named by its
    // high byte.
    EXPECT_EQ(z80_get_reg(Z80_DC1), 0x01);
    EXPECT_EQ(z80_get_reg(Z80_PC), 0x3000);
    EXPECT_EQ(word_at(0x7FFE), 0x0100u);
}

/* ---------- Block instructions across slices ---------- */

TEST_F(Z80Test, BlockInstructionCutBySliceEndResumes) {
    // Each repeating LDIR step costs 21 cycles and two R counts. After two steps 42 of the 50
    // cycles are spent, so a third starts and the run returns 63, with BC at 7 and R at 6.
    load(0x0100, { 0xED, 0xB0, 0x76 });  // LDIR; HALT
    // RETI doesn't restore the flip-flops, so the routine has to run EI itself.
    load(0x0038, { 0xFB, 0xED, 0x4D });  // EI; RETI
    for (int i = 0; i < 10; i++) tbus_mem[0x1000 + i] = (uint8_t)(i + 1);
    z80_set_reg(Z80_HL, 0x1000);
    z80_set_reg(Z80_DE, 0x2000);
    z80_set_reg(Z80_BC, 10);
    z80_set_reg(Z80_IM, 1);

    EXPECT_EQ(z80_execute(50), 63);  // three steps of 21
    // A step that will repeat leaves PC on the ED byte, so the state between steps is complete in
    // the registers and the next run simply executes LDIR again.
    EXPECT_EQ(z80_get_reg(Z80_PC), 0x0100);
    EXPECT_EQ(z80_get_reg(Z80_BC), 7);
    EXPECT_EQ(z80_get_reg(Z80_R), 6);

    // An interrupt between two steps returns to the ED byte.
    z80_set_reg(Z80_IFF1, 1);
    z80_set_reg(Z80_IFF2, 1);
    z80_set_irq_line(0, 1);
    EXPECT_EQ(word_at(z80_get_reg(Z80_SP)), 0x0100u);

    // HALT at 0x0102 keeps PC there, so the loop can't step past its end condition; the limit of
    // 20 runs stops the test if the copy never finishes.
    for (int run = 0; run < 20 && z80_get_reg(Z80_PC) != 0x0102; run++) z80_execute(50);
    EXPECT_EQ(z80_get_reg(Z80_PC), 0x0102);
    EXPECT_EQ(z80_get_reg(Z80_BC), 0);
    EXPECT_EQ(z80_get_reg(Z80_HL), 0x100A);
    EXPECT_EQ(z80_get_reg(Z80_DE), 0x200A);
    for (int i = 0; i < 10; i++) EXPECT_EQ(tbus_mem[0x2000 + i], i + 1);
}

TEST_F(Z80Test, LdirWithBcZeroMovesAllOfMemory) {
    load(0x0100, { 0xED, 0xB0 });
    // Source and destination are the same address, so each byte is written back onto itself and
    // the LDIR at 0x0100 survives the pass over all 64 KB.
    z80_set_reg(Z80_HL, 0x4000);
    z80_set_reg(Z80_DE, 0x4000);
    // BC is decremented before it is tested, so 0 stands for 65536 steps.
    z80_set_reg(Z80_BC, 0);
    tbus_writes = 0;
    // 65535 repeating steps of 21 cycles and a last one of 16. HL and DE wrap all the way round to
    // 0x4000.
    int used = z80_execute(65535 * 21 + 16);
    EXPECT_EQ(used, 65535 * 21 + 16);
    EXPECT_EQ(tbus_writes, 65536u);
    EXPECT_EQ(z80_get_reg(Z80_PC), 0x0102);
    EXPECT_EQ(z80_get_reg(Z80_HL), 0x4000);
    EXPECT_EQ(z80_get_reg(Z80_DE), 0x4000);
}

TEST_F(Z80Test, CpirStopsAtTheFirstMatch) {
    load(0x0100, { 0xED, 0xB1 });
    poke({ { 0x5000, 1 }, { 0x5001, 2 }, { 0x5002, 3 } });
    // A is 2, which sits at 0x5001: the first step repeats for 21 cycles, the second matches and
    // ends for 16, and BC falls from 10 to 8.
    z80_set_reg(Z80_AF, 0x0200);
    z80_set_reg(Z80_HL, 0x5000);
    z80_set_reg(Z80_BC, 10);
    EXPECT_EQ(z80_execute(1), 21);
    EXPECT_EQ(z80_execute(1), 16);
    EXPECT_EQ(z80_get_reg(Z80_BC), 8);
    EXPECT_EQ(z80_get_reg(Z80_AF) & 0x44, 0x44);  // Z, and P/V for BC not 0
    // No match: stops with BC = 0, Z and P/V clear.
    SetUp();
    load(0x0100, { 0xED, 0xB1 });
    z80_set_reg(Z80_AF, 0x0900);
    z80_set_reg(Z80_HL, 0x5000);
    z80_set_reg(Z80_BC, 3);
    // Three steps without a match; the third ends the instruction because BC reaches 0, hence 16
    // and not 21.
    z80_execute(21 + 21 + 16);
    EXPECT_EQ(z80_get_reg(Z80_BC), 0);
    EXPECT_EQ(z80_get_reg(Z80_PC), 0x0102);
    EXPECT_EQ(z80_get_reg(Z80_AF) & 0x44, 0x00);
}

/* ---------- Busy-loop shortcuts ---------- */

struct burn_case {
    const char* name;
    bytes code;
    int pair, pair_value;  // register code and its start, 0 for none
    int budget;
    // Expected cycles, R count, PC and final value of the pair.
    int used, r, pc, pair_after;
};

TEST_F(Z80Test, BusyLoopShortcuts) {
    // A shortcut must leave the state the loop could have reached. JR $ costs 12, so 84 passes
    // take 1008 cycles and add 84 to R. The BC countdown pays 6 for its DEC once and 20 (4 + 4 +
    // 12) for each of 50 passes: 1006 cycles, BC from 100 to 50, and four R counts a pass, 200.
    // From BC = 1 the loop falls through after 21 cycles and 245 NOPs follow, which makes 1001.
    const burn_case cases[] = {
        { "JR $", { 0x18, 0xFE }, 0, 0, 1000, 1008, 84, 0x0100, 0 },
        { "JP $", { 0xC3, 0x00, 0x01 }, 0, 0, 1000, 1000, 100, 0x0100, 0 },
        { "NOP; JR back to the NOP", { 0x00, 0x18, 0xFD }, 0, 0, 1000, 1008, 126, 0x0100, 0 },
        { "LD SP,nn; JP back to it", { 0x31, 0x00, 0x80, 0xC3, 0x00, 0x01 }, 0, 0, 1000, 1000, 100,
          0x0100, 0 },
        { "DEC BC countdown with JR NZ", { 0x0B, 0x78, 0xB1, 0x20, 0xFB }, Z80_BC, 100, 1000, 1006,
          200, 0x0100, 50 },
        { "DEC BC countdown from 1 runs normally", { 0x0B, 0x78, 0xB1, 0x20, 0xFB }, Z80_BC, 1, 1000,
          1001, 249, 0x01FA, 0 },
        { "DEC BC countdown from 2 runs normally", { 0x0B, 0x78, 0xB1, 0x20, 0xFB }, Z80_BC, 2, 1000,
          1003, 247, 0x01F4, 0 },
        { "DEC DE countdown with JP NZ", { 0x1B, 0x7B, 0xB2, 0xC2, 0x00, 0x01 }, Z80_DE, 100, 1000,
          1000, 222, 0x0102, 44 },
        { "HALT burns the budget", { 0x76 }, 0, 0, 1000, 1000, 250, 0x0100, 0 },
        { "HALT with a small budget", { 0x76 }, 0, 0, 7, 8, 2, 0x0100, 0 },
    };
    for (const burn_case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        load(0x0100, c.code);
        // Code 0 means that the loop has no counter to set or to check.
        if (c.pair) z80_set_reg(c.pair, c.pair_value);
        EXPECT_EQ(z80_execute(c.budget), c.used);
        // Read from the core's state because Z80_R replaces bit 7 with the bit last written: 250
        // would read as 0x7A.
        EXPECT_EQ(z80core::Z80.r, c.r);  // the whole 8-bit count, beyond what LD A,R shows
        EXPECT_EQ(z80_get_reg(Z80_PC), c.pc);
        if (c.pair) {
            EXPECT_EQ(z80_get_reg(c.pair), c.pair_after);
        }
    }
}

// With a cycle table whose loop entries are 0 the countdown shortcut must neither divide by
// the cost nor spin: it counts the pair down without charging anything.
TEST_F(Z80Test, ShortcutsSurviveZeroCycleCosts) {
    // The core keeps a pointer to the table, not a copy, so the arrays are static and must stay
    // valid while they are installed.
    static uint8_t table[256];
    std::memcpy(table, z80_get_cycle_table(0), 256);
    // These are the costs of LD A,B, OR C and JR NZ, and the extra cost below is that of the taken
    // branch. With the four at 0, a burnt pass costs 0 cycles.
    table[0x78] = table[0xB1] = table[0x20] = 0;
    static uint8_t extras[256];
    std::memcpy(extras, z80core::cc_ex, 256);
    extras[0x20] = 0;
    z80_set_cycle_table(0, table);
    z80_set_cycle_table(5, extras);
    load(0x0100, { 0x0B, 0x78, 0xB1, 0x20, 0xFB });
    z80_set_reg(Z80_BC, 1000);
    // The budget of 100 can't limit a loop that costs nothing, so BC itself must end it: 1000
    // counts down to 0.
    z80_execute(100);
    EXPECT_EQ(z80_get_reg(Z80_BC), 0);
    // NOP at 0 cost before a JR back: the pass costs only the JR.
    table[0x00] = 0;
    SetUp();
    load(0x0100, { 0x00, 0x18, 0xFD });
    // Nine passes of 12 cycles: eight make 96, still below 100, and the ninth ends at 108.
    EXPECT_EQ(z80_execute(100), 108);
    // SetUp doesn't restore cycle tables, so without these two calls the zero costs would reach
    // later tests.
    z80_set_cycle_table(0, z80core::cc_op);
    z80_set_cycle_table(5, z80core::cc_ex);
}

TEST_F(Z80Test, ReplacedCycleTablesTakeEffect) {
    // Table 5, the extra costs, can be set but reads back as null; tables 0 to 4 are the ones
    // asked for by number.
    EXPECT_EQ(z80_get_cycle_table(5), nullptr);
    EXPECT_EQ(z80_get_cycle_table(6), nullptr);
    EXPECT_EQ(z80_get_cycle_table(0), z80core::cc_op);
    EXPECT_EQ(z80_get_cycle_table(4), z80core::cc_xycb);

    static uint8_t table[256];
    std::memcpy(table, z80core::cc_op, 256);
    // 9 and 20 differ from the usual 4 and 10, so a cost still taken from the old table would
    // show.
    table[0x00] = 9;
    table[0xC3] = 20;
    z80_set_cycle_table(0, table);
    EXPECT_EQ(z80_execute(1), 9);
    SetUp();
    load(0x0100, { 0xC3, 0x00, 0x01 });  // JP $ burns with the replaced cost
    EXPECT_EQ(z80_execute(1000), 1000);
    // 1000 cycles at 20 each are 50 fetches; the usual 10 would have given 100.
    EXPECT_EQ(z80_get_reg(Z80_R), 50);
    z80_set_cycle_table(0, z80core::cc_op);

    static uint8_t extras[256];
    // JR NZ takes its base 7 from table 0 and adds the extra of a taken branch from table 5, which
    // is 0 here.
    z80_set_cycle_table(5, extras);  // all zero: a taken JR NZ costs 7
    SetUp();
    load(0x0100, { 0x20, 0x05 });
    z80_set_reg(Z80_AF, 0);
    EXPECT_EQ(z80_execute(1), 7);
    z80_set_cycle_table(5, z80core::cc_ex);
    // An index past the last table must change nothing, table 0 included.
    z80_set_cycle_table(9, extras);  // ignored
    EXPECT_EQ(z80_get_cycle_table(0), z80core::cc_op);
}

/* ---------- R ---------- */

TEST_F(Z80Test, RegisterR) {
    // LD A,0x80; LD R,A; NOP; NOP; LD A,R: bit 7 as written, the low bits count on.
    load(0x0100, { 0x3E, 0x80, 0xED, 0x4F, 0x00, 0x00, 0xED, 0x5F });
    // LD A,R copies IFF2 into P/V, so it is set here to make the flag visible.
    z80_set_reg(Z80_IFF2, 1);
    // The costs of the five instructions in order, 33 in all. LD R,A sets R to 0x80 after its own
    // fetches; the two NOPs add 2 and the two fetches of LD A,R add 2 more, so A gets 0x84.
    z80_execute(7 + 9 + 4 + 4 + 9);
    EXPECT_EQ(z80_get_reg(Z80_AF), 0x8484);  // S from A, P/V from IFF2
    EXPECT_EQ(z80_get_reg(Z80_R), 0x84);

    SetUp();
    z80_set_reg(Z80_R, 0x80);
    z80_execute(20);  // five NOPs
    EXPECT_EQ(z80_get_reg(Z80_R), 0x85);

    SetUp();
    z80_set_reg(Z80_R, 0x7F);
    z80_execute(4);  // the count carries into bit 7, which reads as written (0)
    EXPECT_EQ(z80_get_reg(Z80_R), 0x00);

    SetUp();
    z80_set_reg(Z80_R, 0xFF);
    // The low seven bits wrap from 0x7F to 0 while bit 7 stays as written, 1, so R reads 0x80.
    z80_execute(4);
    EXPECT_EQ(z80_get_reg(Z80_R), 0x80);

    // LD A,I copies IFF2 into P/V.
    SetUp();
    load(0x0100, { 0xED, 0x57 });
    z80_set_reg(Z80_I, 0x00);
    z80_set_reg(Z80_AF, 0x0001);
    z80_execute(1);
    EXPECT_EQ(z80_get_reg(Z80_AF), 0x0041);
}

/* ---------- Interface ---------- */

TEST_F(Z80Test, ResetState) {
    // SetUp has given PC and SP other values, so this second reset shows that both are really
    // cleared.
    z80_reset(nullptr);
    // F starts with Z alone set, which is why cases that leave AF at -1 see 0x40 in the flags.
    EXPECT_EQ(z80_get_reg(Z80_AF), 0x0040);
    EXPECT_EQ(z80_get_reg(Z80_IX), 0xFFFF);
    EXPECT_EQ(z80_get_reg(Z80_IY), 0xFFFF);
    const int zero[] = { Z80_PC, Z80_SP, Z80_BC, Z80_DE, Z80_HL, Z80_AF2, Z80_BC2, Z80_DE2,
                         Z80_HL2, Z80_R, Z80_I, Z80_IM, Z80_IFF1, Z80_IFF2, Z80_HALT,
                         Z80_NMI_STATE, Z80_IRQ_STATE, Z80_DC0, Z80_DC3 };
    for (int code : zero) EXPECT_EQ(z80_get_reg(code), 0) << "code " << code;
}

TEST_F(Z80Test, EveryRegisterCode) {
    z80_set_reg(Z80_IFF1, 0);
    // Relies on the codes being consecutive from Z80_PC to Z80_DC3.
    for (int code = Z80_PC; code <= Z80_DC3; code++) {
        // Writing the two line states acts on the interrupt logic, and R has its own rule for bit
        // 7, so the three are tested apart below.
        if (code == Z80_NMI_STATE || code == Z80_IRQ_STATE || code == Z80_R) continue;
        // Relies on the 16-bit registers coming first, up to Z80_HL2; the codes after that hold 8
        // bits.
        bool pair = code <= Z80_HL2;
        // Wider than 16 bits and different for each code, so cutting to size and mixed-up
        // registers both show: a code of 2 gives 0x12567, which a pair reads as 0x2567 and a byte
        // as 0x67.
        int value = 0x12345 + code * 0x111;
        z80_set_reg(code, value);
        EXPECT_EQ(z80_get_reg(code), pair ? (value & 0xFFFF) : (value & 0xFF)) << "code " << code;
    }
    z80_set_reg(Z80_R, 0x1F3);
    EXPECT_EQ(z80_get_reg(Z80_R), 0xF3);

    SetUp();
    // Goes the same way as z80_set_irq_line; with interrupts off after SetUp, PC must stay.
    z80_set_reg(Z80_IRQ_STATE, 1);  // interrupts off: only recorded
    EXPECT_EQ(z80_get_reg(Z80_IRQ_STATE), 1);
    EXPECT_EQ(z80_get_reg(Z80_PC), 0x0100);
    z80_set_reg(Z80_NMI_STATE, 1);  // an NMI edge
    EXPECT_EQ(z80_get_reg(Z80_NMI_STATE), 1);
    EXPECT_EQ(z80_get_reg(Z80_PC), 0x0066);

    SetUp();
    z80_execute(4);
    EXPECT_EQ(z80_get_reg(Z80_PREV_PC), 0x0100);
    z80_set_reg(Z80_PREV_PC, 0x1234);  // read only
    EXPECT_EQ(z80_get_reg(Z80_PREV_PC), 0x0100);
    // Codes that name no register read as 0.
    EXPECT_EQ(z80_get_reg(0), 0);
    EXPECT_EQ(z80_get_reg(25), 0);
    EXPECT_EQ(z80_get_reg(1000), 0);

    // Stack words: -2 the word at SP, -3 the next one.
    poke({ { 0x8002, 0xCD }, { 0x8003, 0xAB } });
    EXPECT_EQ(z80_get_reg(-2), 0x0200);
    EXPECT_EQ(z80_get_reg(-3), 0xABCD);
    z80_set_reg(-3, 0x5678);
    EXPECT_EQ(word_at(0x8002), 0x5678u);
    // The highest SP with a complete word: code -2 reads 0xFFFE and 0xFFFF, while the word of code
    // -3 would start past the address space and reads 0.
    z80_set_sp(0xFFFE);
    poke({ { 0xFFFE, 0x11 }, { 0xFFFF, 0x22 } });
    EXPECT_EQ(z80_get_reg(-2), 0x2211);
    EXPECT_EQ(z80_get_reg(-3), 0);
    z80_set_sp(0xFFFF);
    // The word at 0xFFFF would need a byte beyond memory. This access doesn't wrap as PUSH and POP
    // do, so it reads 0.
    EXPECT_EQ(z80_get_reg(-2), 0);
    z80_set_reg(-2, 0x9999);  // beyond 0xFFFE: nothing written
    EXPECT_EQ(tbus_mem[0xFFFF], 0x22);
    EXPECT_EQ(tbus_mem[0x0000], 0x00);
    // The most negative code lies far beyond the last stack word and must read 0 as well.
    EXPECT_EQ(z80_get_reg(INT_MIN), 0);
}

TEST_F(Z80Test, ContextCopiesTheWholeState) {
    // With a null buffer the call just returns the size, so the caller can allocate first.
    int size = z80_get_context(nullptr);
    ASSERT_GT(size, 0);
    std::vector<uint8_t> saved((size_t)size);
    z80_set_reg(Z80_HL, 0x1234);
    EXPECT_EQ(z80_get_context(saved.data()), size);
    z80_set_reg(Z80_HL, 0x5678);
    // PC is changed too, so that the restore has to bring back more than the one register.
    z80_set_pc(0x4000);
    z80_set_context(saved.data());
    EXPECT_EQ(z80_get_reg(Z80_HL), 0x1234);
    // PC and SP are the values from SetUp, which were in force when the context was saved.
    EXPECT_EQ(z80_get_pc(), 0x0100u);
    EXPECT_EQ(z80_get_sp(), 0x8000u);
    z80_set_context(nullptr);  // ignored
    EXPECT_EQ(z80_get_reg(Z80_HL), 0x1234);
}

TEST_F(Z80Test, BurnAdvancesRInWholeFetches) {
    // Sets the core's cycle counter directly, as z80_burn works on it outside a run.
    z80_ICount = 100;
    z80_burn(10);
    // 10 cycles round up to three fetches of 4, so 12 are taken from 100 and R grows by 3.
    EXPECT_EQ(z80_ICount, 88);
    EXPECT_EQ(z80_get_reg(Z80_R), 3);
    // Zero and negative amounts must change nothing; a negative one must not give cycles back.
    z80_burn(0);
    z80_burn(-5);
    EXPECT_EQ(z80_ICount, 88);
}

// A program that resets its own Z80 (through the reset line in the bank window) stops at once:
// the slice ends and the registers are as the reset left them.
void reset_on_write(unsigned address, unsigned) {
    // 0x6003 is the destination of the fourth LDIR byte, so the reset comes in the middle of the
    // block copy.
    if (address == 0x6003) z80_reset(nullptr);
}

TEST_F(Z80Test, ResetDuringARunEndsTheSlice) {
    // LD HL,0x5000; LD DE,0x6000; LD BC,16; LDIR
    load(0x0100, { 0x21, 0x00, 0x50, 0x11, 0x00, 0x60, 0x01, 0x10, 0x00, 0xED, 0xB0 });
    load(0x0000, { 0x3E, 0x77, 0x32, 0x00, 0x70 });  // at the reset address: LD A,0x77; LD (0x7000),A
    for (int i = 0; i < 16; i++) tbus_mem[0x5000 + i] = (uint8_t)(0xA0 + i);
    tbus_write_hook = reset_on_write;
    // Large enough to run the program at the reset address as well, if the slice didn't end.
    z80_execute(10000);
    // The write that triggers the reset still lands in memory: 0xA0 + 3. The next byte is not
    // copied.
    EXPECT_EQ(tbus_mem[0x6003], 0xA3);
    EXPECT_EQ(tbus_mem[0x6004], 0x00);
    EXPECT_EQ(tbus_mem[0x7000], 0x00);  // nothing ran after the reset
    EXPECT_EQ(z80_get_reg(Z80_PC), 0x0000);
    // The interrupted LDIR step must not store its own counts over the cleared registers.
    EXPECT_EQ(z80_get_reg(Z80_BC), 0);
    EXPECT_EQ(z80_get_reg(Z80_HL), 0);
    EXPECT_EQ(z80_get_reg(Z80_DE), 0);
    EXPECT_EQ(z80_get_reg(Z80_AF), 0x0040);
    EXPECT_EQ(z80_get_reg(Z80_R), 0);
    // The next run starts at the reset address.
    tbus_write_hook = nullptr;
    // LD A,n takes 7 cycles and LD (nn),A 13, so 20 cover exactly both.
    z80_execute(20);
    EXPECT_EQ(tbus_mem[0x7000], 0x77);
}

TEST_F(Z80Test, EndTimesliceStopsAfterTheCurrentInstruction) {
    tbus_port_write_hook = [](unsigned, unsigned) { z80_end_timeslice(); };
    load(0x0100, { 0x00, 0xD3, 0x00, 0x00 });  // NOP; OUT (0),A; NOP
    EXPECT_EQ(z80_execute(1000), 1000);  // the whole budget counts as spent
    // NOP and the two bytes of OUT have run; the second NOP at 0x0103 has not.
    EXPECT_EQ(z80_get_reg(Z80_PC), 0x0103);
}

/* ---------- Direct reads ---------- */

// A host memory for direct reads, different from tbus_mem, so that every byte read tells which
// way it came.
uint8_t host_mem[0x10000];
// The i >> 9 term keeps pages from looking alike: index 0 gives 0x5B and index 0x0400 gives 0x5D,
// so data taken from the wrong page shows.
uint8_t host_byte(unsigned i) { return (uint8_t)(i * 13 + 0x5B + (i >> 9)); }
uint8_t bus_byte(unsigned a) { return (uint8_t)(a * 7 + (a >> 8)); }

// Instructions on pages 0000-07FF read directly from host_mem (the rest through the bus):
// fetches, operands and data come from the host's memory, a 16-bit read or an instruction that
// crosses into a bus page takes its second byte from the bus, and writes always go to the bus.
TEST_F(Z80Test, DirectReadsServeFetchesOperandsAndData) {
    // Where host and bus both hold a byte at an address, the two differ, so the result tells which
    // was read. LD HL,(nn) at 0x07FF takes 0x34 from the host and 0x12 from bus address 0x0800,
    // hence one bus read. RLC (HL) reads 0x81 from the host and writes 0x03 to the bus, over the
    // 0x55 there.
    const struct {
        const char* name;
        unsigned at;  // code address
        bytes code;   // in the host's memory, or on the bus from 0800 on
        regs in;
        pokes host, bus;
        regs out;
        pokes bus_out;
        unsigned bus_reads, bus_writes;
    } cases[] = {
        { "LD BC,nn", 0x0100, { 0x01, 0x34, 0x12 }, any, {}, {},
          { -1, 0x1234, -1, -1, -1, -1 }, {}, 0, 0 },
        { "LD A,(nn) on a direct page", 0x0100, { 0x3A, 0x10, 0x06 }, any,
          { { 0x0610, 0x5A } }, { { 0x0610, 0xA5 } }, { 0x5A40, -1, -1, -1, -1, -1 }, {}, 0, 0 },
        { "LD A,(nn) on a bus page", 0x0100, { 0x3A, 0x00, 0x50 }, any,
          { { 0x5000, 0xA5 } }, { { 0x5000, 0x77 } }, { 0x7740, -1, -1, -1, -1, -1 }, {}, 1, 0 },
        { "LD A,(HL)", 0x0100, { 0x7E }, { -1, -1, -1, 0x0234, -1, -1 }, { { 0x0234, 0x12 } }, {},
          { 0x1240, -1, -1, -1, -1, -1 }, {}, 0, 0 },
        { "LD A,(IX+d)", 0x0100, { 0xDD, 0x7E, 0x05 }, { -1, -1, -1, -1, 0x0600, -1 },
          { { 0x0605, 0x9C } }, {}, { 0x9C40, -1, -1, -1, -1, -1 }, {}, 0, 0 },
        { "POP DE", 0x0100, { 0xD1 }, { -1, -1, -1, -1, -1, 0x0700 },
          { { 0x0700, 0xCD }, { 0x0701, 0xAB } }, {}, { -1, -1, 0xABCD, -1, -1, 0x0702 }, {}, 0, 0 },
        { "LD HL,(nn) across the last direct byte", 0x0100, { 0x2A, 0xFF, 0x07 }, any,
          { { 0x07FF, 0x34 } }, { { 0x0800, 0x12 } }, { -1, -1, -1, 0x1234, -1, -1 }, {}, 1, 0 },
        { "LD BC,nn with its last byte on a bus page", 0x07FE, { 0x01, 0x34, 0x12 }, any, {}, {},
          { -1, 0x1234, -1, -1, -1, -1 }, {}, 1, 0 },
        { "RLC (HL): read direct, written to the bus", 0x0100, { 0xCB, 0x06 },
          { -1, -1, -1, 0x0300, -1, -1 }, { { 0x0300, 0x81 } }, { { 0x0300, 0x55 } },
          { -1, -1, -1, -1, -1, -1 }, { { 0x0300, 0x03 } }, 0, 1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        std::memset(host_mem, 0, sizeof host_mem);  // NOPs, unlike the bytes expected
        z80_map_read(0x0000, 0x0800, host_mem);
        for (size_t i = 0; i < c.code.size(); i++) {
            // Places each code byte where the fetch will look for it. The code at 0x07FE has two
            // bytes in host memory and its third, 0x12, on the bus at 0x0800.
            unsigned a = (c.at + (unsigned)i) & 0xFFFF;
            (a < 0x0800 ? host_mem[a] : tbus_mem[a]) = c.code[i];
        }
        for (const auto& [a, v] : c.host) host_mem[a] = (uint8_t)v;
        poke(c.bus);
        z80_set_pc(c.at);
        set_regs(c.in);
        // Set-up is done at this point, so the counts cover the one instruction below.
        tbus_reads = tbus_writes = 0;
        z80_execute(1);
        check_regs(c.out);
        EXPECT_EQ(z80_get_reg(Z80_PC), (int)((c.at + c.code.size()) & 0xFFFF));
        for (const auto& [a, v] : c.bus_out) EXPECT_EQ(tbus_mem[a], v) << std::hex << a;
        EXPECT_EQ(tbus_reads, c.bus_reads);
        EXPECT_EQ(tbus_writes, c.bus_writes);
    }
}

// Which pages z80_map_read maps: every address is read (as the stack word at SP) and must come
// from the host memory exactly where the case expects it, at the expected place, and from the
// bus everywhere else.
TEST_F(Z80Test, MapReadMapsTheWholePagesOfItsRange) {
    struct map_call { unsigned address, size; long host; };  // host: index into host_mem, -1 null
    struct span { unsigned from, to, host; };  // Z80 from .. to - 1 read host_mem[host + a - from]
    // A page is 0x0400 bytes, and only pages wholly inside the range are mapped. The range 0x0100
    // to 0x09FF contains one, at 0x0400, whose data starts 0x0300 into the host block. The size
    // 0xFFFFFFFF makes address + size overflow 32 bits, yet pages up to 0xFFFF must be mapped.
    const struct {
        const char* name;
        std::vector<map_call> calls;
        bool reset_after;
        std::vector<span> direct;
    } cases[] = {
        { "nothing mapped", {}, false, {} },
        { "whole pages", { { 0x0400, 0x0800, 0 } }, false, { { 0x0400, 0x0C00, 0 } } },
        { "a range inside pages: only its whole pages", { { 0x0100, 0x0900, 0 } }, false,
          { { 0x0400, 0x0800, 0x0300 } } },
        { "less than a page: nothing", { { 0x1000, 0x03FF, 0 }, { 0x1401, 0x0400, 0 } }, false, {} },
        { "past the end of the address space: up to 0xFFFF", { { 0xFC00, 0x1000, 0 } }, false,
          { { 0xFC00, 0x10000, 0 } } },
        { "beyond the address space: nothing",
          { { 0x10000, 0x0400, 0 }, { 0xFFFFFC00u, 0x0800, 0 }, { 0x0400, 0xFFFFFFFFu, 0 } }, false,
          { { 0x0400, 0x10000, 0 } } },
        { "the same memory twice (a mirror)", { { 0x0000, 0x2000, 0 }, { 0x2000, 0x2000, 0 } },
          false, { { 0x0000, 0x2000, 0 }, { 0x2000, 0x4000, 0 } } },
        { "a later map replaces an earlier one",
          { { 0x0000, 0x0800, 0 }, { 0x0400, 0x0400, 0x8000 } }, false,
          { { 0x0000, 0x0400, 0 }, { 0x0400, 0x0800, 0x8000 } } },
        { "null data gives pages back to the bus",
          { { 0x0000, 0x10000, 0 }, { 0x2000, 0x0800, -1 } }, false,
          { { 0x0000, 0x2000, 0 }, { 0x2800, 0x10000, 0x2800 } } },
        { "z80_reset keeps the map", { { 0x8000, 0x0400, 0x100 } }, true,
          { { 0x8000, 0x8400, 0x100 } } },
    };
    // Filled here because the test above leaves zeros and its own bytes in this array; the cases
    // only read it, so once is enough.
    for (unsigned i = 0; i < 0x10000; i++) host_mem[i] = host_byte(i);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases count on SetUp to leave no page mapped, as z80_reset alone keeps the map.
        SetUp();
        // Comes after SetUp, which clears the bus memory. It also overwrites the stack word, which
        // this test doesn't need.
        for (unsigned a = 0; a < 0x10000; a++) tbus_mem[a] = bus_byte(a);
        for (const map_call& m : c.calls)
            z80_map_read(m.address, m.size, m.host < 0 ? nullptr : host_mem + m.host);
        if (c.reset_after) z80_reset(nullptr);
        // The expected byte for each address, or -1 where it must come from the bus.
        std::vector<int> want(0x10000);
        for (unsigned a = 0; a < 0x10000; a++) want[a] = -1;
        for (const span& d : c.direct)
            for (unsigned a = d.from; a < d.to; a++) want[a] = host_byte(d.host + a - d.from);
        unsigned wrong = 0;
        // Steps through words, so each address is read once. The last SP is 0xFFFE, the highest at
        // which code -2 still reads a word.
        for (unsigned a = 0; a < 0xFFFF; a += 2) {
            z80_set_sp(a);
            tbus_reads = 0;
            unsigned got = (unsigned)z80_get_reg(-2);
            // The number of bus reads is compared as well, because a host byte and a bus byte can
            // happen to be equal at some address.
            unsigned bus = (want[a] < 0) + (want[a + 1] < 0);
            unsigned lo = want[a] < 0 ? bus_byte(a) : (unsigned)want[a];
            unsigned hi = want[a + 1] < 0 ? bus_byte(a + 1) : (unsigned)want[a + 1];
            if (got != (lo | hi << 8) || tbus_reads != bus) {
                // Only the first four mismatches of a case are printed; a wrong map could
                // otherwise give thousands. The count below still fails the case.
                if (wrong++ < 4)
                    ADD_FAILURE() << std::hex << "at " << a << ": read " << got << " in " << tbus_reads
                                  << " bus reads, want " << (lo | hi << 8) << " in " << bus;
            }
        }
        EXPECT_EQ(wrong, 0u);
    }
}

/* ---------- Flag tables ---------- */

TEST(Z80Tables, EdgeEntries) {
    // These tests don't use the fixture, so they reset the core themselves; the reset builds the
    // tables.
    tbus_clear();
    z80_reset(nullptr);
    using namespace z80core;
    EXPECT_EQ(SZ_BIT[0], 0x44);
    EXPECT_EQ(SZ[0], 0x40);
    EXPECT_EQ(SZP[0], 0x44);
    // Indexed by the result: 0x7F + 1 = 0x80 sets S, H and V, 0x94.
    EXPECT_EQ(SZHV_inc[0x80], 0x94);
    EXPECT_EQ(SZHV_inc[0x00], 0x50);
    EXPECT_EQ(SZHV_dec[0x7F], 0x3E);
    EXPECT_EQ(SZHV_dec[0xFF], 0xBA);
    // Indexed by old value << 8 | result, with 0x10000 added for a carry in. 0x7F to 0x80
    // overflows, 0x94. 0 to 0 with carry in means that 0xFF was added, so Z, H and C are set,
    // 0x51.
    EXPECT_EQ(SZHVC_add[0x7F << 8 | 0x80], 0x94);
    EXPECT_EQ(SZHVC_add[0xFF << 8 | 0x00], 0x51);
    EXPECT_EQ(SZHVC_add[0x10000 | 0x00 << 8 | 0x00], 0x51);
    // 0 - 1 gives 0xFF with S, H, N and C, and bits 5 and 3 from the result: 0xBB.
    EXPECT_EQ(SZHVC_sub[0x00 << 8 | 0xFF], 0xBB);
    EXPECT_EQ(SZHVC_sub[0x80 << 8 | 0x7F], 0x3E);
    // An entry is the new AF. 0x9A + 0x66 wraps to 0 with Z, H, P/V and C, so 0x0055; the next
    // index has H and N set with A = 0, and 0 - 6 gives 0xFA.
    EXPECT_EQ(DAATable[0x9A], 0x0055);
    EXPECT_EQ(DAATable[0x00 | 1 << 9 | 1 << 10], 0xFABE);
}

TEST(Z80Tables, ExitFreesAndResetRebuilds) {
    // Makes sure that the tables exist, so that z80_exit has something to free.
    z80_reset(nullptr);
    z80_exit();
    EXPECT_EQ(z80core::SZHVC_add, nullptr);
    EXPECT_EQ(z80core::SZHVC_sub, nullptr);
    z80_reset(nullptr);
    // ASSERT, because the next line reads through the pointer. The entry is checked again to show
    // that the rebuilt table is filled and not just allocated.
    ASSERT_NE(z80core::SZHVC_add, nullptr);
    EXPECT_EQ(z80core::SZHVC_add[0x7F << 8 | 0x80], 0x94);
}

}  // namespace
