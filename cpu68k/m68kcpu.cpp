// The 68000 engine: state record, per-model set-up, run loop, reset, interrupts, register and
// context access, and the build of the dispatch and cycle tables from the opcode pattern list.
#include <cstring>

#include "cpu68k/m68kcpu.h"

// Runs a 68000-family processor from one global state record and a set of global tables. The first
// reset or run expands the opcode pattern list into a jump table and per-model cycle rows, and
// choosing a model points the record at its row. m68k_execute then fetches an opcode, calls its
// handler and takes the cost from m68ki_remaining_cycles until the slice is used up. Interrupt
// requests arrive through m68k_set_irq, and cycles collected in int_cycles are charged at the
// start or end of a slice. Register and context functions work on the same record, so there is one
// running core at a time.
m68ki_state m68ki_cpu;
// The cycles run in a slice are m68ki_initial_cycles minus this counter, so code that changes the
// slice length must keep the two in step.
int32_t m68ki_remaining_cycles;
int32_t m68ki_initial_cycles;

// Indexed by the whole 16-bit opcode. Once built, it has no empty slot, so the run loop calls
// through it without a test.
m68ki_handler m68ki_instruction_jump_table[0x10000];
// The page pointers stand outside m68ki_cpu, so a reset or a context copy leaves the lent pages as
// they are.
const uint8_t* m68ki_read_pages[M68K_PAGE_COUNT];
uint8_t* m68ki_write_pages[M68K_PAGE_COUNT];
// The rows have the same order as m68ki_exception_cycle_table: 68000, 68010, 020 class. An entry
// is one byte, so base cycles plus any shift extra must stay below 256.
uint8_t m68ki_cycles[3][0x10000];

// Exception cycles by vector, per model row (68000, 68010, 020 class).
// clang-format off
const uint8_t m68ki_exception_cycle_table[3][256] = {
    {  // 68000
         4,  4, 50, 50, 34, 38, 40, 34, 34, 34,  4,  4,  4,  4,  4, 44,
         4,  4,  4,  4,  4,  4,  4,  4, 44, 44, 44, 44, 44, 44, 44, 44,
        34, 34, 34, 34, 34, 34, 34, 34, 34, 34, 34, 34, 34, 34, 34, 34,
         4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,
         4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,
         4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,
         4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,
         4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,
         4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,
         4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,
         4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,
         4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,
         4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,
         4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,
         4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,
         4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,
    },
    {  // 68010
         4,  4, 126, 126, 38, 44, 44, 34, 38, 38,  4,  4,  4,  4,  4, 44,
         4,  4,  4,  4,  4,  4,  4,  4, 46, 46, 46, 46, 46, 46, 46, 46,
        38, 38, 38, 38, 38, 38, 38, 38, 38, 38, 38, 38, 38, 38, 38, 38,
         4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,
         4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,
         4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,
         4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,
         4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,
         4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,
         4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,
         4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,
         4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,
         4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,
         4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,
         4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,
         4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,
    },
    {  // 020 class
         4,  4, 50, 50, 20, 38, 40, 20, 34, 25, 20, 20,  4,  4,  4, 30,
         4,  4,  4,  4,  4,  4,  4,  4, 30, 30, 30, 30, 30, 30, 30, 30,
        20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20,
         4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,
         4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,
         4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,
         4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,
         4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,
         4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,
         4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,
         4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,
         4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,
         4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,
         4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,
         4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,
         4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,
    },
};
// clang-format on

// Extra cycles of a full-format index extension word on the 020 class, by its bits 5-0.
// clang-format off
const uint8_t m68ki_ea_idx_cycle_table[64] = {
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 5, 7, 7, 0, 5, 7, 7, 0, 5, 7, 7, 0, 5, 7, 7,
    2, 7, 9, 9, 0, 7, 9, 9, 0, 7, 9, 9, 0, 7, 9, 9,
    6, 11, 13, 13, 0, 11, 13, 13, 0, 11, 13, 13, 0, 11, 13, 13,
};
// clang-format on

