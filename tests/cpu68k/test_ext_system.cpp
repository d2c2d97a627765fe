// The later models' system instructions: MOVEC and MOVES, RTD, PACK and UNPK, TRAPcc, CALLM
// and RTM.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/cpu68k/test_ext.h"

namespace {

// ---- MOVEC ------------------------------------------------------------------------------------

// A control register of the state record, by MOVEC code, with the models that have it.
struct control_reg {
    // The twelve low bits of the extension word; expect_movec ORs this with the general register
    // number in bits 12-15.
    uint32_t code;
    const char* name;
    // False marks a register that starts with the EC020. The flag has no effect for the 68000,
    // where MOVEC itself is illegal and both callers of the known value stop early.
    bool on_68010;
    // Returns the address of the live field, so one entry serves both to check a write and to seed
    // a read.
    uint32_t* (*field)(void);
    uint32_t keep;  // bits a write stores
};

uint32_t* f_sfc() { return &m68ki_cpu.sfc; }
uint32_t* f_dfc() { return &m68ki_cpu.dfc; }
uint32_t* f_cacr() { return &m68ki_cpu.cacr; }
// Slot 0 holds the user stack pointer while the CPU is in supervisor mode, the state these MOVEC
// cases run in.
uint32_t* f_usp() { return &m68ki_cpu.stack_slots[0]; }
uint32_t* f_vbr() { return &m68ki_cpu.vbr; }
uint32_t* f_caar() { return &m68ki_cpu.caar; }
uint32_t* f_msp() { return &m68ki_cpu.stack_slots[6]; }  // with M clear
// Seeding this field moves the stack in use, which is why the read test gives code 0x804 a real
// stack address instead of its pattern.
uint32_t* f_isp() { return &m68ki_cpu.regs[15]; }        // with M clear: the active A7

const control_reg CONTROL_REGS[] = {
    {0x000, "SFC", true, f_sfc, 7},           {0x001, "DFC", true, f_dfc, 7},
    {0x002, "CACR", false, f_cacr, 0xFFFFFFFF}, {0x800, "USP", true, f_usp, 0xFFFFFFFF},
    {0x801, "VBR", true, f_vbr, 0xFFFFFFFF},  {0x802, "CAAR", false, f_caar, 0xFFFFFFFF},
    {0x803, "MSP", false, f_msp, 0xFFFFFFFF}, {0x804, "ISP", false, f_isp, 0xFFFFFFFF},
};

// Chosen mostly at the borders of the table: 0x003 follows CACR, 0x7FF precedes USP, 0x805 follows
// ISP, and 0xFFF is the largest code twelve bits can hold.
const uint32_t UNKNOWN_CODES[] = {0x003, 0x004, 0x7FF, 0x805, 0x806, 0x808, 0xC01, 0xFFF};

// MOVEC between the control register and D3 (ext bits 12-15 = 3), or A2 for reads (0xA).
void expect_movec(int model, uint32_t code, bool to_control, bool known, const char* name)
{
    SCOPED_TRACE(std::string(name) + (to_control ? " write" : " read") + " model " + std::to_string(model));
    // Bit 0 of the opcode gives the direction: set writes the control register, clear reads it.
    uint16_t op = to_control ? 0x4E7B : 0x4E7A;
    // For code 0x801 this gives 0x3801 for a write from D3 and 0xA801 for a read into A2, which is
    // regs[10] in the combined register array.
    uint16_t ext = (uint16_t)((to_control ? 0x3000 : 0xA000) | code);
    tc_boot(model, {op, ext});
    // Source and destination get different patterns, so an instruction that wrongly moved either
    // way would change a value checked below.
    m68ki_cpu.regs[3] = 0xFEDCBA98;
    m68ki_cpu.regs[10] = 0x13579BDF;
    uint32_t regs_before[16];
    for (int i = 0; i < 16; i++)
        regs_before[i] = m68ki_cpu.regs[i];
    int cost = ext_step();

    // Relies on the model constants rising from EXT_68000 through EXT_68010 and EXT_68EC020 to
    // EXT_68020; the loop in EveryCodeOnEveryModel needs the same order.
    bool is020 = model >= EXT_68EC020;
    // The opcode is illegal on this model whatever the code, so the result does not depend on
    // known.
    if (model == EXT_68000) {
        EXPECT_EQ(cost, 34);
        EXPECT_EQ(th_vector_taken(), 4);
        return;
    }
    if (!known) {
        // The extension word has been read: one illegal-instruction exception, no register changed.
        EXPECT_EQ(cost, is020 ? 20 : 38);
        EXPECT_EQ(th_vector_taken(), 4);
        // The stacked PC is the address of the opcode, not of the word after it, so a handler can
        // find the instruction that failed.
        EXPECT_EQ(ext_frame_at(th_a(7)).pc, TC_PC);
        EXPECT_EQ(th_d(3), regs_before[3]);
        EXPECT_EQ(th_a(2), regs_before[10]);
        return;
    }
    // The models rank the directions differently: a write costs more than a read on the 020 class
    // (12 against 6), less on the 68010 (10 against 12).
    EXPECT_EQ(cost, to_control ? (is020 ? 12 : 10) : (is020 ? 6 : 12));
    EXPECT_EQ(th_pc(), TC_PC + 4);
}

TEST(ExtMovec, EveryCodeOnEveryModel)
{
    for (int model = EXT_68000; model <= EXT_68020; model++) {
        for (const control_reg& c : CONTROL_REGS) {
            bool known = model >= EXT_68EC020 || c.on_68010;
            for (bool to_control : {false, true}) {
                // Leaves the CPU as it stands after the step, and the write check below reads the
                // control register from that state. A boot between the two would lose the result.
                expect_movec(model, c.code, to_control, known, c.name);
                if (!known || model == EXT_68000)
                    continue;
                // The value really moved.
                if (to_control) {
                    // D3 held 0xFEDCBA98. For SFC and DFC the three kept bits of it are 0;
                    // FunctionCodesKeepThreeBits writes all ones to SFC.
                    EXPECT_EQ(*c.field(), 0xFEDCBA98u & c.keep) << c.name;
                } else {
                    // A fresh boot is needed because the read in expect_movec has already run,
                    // with the register at whatever value the boot gave it.
                    tc_boot(model, {0x4E7A, (uint16_t)(0xA000 | c.code)});
                    *c.field() = c.code == 0x804 ? TH_STACK : 0x00246800 & c.keep;
                    // Taken before the step, so the expected value is the seeded one even if the
                    // instruction disturbed the control register.
                    uint32_t want = *c.field();
                    ext_step();
                    EXPECT_EQ(th_a(2), want) << c.name;
                }
            }
        }
        // These codes pass known as false for each model, so the 020 class must reject them as
        // well as the 68010.
        for (uint32_t code : UNKNOWN_CODES)
            for (bool to_control : {false, true})
                expect_movec(model, code, to_control, false, "unknown code");
    }
}

TEST(ExtMovec, PrivilegeViolationInUserMode)
{
    for (int model : {EXT_68010, EXT_68020}) {
        SCOPED_TRACE(model);
        tc_boot(model, {0x4E7A, 0x0801});  // MOVEC VBR,D0
        ext_user(0x00F00000);
        m68ki_cpu.regs[0] = 0x55AA55AA;
        // The privilege check comes before the extension word is read, so the cost is that of the
        // exception alone and the access log must show no fetch at TC_PC + 2.
        EXPECT_EQ(tc_step(), model == EXT_68010 ? 38 : 34);
        EXPECT_EQ(th_vector_taken(), 8);
        EXPECT_EQ(ext_frame_at(th_a(7)).pc, TC_PC);
        EXPECT_EQ(th_d(0), 0x55AA55AAu);
        for (const th_access& a : th_log())
            EXPECT_NE(a.addr, TC_PC + 2) << "extension word fetched";
    }
}

TEST(ExtMovec, FunctionCodesKeepThreeBits)
{
    // MOVEC D0,SFC; MOVEC SFC,D1.
    tc_boot(EXT_68010, {0x4E7B, 0x0000, 0x4E7A, 0x1000});
    // All ones go in and 7 must come out. The field is checked as well as D1, which shows that the
    // bits are dropped on the write and not merely masked on the read.
    m68ki_cpu.regs[0] = 0xFFFFFFFF;
    ext_step();
    ext_step();
    EXPECT_EQ(m68ki_cpu.sfc, 7u);
    EXPECT_EQ(th_d(1), 7u);
}

// The stack pointers by the M bit: the active one is A7, the other two live in their slots.
TEST(ExtMovec, StackPointersFollowTheMasterBit)
{
    // MOVEC MSP,D0; MOVEC ISP,D1.
    tc_boot(EXT_68020, {0x4E7A, 0x0803, 0x4E7A, 0x1804});
    // The SR goes first: setting M loads A7 from the master slot, so a value put in regs[15]
    // earlier would be swapped out.
    m68k_set_reg(M68K_REG_SR, 0x3700);  // M set: A7 is the master stack pointer
    m68ki_cpu.regs[15] = 0x00A00000;
    // With M set the interrupt stack pointer is the inactive one and lives in slot 4, where MOVEC
    // ISP must look for it.
    m68ki_cpu.stack_slots[4] = 0x00B00000;
    ext_step();
    ext_step();
    EXPECT_EQ(th_d(0), 0x00A00000u);
    EXPECT_EQ(th_d(1), 0x00B00000u);

    // The third instruction's word 0xF803 names register 15, A7, with code 0x803, MSP. It runs
    // after the two reads so that they still see the seeded slot.
    tc_boot(EXT_68020, {0x4E7A, 0x0803, 0x4E7A, 0x1804, 0x4E7B, 0xF803});
    m68ki_cpu.stack_slots[6] = 0x00C00000;  // M clear: A7 is the interrupt stack pointer
    ext_step();
    ext_step();
    EXPECT_EQ(th_d(0), 0x00C00000u);
    EXPECT_EQ(th_d(1), TH_STACK);
    // MOVEC A7,MSP copies the interrupt stack pointer into the master slot; A7 stays.
    ext_step();
    EXPECT_EQ(m68ki_cpu.stack_slots[6], TH_STACK);
    EXPECT_EQ(th_a(7), TH_STACK);
}

TEST(ExtMovec, UserStackPointerTakesEffectInUserMode)
{
    // MOVEC A0,USP; MOVE #0,SR.
    tc_boot(EXT_68010, {0x4E7B, 0x8800, 0x46FC, 0x0000});
    // MOVEC puts this in the user slot while A7 stays the supervisor stack; MOVE #0,SR then clears
    // S, and the switch brings the slot into A7.
    m68ki_cpu.regs[8] = 0x00E00000;
    ext_step();
    ext_step();
    EXPECT_EQ(th_a(7), 0x00E00000u);
    EXPECT_EQ(th_sr() & 0x2000, 0u);
}

// ---- MOVES ------------------------------------------------------------------------------------

struct moves_case {
    const char* what;
    int model;
    std::vector<uint16_t> code;
    // Total cycles for the instruction, operand addressing included.
    int cost;
};

TEST(ExtMoves, TransfersAndSteps)
{
    // Set inside the data area, which leaves room below for the predecrement and displacement
    // cases.
    const uint32_t m = EXT_DATA + 0x10;
    // MOVES.B (A0),A1 sign-extends into an address register.
    tc_boot(EXT_68020, {0x0E10, 0x9000});
    // The extension word 0x9000 names register 9, A1, in bits 12-15. Bit 11 is clear, which means
    // memory to register; 0x0800 in later cases sets it for register to memory.
    m68ki_cpu.regs[8] = m;
    th_poke_8(m, 0x80);
    EXPECT_EQ(ext_step(), 9 + 2);
    EXPECT_EQ(th_a(1), 0xFFFFFF80u);

    // MOVES.W (A0),D1 replaces only the low word.
    tc_boot(EXT_68020, {0x0E50, 0x1000});
    m68ki_cpu.regs[8] = m;
    // A word load into a data register must leave the upper 0xAAAA alone, unlike the byte load
    // into A1 above, which fills all 32 bits.
    m68ki_cpu.regs[1] = 0xAAAAAAAA;
    th_poke_16(m, 0x1234);
    ext_step();
    EXPECT_EQ(th_d(1), 0xAAAA1234u);

    // MOVES.W D0,-(A0): A0 lowered by 2 first.
    tc_boot(EXT_68010, {0x0E60, 0x0800});
    m68ki_cpu.regs[8] = m;
    m68ki_cpu.regs[0] = 0x0000BEEF;
    EXPECT_EQ(ext_step(), 20);
    EXPECT_EQ(th_a(0), m - 2);
    EXPECT_EQ(th_peek_16(m - 2), 0xBEEFu);

    // MOVES.L A0,(A0)+ writes the incremented A0 at the old address.
    tc_boot(EXT_68020, {0x0E98, 0x8800});
    // The register is both source and pointer. The address is taken as m, A0 steps to m + 4, and
    // only then is the source read, so m receives m + 4.
    m68ki_cpu.regs[8] = m;
    EXPECT_EQ(ext_step(), 9 + 2);
    EXPECT_EQ(th_a(0), m + 4);
    EXPECT_EQ(th_peek_32(m), m + 4);

    // MOVES.L (A0)+,A0: the loaded value wins over the step.
    tc_boot(EXT_68020, {0x0E98, 0x8000});
    // The increment would leave m + 4 in A0; the load comes after it and overwrites that, so the
    // result is the memory value.
    m68ki_cpu.regs[8] = m;
    th_poke_32(m, 0x00123456);
    ext_step();
    EXPECT_EQ(th_a(0), 0x00123456u);

    // MOVES.B D0,-(A7) keeps the stack word aligned.
    tc_boot(EXT_68010, {0x0E27, 0x0800});
    // A byte predecrement through A7 steps by 2, not 1, and the byte lands at the new, even
    // address.
    m68ki_cpu.regs[0] = 0x5A;
    ext_step();
    EXPECT_EQ(th_a(7), TH_STACK - 2);
    EXPECT_EQ(th_peek_8(TH_STACK - 2), 0x5Au);

    // A displacement follows the MOVES word.
    tc_boot(EXT_68020, {0x0EA8, 0x2000, 0x0010});
    // A0 starts 0x10 low so that the displacement brings the address back to m. Taking the words
    // in the other order would give a different address and register.
    m68ki_cpu.regs[8] = m - 0x10;
    th_poke_32(m, 0xCAFEBABE);
    EXPECT_EQ(ext_step(), 10 + 2);
    EXPECT_EQ(th_d(2), 0xCAFEBABEu);
    EXPECT_EQ(th_pc(), TC_PC + 6);
}

TEST(ExtMoves, Cycles)
{
    // In the 020 rows a read costs 11 for a word or a long alike, while a write costs 9 for a byte
    // and 11 for a long.
    const moves_case cases[] = {
        {"020 MOVES.L (A0),D0", EXT_68020, {0x0E90, 0x0000}, 11},
        {"020 MOVES.L D0,(A0)", EXT_68020, {0x0E90, 0x0800}, 11},
        {"020 MOVES.B D0,(A0)", EXT_68020, {0x0E10, 0x0800}, 9},
        {"020 MOVES.W (A0),D0", EXT_68020, {0x0E50, 0x0000}, 11},
        {"68010 MOVES.L (A0),D0", EXT_68010, {0x0E90, 0x0000}, 22},
        {"68010 MOVES.L D0,(xxx).L", EXT_68010, {0x0EB9, 0x0800, 0x0000, (uint16_t)EXT_DATA}, 36},
    };
    for (const moves_case& c : cases) {
        SCOPED_TRACE(c.what);
        tc_boot(c.model, c.code);
        m68ki_cpu.regs[8] = EXT_DATA;
        EXPECT_EQ(ext_step(), c.cost);
    }
}

// The function-code registers name no address space here: the same memory either way.
TEST(ExtMoves, FunctionCodesAreNotUsed)
{
    tc_boot(EXT_68010, {0x0E90, 0x1000, 0x0E90, 0x2800});
    // SFC and DFC are given different values, so if they did select separate spaces the read and
    // the write would not meet the same long.
    m68ki_cpu.sfc = 5;
    m68ki_cpu.dfc = 1;
    m68ki_cpu.regs[8] = EXT_DATA;
    m68ki_cpu.regs[2] = 0x11223344;
    th_poke_32(EXT_DATA, 0x55667788);
    th_log_on();
    // The read runs before the write: D1 must get the old long, and the second step then replaces
    // it with D2.
    ext_step();
    ext_step();
    th_log_off();
    EXPECT_EQ(th_d(1), 0x55667788u);
    EXPECT_EQ(th_peek_32(EXT_DATA), 0x11223344u);
}

TEST(ExtMoves, PrivilegeViolationInUserMode)
{
    tc_boot(EXT_68010, {0x0E90, 0x1000});
    ext_user(0x00F00000);
    EXPECT_EQ(ext_step(), 38);
    EXPECT_EQ(th_vector_taken(), 8);
    EXPECT_EQ(ext_frame_at(th_a(7)).pc, TC_PC);
}

// ---- RTD --------------------------------------------------------------------------------------

TEST(ExtRtd, ReturnsAndDeallocates)
{
    struct {
        int16_t disp;
        // The start 0x2000 plus 4 for the popped return address plus the signed displacement: 8
        // gives 0x200C, and -4 cancels the pop and gives 0x2000.
        uint32_t sp_after;
    } const cases[] = {{8, 0x200C}, {-4, 0x2000}, {0, 0x2004}};
    for (int model : {EXT_68010, EXT_68020}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.disp);
            tc_boot(model, {0x4E74, (uint16_t)c.disp});
            m68ki_cpu.regs[15] = 0x2000;
            // The return address must be read before the displacement is added to A7; otherwise
            // the PC would come from another location.
            th_poke_32(0x2000, 0x00003000);
            EXPECT_EQ(ext_step(), model == EXT_68010 ? 16 : 10);
            EXPECT_EQ(th_pc(), 0x3000u);
            EXPECT_EQ(th_a(7), c.sp_after);
        }
    }
}

