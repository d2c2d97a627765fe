// The I/O chip: the version register from the cartridge's region byte, the 3-button pad's
// TH multiplexing, and the data, control and serial registers of the three ports.
#include <gtest/gtest.h>

#include "core/genesis.h"
#include "core/io.h"

namespace {

TEST(IoVersion, FromTheRegionByte)
{
    struct { uint8_t region; int version; } rows[] = {
        {'J', 0x20}, {'E', 0xE0}, {'A', 0xE0}, {'B', 0xE0},
        {'U', 0xA0}, {' ', 0xA0}, {0x00, 0xA0}, {'4', 0xA0},
    };
    io_reset();
    for (auto r : rows) {
        cart_rom[0x1F0 ^ 1] = r.region;
        EXPECT_EQ(gen_io_r(0), r.version) << "region '" << (char)r.region << "'";
        gen_io_w(0, 0x00);  // ignored
        EXPECT_EQ(gen_io_r(0), r.version);
    }
}

// Port-1 control, the data byte written, the buttons held: the data register as stored and
// what a read of it gives.
struct pad_row {
    uint8_t control;
    uint8_t data;
    uint32_t pad;
    uint8_t stored;
    uint8_t read;
};

class Pad3Button : public ::testing::TestWithParam<pad_row> {};

TEST_P(Pad3Button, ThMultiplexing)
{
    const pad_row& r = GetParam();
    io_reset();
    gen_io_w(4, r.control);
    gen_io_w(1, r.data);
    input.pad = r.pad;
    EXPECT_EQ(io_reg[1], r.stored);
    EXPECT_EQ(gen_io_r(1), r.read);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Pad3Button,
    ::testing::Values(
        // TH high: 0 1 C B right left down up, active low.
        pad_row{0x40, 0x40, 0, 0x40, 0x7F},
        pad_row{0x40, 0x40, INPUT_UP, 0x40, 0x7E},
        pad_row{0x40, 0x40, INPUT_DOWN, 0x40, 0x7D},
        pad_row{0x40, 0x40, INPUT_LEFT, 0x40, 0x7B},
        pad_row{0x40, 0x40, INPUT_RIGHT, 0x40, 0x77},
        pad_row{0x40, 0x40, INPUT_B, 0x40, 0x6F},
        pad_row{0x40, 0x40, INPUT_C, 0x40, 0x5F},
        pad_row{0x40, 0x40, INPUT_A | INPUT_START, 0x40, 0x7F},
        pad_row{0x40, 0x40, 0xFF, 0x40, 0x40},
        // TH low: 0 0 Start A 0 0 down up.
        pad_row{0x40, 0x00, 0, 0x00, 0x33},
        pad_row{0x40, 0x00, INPUT_START | INPUT_A, 0x00, 0x03},
        pad_row{0x40, 0x00, INPUT_UP | INPUT_DOWN, 0x00, 0x30},
        pad_row{0x40, 0x00, INPUT_B | INPUT_C | INPUT_LEFT | INPUT_RIGHT, 0x00, 0x33},
        pad_row{0x40, 0x00, 0xFF, 0x00, 0x00},
        // Bit 7 of the data register reads back; TH follows only an output pin.
        pad_row{0x40, 0xC0, 0, 0xC0, 0xFF},
        pad_row{0x00, 0xC0, 0, 0x80, 0xB3},
        pad_row{0x00, 0x40, INPUT_C, 0x00, 0x33},
        pad_row{0x7F, 0x7F, 0, 0x7F, 0x7F}));

TEST(Pad3Button, ThKeepsItsLevelAcrossReset)
{
    io_reset();
    gen_io_w(4, 0x40);
    gen_io_w(1, 0x40);
    io_reset();
    input.pad = 0;
    EXPECT_EQ(gen_io_r(1), 0x7F) << "TH still high after the reset";
    gen_io_w(1, 0x40);  // control now 0: TH driven low
    EXPECT_EQ(gen_io_r(1), 0x33);
}

TEST(IoPorts, EmptyPortsReadTheirInputPinsHigh)
{
    io_reset();
    EXPECT_EQ(gen_io_r(2), 0x7F);
    EXPECT_EQ(gen_io_r(3), 0x7F);
    gen_io_w(5, 0x05);
    gen_io_w(2, 0x01);
    EXPECT_EQ(io_reg[2], 0x01);
    EXPECT_EQ(gen_io_r(2), 0x7B);
    gen_io_w(6, 0xFF);
    gen_io_w(3, 0xAA);
    EXPECT_EQ(gen_io_r(3), 0xAA);
}

TEST(IoPorts, ResetImageAndRegisterWrites)
{
    io_reset();
    const uint8_t image[16] = {0xA0, 0x7F, 0x7F, 0x7F, 0x00, 0x00, 0x00, 0xFF,
                               0x00, 0x00, 0xFF, 0x00, 0x00, 0xFB, 0x00, 0x00};
    for (int i = 0; i < 16; i++)
        EXPECT_EQ(io_reg[i], image[i]) << "register " << i;
    // Stored as written, stored less bits 0-2, or ignored.
    struct { int index; int value; int stored; } rows[] = {
        {4, 0xFF, 0xFF}, {5, 0x12, 0x12}, {6, 0x34, 0x34}, {7, 0x56, 0x56}, {10, 0x78, 0x78},
        {13, 0x9A, 0x9A}, {9, 0xFF, 0xF8}, {12, 0x0F, 0x08}, {15, 0x07, 0x00},
        {8, 0x55, 0x00}, {11, 0x55, 0x00}, {14, 0x55, 0x00},
    };
    for (auto r : rows) {
        gen_io_w(r.index, r.value);
        EXPECT_EQ(io_reg[r.index], r.stored) << "register " << r.index;
        EXPECT_EQ(gen_io_r(r.index), r.stored) << "register " << r.index;
    }
    io_reset();
    EXPECT_EQ(io_reg[4], 0x00);
    EXPECT_EQ(port[0].read, &device_3b_r);
    EXPECT_EQ(port[0].write, &device_3b_w);
    EXPECT_EQ(port[1].read, nullptr);
    EXPECT_EQ(port[2].write, nullptr);
}

TEST(IoPorts, TwoButtonPadRead)
{
    struct { uint32_t pad; int read; } rows[] = {
        {0, 0x3F}, {INPUT_UP, 0x3E}, {INPUT_DOWN, 0x3D}, {INPUT_LEFT, 0x3B},
        {INPUT_RIGHT, 0x37}, {INPUT_B, 0x2F}, {INPUT_C, 0x1F}, {INPUT_A | INPUT_START, 0x3F},
    };
    for (auto r : rows) {
        input.pad = r.pad;
        EXPECT_EQ(pad_2b_r(), r.read) << "pad " << r.pad;
    }
}

}  // namespace