// Display names by model code; codes that name no model get the placeholder.
const char* const m68ki_cpu_names[9] = {
    "Invalid CPU", "M68000",      "M68010",      "Invalid CPU", "M68EC020",
    "Invalid CPU", "Invalid CPU", "Invalid CPU", "M68020",
};

int m68ki_tracing = 0;
int m68ki_address_space = 0;

// Guards the one-time set-up. Later resets skip it, so they keep the callbacks the host has
// installed.
static int m68ki_emulation_initialized = 0;

// ---- default host callbacks: they only remember their argument ----------------------------

uint32_t default_int_ack_callback_data;
uint32_t default_bkpt_ack_callback_data;
uint32_t default_pc_changed_callback_data;
uint32_t default_set_fc_callback_data;

// Records the level, withdraws the request and returns -1, the answer that asks for the
// autovector.
static int default_int_ack_callback(int int_level)
{
    default_int_ack_callback_data = (uint32_t)int_level;
    m68ki_cpu.int_level = 0;
    return -1;
}

static void default_bkpt_ack_callback(unsigned int data) { default_bkpt_ack_callback_data = data; }
static void default_reset_instr_callback(void) {}
static void default_pc_changed_callback(unsigned int new_pc) { default_pc_changed_callback_data = new_pc; }
static void default_set_fc_callback(unsigned int fc) { default_set_fc_callback_data = fc; }
static void default_instr_hook_callback(void) {}

// Swapping a null for the default keeps the stored pointer callable. The setters below follow the
// same pattern.
void m68k_set_int_ack_callback(m68k_int_ack_fn f)
{
    m68ki_cpu.int_ack_callback = f ? f : default_int_ack_callback;
}
void m68k_set_bkpt_ack_callback(m68k_bkpt_ack_fn f)
{
    m68ki_cpu.bkpt_ack_callback = f ? f : default_bkpt_ack_callback;
}
void m68k_set_reset_instr_callback(m68k_reset_instr_fn f)
{
    m68ki_cpu.reset_instr_callback = f ? f : default_reset_instr_callback;
}
void m68k_set_pc_changed_callback(m68k_pc_changed_fn f)
{
    m68ki_cpu.pc_changed_callback = f ? f : default_pc_changed_callback;
}
void m68k_set_fc_callback(m68k_set_fc_fn f) { m68ki_cpu.set_fc_callback = f ? f : default_set_fc_callback; }
void m68k_set_instr_hook_callback(m68k_instr_hook_fn f)
{
    m68ki_cpu.instr_hook_callback = f ? f : default_instr_hook_callback;
}

// ---- models -------------------------------------------------------------------------------

struct m68ki_model {
    // cpu_type is a one-bit code (1, 2, 4, 8), not the type number. In sr_valid_mask, 0xA71F keeps
    // T1, S, the interrupt mask and the condition codes; 0xF71F adds T0 and M for the 020 class.
    uint32_t cpu_type, addr_mask, sr_valid_mask;
    int32_t bcc8, bcc16, dbcc_loop, dbcc_expired, scc_true;
    // row selects the line of both cycle tables. The 68EC020 and 68020 share row 2 and differ here
    // only in their code and address mask.
    uint32_t movem16, movem32, shift_scale, reset_cycles, row;
};

// Indexed by CPU type number - 1: 68000, 68010, 68EC020, 68020.
static const m68ki_model m68ki_models[4] = {
    {1, 0x00FFFFFF, 0xA71F, -2, 2, -2, 2, 2, 2, 3, 1, 132, 0},
    {2, 0x00FFFFFF, 0xA71F, -4, 0, 0, 6, 0, 2, 3, 1, 130, 1},
    {4, 0x00FFFFFF, 0xF71F, -2, 0, 0, 4, 0, 2, 2, 0, 518, 2},
    {8, 0xFFFFFFFF, 0xF71F, -2, 0, 0, 4, 0, 2, 2, 0, 518, 2},
};

