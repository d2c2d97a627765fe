// Arithmetic and logic test cartridges: each runs its table of instructions against answers
// it carries, and leaves a verdict in work RAM: "DONE", the mismatch count, the first failing
// case with what it got, and the number of cases run.
#include "tests/cpu68k/test_cart.h"

namespace {

const uint32_t DONE = 0x444F4E45;  // "DONE"
const uint32_t TRAP = 0x54524150;  // "TRAP": an unexpected exception

// Runs the cartridge until it reports, then checks its verdict.
void run_cart(const char* name, unsigned cases)
{
    SCOPED_TRACE(name);
    ASSERT_TRUE(tc_cart_boot(name));
    ASSERT_EQ(tc_cart_run(0xFF0000, DONE, TRAP, 2000, 100000), DONE) << "pc " << std::hex << th_pc();
    EXPECT_EQ(th_peek_16(0xFF0008), cases) << "cases run";
    EXPECT_EQ(th_peek_16(0xFF0004), 0u) << "mismatches; first: case " << th_peek_16(0xFF0006) << std::hex
                                        << " got " << th_peek_32(0xFF000C) << " ccr " << th_peek_16(0xFF0010);
}

TEST(Cpu68kAluCarts, ShiftRotateTable) { run_cart("alu_shift", 432); }

TEST(Cpu68kAluCarts, MultiplyDivideTableWithZeroDivideTraps)
{
    run_cart("alu_muldiv", 59);
    EXPECT_EQ(th_peek_16(0xFF0020), 2u) << "zero-divide traps taken";
}

TEST(Cpu68kAluCarts, BcdTableAndCounter) { run_cart("alu_bcd", 28); }

}  // namespace
