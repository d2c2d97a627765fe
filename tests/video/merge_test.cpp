// The layer merge tables: priority between the planes and the sprites, and shadow/highlight.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "tests/video/vdp_fixture.h"

namespace {

uint8_t look(int table, unsigned high, unsigned low) { return lut[table][high << 8 | low]; }

TEST(VdpMerge, Examples)
{
    vdp_power_on();
    struct merge_case {
        const char* name;
        int table;
        uint8_t high, low, expect;
    };
    const merge_case cases[] = {
        {"B with priority over A", 0, 0x4A, 0x15, 0x4A},
        {"both with priority: A in front", 0, 0x4A, 0x55, 0x55},
        {"both transparent: backdrop", 0, 0x20, 0x10, 0x00},
        {"transparent front lets B show", 0, 0x05, 0x40, 0x05},
        {"S/H: priority of a transparent A still marks", 2, 0x05, 0x40, 0x85},
        {"S/H: no priority anywhere", 2, 0x05, 0x13, 0x13},
        {"high plane pixel hides a low sprite", 1, 0x45, 0x23, 0x85},
        {"and a later sprite there too", 1, 0x85, 0x63, 0x85},
        {"sprite over a low plane pixel", 1, 0x05, 0x23, 0xA3},
        {"priority sprite over a high plane pixel", 1, 0x45, 0x63, 0xA3},
        {"transparent sprite leaves the line", 1, 0x45, 0x60, 0x45},
        {"highlight operator on backdrop", 4, 0x00, 0x3E, 0x40},
        {"highlight operator on priority backdrop", 4, 0x80, 0x3E, 0x80},
        {"shadow operator", 4, 0x85, 0x3F, 0x05},
        {"low sprite behind a high plane pixel", 4, 0xC7, 0x12, 0x47},
        {"colour 14 always normal", 4, 0x07, 0x0E, 0x4E},
        {"low sprite over low planes is shadowed", 4, 0x07, 0x0D, 0x0D},
        {"bit 7 of the sprite line is ignored", 4, 0x07, 0x8D, 0x0D},
        {"priority sprite normal", 4, 0x07, 0x4D, 0x4D},
    };
    for (const merge_case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(look(c.table, c.high, c.low), c.expect);
    }
}

TEST(VdpMerge, OverlappingSpritesShowTheFirst)
{
    vdp_power_on();
    uint8_t o = look(3, 0x00, 0x12);
    o = look(3, o, 0x25);
    EXPECT_EQ(look(4, 0x00, o) & 0x3F, 0x12);
    uint8_t l = look(1, 0x00, 0x12);
    EXPECT_EQ(look(1, l, 0x25) & 0x3F, 0x12);
}

// The renderer draws with the tables' rules computed lane by lane instead of looked up: every
// form of every rule must give the table's byte for all 65,536 (high, low) pairs.
TEST(VdpMerge, LineRulesGiveTheTablesForEveryPair)
{
    vdp_power_on();
    std::vector<uint8_t> high(0x10000), low(0x10000), out(0x10000);
    for (unsigned i = 0; i < 0x10000; i++) {
        high[i] = static_cast<uint8_t>(i >> 8);
        low[i] = static_cast<uint8_t>(i);
    }
    const struct {
        const char* name;
        const merge_line_fn* rules;
    } forms[] = {{"the build's widest lanes", merge_line}, {"plain lanes", merge_line_plain}};
    for (const auto& f : forms) {
        for (int k = 0; k < 5; k++) {
            SCOPED_TRACE(testing::Message() << f.name << ", table " << k);
            std::fill(out.begin(), out.end(), 0);
            f.rules[k](low.data(), high.data(), out.data(), 0x10000);
            int wrong = 0;
            for (unsigned i = 0; i < 0x10000 && wrong < 8; i++)
                if (out[i] != lut[k][i]) {
                    ADD_FAILURE() << std::hex << "high " << (i >> 8) << " low " << (i & 0xFF)
                                  << ": " << unsigned(out[i]) << ", table " << unsigned(lut[k][i]);
                    wrong++;
                }
        }
    }
}

// A line of any length is merged exactly: the pixels that end inside a lane word are right and
// nothing past the end is written (a 32-cell line leaves the rest of the frame-buffer line).
TEST(VdpMerge, LineRulesWriteExactlyTheLength)
{
    vdp_power_on();
    uint8_t high[64], low[64];
    for (unsigned i = 0; i < 64; i++) {
        high[i] = static_cast<uint8_t>(i * 37 + 0x45);
        low[i] = static_cast<uint8_t>(i * 91 + 0x13);
    }
    const int lengths[] = {0, 1, 7, 8, 9, 15, 16, 17, 23, 24, 31, 33, 47};
    for (const merge_line_fn* rules : {merge_line, merge_line_plain}) {
        for (int k = 0; k < 5; k++) {
            for (int n : lengths) {
                SCOPED_TRACE(testing::Message() << (rules == merge_line ? "widest" : "plain")
                                                << ", table " << k << ", length " << n);
                uint8_t out[64];
                memset(out, 0xEE, sizeof out);
                rules[k](low + 3, high + 3, out + 3, n);
                for (int i = 0; i < 64; i++) {
                    uint8_t want = (i >= 3 && i < 3 + n) ? lut[k][high[i] << 8 | low[i]] : 0xEE;
                    ASSERT_EQ(out[i], want) << "at " << i;
                }
            }
        }
    }
}

// Plane pixels as the planes draw them: colour, palette, priority; bit 7 clear.
bool is_operator(unsigned s) { return (s & 0x3F) == 0x3E || (s & 0x3F) == 0x3F; }

// Shadow/highlight changes only intensities: outside the operator colours, the colour-RAM
// entry a pixel shows is the same with the shadow/highlight tables as without them.
TEST(VdpMerge, ShadowHighlightKeepsTheEntryOfEveryNonOperatorPixel)
{
    vdp_power_on();
    std::vector<unsigned> sprites;
    for (unsigned s = 0; s < 0x80; s++)
        if (!is_operator(s))
            sprites.push_back(s);
    const unsigned second[] = {0x00, 0x07, 0x31, 0x4C, 0x60, 0x7D};
    for (unsigned b = 0; b < 0x80; b++) {
        for (unsigned a = 0; a < 0x80; a++) {
            uint8_t plain = look(0, b, a), ste = look(2, b, a);
            ASSERT_EQ(plain & 0x3F, look(4, ste, 0) & 0x3F) << std::hex << b << " " << a;
            for (unsigned s : sprites) {
                uint8_t l = look(1, plain, s);
                uint8_t o = look(3, 0, s);
                ASSERT_EQ(l & 0x3F, look(4, ste, o) & 0x3F)
                    << std::hex << "B " << b << " A " << a << " S " << s;
                if ((a ^ b ^ s) & 3)
                    continue;       // a sample of second sprites over the first
                for (unsigned s2 : second) {
                    ASSERT_EQ(look(1, l, s2) & 0x3F, look(4, ste, look(3, o, s2)) & 0x3F)
                        << std::hex << "B " << b << " A " << a << " S " << s << " S2 " << s2;
                }
            }
        }
    }
}

}  // namespace