void m68k_set_cpu_type(unsigned int type)
{
    if (type < 1 || type > 4) return;
    // Type 3, for example, takes index 2: code 4, a 24-bit address mask and cycle row 2. Only the
    // model fields of the record change; the registers and the current SR flags stay as they were.
    const m68ki_model& m = m68ki_models[type - 1];
    m68ki_state& c = m68ki_cpu;
    c.cpu_type = m.cpu_type;
    c.addr_mask = m.addr_mask;
    c.sr_valid_mask = m.sr_valid_mask;
    c.adj_bcc8_untaken = m.bcc8;
    c.adj_bcc16_untaken = m.bcc16;
    c.adj_dbcc_loop = m.dbcc_loop;
    c.adj_dbcc_expired = m.dbcc_expired;
    c.adj_scc_true = m.scc_true;
    c.movem16_reg_shift = m.movem16;
    c.movem32_reg_shift = m.movem32;
    c.shift_count_scale = m.shift_scale;
    c.reset_cycles = m.reset_cycles;
    // These two pointers may be set before the tables are built, because the arrays are static and
    // are filled in place later.
    c.instr_cycle_table = m68ki_cycles[m.row];
    c.exc_cycle_table = m68ki_exception_cycle_table[m.row];
}

// CPU type number (1-4) of a model code; 0 for a code that names no model.
static uint32_t m68ki_type_number(uint32_t code)
{
    switch (code) {
    case 1: return 1;
    case 2: return 2;
    case 4: return 3;
    case 8: return 4;
    default: return 0;
    }
}

// ---- opcode table -------------------------------------------------------------------------

static void m68ki_install(uint32_t op, const m68ki_opcode_entry* e, uint32_t extra)
{
    m68ki_instruction_jump_table[op] = e->handler_fn;
    // The extra goes into rows 0 and 1 alone; row 2 gets its base cycles unchanged.
    for (int row = 0; row < 3; row++)
        m68ki_cycles[row][op] = (uint8_t)(e->base_cycles[row] + (row < 2 ? extra : 0));
}

// Shifts and rotates of a data register by an immediate count: the 68000 and 68010 take two
// cycles per bit shifted (count 0 means 8); the 020 class shifts in constant time.
static uint32_t m68ki_shift_imm_extra(uint32_t op)
{
    // Line E opcodes with bit 5 set take their count from a register, which is unknown when the
    // table is built, so they get no extra here.
    if ((op & 0xF020) != 0xE000) return 0;
    uint32_t count = (op >> 9) & 7;
    // 0xE748 has 3 in bits 11-9 and gets 6 extra cycles; 0xE148 has 0 there, which stands for 8,
    // and gets 16.
    return 2 * (count ? count : 8);
}

void m68ki_build_opcode_table(void)
{
    // Every slot first becomes an illegal instruction, so an opcode that no pattern covers still
    // reaches a handler. Its base cost is 0; the exception table has its own entry for the
    // illegal-instruction vector.
    for (uint32_t op = 0; op < 0x10000; op++) {
        m68ki_instruction_jump_table[op] = m68k_op_illegal;
        m68ki_cycles[0][op] = m68ki_cycles[1][op] = m68ki_cycles[2][op] = 0;
    }
    // The list is grouped from broad masks to exact ones: a later, narrower entry overrides.
    for (const m68ki_opcode_entry* e = m68k_opcode_handler_table; e->handler_fn; e++) {
        // The list ends at the entry with a null handler. The match value must have no bits
        // outside the mask, since the cases below OR the free bits into it.
        uint32_t m = e->opcode_mask, v = e->opcode_match;
        // The named masks are short cuts: they step through just the free bits, where the general
        // case tests all 65,536 opcodes for one entry.
        switch (m) {
        case 0xFF00:
            for (uint32_t n = 0; n < 256; n++) m68ki_install(v | n, e, 0);
            break;
        // Bits 11-9 and 2-0 are free, which makes 64 opcodes: with a match of 0xD040, i = 3 and j
        // = 2 give 0xD642. The immediate shifts are given their extra cycles in this group alone,
        // so a shift entry under another mask would miss them.
        case 0xF1F8:
            for (uint32_t i = 0; i < 8; i++)
                for (uint32_t j = 0; j < 8; j++) {
                    uint32_t op = v | (i << 9) | j;
                    m68ki_install(op, e, m68ki_shift_imm_extra(op));
                }
            break;
        case 0xFFF0:
            for (uint32_t n = 0; n < 16; n++) m68ki_install(v | n, e, 0);
            break;
        case 0xF1FF:
            // Only the register field in bits 11-9 varies, so an entry fills eight slots that lie
            // 0x200 apart.
            for (uint32_t i = 0; i < 8; i++) m68ki_install(v | (i << 9), e, 0);
            break;
        case 0xFFF8:
            for (uint32_t n = 0; n < 8; n++) m68ki_install(v | n, e, 0);
            break;
        case 0xFFFF: m68ki_install(v & 0xFFFF, e, 0); break;
        default:  // the general group
            // Any other mask is handled by a full scan; a mask of 0xFFC0, for example, would
            // select 64 opcodes.
            for (uint32_t op = 0; op < 0x10000; op++)
                if ((op & m) == v) m68ki_install(op, e, 0);
            break;
        }
    }
}

