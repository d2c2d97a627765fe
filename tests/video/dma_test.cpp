// VDP DMA: 68000-bus transfers, VRAM fills and VRAM copies, started through the ports.
#include <gtest/gtest.h>

#include "tests/video/vdp_fixture.h"

namespace {

uint16_t vram_word_at(unsigned a) { return static_cast<uint16_t>(vram[a] << 8 | vram[a + 1]); }

TEST(VdpDma, BusTransferLengthZeroMovesAllWordsAndWrapsIn128KWindow)
{
    vdp_power_on();
    // Source 0x03FFF0: window bits 17-23 = 1, so the source runs 0x03FFF0..0x03FFFE, then
    // 0x020000 on.
    dma_setup(0, 0xF8, 0xFF, 0x01, 2);
    dma_command(1, 0x0000);
    ASSERT_EQ(dma_reads.size(), 65536u);
    EXPECT_EQ(dma_reads[0], 0x03FFF0u);
    EXPECT_EQ(dma_reads[7], 0x03FFFEu);
    EXPECT_EQ(dma_reads[8], 0x020000u);
    for (uint32_t a : dma_reads)
        ASSERT_EQ(a & 0xFE0001, 0x020000u) << std::hex << a;
    // 65,536 words at increment 2 cover VRAM twice; the second pass (word 32,768 on, from
    // source 0x02FFF0) wins.
    EXPECT_EQ(vram_word_at(0x0000), dma_word(0x02FFF0));
    EXPECT_EQ(vram_word_at(0x0010), dma_word(0x030000));
    EXPECT_EQ(reg[19], 0);
    EXPECT_EQ(reg[20], 0);
    EXPECT_EQ(reg[21], 0xF8);       // 128 KB later the source is back where it began
    EXPECT_EQ(reg[22], 0xFF);
    EXPECT_EQ(reg[23], 0x01);
    EXPECT_EQ(addr, 0x0000);
}

TEST(VdpDma, BusTransferLeavesNextSourceInRegisters)
{
    vdp_power_on();
    dma_setup(0x80, 0, 0, 0x00, 2);
    dma_command(1, 0x2000);
    ASSERT_EQ(dma_reads.size(), 0x80u);
    EXPECT_EQ(vram_word_at(0x2000), dma_word(0));
    EXPECT_EQ(vram_word_at(0x20FE), dma_word(0xFE));
    EXPECT_EQ(reg[19], 0);
    EXPECT_EQ(reg[20], 0);
    EXPECT_EQ(reg[21], 0x80);
    EXPECT_EQ(reg[22], 0x00);
    EXPECT_EQ(reg[23], 0x00);
    EXPECT_EQ(dma_fill, 0);
}

TEST(VdpDma, BusTransferToCramConvertsEachWord)
{
    vdp_power_on();
    dma_setup(2, 0x00, 0x10, 0x00, 2);      // source 0x2000
    dma_command(3, 0x0002);                 // CRAM entry 1 on
    uint16_t w0 = dma_word(0x2000), w1 = dma_word(0x2002);
    EXPECT_EQ(cram[1], colour9(w0));
    EXPECT_EQ(cram[2], colour9(w1));
    EXPECT_EQ(pixel_16[0x41], rgb565(colour9(w0)));
}

TEST(VdpDma, BusTransferToVsram)
{
    vdp_power_on();
    dma_setup(3, 0x00, 0x08, 0x7F, 2);      // source 0xFE1000
    dma_command(5, 0x0004);
    ASSERT_EQ(dma_reads.size(), 3u);
    EXPECT_EQ(dma_reads[0], 0xFE1000u);
    EXPECT_EQ(vsram[2], dma_word(0xFE1000));
    EXPECT_EQ(vsram[4], dma_word(0xFE1004));
    EXPECT_EQ(reg[21], 0x03);
    EXPECT_EQ(reg[22], 0x08);
}

TEST(VdpDma, DisabledDmaIsAnOrdinaryCommand)
{
    vdp_power_on();
    dma_setup(4, 0, 0, 0x00, 2);
    set_reg(1, 0x44);                       // DMA enable off
    dma_command(1, 0x0000);
    EXPECT_TRUE(dma_reads.empty());
    set_reg(23, 0x80);
    dma_command(1, 0x0000);
    EXPECT_EQ(dma_fill, 0);
}

TEST(VdpDma, FillAfterOddAddressUsesTheLowByte)
{
    vdp_power_on();
    dma_setup(4, 0, 0, 0x80, 1);
    dma_command(1, 0x1001);
    EXPECT_EQ(dma_fill, 1);
    vdp_data_w(0xABCD);
    // The word itself lands exchanged at the even address, then 4 bytes of its new high byte.
    EXPECT_EQ(vram[0x1000], 0xCD);
    EXPECT_EQ(vram[0x1001], 0xAB);
    for (unsigned a = 0x1002; a < 0x1006; a++)
        EXPECT_EQ(vram[a], 0xCD) << std::hex << a;
    EXPECT_EQ(vram[0x1006], 0x00);
    EXPECT_EQ(dma_fill, 0);
    EXPECT_EQ(addr, 0x1006);
    EXPECT_EQ(reg[19], 4);                  // a fill keeps its length
    EXPECT_EQ(bg_name_dirty[0x1000 >> 5], 0x03);
}

TEST(VdpDma, FillAtEvenAddressWithIncrementOne)
{
    vdp_power_on();
    dma_setup(3, 0, 0, 0x80, 1);
    dma_command(1, 0x0400);
    vdp_data_w(0x5A77);
    EXPECT_EQ(vram[0x0400], 0x5A);
    EXPECT_EQ(vram[0x0401], 0x5A);          // fill from address + 1 on
    EXPECT_EQ(vram[0x0402], 0x5A);
    EXPECT_EQ(vram[0x0403], 0x5A);
    EXPECT_EQ(vram[0x0404], 0x00);
}

TEST(VdpDma, OverlappingCopyRepeatsTheFirstByte)
{
    vdp_power_on();
    write_vram(0x2000, {0x1122, 0x3344, 0x5566, 0x7788, 0x99AA});
    dma_setup(8, 0x00, 0x20, 0xC0, 1);      // source 0x2000, one byte below the destination
    dma_command(0x10, 0x2001);              // VRAM copy command (CD5 and CD4)
    for (unsigned a = 0x2000; a <= 0x2008; a++)
        EXPECT_EQ(vram[a], 0x11) << std::hex << a;
    EXPECT_EQ(vram[0x2009], 0xAA);
    EXPECT_EQ(reg[19], 0);
    EXPECT_EQ(reg[20], 0);
    EXPECT_EQ(reg[21], 0x00);
    EXPECT_EQ(reg[22], 0x20);
}

TEST(VdpDma, ArmedFillRunsOnTheFirstWordOfABusTransfer)
{
    vdp_power_on();
    dma_setup(2, 0, 0, 0x80, 2);
    dma_command(1, 0x5000);                 // fill armed, not yet run
    EXPECT_EQ(dma_fill, 1);
    set_reg(23, 0x00);                      // now a bus transfer of 2 words from 0
    dma_command(1, 0x3000);
    uint16_t w0 = dma_word(0), w1 = dma_word(2);
    EXPECT_EQ(vram_word_at(0x3000), w0);
    EXPECT_EQ(vram[0x3002], w0 >> 8);       // the fill ran with the first word ...
    EXPECT_EQ(vram[0x3004], w0 >> 8);
    EXPECT_EQ(vram[0x3003], 0);
    EXPECT_EQ(vram_word_at(0x3006), w1);    // ... and the transfer went on after it
    EXPECT_EQ(vram_word_at(0x5000), 0);
    EXPECT_EQ(dma_fill, 0);
}

}  // namespace
