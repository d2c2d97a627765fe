// Whole-table tests: the pattern list's census (entries per group, opcodes claimed, unclaimed
// opcodes per line, entries a model lacks) and every opcode's handler name against the GNU
// disassembler's reading of that opcode.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "cpu68k/m68kops.h"
#include "tests/cpu68k/harness.h"

namespace {

struct Cpu68kTable : ::testing::Test {
    void SetUp() override
    {
        th_init(1);
        th_program(0x1000, {0x4E71});  // the first reset builds the tables
    }
};

int group_of(uint32_t mask)
{
    switch (mask) {
    case 0xF000: case 0xF100: case 0xF180: case 0xF1C0: return 0;
    case 0xFF00: return 1;
    case 0xF1F8: return 2;
    case 0xFFF0: return 3;
    case 0xF1FF: return 4;
    case 0xFFF8: return 5;
    case 0xFFFF: return 6;
    default: return -1;
    }
}

TEST_F(Cpu68kTable, Census)
{
    const unsigned want_groups[7] = {6, 16, 533, 2, 343, 592, 470};
    const unsigned want_unclaimed[16] = {720, 1446, 558, 558, 1506, 464, 0, 2048,
                                         584, 328, 0, 328, 648, 328, 408, 0};
    unsigned groups[7] = {};
    unsigned zero[3] = {};
    for (unsigned i = 0; i < m68k_opcode_handler_count; i++) {
        const m68ki_opcode_entry& e = m68k_opcode_handler_table[i];
        int g = group_of(e.opcode_mask);
        ASSERT_GE(g, 0) << m68k_opcode_handler_names[i];
        groups[g]++;
        for (int r = 0; r < 3; r++)
            zero[r] += e.base_cycles[r] == 0;
    }
    unsigned claimed = 0, unclaimed[16] = {};
    const m68ki_opcode_entry* illegal = nullptr;
    for (unsigned i = 0; i < m68k_opcode_handler_count; i++)
        if (m68k_opcode_handler_table[i].handler_fn == m68k_op_illegal)
            illegal = &m68k_opcode_handler_table[i];
    ASSERT_NE(illegal, nullptr);
    for (uint32_t op = 0; op < 0x10000; op++) {
        // ILLEGAL itself (0x4AFC, 4 cycles) is claimed; the other illegal slots have 0 cycles.
        bool mine = m68ki_instruction_jump_table[op] != m68k_op_illegal || op == illegal->opcode_match;
        claimed += mine;
        unclaimed[op >> 12] += !mine;
    }

    std::ostringstream diff;
    const char* gname[7] = {"general", "0xFF00", "0xF1F8", "0xFFF0", "0xF1FF", "0xFFF8", "0xFFFF"};
    for (int g = 0; g < 7; g++)
        if (groups[g] != want_groups[g])
            diff << " group " << gname[g] << ": " << groups[g] << " entries, want " << want_groups[g] << ";";
    for (int l = 0; l < 16; l++)
        if (unclaimed[l] != want_unclaimed[l])
            diff << " line " << std::hex << std::uppercase << l << std::dec << ": " << unclaimed[l]
                 << " unclaimed, want " << want_unclaimed[l] << ";";
    if (m68k_opcode_handler_count != 1962)
        diff << " " << m68k_opcode_handler_count << " entries, want 1962;";
    if (claimed != 55612)
        diff << " " << claimed << " opcodes claimed, want 55612;";
    const unsigned want_zero[3] = {278, 243, 1};
    for (int r = 0; r < 3; r++)
        if (zero[r] != want_zero[r])
            diff << " row " << r << ": " << zero[r] << " entries with 0 cycles, want " << want_zero[r] << ";";
    EXPECT_TRUE(diff.str().empty()) << "pattern list differs:" << diff.str();
}

// ---- the disassembler's view --------------------------------------------------------------

// Every opcode in a slot of its own: the opcode, then words of 0x7000, which read as harmless
// extension words (index D7.W, displacement 0, immediate 0x7000) and, once the instruction is
// done, as MOVEQ #0,D0, so the disassembler is back in step at the next slot.
constexpr uint32_t SLOT = 16;

std::string disassemble_all(std::string* error)
{
    std::string bin = ::testing::TempDir() + "cpu68k_all_opcodes.bin";
    FILE* f = std::fopen(bin.c_str(), "wb");
    if (!f) {
        *error = "cannot write " + bin;
        return "";
    }
    for (uint32_t op = 0; op < 0x10000; op++) {
        uint8_t slot[SLOT];
        slot[0] = (uint8_t)(op >> 8);
        slot[1] = (uint8_t)op;
        for (uint32_t i = 2; i < SLOT; i += 2) {
            slot[i] = 0x70;
            slot[i + 1] = 0x00;
        }
        std::fwrite(slot, 1, SLOT, f);
    }
    std::fclose(f);
    std::string cmd = std::string(M68K_OBJDUMP) + " -m68000 -b binary -D " + bin;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) {
        *error = "cannot run " + cmd;
        return "";
    }
    std::string out;
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0)
        out.append(buf, n);
    pclose(p);
    std::remove(bin.c_str());
    return out;
}

