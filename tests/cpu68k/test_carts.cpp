// Engine tests on real test cartridges: reset from the cartridge's vectors, run frames of
// scanline budgets, take interrupts and read the verdict back from work RAM.
#include "tests/cpu68k/test_cart.h"

namespace {

// A frame the way the machine runs it: 262 lines of 487 cycles, level 6 at line 224.
void run_frame(bool vblank)
{
    for (int line = 0; line < 262; line++) {
        m68k_execute(487);
        if (line == 224 && vblank)
            m68k_set_irq(6);
    }
}

TEST(Cpu68kCarts, NopBraLoopIsInterruptedAndReturns)
{
    ASSERT_TRUE(tc_cart_boot("m68k_nopbra"));
    EXPECT_EQ(th_a(7), 0x00FFFE00u);
    run_frame(false);
    ASSERT_EQ(th_peek_32(0xFF0008), 0x600DF00Du);
    uint32_t loops = th_peek_32(0xFF0000);
    EXPECT_GT(loops, 1000u);
    EXPECT_EQ(th_peek_32(0xFF0004), 0u);

    for (int frame = 0; frame < 3; frame++) {
        run_frame(true);
        m68k_set_irq(0);
    }
    EXPECT_EQ(th_peek_32(0xFF0004), 3u);
    EXPECT_EQ(th_acks(), (std::vector<int>{6, 6, 6}));
    EXPECT_GT(th_peek_32(0xFF0000), loops);
    // Back in the main loop, interrupts enabled again, the stack as it was.
    EXPECT_EQ(th_sr() & 0x2700, 0x2000u);
    EXPECT_EQ(th_a(7), 0x00FFFE00u);
    EXPECT_GE(th_pc(), 0x200u);
    EXPECT_LT(th_pc(), 0x240u);
}

}  // namespace
