// Dispatch tests: the jump and cycle tables against the pattern list's group rules, the
// override examples, and the later-model opcodes' gating on the 68000 and 68010.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "cpu68k/m68kops.h"
#include "tests/cpu68k/harness.h"

namespace {

// Checks how opcodes are decoded, first in the tables and then by running them. The expected owner
// of each of the 65,536 opcodes is rebuilt by expanding the entry list in order, a later entry
// replacing an earlier one, and compared with the jump and cycle tables. A set of later-model
// handlers, picked out by name, then drives the gating runs on the 68000 and 68010. The fixture
// starts each test on a 68000 with a NOP at PROG; tests that need another model initialise the
// machine again.
constexpr uint32_t PROG = 0x1000;

// Names and table entries share an index, so the position of the name finds the entry. Null means
// no such name, which lets a test tell a missing entry from a wrong dispatch.
const m68ki_opcode_entry* entry_named(const std::string& name)
{
    for (unsigned i = 0; i < m68k_opcode_handler_count; i++)
        if (name == m68k_opcode_handler_names[i])
            return &m68k_opcode_handler_table[i];
    return nullptr;
}

// Searches by handler address and returns the first match, so a handler shared by several entries
// would show the first one's name. "?" marks a handler that is in no entry.
std::string name_of(m68ki_handler h)
{
    for (unsigned i = 0; i < m68k_opcode_handler_count; i++)
        if (m68k_opcode_handler_table[i].handler_fn == h)
            return m68k_opcode_handler_names[i];
    return "?";
}

// The opcodes an entry's group produces, straight from the group table.
std::vector<uint32_t> opcodes_of(const m68ki_opcode_entry& e)
{
    std::vector<uint32_t> out;
    uint32_t m = e.opcode_mask, v = e.opcode_match;
    // The free bits of these masks are all at the bottom, so counting from 0 to ~m covers them:
    // 0xFFF8 gives 8 opcodes, 0xFF00 gives 256.
    if (m == 0xFF00 || m == 0xFFF0 || m == 0xFFF8 || m == 0xFFFF) {
        for (uint32_t n = 0; n <= (~m & 0xFFFF); n++)
            out.push_back(v | n);
    } else if (m == 0xF1F8 || m == 0xF1FF) {
        // Bits 9-11 are free here, and under 0xF1F8 the low three as well: 8 * 8 = 64 opcodes.
        // Under 0xF1FF the inner loop runs once, leaving 8.
        for (uint32_t i = 0; i < 8; i++)
            for (uint32_t j = 0; j <= (~m & 7); j++)
                out.push_back(v | (i << 9) | j);
    } else {
        // Wider masks are found by scanning all opcodes; 0xF1C0, for one, leaves nine bits free
        // and yields 512.
        for (uint32_t op = 0; op < 0x10000; op++)
            if ((op & m) == v)
                out.push_back(op);
    }
    return out;
}

struct Cpu68kDispatch : ::testing::Test {
    void SetUp() override
    {
        th_init(1);
        th_program(PROG, {0x4E71});
    }
};

TEST_F(Cpu68kDispatch, ListIsGroupedByMaskAndTerminated)
{
    // The index is the rank. Slot 0 is a filler for the four widest masks, which rank() handles
    // itself. Ranks rise with the number of fixed bits, from 4 to 7 in rank 0 up to 16 for 0xFFFF.
    const uint32_t order[] = {0, 0xFF00, 0xF1F8, 0xFFF0, 0xF1FF, 0xFFF8, 0xFFFF};
    auto rank = [&](uint32_t m) {
        for (int i = 1; i < 7; i++)
            if (order[i] == m)
                return i;
        return (m == 0xF000 || m == 0xF100 || m == 0xF180 || m == 0xF1C0) ? 0 : 99;
    };
    int last = 0;
    for (unsigned i = 0; i < m68k_opcode_handler_count; i++) {
        int r = rank(m68k_opcode_handler_table[i].opcode_mask);
        ASSERT_NE(r, 99) << m68k_opcode_handler_names[i];
        // Equal ranks may follow each other but a rank must not drop, since a specific entry has
        // to come after the wide one it overrides: 0x6000 must reach m68k_op_bra_16 although
        // 0x6001 reaches m68k_op_bra_8.
        EXPECT_GE(r, last) << m68k_opcode_handler_names[i];
        last = r;
    }
    // The terminator sits one past the counted entries, so the table holds count + 1 of them.
    const m68ki_opcode_entry& end = m68k_opcode_handler_table[m68k_opcode_handler_count];
    EXPECT_EQ(end.handler_fn, nullptr);
    // The OR is 0 just when all five fields are 0.
    EXPECT_EQ(end.opcode_mask | end.opcode_match | end.base_cycles[0] | end.base_cycles[1] | end.base_cycles[2], 0u);
}

// Every one of the 65,536 opcodes reaches the entry that the groups, applied in order, give it.
TEST_F(Cpu68kDispatch, EveryOpcodeReachesTheEntryItsGroupsGive)
{
    std::vector<const m68ki_opcode_entry*> owner(0x10000, nullptr);
    for (unsigned i = 0; i < m68k_opcode_handler_count; i++)
        for (uint32_t op : opcodes_of(m68k_opcode_handler_table[i]))
            owner[op] = &m68k_opcode_handler_table[i];
    int bad = 0;
    // Stops a broken table from flooding the output. The limit is tested once per opcode, and one
    // opcode can add four failures, so up to 13 may be reported.
    for (uint32_t op = 0; op < 0x10000 && bad < 10; op++) {
        const m68ki_opcode_entry* e = owner[op];
        // An opcode without an owner must reach the illegal handler with 0 base cycles.
        m68ki_handler want = e ? e->handler_fn : m68k_op_illegal;
        for (int row = 0; row < 3; row++) {
            uint32_t c = e ? e->base_cycles[row] : 0;
            // Shifts and rotates of a data register by an immediate count: 2 per bit shifted
            // on the 68000 and 68010.
            if (e && e->opcode_mask == 0xF1F8 && (op & 0xF020) == 0xE000 && row < 2)
                c += 2 * (((op >> 9) & 7) ? ((op >> 9) & 7) : 8);
            if (m68ki_cycles[row][op] != c) {
                ADD_FAILURE() << std::hex << "opcode 0x" << op << " row " << row << " cycles "
                              << std::dec << (int)m68ki_cycles[row][op] << ", want " << c;
                bad++;
            }
        }
        if (m68ki_instruction_jump_table[op] != want) {
            ADD_FAILURE() << std::hex << "opcode 0x" << op << " reaches " << name_of(m68ki_instruction_jump_table[op])
                          << ", want " << name_of(want);
            bad++;
        }
    }
}

TEST_F(Cpu68kDispatch, OverrideExamples)
{
    struct Case { uint32_t op; const char* name; };
    const Case cases[] = {
        {0x4AFC, "m68k_op_illegal"}, {0x6001, "m68k_op_bra_8"}, {0x60FE, "m68k_op_bra_8"},
        {0xA123, "m68k_op_1010"}, {0xF100, "m68k_op_1111"}, {0xFFFF, "m68k_op_1111"},
        {0xF000, "m68k_op_cpgen_32"}, {0xF040, "m68k_op_cpscc_32"}, {0xF048, "m68k_op_cpdbcc_32"},
        {0xF078, "m68k_op_cptrapcc_32"}, {0xF080, "m68k_op_cpbcc_32"}, {0x4E71, "m68k_op_nop"},
        {0x4848, "m68k_op_bkpt"}, {0x0ADF, "m68k_op_cas_8_pi7"}, {0x0AD8, "m68k_op_cas_8_pi"},
        {0x8F4F, "m68k_op_pack_16_mm_axy7"}, {0x8F48, "m68k_op_pack_16_mm_ax7"},
        {0x814F, "m68k_op_pack_16_mm_ay7"}, {0x8348, "m68k_op_pack_16_mm"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(name_of(m68ki_instruction_jump_table[c.op]), c.name) << std::hex << c.op;
    // 0x4AFB shares its handler with 0x4AFC, so the name cannot tell them apart. The base cycles
    // can: 4 from an entry, 0 for an unclaimed opcode.
    EXPECT_EQ(m68ki_instruction_jump_table[0x4AFB], m68k_op_illegal);
    EXPECT_EQ(m68ki_cycles[0][0x4AFC], 4);
    EXPECT_EQ(m68ki_cycles[0][0x4AFB], 0);
}

// Examples served by the other instruction families; checked once those entries exist.
TEST_F(Cpu68kDispatch, FamilyOverrideExamples)
{
    struct Case { uint32_t op; const char* name; };
    const Case cases[] = {
        {0x6000, "m68k_op_bra_16"}, {0x60FF, "m68k_op_bra_32"}, {0x101F, "m68k_op_move_8_d_pi7"},
        {0x1018, "m68k_op_move_8_d_pi"}, {0x10DF, "m68k_op_move_8_pi_pi7"},
        {0x1ED8, "m68k_op_move_8_pi7_pi"}, {0x1EDF, "m68k_op_move_8_pi7_pi7"},
        {0x7000, "m68k_op_moveq_32"}, {0x4E57, "m68k_op_link_16_a7"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(entry_named(c.name)) << c.name << " is not in the opcode table";
        EXPECT_EQ(name_of(m68ki_instruction_jump_table[c.op]), c.name) << std::hex << c.op;
    }
    // MOVEQ needs bit 8 clear, so 0x7100 must not fall to the entry that serves 0x7000.
    EXPECT_EQ(m68ki_instruction_jump_table[0x7100], m68k_op_illegal);
}

TEST_F(Cpu68kDispatch, ShiftImmediateCycles)
{
    // Base 6 for byte and word or 8 for long, plus 2 per bit: 6 + 2 * 1 = 8, 8 + 2 * 8 = 24 (a
    // count field of 0 means 8), 6 + 2 * 3 = 12. The 020 row adds nothing.
    EXPECT_EQ(m68ki_cycles[0][0xE308], 8);   // LSL.B #1,D0
    EXPECT_EQ(m68ki_cycles[1][0xE308], 8);
    EXPECT_EQ(m68ki_cycles[2][0xE308], 4);
    EXPECT_EQ(m68ki_cycles[0][0xE18F], 24);  // LSL.L #8,D7
    EXPECT_EQ(m68ki_cycles[0][0xE645], 12);  // ASR.W #3,D5
}

// 0x4AFC and an unclaimed opcode both cost exactly the illegal-instruction exception.
TEST_F(Cpu68kDispatch, IllegalCostsTheException)
{
    // Indexed by model - 1; both 020-class models cost 20.
    const int cost[] = {34, 38, 20, 20};
    for (int model = 1; model <= 4; model++) {
        for (uint16_t op : {0x4AFC, 0x4AFB}) {
            th_init(model);
            th_program(PROG, {op});
            EXPECT_EQ(th_run(1), cost[model - 1]) << model << " " << std::hex << op;
            EXPECT_EQ(th_vector_taken(), 4);
        }
    }
}

// A bus that answers with junk above 16 bits cannot make the fetch index past the tables.
TEST_F(Cpu68kDispatch, OpcodeWordIsMaskedTo16Bits)
{
    th_program(PROG, {0x4E71, 0x4E71});
    // With these bits the fetch sees 0xABCD4E71; used unmasked, that would index far beyond 65,536
    // entries.
    th_read_junk_bits = 0xABCD0000;
    EXPECT_EQ(th_run(1), 4);
    th_read_junk_bits = 0;
    EXPECT_EQ(m68ki_cpu.opword, 0x4E71u);
    EXPECT_EQ(th_pc(), PROG + 2);
}

// ---- later-model instructions ------------------------------------------------------------

bool is_later_model(const std::string& n)
{
    // Matched as prefixes, so one string covers all sizes and addressing modes of an instruction.
    // "m68k_op_cp" takes in the five coprocessor handlers.
    static const char* const prefixes[] = {
        "m68k_op_bf", "m68k_op_callm_", "m68k_op_rtm_", "m68k_op_cas_", "m68k_op_cas2_",
        "m68k_op_chk2cmp2_", "m68k_op_divl_", "m68k_op_mull_", "m68k_op_extb_", "m68k_op_pack_",
        "m68k_op_unpk_", "m68k_op_movec_", "m68k_op_moves_", "m68k_op_rtd_", "m68k_op_cp"};
    for (const char* p : prefixes)
        if (n.compare(0, std::strlen(p), p) == 0)
            return true;
    if (n == "m68k_op_bkpt")
        return true;
    // TRAPcc is compared as a whole name, 16 conditions by 3 suffixes. A bare "m68k_op_trap"
    // prefix would also catch names such as one for TRAPV.
    static const char* const cc[] = {"t", "f", "hi", "ls", "cc", "cs", "ne", "eq",
                                     "vc", "vs", "pl", "mi", "ge", "lt", "gt", "le"};
    for (const char* c : cc)
        for (const char* suffix : {"", "_16", "_32"})
            if (n == std::string("m68k_op_trap") + c + suffix)
                return true;
    return false;
}

// The coprocessor handlers are in both sets: membership of the second selects vector 11 over 4.
// bkpt is kept apart because it stays illegal on the 68010.
struct LaterModel {
    std::set<m68ki_handler> handlers;
    std::set<m68ki_handler> coprocessor;
    m68ki_handler bkpt = nullptr;
};

LaterModel later_model()
{
    LaterModel lm;
    for (unsigned i = 0; i < m68k_opcode_handler_count; i++) {
        std::string n = m68k_opcode_handler_names[i];
        if (!is_later_model(n))
            continue;
        lm.handlers.insert(m68k_opcode_handler_table[i].handler_fn);
        if (n.compare(0, 10, "m68k_op_cp") == 0)
            lm.coprocessor.insert(m68k_opcode_handler_table[i].handler_fn);
        if (n == "m68k_op_bkpt")
            lm.bkpt = m68k_opcode_handler_table[i].handler_fn;
    }
    return lm;
}

TEST_F(Cpu68kDispatch, LaterModelEntriesAndOpcodes)
{
    LaterModel lm = later_model();
    EXPECT_EQ(lm.handlers.size(), 223u);
    EXPECT_EQ(lm.coprocessor.size(), 5u);
    int opcodes = 0;
    // Counts through the finished jump table, so an opcode claimed by several entries counts once,
    // for the entry that won it.
    for (uint32_t op = 0; op < 0x10000; op++)
        opcodes += lm.handlers.count(m68ki_instruction_jump_table[op]) ? 1 : 0;
    EXPECT_EQ(opcodes, 3139);
    for (unsigned i = 0; i < m68k_opcode_handler_count; i++) {
        if (is_later_model(m68k_opcode_handler_names[i])) {
            // On the 68000 these cost the exception alone, so a base above 0 would be added on
            // top.
            EXPECT_EQ(m68k_opcode_handler_table[i].base_cycles[0], 0) << m68k_opcode_handler_names[i];
        }
    }
}

// On the 68000 (and for the 020 instructions, the 68010) every later-model opcode raises its
// exception before fetching anything: the stacked pc is the opcode's address, no word after
// the opcode is read, and the instruction costs exactly the exception.
void check_gating(int model)
{
    LaterModel lm = later_model();
    th_init(model);
    th_vectors(TH_STACK, PROG);
    th_reset();
    // Compared with a known total at the end, so that opcodes skipped by mistake do not pass
    // unnoticed.
    int checked = 0;
    for (uint32_t op = 0; op < 0x10000; op++) {
        m68ki_handler h = m68ki_instruction_jump_table[op];
        if (!lm.handlers.count(h))
            continue;
        bool cp = lm.coprocessor.count(h) != 0;
        // The 68010 runs MOVEC, MOVES and RTD: only BKPT and the 020 class are illegal there.
        if (model == 2 && !cp && h != lm.bkpt) {
            std::string n = name_of(h);
            if (n.find("movec") != std::string::npos || n.find("moves") != std::string::npos ||
                n.find("rtd") != std::string::npos)
                continue;
        }
        th_poke_16(PROG, op);
        // Fills the 15 words after the opcode, the same range the log is searched for below.
        for (uint32_t a = PROG + 2; a < PROG + 32; a += 2)
            th_poke_16(a, 0xFFFF);
        // One machine serves the whole loop, and the previous exception left pc in its handler and
        // a frame on the stack. Resetting A7 puts each new frame at the same address.
        m68ki_cpu.pc = PROG;
        m68k_set_reg(M68K_REG_SR, 0x2700);
        m68k_set_reg(M68K_REG_A7, TH_STACK);
        th_log_on();
        int used = th_run(1);
        th_log_off();
        int vector = cp ? 11 : 4;
        int cost = m68ki_exception_cycle_table[model - 1][vector];
        EXPECT_EQ(used, cost) << std::hex << "opcode 0x" << op;
        EXPECT_EQ(th_vector_taken(), vector) << std::hex << "opcode 0x" << op;
        // The 68000 pushes SR and pc, 6 bytes, so pc starts at TH_STACK - 4. The 68010 pushes a
        // format word first, which moves pc down to TH_STACK - 6.
        uint32_t frame_pc = th_peek_32(TH_STACK - (model == 1 ? 4 : 6));
        EXPECT_EQ(frame_pc, PROG) << std::hex << "opcode 0x" << op;
        // The strict lower bound leaves out the opcode's own fetch at PROG.
        for (const th_access& a : th_log())
            if (!a.write && a.addr > PROG && a.addr < PROG + 32)
                ADD_FAILURE() << std::hex << "opcode 0x" << op << " read 0x" << a.addr;
        checked++;
    }
    // On the 68010 the 126 MOVES opcodes, MOVEC (2) and RTD (1) run.
    EXPECT_EQ(checked, model == 1 ? 3139 : 3139 - 129);
}

TEST_F(Cpu68kDispatch, LaterModelOpcodesRaiseTheirExceptionOnThe68000) { check_gating(1); }
TEST_F(Cpu68kDispatch, Opcodes020RaiseTheirExceptionOnThe68010) { check_gating(2); }

TEST_F(Cpu68kDispatch, CoprocessorStubsDoNothingOnThe020Class)
{
    for (int model = 3; model <= 4; model++) {
        th_init(model);
        // The second word stands where an extension word would be. The stub must leave it unread,
        // so pc ends on it.
        th_program(PROG, {0xF000, 0x1234});
        th_log_on();
        EXPECT_EQ(th_run(1), 4);
        th_log_off();
        EXPECT_EQ(th_pc(), PROG + 2);
        EXPECT_EQ(th_log().size(), 1u);  // the opcode fetch only
    }
}

TEST_F(Cpu68kDispatch, BreakpointIsIllegalOnEveryModel)
{
    const int cost[] = {34, 38, 20, 20};
    for (int model = 1; model <= 4; model++) {
        th_init(model);
        // 0x484B is BKPT #3; it must cost the same as 0x4AFC in IllegalCostsTheException.
        th_program(PROG, {0x484B});
        EXPECT_EQ(th_run(1), cost[model - 1]) << model;
        EXPECT_EQ(th_vector_taken(), 4);
    }
}

}  // namespace
