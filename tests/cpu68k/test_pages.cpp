// Lent memory pages: which accesses the core serves in place and which still reach the bus
// functions, that both give the same values, and that whole programs run the same either way.
#include <string>
#include <vector>

#include "tests/cpu68k/test_cart.h"

namespace {

// Lent as the console lends its memories: 000000-3FFFFF for reading only (cartridge ROM),
// E00000-FFFFFF for reading and writing (work RAM); nothing else.
void lend_like_the_console()
{
    th_lend_pages(0x00, 0x3F, true, false);
    th_lend_pages(0xE0, 0xFF, true, true);
}

// A different byte at every address near the access, so that a byte taken from the wrong
// element or a word with its halves exchanged shows.
uint8_t pattern(uint32_t a)
{
    return (uint8_t)((a * 37u) ^ (a >> 8) ^ 0x5A);
}

void fill_around(uint32_t a)
{
    for (uint32_t i = 0; i < 16; i++)
        th_poke_8(a - 6 + i, pattern(a - 6 + i));
}

uint32_t peek(int size, uint32_t a)
{
    return size == 8 ? th_peek_8(a) : size == 16 ? th_peek_16(a) : th_peek_32(a);
}

struct access_case {
    const char* what;
    int model;
    int size;
    bool write;
    uint32_t address;
    bool in_place;  // served from the lent page, without a bus call
};

class PageAccess : public ::testing::TestWithParam<access_case> {};

TEST_P(PageAccess, ServedInPlaceOrByTheBus)
{
    const access_case& c = GetParam();
    th_init(c.model);
    lend_like_the_console();
    fill_around(c.address);
    const uint32_t value = 0xA1B2C3D4u & (c.size == 32 ? 0xFFFFFFFFu : (1u << c.size) - 1);
    uint32_t before = peek(c.size, c.address);

    th_log_on();
    uint32_t got = 0;
    if (c.write)
        m68ki_bus_write(c.size, c.address, value);
    else
        got = m68ki_bus_read(c.size, c.address);
    th_log_off();

    if (c.write) {
        EXPECT_EQ(peek(c.size, c.address), value) << std::hex << "memory after the write";
    } else {
        EXPECT_EQ(got, before) << std::hex << "read 0x" << got;
    }
    // The bytes around the access keep their values.
    uint32_t bytes = (uint32_t)c.size / 8;
    for (uint32_t a = c.address - 6; a != c.address + 10; a++) {
        if (!c.write || a - c.address >= bytes) {
            EXPECT_EQ(th_peek_8(a), pattern(a)) << std::hex << "byte at 0x" << a;
        }
    }

    const std::vector<th_access>& log = th_log();
    if (c.in_place) {
        EXPECT_TRUE(log.empty()) << "a lent page should have served it";
    } else {
        ASSERT_EQ(log.size(), 1u) << "one bus call, of the access's own size";
        EXPECT_EQ(log[0].addr, c.address);
        EXPECT_EQ(log[0].size, c.size);
        EXPECT_EQ(log[0].write, c.write);
    }
}

const access_case access_cases[] = {
    {"byte_even", 1, 8, false, 0x000100, true},
    {"byte_odd", 1, 8, false, 0x000101, true},
    {"byte_last_of_rom", 1, 8, false, 0x3FFFFF, true},
    {"word", 1, 16, false, 0x001234, true},
    {"word_last_of_page", 1, 16, false, 0x00FFFE, true},
    {"word_last_of_rom", 1, 16, false, 0x3FFFFE, true},
    {"word_odd", 1, 16, false, 0x000101, false},
    {"long", 1, 32, false, 0x000104, true},
    {"long_last_of_page", 1, 32, false, 0x01FFFC, true},
    {"long_across_pages", 1, 32, false, 0x00FFFE, false},
    {"long_last_of_rom", 1, 32, false, 0x3FFFFC, true},
    {"long_odd", 1, 32, false, 0x000103, false},
    {"word_page_not_lent", 1, 16, false, 0x400000, false},
    {"byte_page_not_lent", 1, 8, false, 0xA10001, false},
    {"ram_word", 1, 16, false, 0xFF0010, true},
    {"ram_mirror_byte", 1, 8, false, 0xE0FFFF, true},
    {"ram_long_across_top", 1, 32, false, 0xFFFFFE, false},
    {"m68020_word", 4, 16, false, 0x000100, true},
    {"m68020_word_above_24_bits", 4, 16, false, 0x01000100, false},
    {"m68020_byte_above_24_bits", 4, 8, false, 0xFF000001, false},
    {"m68020_long_above_24_bits", 4, 32, false, 0x80FF0000, false},
    {"write_ram_byte_odd", 1, 8, true, 0xFF0001, true},
    {"write_ram_mirror_byte", 1, 8, true, 0xE00000, true},
    {"write_ram_word", 1, 16, true, 0xFF1234, true},
    {"write_ram_word_last", 1, 16, true, 0xFFFFFE, true},
    {"write_ram_word_odd", 1, 16, true, 0xFF0001, false},
    {"write_ram_long", 1, 32, true, 0xFF0000, true},
    {"write_ram_long_last_of_page", 1, 32, true, 0xFFFFFC, true},
    {"write_ram_long_across_pages", 1, 32, true, 0xEFFFFE, false},
    {"write_ram_long_across_top", 1, 32, true, 0xFFFFFE, false},
    {"write_read_only_byte", 1, 8, true, 0x000001, false},
    {"write_read_only_word", 1, 16, true, 0x200000, false},
    {"write_read_only_long", 1, 32, true, 0x3FFFFC, false},
    {"write_page_not_lent", 1, 16, true, 0x400000, false},
    {"m68020_write_above_24_bits", 4, 16, true, 0x01FF0000, false},
};

INSTANTIATE_TEST_SUITE_P(Pages, PageAccess, ::testing::ValuesIn(access_cases),
                         [](const ::testing::TestParamInfo<access_case>& i) { return std::string(i.param.what); });

// MOVE.L to -(An) writes the low word first; in a lent page both halves land where the bus
// would put them.
TEST(Pages, LongWriteLowWordFirstInPlace)
{
    th_init(1);
    lend_like_the_console();
    th_program(0x1000, {0x2300, 0x60FE});  // MOVE.L D0,-(A1); BRA.S *
    m68ki_cpu.regs[0] = 0x12345678;
    m68ki_cpu.regs[9] = 0xFF0104;
    th_log_on();
    th_run(1);
    th_log_off();
    EXPECT_EQ(th_peek_32(0xFF0100), 0x12345678u);
    EXPECT_EQ(th_a(1), 0xFF0100u);
    EXPECT_TRUE(th_log().empty());
}

// Code in lent RAM that rewrites its own next instruction: the fetch sees the new word.
TEST(Pages, RewrittenCodeInRamRunsAsWritten)
{
    th_init(1);
    lend_like_the_console();
    th_program(0xFF1000, {0x33FC, 0x7005, 0x00FF, 0x1008,  // MOVE.W #$7005,($FF1008).L
                          0x7001,                          // MOVEQ #1,D0, rewritten to MOVEQ #5,D0
                          0x60FE});                        // BRA.S *
    th_log_on();
    th_run(100);
    th_log_off();
    EXPECT_EQ(th_d(0), 5u) << "the rewritten MOVEQ ran";
    EXPECT_EQ(th_pc(), 0xFF100Au);
    EXPECT_TRUE(th_log().empty()) << "fetches and the write all in place";
}

// Whole test programs give the same registers, cycles and memory with every page lent as
// with none.
struct cart_case {
    const char* name;
    uint32_t verdict;
    uint32_t done;
};

struct run_result {
    std::vector<std::string> state;  // the named values of m68k_save_context
    std::vector<int> cycles;
    std::vector<uint32_t> memory_words;
    uint32_t verdict = 0;
};

std::vector<std::string>* saved;

void save_value(const char* key, unsigned int value)
{
    saved->push_back(std::string(key) + "=" + std::to_string(value));
}

run_result run_cart(const cart_case& c, bool lend)
{
    run_result r;
    if (!tc_cart_boot(c.name))
        return r;
    if (lend)
        th_lend_pages(0, M68K_PAGE_COUNT - 1, true, true);
    // Frames as the machine runs them (262 slices of 487 cycles, level 6 at line 224) until
    // the program reports, and one frame more.
    for (int frame = 0, after = 0; frame < 100 && after < 2; frame++) {
        for (int line = 0; line < 262; line++) {
            r.cycles.push_back(th_run(487));
            if (line == 224)
                m68k_set_irq(6);
        }
        m68k_set_irq(0);
        if (th_peek_32(c.verdict) == c.done)
            after++;
    }
    saved = &r.state;
    m68k_save_context(save_value);
    for (uint32_t a = 0; a < 0x4000; a += 4)  // the program
        r.memory_words.push_back(th_peek_32(a));
    for (uint32_t a = 0xFF0000; a < 0x1000000; a += 4)  // work RAM and the stack
        r.memory_words.push_back(th_peek_32(a));
    r.verdict = th_peek_32(c.verdict);
    return r;
}

class PagedCart : public ::testing::TestWithParam<cart_case> {};

TEST_P(PagedCart, RunsAsOnTheBus)
{
    const cart_case& c = GetParam();
    run_result bus = run_cart(c, false);
    run_result lent = run_cart(c, true);
    ASSERT_EQ(bus.verdict, c.done) << "the program did not finish on the bus";
    EXPECT_EQ(lent.verdict, c.done);
    EXPECT_EQ(lent.cycles, bus.cycles) << "cycles of every slice";
    EXPECT_EQ(lent.memory_words, bus.memory_words);
    EXPECT_EQ(lent.state, bus.state) << "the processor's registers and state";
}

const cart_case cart_cases[] = {
    {"m68k_nopbra", 0xFF0008, 0x600DF00D},
    {"flow_movem", 0xFF00FC, 0x600D600D},
    {"flow_vectors", 0xFF00FC, 0x600D600D},
    {"flow_priv", 0xFF00FC, 0x600D600D},
    {"alu_shift", 0xFF0000, 0x444F4E45},
    {"alu_muldiv", 0xFF0000, 0x444F4E45},
    {"alu_bcd", 0xFF0000, 0x444F4E45},
};

INSTANTIATE_TEST_SUITE_P(Pages, PagedCart, ::testing::ValuesIn(cart_cases),
                         [](const ::testing::TestParamInfo<cart_case>& i) { return std::string(i.param.name); });

}  // namespace
