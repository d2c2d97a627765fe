// Flag stores against the memory write: an interrupt raised by the write itself is taken inside
// it, so the SR it stacks tells whether the instruction stored its condition codes before the
// write (ADD, AND, ABCD, BCHG ...), after it (CLR, OR, EOR, NOT, NBCD, shifts), or X and C
// before and N, Z, V after (ROXL, ROXR).
#include "tests/cpu68k/test_case.h"

namespace {

enum order { BEFORE, AFTER, XC_BEFORE };

struct order_case {
    const char* name;
    std::vector<uint16_t> code;
    order when;
    int ccr_old;
    int ccr_new;
    uint32_t a0, a1;  // A0 and A1 before; A1 = 0 for the one-operand forms
    uint32_t dst;     // the operand (a byte or word at A0, or just below it for -(A0))
    uint32_t src;     // the source below A1 of the -(A1),-(A0) forms
    bool byte;
};

// Raise the non-maskable level from inside the instruction's own operand write.
void raise_on_operand_write(uint32_t addr, uint32_t, int)
{
    if (addr < 0xF00000)
        m68k_set_irq(7);
}

const std::vector<order_case>& cases()
{
    static const std::vector<order_case> t = {
        {"ADD.W D0,(A0)", {0xD150}, BEFORE, CN, CX | CZ | CV | CC, 0x2000, 0, 0x8000, 0, false},
        {"ADDI.W #1,(A0)", {0x0650, 1}, BEFORE, 0x17, CN, 0x2000, 0, 0x8000, 0, false},
        {"ADDQ.W #1,(A0)", {0x5250}, BEFORE, 0x17, CN, 0x2000, 0, 0x8000, 0, false},
        {"ADDX.W -(A1),-(A0)", {0xD149}, BEFORE, CN, CX | CV | CC, 0x2002, 0x3002, 0x8000, 0x8000, false},
        {"SUB.W D0,(A0)", {0x9150}, BEFORE, 0x1B, CZ, 0x2000, 0, 0x8000, 0, false},
        {"SUBI.W #1,(A0)", {0x0450, 1}, BEFORE, 0x1D, CV, 0x2000, 0, 0x8000, 0, false},
        {"SUBQ.W #1,(A0)", {0x5350}, BEFORE, 0x1D, CV, 0x2000, 0, 0x8000, 0, false},
        {"SUBX.W -(A1),-(A0)", {0x9149}, BEFORE, CN | CV | CC, 0, 0x2002, 0x3002, 0x8000, 0x8000, false},
        {"NEG.W (A0)", {0x4450}, BEFORE, CZ, CX | CN | CV | CC, 0x2000, 0, 0x8000, 0, false},
        {"NEGX.W (A0)", {0x4050}, BEFORE, CZ, CX | CN | CV | CC, 0x2000, 0, 0x8000, 0, false},
        {"AND.W D0,(A0)", {0xC150}, BEFORE, CZ | CV | CC, CN, 0x2000, 0, 0x8000, 0, false},
        {"ANDI.W #0x8000,(A0)", {0x0250, 0x8000}, BEFORE, CZ | CV | CC, CN, 0x2000, 0, 0x8000, 0, false},
        {"ABCD -(A1),-(A0)", {0xC109}, BEFORE, CX | CZ | CC, CN, 0x2001, 0x3001, 0x38, 0x45, true},
        {"SBCD -(A1),-(A0)", {0x8109}, BEFORE, CZ, CX | CN | CC, 0x2001, 0x3001, 0x00, 0x01, true},
        {"BCHG D1,(A0)", {0x0350}, BEFORE, CZ, 0, 0x2000, 0, 0x80, 0, true},
        {"BCLR D1,(A0)", {0x0390}, BEFORE, CZ, 0, 0x2000, 0, 0x80, 0, true},
        {"BSET D1,(A0)", {0x03D0}, BEFORE, CZ, 0, 0x2000, 0, 0x80, 0, true},
        {"BCHG #7,(A0)", {0x0850, 7}, BEFORE, CZ, 0, 0x2000, 0, 0x80, 0, true},
        {"CLR.W (A0)", {0x4250}, AFTER, CN | CV | CC, CZ, 0x2000, 0, 0x8000, 0, false},
        {"OR.W D0,(A0)", {0x8150}, AFTER, CZ | CV | CC, CN, 0x2000, 0, 0x8000, 0, false},
        {"ORI.W #0x8000,(A0)", {0x0050, 0x8000}, AFTER, CZ | CV | CC, CN, 0x2000, 0, 0x8000, 0, false},
        {"EOR.W D0,(A0)", {0xB150}, AFTER, CN | CV | CC, CZ, 0x2000, 0, 0x8000, 0, false},
        {"EORI.W #0x8000,(A0)", {0x0A50, 0x8000}, AFTER, CN | CV | CC, CZ, 0x2000, 0, 0x8000, 0, false},
        {"NOT.W (A0)", {0x4650}, AFTER, CN | CZ | CV | CC, 0, 0x2000, 0, 0x8000, 0, false},
        {"NBCD (A0)", {0x4810}, AFTER, CN | CZ, CX | CC, 0x2000, 0, 0x80, 0, true},
        {"ASL.W (A0)", {0xE1D0}, AFTER, CN, CX | CZ | CV | CC, 0x2000, 0, 0x8000, 0, false},
        {"ASR.W (A0)", {0xE0D0}, AFTER, CX | CZ | CV | CC, CN, 0x2000, 0, 0x8000, 0, false},
        {"LSL.W (A0)", {0xE3D0}, AFTER, CN, CX | CZ | CC, 0x2000, 0, 0x8000, 0, false},
        {"LSR.W (A0)", {0xE2D0}, AFTER, 0x1F, 0, 0x2000, 0, 0x8000, 0, false},
        {"ROL.W (A0)", {0xE7D0}, AFTER, CN | CZ | CV, CC, 0x2000, 0, 0x8000, 0, false},
        {"ROR.W (A0)", {0xE6D0}, AFTER, CN | CZ | CV | CC, 0, 0x2000, 0, 0x8000, 0, false},
        {"ROXL.W (A0)", {0xE5D0}, XC_BEFORE, CN | CV, CX | CZ | CC, 0x2000, 0, 0x8000, 0, false},
        {"ROXR.W (A0)", {0xE4D0}, XC_BEFORE, CX | CZ | CV | CC, CN, 0x2000, 0, 0x8000, 0, false},
    };
    return t;
}

TEST(AluFlagOrder, InterruptInsideTheWriteStacksTheFlagsOfThatMoment)
{
    for (const order_case& c : cases()) {
        SCOPED_TRACE(c.name);
        tc_boot(1, c.code);
        uint32_t step = c.a1 ? (c.byte ? 1 : 2) : 0;
        if (c.byte)
            th_poke_8(c.a0 - step, c.dst);
        else
            th_poke_16(c.a0 - step, c.dst);
        if (c.a1 && c.byte)
            th_poke_8(c.a1 - step, c.src);
        else if (c.a1)
            th_poke_16(c.a1 - step, c.src);
        m68ki_cpu.regs[0] = 0x8000;    // D0: the register operand
        m68ki_cpu.regs[1] = 15;        // D1: bit 7 of a byte
        m68ki_cpu.regs[8] = c.a0;
        m68ki_cpu.regs[9] = c.a1;
        m68ki_split_ccr((uint32_t)c.ccr_old);
        th_write_hook = raise_on_operand_write;
        th_run(0);
        th_write_hook = nullptr;

        ASSERT_EQ(th_vector_taken(), 31) << "the level-7 interrupt was taken";
        int stacked = (int)(th_peek_16(TH_STACK - 6) & 0x1F);
        int want = c.when == BEFORE ? c.ccr_new
                 : c.when == AFTER  ? c.ccr_old
                                    : ((c.ccr_new & (CX | CC)) | (c.ccr_old & (CN | CZ | CV)));
        EXPECT_EQ(stacked, want) << "CCR in the interrupt frame";
        EXPECT_EQ((int)m68ki_compose_ccr(), c.ccr_new) << "CCR after the instruction";
        EXPECT_EQ(th_peek_32(TH_STACK - 4), TC_PC + 2 * (uint32_t)c.code.size())
            << "return address past the instruction";
    }
}

}  // namespace