// ---- PACK and UNPK ----------------------------------------------------------------------------

TEST(ExtPack, RegisterForms)
{
    // PACK adds the adjustment in 16 bits and joins bits 11-8 and 3-0: 0x3334 + 0xCFD0 wraps to
    // 0x0304, giving 0x34. UNPK spreads the digits first, then adds: 0x78 becomes 0x0708, plus
    // 0x3030 is 0x3738.
    struct {
        const char* what;
        uint16_t op, adj;
        uint32_t d0, want_d1;
        int cost;
    } const cases[] = {
        {"PACK D0,D1,#0", 0x8340, 0x0000, 0x00000304, 0xFFFFFF34, 6},
        {"PACK D0,D1,#0xCFD0 over ASCII 34", 0x8340, 0xCFD0, 0x00003334, 0xFFFFFF34, 6},
        {"UNPK D0,D1,#0", 0x8380, 0x0000, 0x12345678, 0xFFFF0708, 8},
        {"UNPK D0,D1,#0x3030", 0x8380, 0x3030, 0x12345678, 0xFFFF3738, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        tc_boot(EXT_68020, {c.op, c.adj});
        m68ki_cpu.regs[0] = c.d0;
        // All ones show how much of D1 is replaced: PACK writes the low byte, UNPK the low word.
        m68ki_cpu.regs[1] = 0xFFFFFFFF;
        ext_set_ccr(0x1F);
        EXPECT_EQ(ext_step(), c.cost);
        EXPECT_EQ(th_d(1), c.want_d1);
        EXPECT_EQ(ext_ccr(), 0x1Fu);  // no flag changes
    }
    // Dx = Dy: the low byte is replaced after the sum.
    tc_boot(EXT_68020, {0x8140, 0x0000});
    // The word 0x0506 packs to 0x56, which replaces the low byte; the 05 above it and the upper
    // half stay.
    m68ki_cpu.regs[0] = 0xAB000506;
    ext_step();
    EXPECT_EQ(th_d(0), 0xAB000556u);
}

// Byte accesses of a memory form, in bus order.
std::vector<th_access> byte_accesses()
{
    // Sizes are in bits. Keeping the 8-bit accesses drops the word fetches of the instruction, so
    // the data accesses can be compared one for one.
    std::vector<th_access> out;
    for (const th_access& a : th_log())
        if (a.size == 8)
            out.push_back(a);
    return out;
}

struct pack_mem_case {
    const char* what;
    uint16_t op, adj;
    // ax is the destination and ay the source. When both name one register, the source steps come
    // first and the destination continues from there.
    int ax, ay;                                     // register numbers
    // Offsets are unsigned, so -1u added to the base wraps round to base - 1.
    std::vector<std::pair<uint32_t, bool>> bytes;   // (offset from the start address, write)
    uint32_t ax_after, ay_after;                    // offsets from the start address
};

TEST(ExtPack, MemoryFormsStepTheirRegisters)
{
    const uint32_t base = EXT_DATA + 0x40;  // every register used starts here
    // An ordinary register steps 1 per byte and A7 steps 2. In UNPK -(A0),-(A7) the source byte is
    // at -1 and the two writes fall at -2 and -4. The low-order byte is accessed first, at the
    // higher address.
    const pack_mem_case cases[] = {
        {"PACK -(A0),-(A1)", 0x8348, 0, 1, 0, {{-1u, false}, {-2u, false}, {-1u, true}}, -1u, -2u},
        {"PACK -(A0),-(A0)", 0x8148, 0, 0, 0, {{-1u, false}, {-2u, false}, {-3u, true}}, -3u, -3u},
        {"PACK -(A7),-(A7)", 0x8F4F, 0, 7, 7, {{-2u, false}, {-4u, false}, {-6u, true}}, -6u, -6u},
        {"PACK -(A0),-(A7)", 0x8F48, 0, 7, 0, {{-1u, false}, {-2u, false}, {-2u, true}}, -2u, -2u},
        {"PACK -(A7),-(A1)", 0x834F, 0, 1, 7, {{-2u, false}, {-4u, false}, {-1u, true}}, -1u, -4u},
        {"UNPK -(A0),-(A1)", 0x8388, 0, 1, 0, {{-1u, false}, {-1u, true}, {-2u, true}}, -2u, -1u},
        {"UNPK -(A0),-(A0)", 0x8188, 0, 0, 0, {{-1u, false}, {-2u, true}, {-3u, true}}, -3u, -3u},
        {"UNPK -(A7),-(A7)", 0x8F8F, 0, 7, 7, {{-2u, false}, {-4u, true}, {-6u, true}}, -6u, -6u},
        {"UNPK -(A0),-(A7)", 0x8F88, 0, 7, 0, {{-1u, false}, {-2u, true}, {-4u, true}}, -4u, -1u},
        {"UNPK -(A7),-(A1)", 0x838F, 0, 1, 7, {{-2u, false}, {-1u, true}, {-2u, true}}, -2u, -2u},
    };
    for (const pack_mem_case& c : cases) {
        SCOPED_TRACE(c.what);
        tc_boot(EXT_68020, {c.op, c.adj});
        // The loop includes A7, so a row that uses the stack pointer can share the same base for
        // its offsets.
        for (int r = 8; r < 16; r++)
            m68ki_cpu.regs[r] = base;
        ext_set_ccr(0x15);
        EXPECT_EQ(tc_step(), 13);
        std::vector<th_access> acc = byte_accesses();
        // A fatal check, because the loop below indexes the expected list by the number of
        // accesses actually seen.
        ASSERT_EQ(acc.size(), c.bytes.size());
        for (size_t i = 0; i < acc.size(); i++) {
            EXPECT_EQ(acc[i].addr, base + c.bytes[i].first) << i;
            EXPECT_EQ(acc[i].write, c.bytes[i].second) << i;
        }
        EXPECT_EQ(th_a(c.ax), base + c.ax_after);
        EXPECT_EQ(th_a(c.ay), base + c.ay_after);
        EXPECT_EQ(ext_ccr(), 0x15u);
    }
}

TEST(ExtPack, MemoryValues)
{
    const uint32_t a0 = EXT_DATA + 0x40, a1 = EXT_DATA + 0x80;
    // PACK -(A0),-(A1),#0xCFD0 over the ASCII digits 3 and 4.
    tc_boot(EXT_68020, {0x8348, 0xCFD0});
    // The bytes are read downward, 0x34 then 0x33, and form the word 0x3334; with the adjustment
    // it packs to 0x34.
    th_poke_8(a0 - 2, 0x33);
    th_poke_8(a0 - 1, 0x34);
    m68ki_cpu.regs[8] = a0;
    m68ki_cpu.regs[9] = a1;
    ext_step();
    EXPECT_EQ(th_peek_8(a1 - 1), 0x34u);
    // UNPK -(A0),-(A1),#0x3030 back to the two ASCII digits, high-order byte at the lower address.
    tc_boot(EXT_68020, {0x8388, 0x3030});
    // The byte spreads to 0x0304, and adding 0x3030 gives 0x3334.
    th_poke_8(a0 - 1, 0x34);
    m68ki_cpu.regs[8] = a0;
    m68ki_cpu.regs[9] = a1;
    ext_step();
    EXPECT_EQ(th_peek_16(a1 - 2), 0x3334u);
}

// ---- TRAPcc -----------------------------------------------------------------------------------

TEST(ExtTrapcc, EveryConditionFormAndFlagSet)
{
    // The low opcode byte for each form: no operand, a word operand and a long operand, in the
    // order of the two arrays below.
    const uint16_t form_bits[3] = {0xFC, 0xFA, 0xFB};
    const uint32_t length[3] = {0, 2, 4};
    // The cost when the condition is false; a taken trap adds 20 to it.
    const int cycles[3] = {4, 6, 8};
    // One boot serves all 16 x 3 x 32 = 1536 cases; each case then loads its own code and resets
    // the state it depends on.
    tc_boot(EXT_68020, {0x4E71});
    for (int cc = 0; cc < 16; cc++) {
        for (int f = 0; f < 3; f++) {
            for (uint32_t ccr = 0; ccr < 32; ccr++) {
                SCOPED_TRACE("cc " + std::to_string(cc) + " form " + std::to_string(f) + " ccr " +
                             std::to_string(ccr));
                th_load(TC_PC, {(uint16_t)(0x5000 | (cc << 8) | form_bits[f]), 0xDEAD, 0xBEEF});
                // A trap in the previous case left the PC at the handler and A7 12 bytes lower, so
                // both are put back. The flags are set last because the SR write clears them.
                m68ki_cpu.pc = TC_PC;
                m68k_set_reg(M68K_REG_SR, 0x2700);
                m68ki_cpu.regs[15] = TH_STACK;
                ext_set_ccr(ccr);
                int cost = tc_step();
                // The operand is for the handler's use; the processor steps over it without a bus
                // read.
                for (const th_access& a : th_log())
                    EXPECT_FALSE(a.addr == TC_PC + 2 || a.addr == TC_PC + 4) << "operand read";
                uint32_t next = TC_PC + 2 + length[f];
                if (tc_condition(cc, ccr)) {
                    EXPECT_EQ(cost, cycles[f] + 20);
                    EXPECT_EQ(th_vector_taken(), 7);
                    ext_frame fr = ext_frame_at(th_a(7));
                    EXPECT_EQ(th_a(7), TH_STACK - 12);
                    EXPECT_EQ(fr.sr, 0x2700 | ccr);
                    EXPECT_EQ(fr.pc, next);
                    // The top digit is the frame format, 2, and the rest is the vector offset: 7 x
                    // 4 = 0x1C.
                    EXPECT_EQ(fr.format, 0x201Cu);
                    // The frame holds two addresses: the PC is where execution resumes, past any
                    // operand, and this one is the TRAPcc itself.
                    EXPECT_EQ(fr.addr, TC_PC);
                } else {
                    EXPECT_EQ(cost, cycles[f]);
                    EXPECT_EQ(th_pc(), next);
                    EXPECT_EQ(ext_ccr(), ccr);
                }
                // Stops at the first failing case, since one fault could otherwise repeat through
                // hundreds of combinations.
                if (::testing::Test::HasFailure())
                    return;
            }
        }
    }
}

// From user mode the frame goes on the interrupt stack, or on the master stack with M set.
TEST(ExtTrapcc, TrapFromUserModeAndOnTheMasterStack)
{
    // Condition 0 is true for any flags, so this opcode traps without a CCR being set up.
    tc_boot(EXT_68020, {0x50FC});
    ext_user(0x00F00000);
    ext_step();
    EXPECT_EQ(th_a(7), TH_STACK - 12);
    // The exception saves A7 in the user slot before it switches stacks, so the user pointer must
    // still read as it was set.
    EXPECT_EQ(m68k_get_reg(nullptr, M68K_REG_USP), 0x00F00000u);
    EXPECT_EQ(ext_frame_at(th_a(7)).sr & 0x2000, 0u);

    tc_boot(EXT_68020, {0x50FC});
    // Filled before the SR write, which loads A7 from this slot when M becomes set.
    m68ki_cpu.stack_slots[6] = 0x00E00000;
    m68k_set_reg(M68K_REG_SR, 0x3700);  // master stack
    ext_step();
    EXPECT_EQ(th_a(7), 0x00E00000u - 12);
    EXPECT_EQ(ext_frame_at(th_a(7)).sr, 0x3700u);
}

// ---- CALLM and RTM ----------------------------------------------------------------------------

TEST(ExtCallm, StepsOverItsOperandWords)
{
    struct {
        const char* what;
        std::vector<uint16_t> code;
        // Bytes from the opcode to the next instruction, two for each word in code: the (xxx).L
        // row has four words and so steps 8.
        uint32_t pc_step;
        // The base is 64: a displacement adds 1, a brief index 3, and the word base displacement
        // of the full format 2 more.
        int cost;
    } const cases[] = {
        {"CALLM (A0)", {0x06D0, 0x0004}, 4, 64},
        {"CALLM (8,A0)", {0x06E8, 0x0008, 0x0004}, 6, 65},
        {"CALLM (d8,A0,D0.W)", {0x06F0, 0x0000, 0x0004}, 6, 67},
        {"CALLM full format, word base displacement", {0x06F0, 0x0120, 0x0010, 0x0004}, 8, 67 + 2},
        {"CALLM (xxx).L", {0x06F9, 0x0000, 0x6000, 0x0004}, 8, 64},
        {"CALLM (d16,PC)", {0x06FA, 0x0010, 0x0004}, 6, 65},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        tc_boot(EXT_68EC020, c.code);
        m68ki_cpu.regs[8] = EXT_DATA;
        ext_set_ccr(0x0A);
        EXPECT_EQ(tc_step(), c.cost);
        EXPECT_EQ(th_pc(), TC_PC + c.pc_step);
        EXPECT_EQ(th_a(0), EXT_DATA);
        // With A7 unmoved here and no write in the log below, the instruction can have pushed no
        // module frame.
        EXPECT_EQ(th_a(7), TH_STACK);
        EXPECT_EQ(ext_ccr(), 0x0Au);
        for (const th_access& a : th_log())
            EXPECT_FALSE(a.write);
    }
}

TEST(ExtRtm, DoesNothing)
{
    // The two ends of the register field, D0 and A7; the second shows that the stack pointer stays
    // put even when it is the register named.
    for (uint16_t op : {0x06C0, 0x06CF}) {
        tc_boot(EXT_68020, {op});
        ext_set_ccr(0x11);
        EXPECT_EQ(ext_step(), 19);
        EXPECT_EQ(th_pc(), TC_PC + 2);
        EXPECT_EQ(th_a(7), TH_STACK);
        EXPECT_EQ(ext_ccr(), 0x11u);
    }
}

}  // namespace
