// The preferences file: its bytes read into settings in file order (cut, garbage and stray
// bytes included), the checkboxes it sets through their notifications, and the 23 bytes
// written for each pair of states.
#include <random>

#include "frontend/prefs.h"
#include "tests/frontend/gui_test_util.h"

namespace {

using settings = std::vector<std::pair<char, int32_t>>;

struct parse_case {
    const char* name;
    std::string bytes;
    settings expected;
};

std::string be(uint32_t v) { return be32_bytes(v); }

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

// ---- LoadPrefs: the file sets the checkboxes ----

struct load_prefs_case {
    const char* name;
    bool exists;
    std::string bytes;
    int overlay, window;
};

std::string golden(uint32_t o, uint32_t w) { return prefs_bytes(o, w); }

const load_prefs_case load_prefs_cases[] = {
    {"missing_file", false, "", 0, 0},
    {"neither", true, golden(0, 0), 0, 0},
    {"overlay", true, golden(1, 0), 1, 0},
    {"window_and_overlay", true, golden(1, 1), 1, 1},
    {"window_alone_selects_overlay", true, golden(0, 1), 1, 1},
    {"overlay_cleared_after_window", true, "W (" + be(1) + ")\nO (" + be(0) + ")\n", 0, 0},
    {"no_q_read_to_the_end", true, "O (" + be(0) + ")\nW (" + be(1) + ")\n", 1, 1},
    {"window_after_q_ignored", true, "O (" + be(1) + ")\nQ ()\nW (" + be(1) + ")\n", 1, 0},
    {"other_values_count_as_selected", true, golden(2, 0), 1, 0},
    {"all_ones_counts_as_selected", true, golden(0xFFFFFFFF, 0), 1, 0},
    {"empty_file", true, "", 0, 0},
    {"two_bytes", true, "O ", 0, 0},
    {"key_at_the_very_end", true, "\n\nO", 0, 0},
    {"value_cut_short", true, "O (" + be(1).substr(0, 3), 0, 0},
};

class LoadPrefsFile : public GuiTest, public ::testing::WithParamInterface<load_prefs_case> {};

TEST_P(LoadPrefsFile, SetsTheCheckboxes)
{
    const load_prefs_case& c = GetParam();
    if (c.exists) write_file("tralv.prefs", c.bytes);
    build_gui();
    LoadPrefs(PREFS_FILE);
    EXPECT_EQ(headless_gui_selected("Overlay"), c.overlay);
    EXPECT_EQ(headless_gui_selected("Window"), c.window);
    CleanUp(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Table, LoadPrefsFile, ::testing::ValuesIn(load_prefs_cases),
                         [](const ::testing::TestParamInfo<load_prefs_case>& i) { return std::string(i.param.name); });

// Whatever the bytes, the checkboxes end in a state the GUI can reach: window play only
// with the overlay.
TEST_F(GuiTest, GarbagePrefsLeaveAReachableState)
{
    std::mt19937 random(20240601);
    build_gui();
    for (int round = 0; round < 300; round++) {
        std::string bytes(random() % 64, '\0');
        for (char& b : bytes) {
            // Mostly the file's own letters, so that keys and flags come up often.
            static const char letters[] = "OWQ ()\n\x01";
            b = random() % 2 ? letters[random() % 8] : static_cast<char>(random());
        }
        write_file("tralv.prefs", bytes);
        host_gui_set_selected(overlay_o, static_cast<int>(random() % 2));
        LoadPrefs(PREFS_FILE);
        int o = headless_gui_selected("Overlay"), w = headless_gui_selected("Window");
        ASSERT_TRUE(o == 0 || o == 1);
        ASSERT_TRUE(w == 0 || (w == 1 && o == 1)) << "round " << round;
    }
    CleanUp(nullptr);
}

// ---- SavePrefs: the 23 bytes of each pair of states ----

struct save_case {
    const char* name;
    int overlay, window;
};

const save_case save_cases[] = {
    {"neither", 0, 0},
    {"overlay", 1, 0},
    {"both", 1, 1},
};

class SavePrefsFile : public GuiTest, public ::testing::WithParamInterface<save_case> {};

TEST_P(SavePrefsFile, WritesTheCheckboxesStates)
{
    const save_case& c = GetParam();
    write_file("tralv.prefs", std::string(100, 'x'));   // an old, longer file is replaced
    build_gui();
    host_gui_set_selected(overlay_o, c.overlay);
    host_gui_set_selected(winplay_o, c.window);
    SavePrefs(PREFS_FILE);
    EXPECT_EQ(read_file("tralv.prefs"), golden(c.overlay, c.window));
    EXPECT_EQ(project1.overlay, c.overlay);
    EXPECT_EQ(project1.winplay, c.window);
    CleanUp(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Table, SavePrefsFile, ::testing::ValuesIn(save_cases),
                         [](const ::testing::TestParamInfo<save_case>& i) { return std::string(i.param.name); });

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
