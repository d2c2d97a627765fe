// Runs the CP/M instruction exercisers zexdoc and zexall on the Z80 core over a flat 64 KB
// memory, on the CP/M machine of tools/cpm, and checks every group's verdict.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "tests/shared_data.h"
#include "tests/z80/z80_test_bus.h"
#include "tools/cpm/cpm.h"
#include "z80/z80.h"

namespace {

cpm_machine cpm = {tbus_mem, {}, false};

bool load_com(const std::string& path, bool direct) {
    tbus_clear();
    if (direct) tbus_map_alternate_pages();
    if (!cpm_load(&cpm, path.c_str())) return false;
    tbus_port_write_hook = [](unsigned port, unsigned) { cpm_port_write(&cpm, port); };
    return true;
}

struct group { std::string name, line; bool ok; };

// Runs the program to its exit, printing each line as it completes; returns the group lines.
// direct: every other page is read directly (tbus_map_alternate_pages), the rest through the
// bus functions.
std::vector<group> run_exerciser(const std::string& file, bool direct) {
    std::vector<group> groups;
    std::string path = std::string(Z80_TESTDATA_DIR) + "/" + file;
    if (!load_com(path, direct)) {
        ADD_FAILURE() << "cannot load " << path;
        return groups;
    }
    z80_reset(nullptr);
    z80_set_pc(0x100);
    size_t shown = 0;
    double cycles = 0;
    while (!cpm.finished && cycles < 2e11) {
        cycles += z80_execute(4000000);
        size_t eol;
        while ((eol = cpm.console.find('\n', shown)) != std::string::npos) {
            std::string line = cpm.console.substr(shown, eol - shown);
            shown = eol + 1;
            line.erase(line.find_last_not_of("\r ") + 1);
            line.erase(0, line.find_first_not_of("\r "));
            std::printf("%s\n", line.c_str());
            std::fflush(stdout);
            // "<name>....  OK" or "<name>..  ERROR **** crc expected:... found:..."
            size_t verdict = line.find("  ERROR");
            bool ok = verdict == std::string::npos && line.size() > 4 &&
                      line.compare(line.size() - 4, 4, "  OK") == 0;
            if (ok) verdict = line.size() - 4;
            if (verdict == std::string::npos) continue;
            std::string name = line.substr(0, verdict);
            name.erase(name.find_last_not_of('.') + 1);
            groups.push_back({ name, line, ok });
        }
    }
    EXPECT_TRUE(cpm.finished) << "the exerciser did not reach its exit";
    EXPECT_NE(cpm.console.find("Tests complete"), std::string::npos);
    std::printf("%.0f T-states\n", cycles);
    return groups;
}

bool have_testdata(const char* file) {
    std::string path = std::string(Z80_TESTDATA_DIR) + "/" + file;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    std::fclose(f);
    return true;
}

// Each exerciser runs twice: with every read through the bus functions, and with half the
// pages read directly.
class Z80Exerciser : public ::testing::TestWithParam<bool> {};

TEST_P(Z80Exerciser, ZexdocEveryGroupOk) {
    if (!have_testdata("zexdoc.com"))
        SHARED_DATA_ABSENT("zexdoc.com not found in " << Z80_TESTDATA_DIR);
    std::vector<group> groups = run_exerciser("zexdoc.com", GetParam());
    EXPECT_EQ(groups.size(), 67u);
    for (const group& g : groups) EXPECT_TRUE(g.ok) << g.line;
}

// The groups where this core deliberately sets flag bits 5 and 3 otherwise than the chip:
// CP takes them from the result, 16-bit ADD/ADC/SBC clear them, BIT takes them from the
// masked value.
TEST_P(Z80Exerciser, ZexallFailsOnlyTheUndocumentedFlagGroups) {
    if (!have_testdata("zexall.com"))
        SHARED_DATA_ABSENT("zexall.com not found in " << Z80_TESTDATA_DIR);
    const std::set<std::string> expected = {
        "aluop a,nn",
        "aluop a,<b,c,d,e,h,l,(hl),a>",
        "aluop a,<ixh,ixl,iyh,iyl>",
        "aluop a,(<ix,iy>+1)",
        "add hl,<bc,de,hl,sp>",
        "add ix,<bc,de,ix,sp>",
        "add iy,<bc,de,iy,sp>",
        "<adc,sbc> hl,<bc,de,hl,sp>",
        "bit n,<b,c,d,e,h,l,(hl),a>",
    };
    std::vector<group> groups = run_exerciser("zexall.com", GetParam());
    EXPECT_EQ(groups.size(), 67u);
    std::set<std::string> failed;
    for (const group& g : groups)
        if (!g.ok) failed.insert(g.name);
    EXPECT_EQ(failed, expected);
}

INSTANTIATE_TEST_SUITE_P(Reads, Z80Exerciser, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& param_info) {
                             return std::string(param_info.param ? "HalfThePagesDirect" : "AllThroughTheBus");
                         });

}  // namespace
