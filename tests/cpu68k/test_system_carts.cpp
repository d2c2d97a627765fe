// The flow test cartridges on the flat test memory: a MOVEM save and restore around a
// subroutine, a vector table hit by CHK, TRAP #0-15, TRAPV, ILLEGAL and line A/F, and
// privilege violations from user mode. Each writes its results and an expected log to RAM.
#include <string>

#include "tests/cpu68k/test_cart.h"

namespace {

const uint32_t OUT = 0xFF0000;
const uint32_t DONE = 0x600D600D;
const uint32_t FAIL = 0xBADBAD00;  // an unexpected exception

// Loads cart_<name>.bin at 0, resets from its vectors and runs until it reports done.
bool run_cart(const char* name)
{
    if (!tc_cart_boot(name))
        return false;
    uint32_t verdict = tc_cart_run(OUT + 0xFC, DONE, FAIL, 1000, 487);
    EXPECT_EQ(verdict, DONE) << "stopped at pc 0x" << std::hex << th_pc();
    return verdict == DONE;
}

// The exception log (vector, SR, pc entries of 8 bytes) against the expected one.
void check_log(uint32_t log, uint32_t log_end, uint32_t expect, uint32_t expect_end,
               const std::vector<uint32_t>& vectors)
{
    ASSERT_EQ(log_end - log, 8 * vectors.size());
    ASSERT_EQ(expect_end - expect, 8 * vectors.size());
    for (size_t i = 0; i < vectors.size(); i++) {
        uint32_t at = 8 * (uint32_t)i;
        SCOPED_TRACE("entry " + std::to_string(i));
        EXPECT_EQ(th_peek_16(log + at), vectors[i]);
        EXPECT_EQ(th_peek_16(log + at), th_peek_16(expect + at));
        EXPECT_EQ(th_peek_16(log + at + 2), th_peek_16(expect + at + 2)) << "stacked SR";
        EXPECT_EQ(th_peek_32(log + at + 4), th_peek_32(expect + at + 4)) << "stacked pc";
    }
}

TEST(FlowCarts, MovemSaveAndRestore)
{
    if (!run_cart("flow_movem"))
        return;
    const uint32_t regs[15] = {0x11111111, 0x22222222, 0x33333333, 0x44444444, 0x55555555,
                               0x66666666, 0x77777777, 0x88888888, 0xA0A0A0A0, 0xA1A1A1A1,
                               0xA2A2A2A2, 0xA3A3A3A3, 0xA4A4A4A4, 0xA5A5A5A5, 0xA6A6A6A6};
    for (uint32_t i = 0; i < 15; i++) {
        EXPECT_EQ(th_peek_32(OUT + 4 * i), regs[i]) << "restored register " << i;
        EXPECT_EQ(th_peek_32(0xFF0100 + 4 * i), regs[i]) << "saved register " << i;
    }
    EXPECT_EQ(th_peek_32(0xFF0100 + 60), th_peek_32(OUT + 0x6C)) << "return address under the frame";
    EXPECT_EQ(th_peek_32(OUT + 0x3C), 0x00FFFE00u) << "A7 back at its start";
    EXPECT_EQ(th_peek_32(OUT + 0x40), 0xFFFF8000u);  // MOVEM.W sign-extends data registers
    EXPECT_EQ(th_peek_32(OUT + 0x44), 0x00007FFFu);
    EXPECT_EQ(th_peek_32(OUT + 0x48), 0xFFFFFFFEu);
    EXPECT_EQ(th_peek_32(OUT + 0x4C), 0x00FF0206u);
    EXPECT_EQ(th_peek_32(OUT + 0x50), 0x00FF0218u);  // -(A0) with A0 in the list
    EXPECT_EQ(th_peek_32(OUT + 0x54), 0xD0D0D0D0u);
    EXPECT_EQ(th_peek_32(OUT + 0x58), 0x00FF0220u);  // A0 as it was before the instruction
    EXPECT_EQ(th_peek_32(OUT + 0x5C), 0xFFFF8000u);  // (A0)+ with A0 in the list
    EXPECT_EQ(th_peek_32(OUT + 0x60), 0x00FF0204u);
    EXPECT_EQ(th_peek_32(OUT + 0x64), 0x01020304u);
    EXPECT_EQ(th_peek_32(OUT + 0x68), 0x05060708u);
}

TEST(FlowCarts, ChkAndTrapVectorTable)
{
    if (!run_cart("flow_vectors"))
        return;
    std::vector<uint32_t> vectors;
    for (uint32_t n = 0; n < 16; n++)
        vectors.push_back(32 + n);
    for (uint32_t v : {6, 6, 6, 6, 7, 4, 4, 10, 11})
        vectors.push_back(v);
    check_log(0xFF0100, th_peek_32(OUT + 0), 0xFF0400, th_peek_32(OUT + 4), vectors);
    EXPECT_EQ(th_peek_16(OUT + 8), 0x270Fu) << "CHK in range changes no flag";
    EXPECT_EQ(th_peek_32(OUT + 0x0C), th_peek_32(OUT + 0x10)) << "CHK (A0)+ stepped A0";
}

TEST(FlowCarts, PrivilegeViolationsFromUserMode)
{
    if (!run_cart("flow_priv"))
        return;
    EXPECT_EQ(th_peek_32(OUT + 0x00), 0x00FF8000u);  // MOVE A0,USP / MOVE USP,A1
    EXPECT_EQ(th_peek_32(OUT + 0x04), 0x00FFFE00u);
    EXPECT_EQ(th_peek_32(OUT + 0x08), 0x00FF8000u);  // user mode runs on the USP
    EXPECT_EQ(th_peek_16(OUT + 0x0C), 0x001Fu);      // MOVE SR,D0 allowed on the 68000
    EXPECT_EQ(th_peek_16(OUT + 0x0E), 0x0000u);      // still user mode after the violations
    EXPECT_EQ(th_peek_32(OUT + 0x10), 0x00FF8000u);
    EXPECT_EQ(th_peek_32(OUT + 0x14), 0x12345678u);  // the trapped MOVE USP,A2 changed nothing
    check_log(0xFF0100, th_peek_32(OUT + 0x18), 0xFF0400, th_peek_32(OUT + 0x1C),
              {8, 8, 8, 8, 8, 8, 8});
    EXPECT_EQ(th_peek_16(OUT + 0x20), 0x2700u);      // back in supervisor mode through TRAP #0
    EXPECT_EQ(th_peek_32(OUT + 0x24), 0x00FF8000u);
    EXPECT_EQ(th_peek_32(OUT + 0x28), 0x00FFFDFAu);  // the TRAP frame on the supervisor stack
    EXPECT_EQ(th_peek_16(OUT + 0x2C), 0x0000u);      // stacked SR of the user program
}

}  // namespace
