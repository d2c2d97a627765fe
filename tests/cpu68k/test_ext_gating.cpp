// Model gating of the later-model opcodes: on the 68000 and the 68010 every opcode that only a
// later model has raises its exception and changes nothing else (registers, stacks, memory
// beyond the frame); the 68010 runs its own three; on the 020 class each one reaches its own
// instruction.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "cpu68k/m68kops.h"
#include "tests/cpu68k/test_ext.h"

namespace {

// What a later-model opcode is: a 020-class instruction, a 68010 one, BKPT, a coprocessor stub.
enum ext_kind { KIND_NONE, KIND_020, KIND_010, KIND_BKPT, KIND_CP };

const char* const CC_NAMES[16] = {"t", "f", "hi", "ls", "cc", "cs", "ne", "eq",
                                  "vc", "vs", "pl", "mi", "ge", "lt", "gt", "le"};

bool starts(const std::string& s, const char* p) { return s.compare(0, std::strlen(p), p) == 0; }

// TRAPcc members: "trap" + condition, with _16 or _32 for the operand forms (not TRAP, TRAPV).
bool is_trapcc(const std::string& name)
{
    for (const char* cc : CC_NAMES) {
        std::string base = std::string("trap") + cc;
        if (name == base || name == base + "_16" || name == base + "_32")
            return true;
    }
    return false;
}

ext_kind kind_of(const std::string& name)
{
    static const char* const later020[] = {"bf", "callm_", "rtm_", "cas_", "cas2_", "chk2cmp2_",
                                           "mull_", "divl_", "extb_", "pack_", "unpk_"};
    for (const char* p : later020)
        if (starts(name, p))
            return KIND_020;
    if (is_trapcc(name))
        return KIND_020;
    if (starts(name, "movec_") || starts(name, "moves_") || starts(name, "rtd_"))
        return KIND_010;
    if (name == "bkpt")
        return KIND_BKPT;
    if (starts(name, "cp"))
        return KIND_CP;
    return KIND_NONE;
}

// The family of a handler name: its mnemonic, with the TRAPcc members folded together.
std::string family_of(const std::string& name)
{
    if (is_trapcc(name))
        return "trapcc";
    return name.substr(0, name.find('_'));
}

std::string handler_name(uint32_t op)
{
    static std::map<m68ki_handler, std::string> names;
    if (names.empty())
        for (unsigned i = 0; i < m68k_opcode_handler_count; i++)
            names[m68k_opcode_handler_table[i].handler_fn] = m68k_opcode_handler_names[i] + 8;
    auto it = names.find(m68ki_instruction_jump_table[op]);
    return it == names.end() ? "?" : it->second;
}

struct ext_op {
    uint32_t op;
    ext_kind kind;
    std::string name;
};

// Every opcode whose dispatch entry is a later-model handler (the tables are built at a reset).
const std::vector<ext_op>& later_opcodes()
{
    static std::vector<ext_op> ops;
    if (ops.empty()) {
        tc_boot(EXT_68000, {0x4E71});
        for (uint32_t op = 0; op < 0x10000; op++) {
            std::string name = handler_name(op);
            ext_kind k = kind_of(name);
            if (k != KIND_NONE)
                ops.push_back({op, k, name});
        }
    }
    return ops;
}

// The opcodes of each family: eight for each form with a register field, one for each fixed
// form, less what narrower patterns of the family take.
TEST(ExtGating, OpcodesPerFamily)
{
    std::map<std::string, int> count;
    for (const ext_op& o : later_opcodes())
        count[family_of(o.name)]++;
    const std::map<std::string, int> want = {
        {"bftst", 36}, {"bfextu", 36}, {"bfexts", 36}, {"bfffo", 36}, {"bfchg", 34},
        {"bfclr", 34}, {"bfset", 34}, {"bfins", 34}, {"callm", 28}, {"rtm", 16},
        {"cas", 126}, {"cas2", 2}, {"chk2cmp2", 84}, {"mull", 53}, {"divl", 53},
        {"extb", 8}, {"pack", 128}, {"unpk", 128}, {"trapcc", 48}, {"movec", 2},
        {"moves", 126}, {"rtd", 1}, {"bkpt", 8}, {"cpgen", 512}, {"cpscc", 384},
        {"cpdbcc", 64}, {"cptrapcc", 64}, {"cpbcc", 1024},
    };
    EXPECT_EQ(count, want);
}

// ---- the sweep on the 68000 and the 68010 ---------------------------------------------------

constexpr uint32_t USER_STACK = 0x00F00000;
constexpr uint32_t VBR_010 = 0x00020000;        // the 68010 runs with its vectors moved here
constexpr uint32_t VBR_HANDLERS = 0x0003E000;   // ... pointing at traps of their own

// Vectors 2-63 at VBR_010, each landing on BRA.S * at VBR_HANDLERS + 4 v.
void vectors_at_vbr()
{
    for (uint32_t v = 2; v < 64; v++) {
        th_poke_32(VBR_010 + 4 * v, VBR_HANDLERS + 4 * v);
        th_poke_16(VBR_HANDLERS + 4 * v, 0x60FE);
    }
}

// A known register file, different for each opcode so that a stray write shows.
void fill_registers(uint32_t op)
{
    for (int r = 0; r < 15; r++)
        m68ki_cpu.regs[r] = (op * 0x9E3779B9u) ^ (0x01010101u * (uint32_t)(r + 1));
}

// One opcode from a known state: the program, the vectors, a reset, registers, mode and flags.
void start_opcode(int model, uint32_t op, bool user, uint32_t vbr)
{
    th_vectors(TH_STACK, TC_PC);
    th_load(TC_PC, {(uint16_t)op, 0, 0, 0, 0, 0, 0, 0});
    th_clear_cpu(model);
    th_reset();
    m68k_set_reg(M68K_REG_VBR, vbr);
    fill_registers(op);
    ext_set_ccr(op & 0x1F);
    if (user)
        ext_user(USER_STACK);
}

// Checks that op raised vector v and did nothing else, on a 68000 or 68010.
void expect_exception_only(int model, uint32_t op, const std::string& name, bool user, uint32_t vbr,
                           uint32_t v, int cost_wanted)
{
    SCOPED_TRACE(name + " opcode " + std::to_string(op) + (user ? " user" : " supervisor"));
    start_opcode(model, op, user, vbr);
    uint32_t regs[15];
    std::memcpy(regs, m68ki_cpu.regs, sizeof regs);
    uint32_t sr = th_sr();
    int cost = tc_step();

    uint32_t frame_bytes = model == EXT_68000 ? 6 : 8;
    uint32_t sp = TH_STACK - frame_bytes;
    EXPECT_EQ(cost, cost_wanted);
    EXPECT_EQ(th_pc(), th_peek_32(vbr + 4 * v));
    EXPECT_EQ(th_a(7), sp);
    EXPECT_EQ(th_sr(), (sr & 0x3FFF) | 0x2000);
    EXPECT_EQ(m68k_get_reg(nullptr, M68K_REG_USP), user ? USER_STACK : 0u);
    EXPECT_EQ(std::memcmp(regs, m68ki_cpu.regs, sizeof regs), 0);
    ext_frame f = ext_frame_at(sp);
    EXPECT_EQ(f.sr, sr);
    EXPECT_EQ(f.pc, TC_PC);
    if (model != EXT_68000) {
        EXPECT_EQ(f.format, v * 4);
    }
    // The opcode fetch and the vector read, nothing else: no extension word is fetched; the
    // only writes are the frame's.
    int reads = 0;
    for (const th_access& a : th_log()) {
        if (a.write) {
            EXPECT_GE(a.addr, sp);
            EXPECT_LT(a.addr, TH_STACK);
            continue;
        }
        reads++;
        bool opcode = a.addr == TC_PC && a.size == 16;
        bool vector = a.addr == vbr + 4 * v && a.size == 32;
        EXPECT_TRUE(opcode || vector) << "read at " << a.addr;
    }
    EXPECT_EQ(reads, 2);
}

// Checks that op ran its own instruction: no read of the illegal or line-1111 vector.
void expect_reaches_family(int model, uint32_t op, const std::string& name, bool user, uint32_t vbr)
{
    SCOPED_TRACE(name + " opcode " + std::to_string(op));
    start_opcode(model, op, user, vbr);
    tc_step();
    for (const th_access& a : th_log()) {
        if (!a.write && a.size == 32) {
            EXPECT_TRUE(a.addr != vbr + 16 && a.addr != vbr + 44) << "vector read at " << a.addr;
        }
    }
}

// From user mode, so that the stack switch and the order of the model and privilege tests
// show; the 68010 runs with its vector table moved.
void sweep_early_model(int model)
{
    th_init(model);
    vectors_at_vbr();
    uint32_t vbr = model == EXT_68010 ? VBR_010 : 0;
    int illegal = model == EXT_68000 ? 34 : 38;
    int checked = 0;
    for (const ext_op& o : later_opcodes()) {
        if (o.kind == KIND_CP)
            expect_exception_only(model, o.op, o.name, true, vbr, 11, 4);
        else if (o.kind != KIND_010 || model == EXT_68000)
            expect_exception_only(model, o.op, o.name, true, vbr, 4, illegal);
        else if (o.name != "rtd_32")  // MOVEC and MOVES pass the model test, then find user mode
            expect_exception_only(model, o.op, o.name, true, vbr, 8, 38);
        else
            expect_reaches_family(model, o.op, o.name, true, vbr);
        checked++;
        if (::testing::Test::HasFailure())
            break;  // one opcode's report is enough
    }
    if (!::testing::Test::HasFailure()) {
        EXPECT_EQ(checked, 3139);
    }
}

TEST(ExtGating, Sweep68000) { sweep_early_model(EXT_68000); }
TEST(ExtGating, Sweep68010) { sweep_early_model(EXT_68010); }

// In supervisor mode the 68010 runs MOVEC, MOVES and RTD.
TEST(ExtGating, The68010RunsItsOwnInstructions)
{
    th_init(EXT_68010);
    vectors_at_vbr();
    int checked = 0;
    for (const ext_op& o : later_opcodes()) {
        if (o.kind != KIND_010)
            continue;
        expect_reaches_family(EXT_68010, o.op, o.name, false, VBR_010);
        checked++;
    }
    EXPECT_EQ(checked, 129);
}

// On the 020 class every opcode runs its instruction; BKPT alone is illegal everywhere and the
// coprocessor stubs only step past their opcode word.
void sweep_020(int model)
{
    th_init(model);
    for (const ext_op& o : later_opcodes()) {
        if (o.kind == KIND_BKPT) {
            SCOPED_TRACE(o.name);
            start_opcode(model, o.op, false, 0);
            EXPECT_EQ(ext_step(), 20);
            EXPECT_EQ(th_vector_taken(), 4);
            EXPECT_EQ(ext_frame_at(th_a(7)).pc, TC_PC);
        } else if (o.kind == KIND_CP) {
            SCOPED_TRACE(o.name + " opcode " + std::to_string(o.op));
            start_opcode(model, o.op, false, 0);
            uint32_t regs[16];
            std::memcpy(regs, m68ki_cpu.regs, sizeof regs);
            uint32_t sr = th_sr();
            EXPECT_EQ(tc_step(), 4);
            EXPECT_EQ(th_pc(), TC_PC + 2);
            EXPECT_EQ(th_sr(), sr);
            EXPECT_EQ(std::memcmp(regs, m68ki_cpu.regs, sizeof regs), 0);
            EXPECT_EQ(th_log().size(), 1u);  // the opcode fetch only
        } else {
            expect_reaches_family(model, o.op, o.name, false, 0);
        }
        if (::testing::Test::HasFailure())
            break;
    }
}

TEST(ExtGating, Sweep68EC020) { sweep_020(EXT_68EC020); }
TEST(ExtGating, Sweep68020) { sweep_020(EXT_68020); }

// The same opcode follows the model chosen between two instructions; the table stays as built.
TEST(ExtGating, ModelChangeTakesEffectAtTheNextInstruction)
{
    // EXTB.L D0 twice.
    tc_boot(EXT_68000, {0x49C0, 0x49C0});
    m68ki_cpu.regs[0] = 0x80;
    m68k_set_cpu_type(EXT_68020);
    EXPECT_EQ(ext_step(), 4);
    EXPECT_EQ(th_d(0), 0xFFFFFF80u);
    m68k_set_cpu_type(EXT_68000);
    EXPECT_EQ(ext_step(), 34);
    EXPECT_EQ(th_vector_taken(), 4);
    EXPECT_EQ(ext_frame_at(th_a(7)).pc, TC_PC + 2);
}

// The two 020 models differ only in the address bus: 24 bits on the 68EC020, 32 on the 68020.
TEST(ExtGating, The68EC020MasksBusAddressesTo24Bits)
{
    for (int model : {EXT_68EC020, EXT_68020}) {
        // CAS.L D1,D2,(A0) with A0 above 16 MB.
        tc_boot(model, {0x0ED0, 0x0081});
        m68ki_cpu.regs[8] = 0x12006000;
        tc_step();
        std::vector<th_access>& log = th_log();
        ASSERT_GE(log.size(), 3u);  // opcode, extension word, operand
        EXPECT_EQ(log[2].addr, model == EXT_68EC020 ? 0x006000u : 0x12006000u);
    }
}

}  // namespace
