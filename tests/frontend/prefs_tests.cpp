// The preferences file's bytes: the settings read from a buffer in file order (cut, garbage
// and stray bytes included) and the 23 bytes written for each pair of flags.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/prefs.h"

namespace {

using settings = std::vector<std::pair<char, int32_t>>;

std::string be(uint32_t v)
{
    return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                       static_cast<char>(v)};
}

std::string golden(uint32_t o, uint32_t w) { return "O (" + be(o) + ")\nW (" + be(w) + ")\nQ ()\n"; }

struct parse_case {
    const char* name;
    std::string bytes;
    settings expected;
};


const parse_case parse_cases[] = {
    {"empty", "", {}},
    {"both_clear", "O (" + be(0) + ")\nW (" + be(0) + ")\nQ ()\n", {{'O', 0}, {'W', 0}}},
    {"big_endian_values", "O (" + be(0x01020304) + ")\nW (" + be(0xFFFFFFFE) + ")\nQ ()\n",
     {{'O', 0x01020304}, {'W', -2}}},
    {"file_order_kept", "W (" + be(1) + ")\nO (" + be(0) + ")\n", {{'W', 1}, {'O', 0}}},
    {"stray_bytes_skipped", "xyz\nO (" + be(5) + ")\n", {{'O', 5}}},
    {"stops_at_q", "Q ()\nO (" + be(1) + ")\n", {}},
    {"value_at_the_very_end", "O (" + be(7), {{'O', 7}}},
    {"value_cut_short", "O (" + be(1).substr(0, 3), {}},
    {"key_at_the_very_end", "ab\nO", {}},
    {"two_bytes", "O ", {}},
    // The two bytes after a key are skipped whatever they are.
    {"skips_are_positional", "OW (" + be(1) + ")\n", {{'O', 0x28000000}}},
};

class PrefsParse : public ::testing::TestWithParam<parse_case> {};

TEST_P(PrefsParse, GivesTheSettingsInFileOrder)
{
    const parse_case& c = GetParam();
    // A buffer of exactly the file's size, so that a read past its end is caught.
    std::vector<uint8_t> buf(c.bytes.begin(), c.bytes.end());
    settings got;
    for (const prefs_setting& s : prefs_parse(buf.data(), buf.size())) got.emplace_back(s.key, s.value);
    EXPECT_EQ(got, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Table, PrefsParse, ::testing::ValuesIn(parse_cases),
                         [](const ::testing::TestParamInfo<parse_case>& i) { return std::string(i.param.name); });

// The bytes of all four pairs of flags (window play alone is no state of the checkboxes,
// but the format has it).
TEST(PrefsFormat, WritesEachPairOfFlags)
{
    for (int o = 0; o < 2; o++)
        for (int w = 0; w < 2; w++) {
            uint8_t out[PREFS_SIZE];
            prefs_format(o, w, out);
            EXPECT_EQ(std::string(reinterpret_cast<char*>(out), sizeof out), golden(o, w)) << o << w;
        }
}

}  // namespace