// The first reset (or a run before any reset) builds the tables and installs the defaults.
static void m68ki_initialize(void)
{
    if (!m68ki_emulation_initialized) {
        m68ki_build_opcode_table();
        // This replaces callbacks that were set before the first reset or run, so a host must
        // install its own afterwards.
        m68k_set_int_ack_callback(nullptr);
        m68k_set_bkpt_ack_callback(nullptr);
        m68k_set_reset_instr_callback(nullptr);
        m68k_set_pc_changed_callback(nullptr);
        m68k_set_fc_callback(nullptr);
        m68k_set_instr_hook_callback(nullptr);
        m68ki_emulation_initialized = 1;
    }
    // Outside the guard on purpose: a model chosen before the first reset is kept, while a record
    // with no model, even one copied in later, becomes a 68000.
    if (m68ki_cpu.cpu_type == 0) m68k_set_cpu_type(1);
}

// ---- lent memory pages ---------------------------------------------------------------------

void m68k_set_memory_page(unsigned int page, const uint8_t* read, uint8_t* write)
{
    if (page >= M68K_PAGE_COUNT) return;
    // Both pointers are replaced together, so a call that means to change one must pass the other
    // again. Read-only memory is lent with a null write pointer, which sends its writes to the bus
    // functions.
    m68ki_read_pages[page] = read;
    m68ki_write_pages[page] = write;
}

// ---- run loop -----------------------------------------------------------------------------

int m68k_execute(int cycles)
{
    // The flag has to be tested as well as the pointer: m68k_set_cpu_type sets the pointer without
    // building the tables, and a copied-in record may hold a null pointer after they are built.
    if (!m68ki_emulation_initialized || !m68ki_cpu.instr_cycle_table) m68ki_initialize();
    m68ki_state& c = m68ki_cpu;
    // Either bit of stop_state, 1 for STOP or 2 for halt, makes the whole slice pass idle. Pending
    // int_cycles are dropped, as the idle time covers them.
    if (c.stop_state) {
        c.int_cycles = 0;
        m68ki_remaining_cycles = 0;
        return cycles;
    }
    m68ki_initial_cycles = cycles;
    // Cycles left in int_cycles since the last slice come off this one first: with 487 requested
    // and 44 pending, 443 remain and m68k_cycles_run already gives 44.
    m68ki_remaining_cycles = cycles - (int32_t)c.int_cycles;
    c.int_cycles = 0;

    // One instruction per turn: fetch, dispatch, charge the opcode's base cycles.
    do {
        // ppc keeps the address of the opcode, while pc moves past it before the handler runs, so
        // that it points at any extension word.
        c.ppc = c.pc;
        c.pc += 2;
        // The second argument is the function code: 2 for a user program fetch, or 6 once the
        // supervisor value 4 of flag_s is added.
        c.opword = m68ki_read_16_fc(c.ppc, c.flag_s | 2);
        m68ki_instruction_jump_table[c.opword]();
        // Charged after the handler, so a device that calls m68k_cycles_run during the instruction
        // does not yet see its base cost. The test follows the charge, so the last instruction may
        // take the counter below zero.
        m68ki_remaining_cycles -= c.instr_cycle_table[c.opword & 0xFFFF];
    } while (m68ki_remaining_cycles > 0);

    // Cycles that gathered in int_cycles during the loop are charged here, so the result can
    // exceed the request by them as well as by the last instruction's overrun. The next call
    // starts a fresh count and does not deduct that excess.
    m68ki_remaining_cycles -= (int32_t)c.int_cycles;
    c.int_cycles = 0;
    c.ppc = c.pc;
    return m68ki_initial_cycles - m68ki_remaining_cycles;
}

