// Engine tests: cycle budgets and time slices, interrupts and exception frames, SR and stack
// pointers per model, register access, context copy/save/load and reset.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "tests/cpu68k/harness.h"
#include "tests/cpu68k/test_case.h"

namespace {

// BRA_SELF carries displacement -2, counted from the word after the opcode, so it lands on itself.
// ILLEGAL serves two purposes: it tests the exception itself, and its stack frame is a memory
// write that fires th_write_hook in the middle of an instruction.
constexpr uint16_t NOP = 0x4E71, BRA_SELF = 0x60FE, ILLEGAL = 0x4AFC;
constexpr uint32_t PROG = 0x1000;

struct Cpu68kEngine : ::testing::Test {
    // Each test starts as model 1, the 68000, in supervisor state with interrupt mask 7. Tests
    // that need interrupts lower the mask first, and tests for another model call th_init again.
    void SetUp() override { th_init(1); }
};

// ---- budgets and time slices --------------------------------------------------------------

TEST_F(Cpu68kEngine, BudgetZeroStillRunsOneInstruction)
{
    th_program(PROG, {NOP, NOP});
    // The budget is compared after an instruction has run, not before, so a budget of 0 still
    // executes one NOP and reports its 4 cycles.
    EXPECT_EQ(th_run(0), 4);
    EXPECT_EQ(th_pc(), PROG + 2);
}

TEST_F(Cpu68kEngine, ThreeNopsExhaustBudgetOfTen)
{
    th_program(PROG, {NOP, NOP, NOP, NOP});
    // The budget goes 10, 6, 2, -2, and the run stops once it is no longer positive. The result is
    // the budget minus what remains: 10 - (-2) = 12.
    EXPECT_EQ(th_run(10), 12);
    EXPECT_EQ(m68k_cycles_remaining(), -2);
    EXPECT_EQ(m68k_cycles_run(), 12);
    EXPECT_EQ(th_pc(), PROG + 6);
    // After a run ppc equals the pc. It does not stay on the last executed NOP, which is at PROG +
    // 4.
    EXPECT_EQ(m68ki_cpu.ppc, PROG + 6);
}

TEST_F(Cpu68kEngine, OvershootIsNotCarriedIntoTheNextRun)
{
    th_program(PROG, {NOP, NOP, NOP, NOP, NOP, NOP});
    EXPECT_EQ(th_run(10), 12);
    EXPECT_EQ(th_run(8), 8);
}

TEST_F(Cpu68kEngine, StoppedProcessorReturnsItsBudgetAndDropsOwedCycles)
{
    th_program(PROG, {NOP});
    m68ki_cpu.stop_state = 1;
    // The owed 44 cycles are discarded, not added: the result is 487 rather than 531. A caller
    // that adds up run results therefore sees a stopped processor use exactly the time it was
    // given.
    m68ki_cpu.int_cycles = 44;
    EXPECT_EQ(th_run(487), 487);
    EXPECT_EQ(m68ki_cpu.int_cycles, 0u);
    EXPECT_EQ(th_pc(), PROG);
    m68ki_cpu.stop_state = 2;  // halted
    EXPECT_EQ(th_run(100), 100);
    EXPECT_EQ(th_pc(), PROG);
}

TEST_F(Cpu68kEngine, BraToItselfEndsTheRun)
{
    th_program(PROG, {BRA_SELF});
    // Looping at 10 cycles a pass would end at 490. The result is 487 + 10 because the branch to
    // itself gives up the whole remaining budget at once and is then charged its own 10 cycles.
    EXPECT_EQ(th_run(487), 497);
    EXPECT_EQ(th_pc(), PROG);
    EXPECT_EQ(th_run(487), 497);
}

TEST_F(Cpu68kEngine, BraShortTakesItsDisplacement)
{
    // The displacement counts from the opcode address plus 2: PROG + 2 + 4 = PROG + 6.
    th_program(PROG, {0x6004, NOP, NOP, NOP});  // BRA.S +4 -> PROG + 6
    EXPECT_EQ(th_run(1), 10);
    EXPECT_EQ(th_pc(), PROG + 6);
    // Backwards the same base applies: PROG + 4 + 2 - 6 = PROG. The two NOPs leave 7 of the 15
    // cycles, so the branch still runs, and the total is 4 + 4 + 10 = 18.
    th_program(PROG, {NOP, NOP, 0x60FA});  // BRA.S -6 at PROG + 4 -> PROG
    EXPECT_EQ(th_run(15), 18);
    EXPECT_EQ(th_pc(), PROG);
}

// Cycle count seen at the first hooked write. A test sets it to -1 beforehand, which marks it as
// not yet recorded, since a real count is not negative.
int g_cycles_in_hook;
// Acts on the first write alone. An exception frame takes more than one write, and the later ones
// must neither replace the recorded count nor end the slice again.
void end_slice_hook(uint32_t, uint32_t, int)
{
    if (g_cycles_in_hook < 0) {
        g_cycles_in_hook = m68k_cycles_run();
        m68k_end_timeslice();
    }
}

// The ILLEGAL instruction's frame write calls m68k_end_timeslice: the instruction finishes,
// its cost is still charged, and the result counts only the cycles actually run.
TEST_F(Cpu68kEngine, EndTimesliceInsideAnInstruction)
{
    th_program(PROG, {NOP, NOP, ILLEGAL, NOP, NOP});
    g_cycles_in_hook = -1;
    th_write_hook = end_slice_hook;
    EXPECT_EQ(th_run(100), 8 + 34);
    // Inside the instruction the count is still 8, the two NOPs. The ILLEGAL's 34 cycles are
    // charged after it has finished, so code called from a write sees the time at which the
    // instruction began.
    EXPECT_EQ(g_cycles_in_hook, 8);
    EXPECT_EQ(m68k_cycles_run(), 42);
    EXPECT_EQ(th_vector_taken(), 4);
}

TEST_F(Cpu68kEngine, ModifyTimesliceMovesBothCounters)
{
    th_program(PROG, {NOP});
    th_run(4);
    int run = m68k_cycles_run();
    // Cycles run is the slice length minus the cycles remaining. Adding 20 to both lengthens the
    // slice without changing the difference, so the time already run stays at 4.
    m68k_modify_timeslice(20);
    EXPECT_EQ(m68k_cycles_run(), run);
    EXPECT_EQ(m68k_cycles_remaining(), 20);
}

TEST_F(Cpu68kEngine, InterruptCyclesAreChargedToTheNextRun)
{
    th_program(PROG, {NOP});
    // Autovectors start at 24, so level 4 uses vector 28, and each table entry is 4 bytes long.
    th_poke_32(28 * 4, 0x2000);  // level 4 autovector -> a run of NOPs
    th_load(0x2000, {ILLEGAL});
    th_load(0x2002, {NOP, NOP, NOP});
    // Mask 3 lets level 4 through, so m68k_set_irq enters the interrupt at once, outside any run.
    // With no slice to charge, the cost waits in int_cycles.
    m68k_set_reg(M68K_REG_SR, 0x2300);
    m68k_set_irq(4);
    EXPECT_EQ(m68ki_cpu.int_cycles, 44u);
    // The first instruction of the next run already sees the owed 44 cycles.
    g_cycles_in_hook = -1;
    // The hook is installed after m68k_set_irq because the interrupt writes a frame of its own,
    // which would otherwise be recorded in place of the ILLEGAL's.
    th_write_hook = [](uint32_t, uint32_t, int) {
        if (g_cycles_in_hook < 0)
            g_cycles_in_hook = m68k_cycles_run();
    };
    // The debt comes off first, 16 - 44 = -28, yet one instruction still runs, as with a budget of
    // zero. The ILLEGAL takes the count to -62, and 16 + 62 = 78 cycles are reported.
    EXPECT_EQ(th_run(16), 34 + 44);
    EXPECT_EQ(g_cycles_in_hook, 44);
    EXPECT_EQ(m68ki_cpu.int_cycles, 0u);
}

TEST_F(Cpu68kEngine, InterruptTakenDuringARunIsChargedAtItsEnd)
{
    th_program(PROG, {NOP, NOP, NOP, NOP, NOP, NOP});
    th_poke_32(28 * 4, 0x2000);
    th_load(0x2000, {NOP, NOP, NOP, NOP});
    m68k_set_reg(M68K_REG_SR, 0x2300);
    th_write_hook = nullptr;
    // Raise level 4 from inside the run: the ILLEGAL's frame write does it.
    th_load(PROG, {ILLEGAL});
    th_poke_32(4 * 4, 0x3000);
    th_load(0x3000, {NOP, NOP, NOP, NOP});
    th_write_hook = [](uint32_t, uint32_t, int) {
        // The hook removes itself before raising the interrupt. The interrupt's frame is written
        // through the same path, and an installed hook would call m68k_set_irq again from inside
        // it.
        th_write_hook = nullptr;
        m68k_set_irq(4);
    };
    // The budget goes 40, 6, 2, -2, so the loop itself accounts for 42 cycles. The 44 owed for the
    // interrupt do not shorten this loop; they are added to its result, giving 86.
    int used = th_run(40);
    // The interrupt is entered inside the ILLEGAL's frame write; the ILLEGAL then finishes
    // (its vector wins the pc) and costs 34; two NOPs exhaust the budget, and the interrupt's
    // 44 cycles are charged after the loop.
    EXPECT_EQ(used, 34 + 4 + 4 + 44);
    EXPECT_EQ(th_pc(), 0x3004u);
    EXPECT_EQ(m68ki_cpu.int_cycles, 0u);
}

// ---- interrupts ---------------------------------------------------------------------------

TEST_F(Cpu68kEngine, UnmaskedLevelIsTakenInsideSetIrq)
{
    th_program(PROG, {NOP});
    // Supervisor state with mask 3 and all five condition codes set, so the stacked SR shows that
    // the flags are saved along with the mask.
    m68k_set_reg(M68K_REG_SR, 0x2300 | 0x1F);
    m68k_set_irq(4);
    ASSERT_EQ(th_acks(), std::vector<int>{4});
    EXPECT_EQ(th_vector_taken(), 28);
    EXPECT_EQ(th_a(7), TH_STACK - 6);
    EXPECT_EQ(th_peek_16(TH_STACK - 6), 0x231Fu);  // SR before the interrupt
    EXPECT_EQ(th_peek_32(TH_STACK - 4), PROG);     // the next instruction
    // The mask and the pending level are both held in their SR position, shifted left by 8, so
    // level 4 reads as 0x400. Taking the interrupt raises the mask to its own level and clears the
    // request, which keeps it from being taken twice.
    EXPECT_EQ(m68ki_cpu.irq_mask, 0x400u);
    EXPECT_EQ(m68ki_cpu.int_level, 0u);
    EXPECT_EQ(m68ki_cpu.int_cycles, 44u);
}

TEST_F(Cpu68kEngine, MaskedLevelWaitsForAnSrWrite)
{
    th_program(PROG, {NOP});
    // Level 6 is not above the initial mask of 7, so it is stored as 0x600 and no acknowledge
    // takes place.
    m68k_set_irq(6);
    EXPECT_TRUE(th_acks().empty());
    EXPECT_EQ(m68ki_cpu.int_level, 0x600u);
    EXPECT_EQ(th_pc(), PROG);
    // Writing SR repeats the interrupt test. Level 6 is above the new mask of 5, so it is taken
    // within this call, without running an instruction.
    m68k_set_reg(M68K_REG_SR, 0x2500);
    ASSERT_EQ(th_acks(), std::vector<int>{6});
    EXPECT_EQ(th_vector_taken(), 30);
    EXPECT_EQ(m68ki_cpu.irq_mask, 0x600u);
}

TEST_F(Cpu68kEngine, LevelZeroWithdrawsAPendingRequest)
{
    th_program(PROG, {NOP});
    m68k_set_irq(5);
    m68k_set_irq(0);
    // Mask 0 would admit level 5 if it were still pending, so an empty acknowledge list shows that
    // the request has gone.
    m68k_set_reg(M68K_REG_SR, 0x2000);
    EXPECT_TRUE(th_acks().empty());
    EXPECT_EQ(th_pc(), PROG);
}

TEST_F(Cpu68kEngine, LevelSevenIsTakenWhileMaskedOnEveryCallThatBringsIt)
{
    th_program(PROG, {NOP});
    // Level 7 is taken on the change to 7 from a lower pending level, whatever the mask.
    // Acceptance clears the pending level, so the second call is a new change and stacks another
    // 6-byte frame, 12 bytes in all.
    m68k_set_irq(7);
    EXPECT_EQ(th_vector_taken(), 31);
    EXPECT_EQ(m68ki_cpu.irq_mask, 0x700u);
    m68k_set_irq(7);
    EXPECT_EQ(th_acks(), (std::vector<int>{7, 7}));
    EXPECT_EQ(th_a(7), TH_STACK - 12);
}

TEST_F(Cpu68kEngine, DeclinedLevelSevenStaysPendingAndIsNotRetaken)
{
    th_program(PROG, {NOP});
    // An answer above 255 is not a vector, so the interrupt is dropped after the acknowledge and
    // the level stays pending. The next call with 7 is then no change of level.
    th_ack_answer = 256;
    m68k_set_irq(7);
    EXPECT_EQ(m68ki_cpu.int_level, 0x700u);
    EXPECT_EQ(th_pc(), PROG);
    th_ack_answer = -1;
    m68k_set_irq(7);  // 7 already pending: the ordinary test, 7 is not above a mask of 7
    EXPECT_EQ(th_acks().size(), 1u);
    EXPECT_EQ(th_pc(), PROG);
}

TEST_F(Cpu68kEngine, AcknowledgeAnswersSelectTheVector)
{
    struct Case { int answer; int vector; };
    // For level 5, -1 selects the autovector 24 + 5 = 29 and -2 the spurious interrupt vector 24.
    // Answers from 0 to 255 are used as the vector number itself, with 255 as the upper limit.
    const Case cases[] = {{-1, 29}, {-2, 24}, {0x30, 0x30}, {255, 255}};
    for (const Case& c : cases) {
        // A fresh start for each case, because an accepted interrupt leaves the mask raised, the
        // stack lowered and cycles owed.
        th_init(1);
        th_program(PROG, {NOP});
        th_poke_32((uint32_t)c.vector * 4, 0x5000);
        th_ack_answer = c.answer;
        m68k_set_reg(M68K_REG_SR, 0x2000);
        m68k_set_irq(5);
        EXPECT_EQ(th_pc(), 0x5000u) << c.answer;
        EXPECT_EQ(m68ki_cpu.int_cycles, (uint32_t)m68ki_exception_cycle_table[0][c.vector]) << c.answer;
    }
    // Any other negative answer is above 255 as unsigned: no interrupt.
    th_program(PROG, {NOP});
    th_ack_answer = -3;
    m68k_set_reg(M68K_REG_SR, 0x2000);
    m68k_set_irq(5);
    EXPECT_EQ(th_pc(), PROG);
    EXPECT_EQ(m68ki_cpu.int_level, 0x500u);
}

TEST_F(Cpu68kEngine, ZeroAutovectorFallsBackToVector15)
{
    th_program(PROG, {NOP});
    // A zero entry in the table counts as an uninitialized vector. The handler address is then
    // read from vector 15 instead of jumping to address 0.
    th_poke_32(30 * 4, 0);
    th_poke_32(15 * 4, 0x6000);
    m68k_set_reg(M68K_REG_SR, 0x2000);
    m68k_set_irq(6);
    EXPECT_EQ(th_pc(), 0x6000u);
    EXPECT_EQ(m68ki_cpu.int_cycles, 44u);
}

TEST_F(Cpu68kEngine, InterruptEndsStopAndTheNextRunExecutesTheHandler)
{
    th_program(PROG, {NOP});
    th_poke_32(28 * 4, 0x2000);
    th_load(0x2000, {NOP, NOP});
    m68ki_cpu.stop_state = 1;
    m68k_set_irq(4);  // masked by 7: still stopped
    EXPECT_EQ(m68ki_cpu.stop_state, 1u);
    m68k_set_reg(M68K_REG_SR, 0x2300);  // mask lowered: the interrupt ends STOP
    EXPECT_EQ(m68ki_cpu.stop_state, 0u);
    EXPECT_EQ(th_pc(), 0x2000u);
    // The budget of 1 allows a single NOP of the handler. The 44 cycles of the interrupt entry,
    // owed since the SR write, are added to its 4.
    EXPECT_EQ(th_run(1), 4 + 44);
    EXPECT_EQ(th_pc(), 0x2002u);
}

TEST_F(Cpu68kEngine, HaltedProcessorTakesNoInterrupt)
{
    th_program(PROG, {NOP});
    m68k_pulse_halt();
    // Mask 0 rules out masking as the reason that level 4 is ignored. Level 7 is refused as well,
    // so the halt test comes before the level test, and th_reset is what ends the halt.
    m68k_set_reg(M68K_REG_SR, 0x2000);
    m68k_set_irq(4);
    m68k_set_irq(7);
    EXPECT_TRUE(th_acks().empty());
    EXPECT_EQ(th_pc(), PROG);
    EXPECT_EQ(th_run(50), 50);
    th_reset();
    EXPECT_EQ(m68ki_cpu.stop_state, 0u);
}

TEST_F(Cpu68kEngine, InterruptFramesPerModel)
{
    struct Case { int model; uint32_t depth; int cycles; };
    // The 68000 stacks SR and pc, 6 bytes. The later models add a word holding the frame format in
    // its top four bits and the vector offset below, which makes 8 bytes.
    const Case cases[] = {{1, 6, 44}, {2, 8, 46}, {3, 8, 30}, {4, 8, 30}};
    for (const Case& c : cases) {
        th_init(c.model);
        th_program(PROG, {NOP});
        m68k_set_reg(M68K_REG_SR, 0x2000);
        m68k_set_irq(3);
        EXPECT_EQ(th_a(7), TH_STACK - c.depth) << c.model;
        EXPECT_EQ(th_peek_16(th_a(7)), 0x2000u) << c.model;
        EXPECT_EQ(th_peek_32(th_a(7) + 2), PROG) << c.model;
        // On the 68000 the address 6 bytes above A7 is already outside the frame, so the format
        // word is checked for the 8-byte frames alone.
        if (c.depth == 8) {
            EXPECT_EQ(th_peek_16(th_a(7) + 6), 27u * 4) << c.model;  // format 0, vector 27
        }
        EXPECT_EQ(m68ki_cpu.int_cycles, (uint32_t)c.cycles) << c.model;
    }
}

TEST_F(Cpu68kEngine, MasterStackInterruptLeavesThrowawayFrame)
{
    th_init(4);
    th_program(PROG, {NOP});
    // The order matters. ISP is set while M is clear, when it is A7 itself; the SR write then
    // moves it to its slot and brings in the master stack pointer, which the A7 write changes.
    m68k_set_reg(M68K_REG_ISP, 0x8000);
    m68k_set_reg(M68K_REG_SR, 0x3000);  // S and M: A7 is the master stack pointer
    m68k_set_reg(M68K_REG_A7, 0x9000);
    m68k_set_irq(2);
    // The real frame goes on the master stack. M is then cleared and a second frame, format 1, is
    // written on the interrupt stack; its SR copy still has M set, so a return can find the way
    // back to the master stack.
    EXPECT_EQ(m68ki_cpu.stack_slots[6], 0x9000u - 8);
    EXPECT_EQ(th_peek_16(0x9000 - 2), 26u * 4);
    EXPECT_EQ(th_a(7), 0x8000u - 8);
    EXPECT_EQ(th_peek_16(0x8000 - 8), 0x3000u | 0x2000u);
    // Format 1 in the top four bits and vector offset 26 * 4 = 0x68 give 0x1068.
    EXPECT_EQ(th_peek_16(0x8000 - 2), 0x1000u | 26u * 4);
    EXPECT_EQ(m68ki_cpu.flag_m, 0u);
}

// ---- instruction exceptions ---------------------------------------------------------------

TEST_F(Cpu68kEngine, IllegalAndLineTrapsCostTheExceptionAndStackTheOpcode)
{
    struct Case { uint16_t op; int vector; int cycles; };
    // The costs are those of the exception alone, with no instruction cycles added. The stacked pc
    // is the opcode's own address, not the next word, so a handler can read and emulate the
    // instruction.
    const Case cases[] = {{0x4AFC, 4, 34}, {0x4AFB, 4, 34}, {0xA123, 10, 4}, {0xF100, 11, 4}, {0xFFFF, 11, 4}};
    for (const Case& c : cases) {
        th_init(1);
        th_program(PROG, {c.op, 0x1234, 0x5678});
        m68k_set_reg(M68K_REG_SR, 0x2700 | 0x15);
        EXPECT_EQ(th_run(1), c.cycles) << std::hex << c.op;
        EXPECT_EQ(th_vector_taken(), c.vector) << std::hex << c.op;
        EXPECT_EQ(th_a(7), TH_STACK - 6);
        EXPECT_EQ(th_peek_16(TH_STACK - 6), 0x2715u);
        EXPECT_EQ(th_peek_32(TH_STACK - 4), PROG) << std::hex << c.op;
    }
}

TEST_F(Cpu68kEngine, IllegalFromUserModeSwitchesToTheSupervisorStack)
{
    th_program(PROG, {ILLEGAL});
    m68k_set_reg(M68K_REG_SR, 0x0000);  // user mode: A7 = USP
    // In user mode this write changes the user stack pointer. The exception must save it to slot 0
    // before loading the supervisor stack, or the value would be lost.
    m68k_set_reg(M68K_REG_A7, 0x7000);
    th_run(1);
    EXPECT_EQ(m68ki_cpu.stack_slots[0], 0x7000u);
    EXPECT_EQ(th_a(7), TH_STACK - 6);
    EXPECT_EQ(th_sr() & 0x2000, 0x2000u);
    // SR is captured before the S bit is set. A later capture would stack 0x2000, and the return
    // would stay in supervisor mode.
    EXPECT_EQ(th_peek_16(TH_STACK - 6), 0x0000u);
}

TEST_F(Cpu68kEngine, IllegalFramesAndCostsOnLaterModels)
{
    struct Case { int model; int cycles; };
    const Case cases[] = {{2, 38}, {3, 20}, {4, 20}};
    for (const Case& c : cases) {
        th_init(c.model);
        th_program(PROG, {ILLEGAL});
        EXPECT_EQ(th_run(1), c.cycles);
        EXPECT_EQ(th_a(7), TH_STACK - 8);
        // Format 0 with vector offset 4 * 4 = 0x10. The 8-byte frame holds SR at -8, pc at -6 and
        // this word at -2.
        EXPECT_EQ(th_peek_16(TH_STACK - 2), 0x0010u);
        EXPECT_EQ(th_peek_32(TH_STACK - 6), PROG);
    }
}

// TRAP #n stacks the next instruction and costs its table cycles plus the exception's; the
// later models add the format-0 vector word.
TEST_F(Cpu68kEngine, TrapFramesPerModel)
{
    struct Case { int model; int cycles; uint32_t depth; };
    const Case cases[] = {{1, 4 + 34, 6}, {2, 4 + 38, 8}, {4, 4 + 20, 8}};
    for (const Case& c : cases) {
        th_init(c.model);
        // TRAP vectors start at 32, so TRAP #5 uses 37, and its offset in the format word is 37 *
        // 4 = 0x94.
        th_program(PROG, {0x4E45});  // TRAP #5
        EXPECT_EQ(th_run(1), c.cycles) << c.model;
        EXPECT_EQ(th_vector_taken(), 37) << c.model;
        EXPECT_EQ(th_a(7), TH_STACK - c.depth) << c.model;
        EXPECT_EQ(th_peek_32(th_a(7) + 2), PROG + 2) << c.model;
        if (c.depth == 8) {
            EXPECT_EQ(th_peek_16(th_a(7) + 6), 0x0094u) << c.model;
        }
    }
}

// Trap-type exceptions (here CHK) on the 020 class write a format-2 frame whose last long is
// the address of the instruction that raised it; the 68000 writes its short frame.
TEST_F(Cpu68kEngine, TrapTypeFrames)
{
    for (int model : {1, 4}) {
        th_init(model);
        th_program(PROG, {0x4181});  // CHK.W D1,D0 with D0 negative
        // As a word 0xFFFF is -1, and CHK traps on a negative value whatever the bound in D1.
        m68k_set_reg(M68K_REG_D0, 0xFFFF);
        m68k_set_reg(M68K_REG_D1, 10);
        int used = th_run(1);
        // The cycle tables are indexed by timing class, not model number: 0 for the 68000 and 2
        // for model 4.
        EXPECT_EQ(used, m68ki_cycles[model == 1 ? 0 : 2][0x4181] + m68ki_exception_cycle_table[model == 1 ? 0 : 2][6]);
        EXPECT_EQ(th_vector_taken(), 6) << model;
        if (model == 1) {
            EXPECT_EQ(th_a(7), TH_STACK - 6);
            EXPECT_EQ(th_peek_32(TH_STACK - 4), PROG + 2);
        } else {
            // From A7 upwards the 12 bytes are SR, the next pc, the format word 0x2000 + 6 * 4 =
            // 0x2018, and the address of the CHK.
            EXPECT_EQ(th_a(7), TH_STACK - 12);
            EXPECT_EQ(th_peek_32(TH_STACK - 4), PROG);          // the CHK's own address
            EXPECT_EQ(th_peek_16(TH_STACK - 6), 0x2018u);       // format 2, vector 6
            EXPECT_EQ(th_peek_32(TH_STACK - 10), PROG + 2);     // the next instruction
        }
    }
}

// Division by zero stacks the pc past the divisor's extension word.
TEST_F(Cpu68kEngine, ZeroDivideStacksThePcPastTheOperand)
{
    th_program(PROG, {0x80FC, 0x0000});  // DIVU.W #0,D0
    int used = th_run(1);
    EXPECT_EQ(th_vector_taken(), 5);
    EXPECT_EQ(th_peek_32(TH_STACK - 4), PROG + 4);
    EXPECT_EQ(used, m68ki_cycles[0][0x80FC] + 38);
}

TEST_F(Cpu68kEngine, VectorBaseRelocatesTheTable)
{
    th_init(2);
    th_program(PROG, {ILLEGAL});
    m68k_set_reg(M68K_REG_VBR, 0x10000);
    // Vector 4 is fetched from VBR + 4 * 4 = 0x10010.
    th_poke_32(0x10000 + 16, 0x4000);
    th_run(1);
    EXPECT_EQ(th_pc(), 0x4000u);
}

// ---- SR, CCR and the stack pointers --------------------------------------------------------

TEST_F(Cpu68kEngine, SrWriteKeepsOnlyTheModelsBits)
{
    // 0xA71F is T1, S, the three mask bits and the five condition codes. Models 3 and 4 also keep
    // T0 and M, which gives 0xF71F.
    const uint32_t want[] = {0xA71F, 0xA71F, 0xF71F, 0xF71F};
    for (int model = 1; model <= 4; model++) {
        th_init(model);
        th_program(PROG, {NOP});
        m68k_set_reg(M68K_REG_SR, 0xFFFF);
        EXPECT_EQ(m68k_get_reg(nullptr, M68K_REG_SR), want[model - 1]) << model;
        m68k_set_reg(M68K_REG_SR, 0x0000);
        EXPECT_EQ(m68k_get_reg(nullptr, M68K_REG_SR), 0u) << model;
    }
}

TEST_F(Cpu68kEngine, CcrSplitAndCompose)
{
    th_program(PROG, {NOP});
    for (uint32_t ccr = 0; ccr < 32; ccr++) {
        // The three bits added by 0xE0 lie above the condition codes and must not come back from
        // the compose step.
        m68ki_split_ccr(ccr | 0xE0);
        EXPECT_EQ(m68ki_compose_ccr(), ccr);
    }
    // Raw result words: only the tested bit counts.
    m68ki_cpu.flag_x = 0x1FF00 & ~0x100u;
    m68ki_cpu.flag_n = 0x7F;
    m68ki_cpu.flag_notz = 0x100;
    m68ki_cpu.flag_v = 0x80;
    m68ki_cpu.flag_c = 0x300;
    // X is tested at bit 8 and is clear in 0x1FE00; N at bit 7 is clear in 0x7F; the nonzero
    // flag_notz means Z is clear. V at bit 7 and C at bit 8 are set, so the result is 2 + 1 = 3.
    EXPECT_EQ(m68ki_compose_ccr(), 0x03u);
}

TEST_F(Cpu68kEngine, ConditionTests)
{
    // For each CCR value, each condition's truth from the textbook definitions.
    for (uint32_t ccr = 0; ccr < 16; ccr++) {
        // No condition depends on X, so the lower four bits cover every case: 16 flag values by 16
        // conditions.
        m68ki_split_ccr(ccr);
        for (uint32_t cc = 0; cc < 16; cc++)
            EXPECT_EQ(m68ki_test_cond(cc), tc_condition((int)cc, ccr)) << "ccr " << ccr << " cc " << cc;
    }
}

TEST_F(Cpu68kEngine, SrWriteSwitchesStacks)
{
    th_program(PROG, {NOP});
    // The inactive stack pointers wait in stack_slots: 0 for user, 4 for interrupt and 6 for
    // master. The active one lives in A7, and an SR write that changes mode stores the old one
    // before loading the new.
    m68k_set_reg(M68K_REG_USP, 0x5000);
    m68k_set_reg(M68K_REG_SR, 0x0000);
    EXPECT_EQ(th_a(7), 0x5000u);
    EXPECT_EQ(m68ki_cpu.stack_slots[4], TH_STACK);
    m68k_set_reg(M68K_REG_A7, 0x5100);
    m68k_set_reg(M68K_REG_SR, 0x2000);
    EXPECT_EQ(th_a(7), TH_STACK);
    EXPECT_EQ(m68ki_cpu.stack_slots[0], 0x5100u);
    // On the 68000 M never sets, so S with M still selects the interrupt stack.
    m68k_set_reg(M68K_REG_SR, 0x3000);
    EXPECT_EQ(m68ki_cpu.flag_m, 0u);
    EXPECT_EQ(th_a(7), TH_STACK);
}

TEST_F(Cpu68kEngine, MasterStackOnThe020)
{
    th_init(3);
    th_program(PROG, {NOP});
    m68k_set_reg(M68K_REG_MSP, 0x6000);
    m68k_set_reg(M68K_REG_SR, 0x3000);
    EXPECT_EQ(th_a(7), 0x6000u);
    EXPECT_EQ(m68ki_cpu.stack_slots[4], TH_STACK);
    // With S and M set MSP is read from A7, while ISP comes from its slot. Reading the master slot
    // here could give an outdated value.
    EXPECT_EQ(m68k_get_reg(nullptr, M68K_REG_MSP), 0x6000u);
    EXPECT_EQ(m68k_get_reg(nullptr, M68K_REG_ISP), TH_STACK);
    m68k_set_reg(M68K_REG_SR, 0x2000);
    EXPECT_EQ(th_a(7), TH_STACK);
    EXPECT_EQ(m68ki_cpu.stack_slots[6], 0x6000u);
}

TEST_F(Cpu68kEngine, StackRegisterNumbersFollowTheMode)
{
    th_program(PROG, {NOP});
    // Supervisor: USP is its slot, ISP is A7, MSP is its slot.
    m68k_set_reg(M68K_REG_USP, 0x1111);
    m68k_set_reg(M68K_REG_ISP, 0x2222);
    m68k_set_reg(M68K_REG_MSP, 0x3333);
    EXPECT_EQ(m68ki_cpu.stack_slots[0], 0x1111u);
    EXPECT_EQ(th_a(7), 0x2222u);
    EXPECT_EQ(m68ki_cpu.stack_slots[6], 0x3333u);
    EXPECT_EQ(m68k_get_reg(nullptr, M68K_REG_SP), 0x2222u);
    // User: USP is A7, ISP its slot.
    m68k_set_reg(M68K_REG_SR, 0x0000);
    EXPECT_EQ(th_a(7), 0x1111u);
    m68k_set_reg(M68K_REG_USP, 0x4444);
    EXPECT_EQ(th_a(7), 0x4444u);
    EXPECT_EQ(m68k_get_reg(nullptr, M68K_REG_USP), 0x4444u);
    EXPECT_EQ(m68k_get_reg(nullptr, M68K_REG_ISP), 0x2222u);
    m68k_set_reg(M68K_REG_ISP, 0x5555);
    EXPECT_EQ(m68ki_cpu.stack_slots[4], 0x5555u);
}

// ---- register access ----------------------------------------------------------------------

TEST_F(Cpu68kEngine, RegisterTableRoundTrip)
{
    th_program(PROG, {NOP});
    struct Case { int reg; uint32_t write; uint32_t read; };
    const Case cases[] = {
        {M68K_REG_PC, 0x123456, 0x123456}, {M68K_REG_VBR, 0x800, 0x800},
        {M68K_REG_SFC, 0xFF, 7}, {M68K_REG_DFC, 0x0A, 2}, {M68K_REG_CACR, 0xDEADBEEF, 0xDEADBEEF},
        {M68K_REG_CAAR, 0x42, 0x42}, {M68K_REG_PPC, 0x999, 0x999}, {M68K_REG_IR, 0x12345678, 0x5678},
        {M68K_REG_SP, 0xABCD0, 0xABCD0}, {M68K_REG_PREF_ADDR, 0x77, 0}, {M68K_REG_PREF_DATA, 0x77, 0},
        {32, 5, 0}, {100, 5, 0},
    };
    for (int r = 0; r < 16; r++) {
        // Each register gets a different value, so a write that reached the wrong entry would show
        // up.
        m68k_set_reg(r, 0x01010101u * (uint32_t)(r + 1));
        EXPECT_EQ(m68k_get_reg(nullptr, r), 0x01010101u * (uint32_t)(r + 1));
        EXPECT_EQ(m68ki_cpu.regs[r], 0x01010101u * (uint32_t)(r + 1));
    }
    for (const Case& c : cases) {
        m68k_set_reg(c.reg, c.write);
        EXPECT_EQ(m68k_get_reg(nullptr, c.reg), c.read) << c.reg;
    }
}

TEST_F(Cpu68kEngine, CpuTypeNumbers)
{
    th_clear_cpu(0);
    EXPECT_EQ(m68k_get_reg(nullptr, M68K_REG_CPU_TYPE), 0u);
    // Callers use the numbers 1 to 4, while the state stores one bit per model. Number 3 is thus
    // stored as 4 and is converted back when read.
    const uint32_t codes[] = {1, 2, 4, 8};
    for (uint32_t n = 1; n <= 4; n++) {
        m68k_set_reg(M68K_REG_CPU_TYPE, n);
        EXPECT_EQ(m68ki_cpu.cpu_type, codes[n - 1]);
        EXPECT_EQ(m68k_get_reg(nullptr, M68K_REG_CPU_TYPE), n);
    }
    EXPECT_EQ(m68ki_cpu.addr_mask, 0xFFFFFFFFu);
    m68k_set_cpu_type(3);
    // Model 3 has 24 address bits where model 4 has 32, so the mask has to change with the model
    // even though their timing is the same.
    EXPECT_EQ(m68ki_cpu.addr_mask, 0x00FFFFFFu);
    EXPECT_EQ(m68ki_cpu.reset_cycles, 518u);
    EXPECT_EQ(m68ki_cpu.instr_cycle_table, m68ki_cycles[2]);
}

TEST_F(Cpu68kEngine, InvalidCpuTypeChangesNothing)
{
    th_program(PROG, {NOP});
    m68ki_state before = m68ki_cpu;
    m68k_set_cpu_type(0);
    m68k_set_cpu_type(5);
    EXPECT_EQ(std::memcmp(&before, &m68ki_cpu, sizeof before), 0);
}

TEST_F(Cpu68kEngine, PerModelTimingWords)
{
    struct Case { int n; int32_t bcc8, bcc16, loop, expired, scc; uint32_t m16, m32, shift, reset; };
    const Case cases[] = {
        {1, -2, 2, -2, 2, 2, 2, 3, 1, 132}, {2, -4, 0, 0, 6, 0, 2, 3, 1, 130},
        {3, -2, 0, 0, 4, 0, 2, 2, 0, 518}, {4, -2, 0, 0, 4, 0, 2, 2, 0, 518},
    };
    for (const Case& c : cases) {
        // The state is not cleared between rows, so each call must set every one of these fields;
        // one left out would keep the previous model's value.
        m68k_set_cpu_type((unsigned)c.n);
        const m68ki_state& s = m68ki_cpu;
        EXPECT_EQ(s.adj_bcc8_untaken, c.bcc8);
        EXPECT_EQ(s.adj_bcc16_untaken, c.bcc16);
        EXPECT_EQ(s.adj_dbcc_loop, c.loop);
        EXPECT_EQ(s.adj_dbcc_expired, c.expired);
        EXPECT_EQ(s.adj_scc_true, c.scc);
        EXPECT_EQ(s.movem16_reg_shift, c.m16);
        EXPECT_EQ(s.movem32_reg_shift, c.m32);
        EXPECT_EQ(s.shift_count_scale, c.shift);
        EXPECT_EQ(s.reset_cycles, c.reset);
    }
}

TEST_F(Cpu68kEngine, SetSrTakesPendingInterrupt)
{
    th_program(PROG, {NOP});
    m68k_set_irq(3);
    EXPECT_TRUE(th_acks().empty());
    m68k_set_reg(M68K_REG_SR, 0x2000);
    EXPECT_EQ(th_acks(), std::vector<int>{3});
    EXPECT_EQ(th_vector_taken(), 27);
}

// ---- context ------------------------------------------------------------------------------

TEST_F(Cpu68kEngine, ContextCopyRestoresEverything)
{
    th_init(2);
    th_program(PROG, {NOP});
    m68k_set_reg(M68K_REG_D3, 0x33);
    m68k_set_irq(5);  // pending under mask 7
    m68ki_cpu.stop_state = 1;
    std::vector<uint8_t> buf(m68k_context_size());
    EXPECT_EQ(m68k_get_context(buf.data()), buf.size());
    // With a null buffer the call still returns the size and stores nothing.
    EXPECT_EQ(m68k_get_context(nullptr), buf.size());
    // A non-null context makes m68k_get_reg read the saved copy instead of the running processor.
    EXPECT_EQ(m68k_get_reg(buf.data(), M68K_REG_D3), 0x33u);
    EXPECT_EQ(m68k_get_reg(buf.data(), M68K_REG_SR), 0x2704u);  // Z: flag_notz is 0
    // Starting over as another model overwrites the live state, so the values checked below must
    // come from the buffer.
    th_init(1);
    m68k_set_context(buf.data());
    EXPECT_EQ(m68ki_cpu.cpu_type, 2u);
    EXPECT_EQ(m68ki_cpu.int_level, 0x500u);
    EXPECT_EQ(m68ki_cpu.stop_state, 1u);
    EXPECT_EQ(th_d(3), 0x33u);
    m68k_set_context(nullptr);
    EXPECT_EQ(th_d(3), 0x33u);
}

// The save and load callbacks are lambdas without captures, so they pass their data through these
// globals. The map holds the values, and the vector keeps the order of the calls, which a map
// would lose.
std::map<std::string, uint32_t> g_saved;
std::vector<std::string> g_keys;

TEST_F(Cpu68kEngine, SaveAndLoadContextRoundTrip)
{
    th_init(3);
    th_program(PROG, {NOP});
    // The loop stops at A6. A7 is written further down, after the SR write has settled which stack
    // it stands for.
    for (int r = 0; r < 15; r++)
        m68k_set_reg(r, 0x100u + (uint32_t)r);
    m68k_set_reg(M68K_REG_USP, 0x1110);
    m68k_set_reg(M68K_REG_MSP, 0x3330);
    m68k_set_reg(M68K_REG_SR, 0x2715);
    m68k_set_reg(M68K_REG_A7, 0x2220);
    m68k_set_reg(M68K_REG_VBR, 0x400);
    m68ki_cpu.int_level = 0x300;
    m68ki_cpu.int_cycles = 12;
    // Bit 0 is stopped and bit 1 is halted. Saving splits them into STOPPED and HALTED, each 1,
    // and loading joins them into 3 again.
    m68ki_cpu.stop_state = 3;
    g_saved.clear();
    g_keys.clear();
    m68k_save_context([](const char* k, unsigned int v) {
        g_saved[k] = v;
        g_keys.push_back(k);
    });
    const std::vector<std::string> order = {
        "CPU_TYPE", "D0", "D1", "D2", "D3", "D4", "D5", "D6", "D7", "A0", "A1", "A2", "A3", "A4",
        "A5", "A6", "A7", "PPC", "PC", "USP", "ISP", "MSP", "VBR", "SFC", "DFC", "CACR", "CAAR",
        "SR", "INT_LEVEL", "INT_CYCLES", "STOPPED", "HALTED", "PREF_ADDR", "PREF_DATA"};
    EXPECT_EQ(g_keys, order);
    EXPECT_EQ(g_saved["CPU_TYPE"], 3u);
    EXPECT_EQ(g_saved["SR"], 0x2715u);
    EXPECT_EQ(g_saved["STOPPED"], 1u);
    EXPECT_EQ(g_saved["HALTED"], 1u);

    th_init(1);
    // Indexing the map returns 0 for a name that was not saved, so a load never fails on a missing
    // key.
    m68k_load_context([](const char* k) -> unsigned int { return g_saved[k]; });
    // The saved value is the public number 3, which loading turns into the stored code 4.
    EXPECT_EQ(m68ki_cpu.cpu_type, 4u);
    EXPECT_EQ(th_d(5), 0x105u);
    EXPECT_EQ(th_a(7), 0x2220u);
    EXPECT_EQ(m68ki_cpu.stack_slots[0], 0x1110u);
    EXPECT_EQ(m68ki_cpu.stack_slots[6], 0x3330u);
    EXPECT_EQ(th_sr(), 0x2715u);
    EXPECT_EQ(m68ki_cpu.vbr, 0x400u);
    EXPECT_EQ(m68ki_cpu.stop_state, 3u);
    EXPECT_EQ(m68ki_cpu.int_cycles, 12u);
    EXPECT_TRUE(th_acks().empty());  // no interrupt check on load
    m68k_save_context(nullptr);
    m68k_load_context(nullptr);
}

// ---- reset --------------------------------------------------------------------------------

TEST_F(Cpu68kEngine, ResetLoadsVectorsAndKeepsTheRest)
{
    th_program(PROG, {NOP});
    m68k_set_reg(M68K_REG_D2, 0x22);
    m68k_set_reg(M68K_REG_SR, 0x0015);  // user mode, some condition codes
    m68k_set_reg(M68K_REG_VBR, 0x100);
    m68k_set_irq(3);  // pending, taken at once by mask 0
    m68ki_cpu.int_cycles = 0;
    m68ki_cpu.stop_state = 1;
    th_vectors(0x00FE0000, 0x2000);
    th_reset();
    EXPECT_EQ(th_a(7), 0x00FE0000u);
    EXPECT_EQ(th_pc(), 0x2000u);
    // Reset sets S and mask 7 but leaves the condition codes, so 0x15 from the earlier SR write
    // survives in 0x2715.
    EXPECT_EQ(th_sr(), 0x2715u);
    // VBR returns to 0, so the initial stack pointer and pc come from the start of memory, not
    // from 0x100.
    EXPECT_EQ(m68ki_cpu.vbr, 0u);
    EXPECT_EQ(th_d(2), 0x22u);
    EXPECT_EQ(m68ki_cpu.stop_state, 0u);
}

TEST_F(Cpu68kEngine, SecondResetDoesNotRebuildTables)
{
    th_program(PROG, {NOP});
    std::vector<m68ki_handler> jump(m68ki_instruction_jump_table, m68ki_instruction_jump_table + 0x10000);
    // A deliberately damaged entry serves as the marker: if it is still null after th_reset, the
    // table was not built again.
    m68ki_instruction_jump_table[0x4AFB] = nullptr;  // would be repaired by a rebuild
    th_reset();
    EXPECT_EQ(m68ki_instruction_jump_table[0x4AFB], nullptr);
    // The jump table is shared by all tests in the program, so the saved handler must be put back
    // before this one ends.
    m68ki_instruction_jump_table[0x4AFB] = jump[0x4AFB];
    m68k_set_cpu_type(2);
    th_reset();
    EXPECT_EQ(m68ki_cpu.cpu_type, 2u);
}

TEST_F(Cpu68kEngine, ResetSelectsThe68000WhenNoModelIsChosen)
{
    // Removes the model chosen in SetUp. With none selected, reset has to pick type 1 itself
    // before anything can run.
    th_clear_cpu(0);
    th_vectors(TH_STACK, PROG);
    th_reset();
    EXPECT_EQ(m68ki_cpu.cpu_type, 1u);
    EXPECT_EQ(th_pc(), PROG);
}

}  // namespace
