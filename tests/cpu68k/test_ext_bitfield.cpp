// The eight bit-field instructions on the 020 class against a bit-by-bit model of registers and
// memory (random widths, offsets and contents), plus the boundary cases and bus accesses.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "tests/cpu68k/test_ext.h"

namespace {

// Operations in opcode order: the base is 0xE8C0 + 0x100 x the index.
enum { TST, EXTU, CHG, EXTS, CLR, FFO, SET, INS };
const char* const OP_NAMES[8] = {"BFTST", "BFEXTU", "BFCHG", "BFEXTS", "BFCLR", "BFFFO", "BFSET", "BFINS"};
const int CYCLES_D[8] = {6, 8, 12, 8, 12, 18, 12, 10};
const int CYCLES_AI[8] = {17, 19, 24, 19, 24, 32, 24, 21};

uint16_t opcode(int op, int mode, int reg) { return (uint16_t)(0xE8C0 + 0x100 * op + (mode << 3) + reg); }

// The extension word: Dn, the offset (immediate or register) and the width (the same).
struct bf_ext {
    int dn;
    bool off_in_reg;
    int off;  // immediate 0-31 or register number
    bool width_in_reg;
    int width;  // immediate 0-31 or register number
};

uint16_t ext_word(const bf_ext& e)
{
    return (uint16_t)((e.dn << 12) | (e.off_in_reg ? 0x800 : 0) | (e.off << 6) |
                      (e.width_in_reg ? 0x20 : 0) | e.width);
}

// ---- the model: a field is a list of bit positions, most significant first ----------------

struct model_state {
    uint32_t d[8];
    std::vector<uint8_t> mem;  // the window around the field's base
    uint32_t ccr;
};

// Applies op to the field's bits, read and written through get/set; returns the new Dn value
// (or the old one when op does not write it) and sets the CCR.
template <class Get, class Set>
void model_field(int op, model_state& s, const bf_ext& e, int64_t offset_for_ffo, int width,
                 Get get, Set set)
{
    uint32_t dn = s.d[e.dn];
    std::vector<int> bits(width);
    for (int i = 0; i < width; i++)
        bits[i] = get(i);
    if (op == INS)
        for (int i = 0; i < width; i++)
            bits[i] = (dn >> (width - 1 - i)) & 1;
    bool zero = true;
    for (int b : bits)
        zero = zero && b == 0;
    s.ccr = (s.ccr & CX) | (bits[0] ? CN : 0) | (zero ? CZ : 0);
    uint32_t value = 0;
    for (int b : bits)
        value = (value << 1) | (uint32_t)b;
    switch (op) {
    case CHG:
    case CLR:
    case SET:
    case INS:
        for (int i = 0; i < width; i++)
            set(i, op == CHG ? !bits[i] : op == CLR ? 0 : op == SET ? 1 : bits[i]);
        break;
    case EXTU: s.d[e.dn] = value; break;
    case EXTS: s.d[e.dn] = bits[0] && width < 32 ? value | (0xFFFFFFFFu << width) : value; break;
    case FFO: {
        int first = 0;
        while (first < width && !bits[first])
            first++;
        s.d[e.dn] = (uint32_t)(offset_for_ffo + first);
        break;
    }
    default: break;
    }
}

int model_width(const model_state& s, const bf_ext& e)
{
    uint32_t w = (e.width_in_reg ? s.d[e.width] : (uint32_t)e.width) & 31;
    return w == 0 ? 32 : (int)w;
}

// Register form: the field's bit i is Dy bit 31 - ((offset + i) mod 32).
void model_register(int op, model_state& s, const bf_ext& e, int y)
{
    int width = model_width(s, e);
    int offset = (int)((e.off_in_reg ? s.d[e.off] : (uint32_t)e.off) & 31);
    uint32_t dy = s.d[y];
    auto pos = [&](int i) { return 31 - ((offset + i) % 32); };
    model_field(op, s, e, offset, width, [&](int i) { return (int)((dy >> pos(i)) & 1); },
                [&](int i, int b) { dy = (dy & ~(1u << pos(i))) | ((uint32_t)b << pos(i)); });
    if (op == CHG || op == CLR || op == SET || op == INS)
        s.d[y] = dy;
}

// Memory form: bit p of the string (p = offset + i, counted from bit 7 of the byte at the
// effective address, negative p before it) is bit 7 - (p mod 8) of byte floor(p / 8).
void model_memory(int op, model_state& s, const bf_ext& e, uint32_t window_base, uint32_t ea)
{
    int width = model_width(s, e);
    int64_t offset = e.off_in_reg ? (int64_t)(int32_t)s.d[e.off] : e.off;
    auto at = [&](int i, int* bit) {
        int64_t p = (int64_t)(ea - window_base) * 8 + offset + i;
        *bit = 7 - (int)(p & 7);
        return (size_t)(p >> 3);
    };
    model_field(op, s, e, offset, width,
                [&](int i) {
                    int bit;
                    size_t byte = at(i, &bit);
                    return (s.mem[byte] >> bit) & 1;
                },
                [&](int i, int b) {
                    int bit;
                    size_t byte = at(i, &bit);
                    s.mem[byte] = (uint8_t)((s.mem[byte] & ~(1 << bit)) | (b << bit));
                });
}

// ---- running the instruction ----------------------------------------------------------------

constexpr uint32_t WINDOW = 0x6000;      // memory fields live in WINDOW .. WINDOW + WINDOW_SIZE
constexpr uint32_t WINDOW_SIZE = 0x100;
constexpr uint32_t FIELD_EA = WINDOW + 0x80;

void load_state(const model_state& s)
{
    for (int i = 0; i < 8; i++)
        m68ki_cpu.regs[i] = s.d[i];
    for (uint32_t i = 0; i < s.mem.size(); i++)
        th_poke_8(WINDOW + i, s.mem[i]);
    ext_set_ccr(s.ccr);
}

void expect_state(const model_state& want)
{
    for (int i = 0; i < 8; i++)
        EXPECT_EQ(th_d(i), want.d[i]) << "D" << i;
    for (uint32_t i = 0; i < want.mem.size(); i++)
        EXPECT_EQ(th_peek_8(WINDOW + i), want.mem[i]) << "byte " << i - (FIELD_EA - WINDOW);
    EXPECT_EQ(ext_ccr(), want.ccr);
}

// One random case: register or (An) form, with random operation, field, registers and data.
void random_case(std::mt19937& g, bool memory)
{
    int op = g() % 8;
    bf_ext e = {(int)(g() % 8), (g() & 1) != 0, 0, (g() & 1) != 0, 0};
    e.off = e.off_in_reg ? (int)(g() % 8) : (int)(g() % 32);
    e.width = e.width_in_reg ? (int)(g() % 8) : (int)(g() % 32);
    model_state s;
    for (uint32_t& d : s.d)
        d = g();
    if (memory && e.off_in_reg)
        s.d[e.off] = (uint32_t)((int32_t)(g() % 401) - 200);  // fields before and after the address
    s.mem.resize(WINDOW_SIZE);
    for (uint8_t& b : s.mem)
        b = (uint8_t)g();
    s.ccr = g() & 0x1F;
    int y = g() % 8;

    th_load(TC_PC, {opcode(op, memory ? 2 : 0, memory ? 3 : y), ext_word(e)});
    m68ki_cpu.pc = TC_PC;
    m68ki_cpu.regs[11] = FIELD_EA;  // A3
    load_state(s);
    model_state want = s;
    if (memory)
        model_memory(op, want, e, WINDOW, FIELD_EA);
    else
        model_register(op, want, e, y);
    int cost = ext_step();

    SCOPED_TRACE(std::string(OP_NAMES[op]) + (memory ? " (A3)" : " Dy") + " ext " +
                 std::to_string(ext_word(e)) + " y " + std::to_string(y));
    expect_state(want);
    EXPECT_EQ(cost, memory ? CYCLES_AI[op] : CYCLES_D[op]);
    EXPECT_EQ(th_pc(), TC_PC + 4);
    EXPECT_EQ(th_a(3), FIELD_EA);
}

TEST(ExtBitfield, RegisterFormsAgainstModel)
{
    tc_boot(EXT_68020, {0x4E71});
    std::mt19937 g(10);
    for (int n = 0; n < 50000 && !::testing::Test::HasFailure(); n++)
        random_case(g, false);
}

TEST(ExtBitfield, MemoryFormsAgainstModel)
{
    tc_boot(EXT_68EC020, {0x4E71});
    std::mt19937 g(11);
    for (int n = 0; n < 50000 && !::testing::Test::HasFailure(); n++)
        random_case(g, true);
}

// Every memory form reaches the same field; the bit-field word precedes the address's words.
TEST(ExtBitfield, MemoryAddressingForms)
{
    struct form {
        const char* what;
        int mode, reg;
        std::vector<uint16_t> words;  // after the bit-field word
        uint32_t a3, d2;
        int extra;                    // cycles over the (An) form
    };
    const uint32_t below = FIELD_EA - 0x10;
    const uint32_t pc_to_field = FIELD_EA - (TC_PC + 4);  // from the word after the bit-field word
    const form forms[] = {
        {"(A3)", 2, 3, {}, FIELD_EA, 0, 0},
        {"(d16,A3)", 5, 3, {0x0010}, below, 0, 1},
        {"(d8,A3,D2.W*4)", 6, 3, {0x2400}, below, 4, 3},
        {"(xxx).W", 7, 0, {(uint16_t)FIELD_EA}, 0, 0, 0},
        {"(xxx).L", 7, 1, {0x0000, (uint16_t)FIELD_EA}, 0, 0, 0},
        {"(d16,PC)", 7, 2, {(uint16_t)pc_to_field}, 0, 0, 1},
        {"(d8,PC,D2.W)", 7, 3, {0x2000}, 0, pc_to_field, 3},
    };
    for (const form& f : forms) {
        SCOPED_TRACE(f.what);
        // BFEXTU <ea>{5:12},D1 over the bytes 0x12 0x34 0x56 at the field's address.
        tc_boot(EXT_68020, {opcode(EXTU, f.mode, f.reg), 0x114C});
        for (size_t i = 0; i < f.words.size(); i++)
            th_poke_16(TC_PC + 4 + 2 * (uint32_t)i, f.words[i]);
        th_poke_8(FIELD_EA, 0x12);
        th_poke_8(FIELD_EA + 1, 0x34);
        th_poke_8(FIELD_EA + 2, 0x56);
        m68ki_cpu.regs[11] = f.a3;
        m68ki_cpu.regs[2] = f.d2;
        EXPECT_EQ(ext_step(), CYCLES_AI[EXTU] + f.extra);
        // 0x123456 = 0001 0010 0011 0100 0101 0110: bits 5-16 are 0100 0110 1000 = 0x468.
        EXPECT_EQ(th_d(1), 0x468u);
        EXPECT_EQ(th_pc(), TC_PC + 4 + 2 * (uint32_t)f.words.size());
    }
}

// ---- boundary cases ---------------------------------------------------------------------------

struct reg_case {
    const char* what;
    int op;
    uint16_t ext;
    uint32_t dy, d1, d2;  // the operand D0, the destination/source D1, the offset/width D2
    uint32_t want_dy, want_d1, want_ccr;
};

TEST(ExtBitfield, RegisterBoundaries)
{
    const reg_case cases[] = {
        // Width 0 means 32; BFEXTU D0{0:0},D1 is the whole register.
        {"width 0 is 32", EXTU, 0x1000, 0x89ABCDEF, 0, 0, 0x89ABCDEF, 0x89ABCDEF, CN},
        // A register width of 33 is 1 bit: BFEXTU D0{0:D2},D1.
        {"register width 33 is 1", EXTU, 0x1022, 0x80000000, 0, 33, 0x80000000, 1, CN},
        // Offset 28, width 8: D0 bits 3-0 then bits 31-28.
        {"offset 28 wraps", EXTU, 0x1708, 0xA000000B, 0, 0, 0xA000000B, 0xBA, CN},
        {"BFEXTS of 0x80", EXTS, 0x1008, 0x80FFFFFF, 0, 0, 0x80FFFFFF, 0xFFFFFF80, CN},
        {"BFEXTU of 0x80", EXTU, 0x1008, 0x80FFFFFF, 0, 0, 0x80FFFFFF, 0x80, CN},
        // BFFFO D0{D2:8},D1 with D2 = 35: the offset counts as 3.
        {"BFFFO without a set bit", FFO, 0x1888, 0xE01FFFFF, 0, 35, 0xE01FFFFF, 3 + 8, CZ},
        {"BFFFO finds bit 5", FFO, 0x10C8, 0x00800000, 0, 0, 0x00800000, 3 + 5, 0},
        // BFINS D1,D0{30:4}: the inserted bits wrap to the top; Z and N from D1's bits alone.
        {"BFINS wraps", INS, 0x1784, 0x00000000, 0x0000000B, 0, 0xC0000002, 0x0B, CN},
        {"BFINS zero bits", INS, 0x1784, 0xFFFFFFFF, 0xFFFFFFF0, 0, 0x3FFFFFFC, 0xFFFFFFF0, CZ},
        {"BFCHG D0{4:8}", CHG, 0x0108, 0x0F00F000, 0, 0, 0x00F0F000, 0, CN},
        {"BFCLR D0{31:2}", CLR, 0x07C2, 0x80000001, 0, 0, 0x00000000, 0, CN},
        {"BFSET D0{16:16}", SET, 0x0410, 0, 0, 0, 0x0000FFFF, 0, CZ},
        {"BFTST D0{0:1}", TST, 0x0001, 0x80000000, 0, 0, 0x80000000, 0, CN},
    };
    for (const reg_case& c : cases) {
        SCOPED_TRACE(c.what);
        tc_boot(EXT_68020, {opcode(c.op, 0, 0), c.ext});
        m68ki_cpu.regs[0] = c.dy;
        m68ki_cpu.regs[1] = c.d1;
        m68ki_cpu.regs[2] = c.d2;
        ext_set_ccr(CX | CV | CC);
        EXPECT_EQ(ext_step(), CYCLES_D[c.op]);
        EXPECT_EQ(th_d(0), c.want_dy);
        EXPECT_EQ(th_d(1), c.want_d1);
        EXPECT_EQ(ext_ccr(), CX | c.want_ccr);
    }
}

// The bus accesses of a memory field: one long at a (even when odd or when the field lies in
// its first byte), the fifth byte only when the field reaches it.
struct access_case {
    const char* what;
    int op;
    uint16_t ext;
    uint32_t d2;  // offset register
    std::vector<th_access> want;
};

TEST(ExtBitfield, MemoryBusAccesses)
{
    const uint32_t ea = FIELD_EA;
    const access_case cases[] = {
        {"offset 0 width 32: the long only", SET, 0x0000, 0,
         {{ea, 32, false, 0}, {ea, 32, true, 0xFFFFFFFF}}},
        {"offset 1 width 32: and the fifth byte's top bit", SET, 0x0040, 0,
         {{ea, 32, false, 0}, {ea, 32, true, 0x7FFFFFFF}, {ea + 4, 8, false, 0}, {ea + 4, 8, true, 0x80}}},
        {"offset 7 width 32: bit 0 of the fifth byte untouched", SET, 0x01C0, 0,
         {{ea, 32, false, 0}, {ea, 32, true, 0x01FFFFFF}, {ea + 4, 8, false, 0}, {ea + 4, 8, true, 0xFE}}},
        {"a field in the first byte still writes the long", CLR, 0x0043, 0,
         {{ea, 32, false, 0}, {ea, 32, true, 0}}},
        {"offset 9 in a register: the long at ea + 1", CHG, 0x0882, 9,
         {{ea + 1, 32, false, 0}, {ea + 1, 32, true, 0x60000000}}},
        {"offset -3: the long at ea - 1 and the byte at ea + 3", TST, 0x0880, 0xFFFFFFFD,
         {{ea - 1, 32, false, 0}, {ea + 3, 8, false, 0}}},
        {"BFEXTU reads, never writes", EXTU, 0x1040, 0, {{ea, 32, false, 0}, {ea + 4, 8, false, 0}}},
    };
    for (const access_case& c : cases) {
        SCOPED_TRACE(c.what);
        tc_boot(EXT_68020, {opcode(c.op, 2, 3), c.ext});
        m68ki_cpu.regs[11] = ea;
        m68ki_cpu.regs[2] = c.d2;
        tc_step();
        std::vector<th_access> data;
        for (const th_access& a : th_log())
            if (a.addr >= WINDOW && a.addr < WINDOW + WINDOW_SIZE)
                data.push_back(a);
        ASSERT_EQ(data.size(), c.want.size());
        for (size_t i = 0; i < data.size(); i++) {
            EXPECT_EQ(data[i].addr, c.want[i].addr) << i;
            EXPECT_EQ(data[i].size, c.want[i].size) << i;
            EXPECT_EQ(data[i].write, c.want[i].write) << i;
            if (c.want[i].write) {
                EXPECT_EQ(data[i].value, c.want[i].value) << i;
            }
        }
    }
}

// BFFFO in memory counts from the offset as given, negative included.
TEST(ExtBitfield, MemoryFfoWithNegativeOffset)
{
    // BFFFO (A3){D2:8},D1 with D2 = -3: the field starts at bit 2 of the byte before A3.
    tc_boot(EXT_68020, {opcode(FFO, 2, 3), 0x1888});
    m68ki_cpu.regs[11] = FIELD_EA;
    m68ki_cpu.regs[2] = 0xFFFFFFFD;
    th_poke_8(FIELD_EA - 1, 0x04);
    EXPECT_EQ(ext_step(), CYCLES_AI[FFO]);
    EXPECT_EQ(th_d(1), 0xFFFFFFFDu);
    EXPECT_EQ(ext_ccr(), (uint32_t)CN);
    // Nothing set: offset + width = 5.
    tc_boot(EXT_68020, {opcode(FFO, 2, 3), 0x1888});
    m68ki_cpu.regs[11] = FIELD_EA;
    m68ki_cpu.regs[2] = 0xFFFFFFFD;
    th_poke_8(FIELD_EA - 1, 0xF8);
    th_poke_8(FIELD_EA, 0x07);
    ext_step();
    EXPECT_EQ(th_d(1), 5u);
    EXPECT_EQ(ext_ccr(), (uint32_t)CZ);
}

}  // namespace