int m68k_cycles_run(void) { return m68ki_initial_cycles - m68ki_remaining_cycles; }
int m68k_cycles_remaining(void) { return m68ki_remaining_cycles; }

void m68k_modify_timeslice(int cycles)
{
    // Moving both counters by the same amount leaves the cycles run unchanged: 487 with 300 left
    // becomes 537 with 350 left after adding 50, and 187 have run either way.
    m68ki_initial_cycles += cycles;
    m68ki_remaining_cycles += cycles;
}

void m68k_end_timeslice(void)
{
    // Cutting the unused part from the initial count keeps the cycles run right. With 487
    // requested and 300 left, the initial count becomes 187; if the current opcode then costs 8,
    // the counter goes to -8 and m68k_execute returns 195.
    m68ki_initial_cycles -= m68ki_remaining_cycles;
    m68ki_remaining_cycles = 0;
}

void m68k_pulse_reset(void)
{
    m68ki_initialize();
    m68ki_state& c = m68ki_cpu;
    // The mask is held at its place in SR, bits 10-8, so 0x700 is level 7. int_level uses the same
    // scale.
    c.irq_mask = 0x700;
    c.stop_state = 0;
    c.flag_t1 = c.flag_t0 = 0;
    c.vbr = 0;
    // Supervisor mode must come before the two reads: they pass flag_s in the function code, and
    // the loaded stack pointer has to land in the A7 of the new mode.
    m68ki_select_stack(4, 0);
    // When the reset comes from within a slice, this makes the run loop end after the current
    // instruction.
    m68ki_remaining_cycles = 0;
    c.regs[15] = m68ki_read_32_fc(0, c.flag_s | 1);
    c.pc = m68ki_read_32_fc(4, c.flag_s | 2);
}

// The halt bit is set beside the STOP bit. An interrupt request of level 7 clears only STOP, so
// the halt outlasts it.
void m68k_pulse_halt(void) { m68ki_cpu.stop_state |= 2; }

// ---- interrupts ---------------------------------------------------------------------------

void m68k_set_irq(unsigned int level)
{
    // The earlier level is needed to see a rising edge: level 7 requested again while 0x700 is
    // still stored takes the ordinary path below.
    uint32_t old = m68ki_cpu.int_level;
    // Shifted to the scale of irq_mask, so level 6 is stored as 0x600.
    m68ki_cpu.int_level = level << 8;
    // Level 7 cannot be masked: its rising edge is taken whatever the mask says.
    if (level == 7 && old != 0x700) {
        m68ki_cpu.stop_state &= ~1u;
        // What is left after clearing bit 0 is the halt bit, and a halted core takes no interrupt.
        if (m68ki_cpu.stop_state) return;
        uint32_t v;
        // The acknowledge supplies the vector in v; when it returns false, no interrupt is taken.
        if (!m68ki_ack_vector(7, M68KI_VEC_AUTOVECTOR + 7, &v)) return;
        m68ki_take_interrupt(v, 0x700);
        return;
    }
    m68ki_check_interrupts();
}

// ---- register access ----------------------------------------------------------------------