// Mnemonic (MIT syntax, size suffix included) of the instruction at the start of each slot.
std::vector<std::string> slot_mnemonics(const std::string& listing)
{
    std::vector<std::string> out(0x10000);
    std::istringstream in(listing);
    std::string line;
    while (std::getline(in, line)) {
        unsigned addr;
        int used = 0;
        if (std::sscanf(line.c_str(), " %x:%n", &addr, &used) != 1 || used == 0 || addr % SLOT)
            continue;
        // The bytes column is groups of four hex digits; the mnemonic follows the tab after it.
        size_t tab = line.find('\t', (size_t)used + 1);
        if (tab == std::string::npos)
            continue;
        std::istringstream rest(line.substr(tab + 1));
        std::string mn;
        rest >> mn;
        if (addr / SLOT < 0x10000)
            out[addr / SLOT] = mn;
    }
    return out;
}

// The disassembler's spelling of a handler: the mnemonic with the size letter, or without
// one for the instructions that have a single size (Scc, DBcc, MOVEQ, bit operations, ...).
bool agrees(const std::string& handler, const std::string& dis)
{
    std::string n = handler.substr(std::strlen("m68k_op_"));
    std::string mn = n.substr(0, n.find('_'));
    std::string size;
    if (n.size() > mn.size()) {
        std::string t = n.substr(mn.size() + 1);
        t = t.substr(0, t.find('_'));
        if (t == "8" || t == "16" || t == "32")
            size = t;
    }
    if (dis == mn)
        return true;
    if (size.empty() || dis.size() != mn.size() + 1 || dis.compare(0, mn.size(), mn) != 0)
        return false;
    char suffix = dis.back();
    bool branch = mn == "bra" || mn == "bsr" || (mn.size() == 3 && mn[0] == 'b');
    if (branch)
        return (size == "8" && suffix == 's') || (size == "16" && suffix == 'w') || (size == "32" && suffix == 'l');
    return (size == "8" && suffix == 'b') || (size == "16" && suffix == 'w') || (size == "32" && suffix == 'l');
}

TEST_F(Cpu68kTable, HandlerNamesAgreeWithTheDisassembler)
{
    std::string error;
    std::vector<std::string> dis = slot_mnemonics(disassemble_all(&error));
    ASSERT_TRUE(error.empty()) << error;
    ASSERT_EQ(dis[0x4E71], "nop");  // the listing was read
    ASSERT_EQ(dis[0x2100], "movel");

    std::unordered_map<m68ki_handler, unsigned> index;
    for (unsigned i = 0; i < m68k_opcode_handler_count; i++)
        index[m68k_opcode_handler_table[i].handler_fn] = i;

    std::map<std::string, std::pair<unsigned, uint32_t>> bad;  // "handler -> dis": count, first opcode
    for (uint32_t op = 0; op < 0x10000; op++) {
        const std::string& d = dis[op];
        m68ki_handler h = m68ki_instruction_jump_table[op];
        bool claimed = h != m68k_op_illegal || op == 0x4AFC;
        std::string key;
        if (!claimed) {
            // Quirks of the disassembler: it accepts SUBQ.B to an address register, which the
            // 68000 does not have, and spells 0x4AFD as the assembler directive swbegl.
            bool quirk = (op & 0xF1F8) == 0x5108 || op == 0x4AFD;
            if (d != ".short" && !quirk)
                key = "illegal -> " + d;
        } else {
            unsigned i = index.at(h);
            const m68ki_opcode_entry& e = m68k_opcode_handler_table[i];
            std::string name = m68k_opcode_handler_names[i];
            // Line A/F and the instructions the 68000 lacks (0 cycles on its row, RESET aside)
            // are outside the 68000 disassembler's set.
            bool outside = name == "m68k_op_1010" || name == "m68k_op_1111" ||
                           (e.base_cycles[0] == 0 && name != "m68k_op_reset");
            // ANDI/ORI/EORI to CCR carry 16 in their names (they fetch a whole immediate
            // word); the disassembler writes them as byte operations.
            bool ccr_imm = name.size() >= 7 && name.compare(name.size() - 7, 7, "_16_toc") == 0 &&
                           d.size() > 1 && d.back() == 'b';
            if (!outside && !ccr_imm && !agrees(name, d))
                key = name + " -> " + d;
        }
        if (!key.empty()) {
            auto& slot = bad[key];
            if (slot.first++ == 0)
                slot.second = op;
        }
    }
    std::ostringstream msg;
    for (const auto& [key, v] : bad)
        msg << "\n  " << key << " (" << v.first << " opcodes, first 0x" << std::hex << v.second << std::dec << ")";
    EXPECT_TRUE(bad.empty()) << bad.size() << " disagreements:" << msg.str();
}

}  // namespace