unsigned int m68k_get_reg(void* context, int regnum)
{
    const m68ki_state* s = context ? static_cast<const m68ki_state*>(context) : &m68ki_cpu;
    // The numbers of D0 to A7 run from 0 to 15 and serve directly as indexes into regs.
    switch (regnum) {
    // clang-format off
    case M68K_REG_D0: case M68K_REG_D1: case M68K_REG_D2: case M68K_REG_D3:
    case M68K_REG_D4: case M68K_REG_D5: case M68K_REG_D6: case M68K_REG_D7:
    case M68K_REG_A0: case M68K_REG_A1: case M68K_REG_A2: case M68K_REG_A3:
    case M68K_REG_A4: case M68K_REG_A5: case M68K_REG_A6: case M68K_REG_A7:
        // clang-format on
        return s->regs[regnum];
    case M68K_REG_PC: return s->pc;
    case M68K_REG_SR: return m68ki_compose_sr_of(s);
    case M68K_REG_SP: return s->regs[15];
    // The stack pointer in use lives in regs[15], and the others wait in stack_slots at 0 (user),
    // 4 (interrupt) and 6 (master). The flags therefore decide where each one is read; the slot of
    // the active one may be out of date.
    case M68K_REG_USP: return s->flag_s ? s->stack_slots[0] : s->regs[15];
    // The interrupt stack is the active one only in supervisor mode with M clear.
    case M68K_REG_ISP: return (!s->flag_s || s->flag_m) ? s->stack_slots[4] : s->regs[15];
    case M68K_REG_MSP: return (s->flag_s && s->flag_m) ? s->regs[15] : s->stack_slots[6];
    case M68K_REG_SFC: return s->sfc;
    case M68K_REG_DFC: return s->dfc;
    case M68K_REG_VBR: return s->vbr;
    case M68K_REG_CACR: return s->cacr;
    case M68K_REG_CAAR: return s->caar;
    case M68K_REG_PREF_ADDR: return s->pref_addr;
    case M68K_REG_PREF_DATA: return s->pref_data;
    case M68K_REG_PPC: return s->ppc;
    case M68K_REG_IR: return s->opword;
    case M68K_REG_CPU_TYPE: return m68ki_type_number(s->cpu_type);
    default: return 0;
    }
}

void m68k_set_reg(int regnum, unsigned int value)
{
    m68ki_state& c = m68ki_cpu;
    switch (regnum) {
    // clang-format off
    case M68K_REG_D0: case M68K_REG_D1: case M68K_REG_D2: case M68K_REG_D3:
    case M68K_REG_D4: case M68K_REG_D5: case M68K_REG_D6: case M68K_REG_D7:
    case M68K_REG_A0: case M68K_REG_A1: case M68K_REG_A2: case M68K_REG_A3:
    case M68K_REG_A4: case M68K_REG_A5: case M68K_REG_A6: case M68K_REG_A7:
        // clang-format on
        c.regs[regnum] = value;
        break;
    case M68K_REG_PC: c.pc = value; break;
    // Set SR before SP when changing both: the new mode decides which stack pointer regs[15]
    // stands for.
    case M68K_REG_SR: m68ki_split_sr(value); break;
    case M68K_REG_SP: c.regs[15] = value; break;
    // The conditional picks the place where this stack pointer now lives, so the write reaches A7
    // when it is active and its slot otherwise.
    case M68K_REG_USP: (c.flag_s ? c.stack_slots[0] : c.regs[15]) = value; break;
    case M68K_REG_ISP: ((!c.flag_s || c.flag_m) ? c.stack_slots[4] : c.regs[15]) = value; break;
    case M68K_REG_MSP: ((c.flag_s && c.flag_m) ? c.regs[15] : c.stack_slots[6]) = value; break;
    case M68K_REG_SFC: c.sfc = value & 7; break;
    case M68K_REG_DFC: c.dfc = value & 7; break;
    case M68K_REG_VBR: c.vbr = value; break;
    case M68K_REG_CACR: c.cacr = value; break;
    case M68K_REG_CAAR: c.caar = value; break;
    case M68K_REG_PPC: c.ppc = value; break;
    case M68K_REG_IR: c.opword = value & 0xFFFF; break;
    case M68K_REG_CPU_TYPE: m68k_set_cpu_type(value); break;
    default: break;  // prefetch registers and unknown numbers
    }
}

// ---- context ------------------------------------------------------------------------------

unsigned int m68k_context_size(void) { return sizeof(m68ki_state); }

unsigned int m68k_get_context(void* dst)
{
    // The copy includes the cycle table and callback pointers, so it is good only within the same
    // run of the program. The lent pages and the two slice counters are not part of it.
    if (dst) std::memcpy(dst, &m68ki_cpu, sizeof(m68ki_state));
    return sizeof(m68ki_state);
}

void m68k_set_context(void* src)
{
    // src must hold m68k_context_size() bytes. Its callbacks and model replace the current ones
    // along with the registers.
    if (src) std::memcpy(&m68ki_cpu, src, sizeof(m68ki_state));
}

// clang-format off
static const char* const m68ki_reg_keys[16] = {
    "D0", "D1", "D2", "D3", "D4", "D5", "D6", "D7",
    "A0", "A1", "A2", "A3", "A4", "A5", "A6", "A7",
};
// clang-format on

void m68k_save_context(m68k_save_fn save)
{
    if (!save) return;
    const m68ki_state& c = m68ki_cpu;
    // Saved as the public number 1-4, which m68k_set_cpu_type accepts on loading, and not as the
    // internal code.
    save("CPU_TYPE", m68ki_type_number(c.cpu_type));
    for (int i = 0; i < 16; i++) save(m68ki_reg_keys[i], c.regs[i]);
    save("PPC", c.ppc);
    save("PC", c.pc);
    // The three slots are saved raw, unlike the values from m68k_get_reg. The active stack pointer
    // is saved as A7, so its own slot may hold an older value.
    save("USP", c.stack_slots[0]);
    save("ISP", c.stack_slots[4]);
    save("MSP", c.stack_slots[6]);
    save("VBR", c.vbr);
    save("SFC", c.sfc);
    save("DFC", c.dfc);
    save("CACR", c.cacr);
    save("CAAR", c.caar);
    save("SR", m68ki_compose_sr());
    // Saved in its shifted form, so level 6 appears as 0x600; loading puts it back without
    // shifting.
    save("INT_LEVEL", c.int_level);
    save("INT_CYCLES", c.int_cycles);
    save("STOPPED", c.stop_state & 1);
    save("HALTED", (c.stop_state >> 1) & 1);
    save("PREF_ADDR", c.pref_addr);
    save("PREF_DATA", c.pref_data);
}

void m68k_load_context(m68k_load_fn load)
{
    if (!load) return;
    m68ki_state& c = m68ki_cpu;
    // The model comes first, so that sr_valid_mask is in place before SR is split. A number
    // outside 1-4 leaves the current model.
    m68k_set_cpu_type(load("CPU_TYPE"));
    c.ppc = load("PPC");
    c.pc = load("PC");
    // SR must precede the registers and stack slots: the values loaded after it then overwrite
    // whatever a change of mode did to A7 and the slots.
    m68ki_split_sr_quiet(load("SR"));
    for (int i = 0; i < 16; i++) c.regs[i] = load(m68ki_reg_keys[i]);
    c.stack_slots[0] = load("USP");
    c.stack_slots[4] = load("ISP");
    c.stack_slots[6] = load("MSP");
    c.vbr = load("VBR");
    c.sfc = load("SFC");
    c.dfc = load("DFC");
    c.cacr = load("CACR");
    c.caar = load("CAAR");
    c.int_level = load("INT_LEVEL");
    c.int_cycles = load("INT_CYCLES");
    // Rebuilt from zero, so a bit set before the load cannot survive; a nonzero answer of any size
    // counts as set.
    c.stop_state = 0;
    if (load("STOPPED")) c.stop_state |= 1;
    if (load("HALTED")) c.stop_state |= 2;
    c.pref_addr = load("PREF_ADDR");
    c.pref_data = load("PREF_DATA");
}
