// The 68000 engine's inside: the state record, the cycle budget, the dispatch tables and the
// small inline operations (fetch, addressing, flags, SR, stack, exceptions) every handler uses.
#ifndef TRALVIN_M68KCPU_H
#define TRALVIN_M68KCPU_H

#include <cstdint>

#include "cpu68k/m68k.h"

typedef void (*m68ki_handler)(void);

// The whole processor. Flags are kept as raw result words: N and V are bit 7, C and X bit 8,
// Z is set when flag_notz is 0; S is stored as 4, M as 2, the trace bits in their SR places.
struct m68ki_state {
    uint32_t cpu_type;        // model code: 1 68000, 2 68010, 4 68EC020, 8 68020, 0 none
    uint32_t regs[16];        // D0-D7, A0-A7; A7 is always the active stack pointer
    uint32_t ppc;             // address of the instruction being executed
    uint32_t pc;              // past the opcode and every extension word fetched so far
    uint32_t stack_slots[7];  // inactive stack pointers: 0 USP, 4 ISP, 6 MSP
    uint32_t vbr;
    uint32_t sfc;
    uint32_t dfc;
    uint32_t cacr;
    uint32_t caar;
    uint32_t opword;  // opcode word of the current instruction, 0-0xFFFF
    uint32_t flag_t1;
    uint32_t flag_t0;
    uint32_t flag_s;
    uint32_t flag_m;
    uint32_t flag_x;
    uint32_t flag_n;
    uint32_t flag_notz;
    uint32_t flag_v;
    uint32_t flag_c;
    uint32_t irq_mask;    // interrupt mask in its SR position, 0x000-0x700
    uint32_t int_level;   // pending interrupt level << 8
    uint32_t int_cycles;  // exception cycles of interrupts not yet charged to a run
    uint32_t stop_state;  // bit 0 stopped by STOP, bit 1 halted
    uint32_t pref_addr;   // kept for register access only: no prefetch is emulated
    uint32_t pref_data;
    uint32_t addr_mask;        // ANDed into every bus address
    uint32_t sr_valid_mask;    // implemented SR bits
    int32_t adj_bcc8_untaken;  // per-model timing differences, subtracted from the budget
    int32_t adj_bcc16_untaken;
    int32_t adj_dbcc_loop;
    int32_t adj_dbcc_expired;
    int32_t adj_scc_true;
    uint32_t movem16_reg_shift;
    uint32_t movem32_reg_shift;
    uint32_t shift_count_scale;
    uint32_t reset_cycles;
    const uint8_t* instr_cycle_table;  // this model's row of m68ki_cycles
    const uint8_t* exc_cycle_table;    // this model's row of m68ki_exception_cycle_table
    m68k_int_ack_fn int_ack_callback;
    m68k_bkpt_ack_fn bkpt_ack_callback;
    m68k_reset_instr_fn reset_instr_callback;
    m68k_pc_changed_fn pc_changed_callback;
    m68k_set_fc_fn set_fc_callback;
    m68k_instr_hook_fn instr_hook_callback;
};

extern m68ki_state m68ki_cpu;
extern int32_t m68ki_remaining_cycles;  // cycles left in the current run
extern int32_t m68ki_initial_cycles;    // budget of the current run

// One pattern of the opcode list: every opcode with (opcode & mask) == match runs the handler.
struct m68ki_opcode_entry {
    m68ki_handler handler_fn;
    uint32_t opcode_mask;
    uint32_t opcode_match;
    uint8_t base_cycles[3];  // 68000, 68010, 020 class
    uint8_t pad_byte;
};

extern const m68ki_opcode_entry m68k_opcode_handler_table[];  // generated; ends all zero
extern m68ki_handler m68ki_instruction_jump_table[0x10000];
extern uint8_t m68ki_cycles[3][0x10000];
extern const uint8_t m68ki_exception_cycle_table[3][256];
extern const uint8_t m68ki_ea_idx_cycle_table[64];
extern const char* const m68ki_cpu_names[9];
extern int m68ki_tracing;
extern int m68ki_address_space;

void m68ki_build_opcode_table(void);
void m68k_op_illegal(void);

// Exception vectors.
// clang-format off
enum {
    M68KI_VEC_ILLEGAL = 4, M68KI_VEC_ZERO_DIVIDE = 5, M68KI_VEC_CHK = 6, M68KI_VEC_TRAPV = 7,
    M68KI_VEC_PRIVILEGE = 8, M68KI_VEC_LINE_A = 10, M68KI_VEC_LINE_F = 11,
    M68KI_VEC_FORMAT = 14, M68KI_VEC_UNINIT_INT = 15, M68KI_VEC_SPURIOUS = 24,
    M68KI_VEC_AUTOVECTOR = 24, M68KI_VEC_TRAP0 = 32
};
// clang-format on

// Addressing forms, as m68ki_calc_ea and m68ki_read_ea take them.
// clang-format off
enum {
    M68KI_EA_D, M68KI_EA_A, M68KI_EA_AI, M68KI_EA_PI, M68KI_EA_PI7, M68KI_EA_PD, M68KI_EA_PD7,
    M68KI_EA_DI, M68KI_EA_IX, M68KI_EA_AW, M68KI_EA_AL, M68KI_EA_PCDI, M68KI_EA_PCIX, M68KI_EA_I
};
// clang-format on

// ---- sizes -------------------------------------------------------------------------------

static inline uint32_t m68ki_mask(int size, uint32_t v)
{
    return size == 8 ? (v & 0xFF) : size == 16 ? (v & 0xFFFF) : v;
}

static inline uint32_t m68ki_sext_8(uint32_t v) { return ((v & 0xFF) ^ 0x80u) - 0x80u; }
static inline uint32_t m68ki_sext_16(uint32_t v) { return ((v & 0xFFFF) ^ 0x8000u) - 0x8000u; }

static inline uint32_t m68ki_sext(int size, uint32_t v)
{
    return size == 8 ? m68ki_sext_8(v) : size == 16 ? m68ki_sext_16(v) : v;
}

// A size's result word shifted so that its top bit lands on bit 7 (how N and V are kept).
static inline uint32_t m68ki_to_bit7(int size, uint32_t v)
{
    return size == 8 ? v : size == 16 ? (v >> 8) : (v >> 24);
}

// ---- models and privilege ----------------------------------------------------------------

static inline bool m68ki_model_is_68000(void) { return m68ki_cpu.cpu_type == 1; }
static inline bool m68ki_model_to_68010(void) { return (m68ki_cpu.cpu_type & 3) != 0; }
static inline bool m68ki_model_from_68010(void) { return (m68ki_cpu.cpu_type & 0xE) != 0; }
static inline bool m68ki_model_020_class(void) { return (m68ki_cpu.cpu_type & 0xC) != 0; }
static inline bool m68ki_is_supervisor(void) { return m68ki_cpu.flag_s != 0; }

// ---- bus ---------------------------------------------------------------------------------
// Every address goes out ANDed with the model's mask; no function code, no alignment test.
// Cartridge ROM and work RAM are read (and RAM written) in place through the pages the host
// lends (m68k_set_memory_page); everything else, and every page left empty, is a bus call.

extern const uint8_t* m68ki_read_pages[M68K_PAGE_COUNT];
extern uint8_t* m68ki_write_pages[M68K_PAGE_COUNT];

// Whether a lent page may serve an access of `bytes` (1, 2, 4) at the masked address a:
// inside the 24-bit bus, and for words and longs even and wholly inside the page (an odd word
// and a long across a page edge stay with the host, which knows how its memory wraps).
static inline bool m68ki_page_serves(uint32_t a, uint32_t bytes)
{
    if (bytes == 1) return a < 0x1000000u;
    if (a & 0xFF000001u) return false;
    return bytes == 2 || (a & 0xFFFFu) != 0xFFFEu;
}

// A word in the swapped layout: the low byte at the even element, the high byte above it.
static inline uint32_t m68ki_page_word(const uint8_t* p) { return p[0] | ((uint32_t)p[1] << 8); }

static inline void m68ki_page_set_word(uint8_t* p, uint32_t v)
{
    p[0] = (uint8_t)v;
    p[1] = (uint8_t)(v >> 8);
}

// A long is its two words in that layout, the high word first: the four bytes read as one
// little-endian value hold the long with its halves exchanged.
static inline uint32_t m68ki_page_long(const uint8_t* p)
{
    uint32_t r = p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24);
    return (r << 16) | (r >> 16);
}

static inline void m68ki_page_set_long(uint8_t* p, uint32_t v)
{
    m68ki_page_set_word(p, v >> 16);
    m68ki_page_set_word(p + 2, v);
}

static inline uint32_t m68ki_read_masked_8(uint32_t a)
{
    const uint8_t* p = m68ki_page_serves(a, 1) ? m68ki_read_pages[a >> 16] : nullptr;
    return p ? p[(a & 0xFFFF) ^ 1] : m68k_read_memory_8(a) & 0xFF;
}

static inline uint32_t m68ki_read_masked_16(uint32_t a)
{
    const uint8_t* p = m68ki_page_serves(a, 2) ? m68ki_read_pages[a >> 16] : nullptr;
    return p ? m68ki_page_word(p + (a & 0xFFFF)) : m68k_read_memory_16(a) & 0xFFFF;
}

static inline uint32_t m68ki_read_masked_32(uint32_t a)
{
    const uint8_t* p = m68ki_page_serves(a, 4) ? m68ki_read_pages[a >> 16] : nullptr;
    return p ? m68ki_page_long(p + (a & 0xFFFF)) : m68k_read_memory_32(a);
}

static inline void m68ki_write_masked_8(uint32_t a, uint32_t v)
{
    uint8_t* p = m68ki_page_serves(a, 1) ? m68ki_write_pages[a >> 16] : nullptr;
    if (p) p[(a & 0xFFFF) ^ 1] = (uint8_t)v;
    else m68k_write_memory_8(a, v & 0xFF);
}

static inline void m68ki_write_masked_16(uint32_t a, uint32_t v)
{
    uint8_t* p = m68ki_page_serves(a, 2) ? m68ki_write_pages[a >> 16] : nullptr;
    if (p) m68ki_page_set_word(p + (a & 0xFFFF), v);
    else m68k_write_memory_16(a, v & 0xFFFF);
}

static inline void m68ki_write_masked_32(uint32_t a, uint32_t v)
{
    uint8_t* p = m68ki_page_serves(a, 4) ? m68ki_write_pages[a >> 16] : nullptr;
    if (p) m68ki_page_set_long(p + (a & 0xFFFF), v);
    else m68k_write_memory_32(a, v);
}

static inline uint32_t m68ki_bus_read_8(uint32_t a) { return m68ki_read_masked_8(a & m68ki_cpu.addr_mask); }
static inline uint32_t m68ki_bus_read_16(uint32_t a) { return m68ki_read_masked_16(a & m68ki_cpu.addr_mask); }
static inline uint32_t m68ki_bus_read_32(uint32_t a) { return m68ki_read_masked_32(a & m68ki_cpu.addr_mask); }
static inline void m68ki_bus_write_8(uint32_t a, uint32_t v)
{
    m68ki_write_masked_8(a & m68ki_cpu.addr_mask, v);
}
static inline void m68ki_bus_write_16(uint32_t a, uint32_t v)
{
    m68ki_write_masked_16(a & m68ki_cpu.addr_mask, v);
}
static inline void m68ki_bus_write_32(uint32_t a, uint32_t v)
{
    m68ki_write_masked_32(a & m68ki_cpu.addr_mask, v);
}

// MOVE.L and MOVEM.L to -(An) write the low word (at address + 2) before the high word.
static inline void m68ki_bus_write_32_low_first(uint32_t a, uint32_t v)
{
    m68ki_write_masked_16((a + 2) & m68ki_cpu.addr_mask, v & 0xFFFF);
    m68ki_write_masked_16(a & m68ki_cpu.addr_mask, v >> 16);
}

static inline uint32_t m68ki_bus_read(int size, uint32_t a)
{
    return size == 8 ? m68ki_bus_read_8(a) : size == 16 ? m68ki_bus_read_16(a) : m68ki_bus_read_32(a);
}

static inline void m68ki_bus_write(int size, uint32_t a, uint32_t v)
{
    if (size == 8) m68ki_bus_write_8(a, v);
    else if (size == 16) m68ki_bus_write_16(a, v);
    else m68ki_bus_write_32(a, v);
}

// Instruction-stream reads; the function code (flag_s | 2) is passed for form's sake only.
static inline uint32_t m68ki_read_16_fc(uint32_t a, uint32_t fc)
{
    (void)fc;
    return m68ki_read_masked_16(a & m68ki_cpu.addr_mask);
}

static inline uint32_t m68ki_read_32_fc(uint32_t a, uint32_t fc)
{
    (void)fc;
    return m68ki_read_masked_32(a & m68ki_cpu.addr_mask);
}

// ---- instruction stream and opcode fields ------------------------------------------------

static inline uint32_t m68ki_fetch_ext_16(void)
{
    uint32_t a = m68ki_cpu.pc;
    m68ki_cpu.pc += 2;
    return m68ki_read_16_fc(a, m68ki_cpu.flag_s | 2);
}

static inline uint32_t m68ki_fetch_ext_32(void)
{
    uint32_t a = m68ki_cpu.pc;
    m68ki_cpu.pc += 4;
    return m68ki_read_32_fc(a, m68ki_cpu.flag_s | 2);
}

static inline uint32_t m68ki_field_rx(void) { return (m68ki_cpu.opword >> 9) & 7; }
static inline uint32_t m68ki_field_ry(void) { return m68ki_cpu.opword & 7; }
static inline uint32_t& m68ki_dx(void) { return m68ki_cpu.regs[m68ki_field_rx()]; }
static inline uint32_t& m68ki_dy(void) { return m68ki_cpu.regs[m68ki_field_ry()]; }
static inline uint32_t& m68ki_ax(void) { return m68ki_cpu.regs[8 + m68ki_field_rx()]; }
static inline uint32_t& m68ki_ay(void) { return m68ki_cpu.regs[8 + m68ki_field_ry()]; }
static inline uint32_t& m68ki_a7(void) { return m68ki_cpu.regs[15]; }
static inline uint32_t& m68ki_field_ext_reg(uint32_t ext) { return m68ki_cpu.regs[(ext >> 12) & 15]; }

// Store a result into data register n, replacing only the low byte, low word or all of it.
static inline void m68ki_merge_dreg(int size, uint32_t value, uint32_t n)
{
    uint32_t& r = m68ki_cpu.regs[n & 7];
    if (size == 8) r = (r & 0xFFFFFF00u) | (value & 0xFF);
    else if (size == 16) r = (r & 0xFFFF0000u) | (value & 0xFFFF);
    else r = value;
}

// ---- cycles ------------------------------------------------------------------------------

static inline void m68ki_charge_cycles(int32_t n) { m68ki_remaining_cycles -= n; }

// ---- effective addresses -----------------------------------------------------------------

// Indexed addressing: the brief extension word on the 68000 and 68010 (bits 8-10 ignored),
// with scale and the full format on the 020 class.
static inline uint32_t m68ki_get_ea_ix(uint32_t base)
{
    uint32_t ext = m68ki_fetch_ext_16();
    uint32_t idx = m68ki_field_ext_reg(ext);
    if (!(ext & 0x800)) idx = m68ki_sext_16(idx);
    if (m68ki_model_to_68010()) return base + idx + m68ki_sext_8(ext);
    uint32_t scale = (ext >> 9) & 3;
    if (!(ext & 0x100)) return base + (idx << scale) + m68ki_sext_8(ext);

    m68ki_charge_cycles(m68ki_ea_idx_cycle_table[ext & 0x3F]);
    idx = (ext & 0x40) ? 0 : (idx << scale);
    uint32_t bd = 0;
    if (ext & 0x20) bd = (ext & 0x10) ? m68ki_fetch_ext_32() : m68ki_sext_16(m68ki_fetch_ext_16());
    base = (ext & 0x80) ? bd : base + bd;
    if (!(ext & 7)) return base + idx;
    uint32_t od = 0;
    if (ext & 2) od = (ext & 1) ? m68ki_fetch_ext_32() : m68ki_sext_16(m68ki_fetch_ext_16());
    if (ext & 4) return m68k_read_memory_32(base & m68ki_cpu.addr_mask) + idx + od;
    return m68k_read_memory_32((base + idx) & m68ki_cpu.addr_mask) + od;
}

static inline uint32_t m68ki_ea_ai(uint32_t r) { return m68ki_cpu.regs[8 + (r & 7)]; }

static inline uint32_t m68ki_ea_pi(uint32_t r, uint32_t bytes)
{
    uint32_t& an = m68ki_cpu.regs[8 + (r & 7)];
    uint32_t a = an;
    an += bytes;
    return a;
}

static inline uint32_t m68ki_ea_pd(uint32_t r, uint32_t bytes)
{
    uint32_t& an = m68ki_cpu.regs[8 + (r & 7)];
    an -= bytes;
    return an;
}

// Byte operands through (A7)+ and -(A7) keep the stack word aligned: A7 steps by 2.
static inline uint32_t m68ki_ea_pi7(void) { return m68ki_ea_pi(7, 2); }
static inline uint32_t m68ki_ea_pd7(void) { return m68ki_ea_pd(7, 2); }

static inline uint32_t m68ki_ea_di(uint32_t r)
{
    uint32_t base = m68ki_cpu.regs[8 + (r & 7)];
    return base + m68ki_sext_16(m68ki_fetch_ext_16());
}

static inline uint32_t m68ki_ea_ix(uint32_t r) { return m68ki_get_ea_ix(m68ki_cpu.regs[8 + (r & 7)]); }
static inline uint32_t m68ki_ea_aw(void) { return m68ki_sext_16(m68ki_fetch_ext_16()); }
static inline uint32_t m68ki_ea_al(void) { return m68ki_fetch_ext_32(); }

static inline uint32_t m68ki_ea_pcdi(void)
{
    uint32_t base = m68ki_cpu.pc;  // the address of the displacement word
    return base + m68ki_sext_16(m68ki_fetch_ext_16());
}

static inline uint32_t m68ki_ea_pcix(void) { return m68ki_get_ea_ix(m68ki_cpu.pc); }

// The address of a memory form for an operand of `bytes` bytes (1, 2, 4), with its side
// effects. With a constant form the switch folds away.
static inline uint32_t m68ki_calc_ea(int form, uint32_t bytes, uint32_t r)
{
    switch (form) {
    case M68KI_EA_AI: return m68ki_ea_ai(r);
    case M68KI_EA_PI: return m68ki_ea_pi(r, bytes);
    case M68KI_EA_PI7: return m68ki_ea_pi7();
    case M68KI_EA_PD: return m68ki_ea_pd(r, bytes);
    case M68KI_EA_PD7: return m68ki_ea_pd7();
    case M68KI_EA_DI: return m68ki_ea_di(r);
    case M68KI_EA_IX: return m68ki_ea_ix(r);
    case M68KI_EA_AW: return m68ki_ea_aw();
    case M68KI_EA_AL: return m68ki_ea_al();
    case M68KI_EA_PCDI: return m68ki_ea_pcdi();
    case M68KI_EA_PCIX: return m68ki_ea_pcix();
    default: return 0;
    }
}

// An operand's value of size 8/16/32, zero-extended: register, immediate or memory.
static inline uint32_t m68ki_read_ea(int form, int size, uint32_t r)
{
    switch (form) {
    case M68KI_EA_D: return m68ki_mask(size, m68ki_cpu.regs[r & 7]);
    case M68KI_EA_A: return m68ki_mask(size, m68ki_cpu.regs[8 + (r & 7)]);
    case M68KI_EA_I: return size == 32 ? m68ki_fetch_ext_32() : m68ki_mask(size, m68ki_fetch_ext_16());
    default: return m68ki_bus_read(size, m68ki_calc_ea(form, (uint32_t)size / 8, r));
    }
}

// ---- stack -------------------------------------------------------------------------------

static inline void m68ki_stack_push_16(uint32_t v)
{
    m68ki_cpu.regs[15] -= 2;
    m68ki_bus_write_16(m68ki_cpu.regs[15], v);
}

static inline void m68ki_stack_push_32(uint32_t v)
{
    m68ki_cpu.regs[15] -= 4;
    m68ki_bus_write_32(m68ki_cpu.regs[15], v);
}

static inline uint32_t m68ki_stack_pop_16(void)
{
    uint32_t v = m68ki_bus_read_16(m68ki_cpu.regs[15]);
    m68ki_cpu.regs[15] += 2;
    return v;
}

static inline uint32_t m68ki_stack_pop_32(void)
{
    uint32_t v = m68ki_bus_read_32(m68ki_cpu.regs[15]);
    m68ki_cpu.regs[15] += 4;
    return v;
}

// ---- branches ----------------------------------------------------------------------------

static inline void m68ki_take_branch_8(void) { m68ki_cpu.pc += m68ki_sext_8(m68ki_cpu.opword); }

static inline void m68ki_take_branch_16(void)
{
    uint32_t base = m68ki_cpu.pc;
    m68ki_cpu.pc = base + m68ki_sext_16(m68ki_fetch_ext_16());
}

static inline void m68ki_take_branch_32(void)
{
    uint32_t base = m68ki_cpu.pc;
    m68ki_cpu.pc = base + m68ki_fetch_ext_32();
}

// A BRA or JMP onto itself is a program waiting for an interrupt: end the run now.
static inline void m68ki_end_slice_on_self_jump(void)
{
    if (m68ki_cpu.pc == m68ki_cpu.ppc) m68ki_remaining_cycles = 0;
}

// ---- flags -------------------------------------------------------------------------------

static inline uint32_t m68ki_flag_x_bit(void) { return (m68ki_cpu.flag_x >> 8) & 1; }

static inline void m68ki_flags_logical(int size, uint32_t res)
{
    m68ki_cpu.flag_n = m68ki_to_bit7(size, res);
    m68ki_cpu.flag_notz = m68ki_mask(size, res);
    m68ki_cpu.flag_v = 0;
    m68ki_cpu.flag_c = 0;
}

// Carry out of a long addition / borrow out of a long subtraction, landed on bit 8.
static inline uint32_t m68ki_carry_add_32(uint32_t src, uint32_t dst, uint32_t res)
{
    return ((src & dst) | (~res & (src | dst))) >> 23;
}

static inline uint32_t m68ki_carry_sub_32(uint32_t src, uint32_t dst, uint32_t res)
{
    return ((src & res) | (~dst & (src | res))) >> 23;
}

static inline uint32_t m68ki_carry_word(int size, uint32_t res) { return size == 8 ? res : res >> 8; }

// Flags of dst + src (+ X for addx); the result masked to the size is returned.
static inline uint32_t m68ki_flags_add(int size, uint32_t src, uint32_t dst)
{
    src = m68ki_mask(size, src);
    dst = m68ki_mask(size, dst);
    uint32_t res = dst + src;
    m68ki_cpu.flag_n = m68ki_to_bit7(size, res);
    m68ki_cpu.flag_notz = m68ki_mask(size, res);
    m68ki_cpu.flag_v = m68ki_to_bit7(size, (src ^ res) & (dst ^ res));
    m68ki_cpu.flag_c = size == 32 ? m68ki_carry_add_32(src, dst, res) : m68ki_carry_word(size, res);
    m68ki_cpu.flag_x = m68ki_cpu.flag_c;
    return m68ki_mask(size, res);
}

static inline uint32_t m68ki_flags_addx(int size, uint32_t src, uint32_t dst)
{
    src = m68ki_mask(size, src);
    dst = m68ki_mask(size, dst);
    uint32_t res = dst + src + m68ki_flag_x_bit();
    m68ki_cpu.flag_n = m68ki_to_bit7(size, res);
    m68ki_cpu.flag_notz |= m68ki_mask(size, res);
    m68ki_cpu.flag_v = m68ki_to_bit7(size, (src ^ res) & (dst ^ res));
    m68ki_cpu.flag_c = size == 32 ? m68ki_carry_add_32(src, dst, res) : m68ki_carry_word(size, res);
    m68ki_cpu.flag_x = m68ki_cpu.flag_c;
    return m68ki_mask(size, res);
}

// Flags of dst - src, except X; shared by SUB (which also sets X) and CMP (which keeps it).
static inline uint32_t m68ki_flags_cmp(int size, uint32_t src, uint32_t dst)
{
    src = m68ki_mask(size, src);
    dst = m68ki_mask(size, dst);
    uint32_t res = dst - src;
    m68ki_cpu.flag_n = m68ki_to_bit7(size, res);
    m68ki_cpu.flag_notz = m68ki_mask(size, res);
    m68ki_cpu.flag_v = m68ki_to_bit7(size, (src ^ dst) & (res ^ dst));
    m68ki_cpu.flag_c = size == 32 ? m68ki_carry_sub_32(src, dst, res) : m68ki_carry_word(size, res);
    return m68ki_mask(size, res);
}

static inline uint32_t m68ki_flags_sub(int size, uint32_t src, uint32_t dst)
{
    uint32_t res = m68ki_flags_cmp(size, src, dst);
    m68ki_cpu.flag_x = m68ki_cpu.flag_c;
    return res;
}

static inline uint32_t m68ki_flags_subx(int size, uint32_t src, uint32_t dst)
{
    src = m68ki_mask(size, src);
    dst = m68ki_mask(size, dst);
    uint32_t res = dst - src - m68ki_flag_x_bit();
    m68ki_cpu.flag_n = m68ki_to_bit7(size, res);
    m68ki_cpu.flag_notz |= m68ki_mask(size, res);
    m68ki_cpu.flag_v = m68ki_to_bit7(size, (src ^ dst) & (res ^ dst));
    m68ki_cpu.flag_c = size == 32 ? m68ki_carry_sub_32(src, dst, res) : m68ki_carry_word(size, res);
    m68ki_cpu.flag_x = m68ki_cpu.flag_c;
    return m68ki_mask(size, res);
}

// The sixteen conditions of Bcc, DBcc, Scc and TRAPcc (cc = opcode bits 8-11).
static inline bool m68ki_test_cond(uint32_t cc)
{
    const m68ki_state& c = m68ki_cpu;
    switch (cc & 15) {
    case 0: return true;
    case 1: return false;
    case 2: return !(c.flag_c & 0x100) && c.flag_notz != 0;
    case 3: return (c.flag_c & 0x100) || c.flag_notz == 0;
    case 4: return !(c.flag_c & 0x100);
    case 5: return (c.flag_c & 0x100) != 0;
    case 6: return c.flag_notz != 0;
    case 7: return c.flag_notz == 0;
    case 8: return !(c.flag_v & 0x80);
    case 9: return (c.flag_v & 0x80) != 0;
    case 10: return !(c.flag_n & 0x80);
    case 11: return (c.flag_n & 0x80) != 0;
    case 12: return !((c.flag_n ^ c.flag_v) & 0x80);
    case 13: return ((c.flag_n ^ c.flag_v) & 0x80) != 0;
    case 14: return !((c.flag_n ^ c.flag_v) & 0x80) && c.flag_notz != 0;
    default: return ((c.flag_n ^ c.flag_v) & 0x80) || c.flag_notz == 0;
    }
}

// ---- status register ---------------------------------------------------------------------

static inline uint32_t m68ki_compose_ccr_of(const m68ki_state* s)
{
    return ((s->flag_x >> 4) & 0x10) | ((s->flag_n >> 4) & 8) | (s->flag_notz == 0 ? 4 : 0) |
           ((s->flag_v >> 6) & 2) | ((s->flag_c >> 8) & 1);
}

static inline uint32_t m68ki_compose_sr_of(const m68ki_state* s)
{
    return s->flag_t1 | s->flag_t0 | (s->flag_s << 11) | (s->flag_m << 11) | s->irq_mask |
           m68ki_compose_ccr_of(s);
}

static inline uint32_t m68ki_compose_ccr(void) { return m68ki_compose_ccr_of(&m68ki_cpu); }
static inline uint32_t m68ki_compose_sr(void) { return m68ki_compose_sr_of(&m68ki_cpu); }

static inline void m68ki_split_ccr(uint32_t v)
{
    m68ki_cpu.flag_x = (v << 4) & 0x100;
    m68ki_cpu.flag_n = (v << 4) & 0x80;
    m68ki_cpu.flag_notz = (v & 4) ? 0 : 1;
    m68ki_cpu.flag_v = (v << 6) & 0x80;
    m68ki_cpu.flag_c = (v << 8) & 0x100;
}

// The slot of a mode's stack pointer: 0 user, 4 interrupt, 6 master.
static inline uint32_t m68ki_stack_slot(uint32_t s, uint32_t m) { return (s & 4) | ((s >> 1) & m & 2); }

// Park A7 in the slot of the mode being left, enter the new mode, fetch its stack pointer.
static inline void m68ki_select_stack(uint32_t s, uint32_t m)
{
    m68ki_cpu.stack_slots[m68ki_stack_slot(m68ki_cpu.flag_s, m68ki_cpu.flag_m)] = m68ki_cpu.regs[15];
    m68ki_cpu.flag_s = s;
    m68ki_cpu.flag_m = m;
    m68ki_cpu.regs[15] = m68ki_cpu.stack_slots[m68ki_stack_slot(s, m)];
}

static inline void m68ki_split_sr_quiet(uint32_t v)
{
    v &= m68ki_cpu.sr_valid_mask;
    m68ki_cpu.flag_t1 = v & 0x8000;
    m68ki_cpu.flag_t0 = v & 0x4000;
    m68ki_cpu.irq_mask = v & 0x700;
    m68ki_split_ccr(v);
    m68ki_select_stack((v >> 11) & 4, (v >> 11) & 2);
}

static inline void m68ki_check_interrupts(void);

// An SR write: lowering the mask below a pending level takes that interrupt at once.
static inline void m68ki_split_sr(uint32_t v)
{
    m68ki_split_sr_quiet(v);
    m68ki_check_interrupts();
}

// ---- exceptions --------------------------------------------------------------------------

// Common entry: SR as it was, trace off, supervisor mode on the interrupt (or master) stack.
static inline uint32_t m68ki_exception_enter(void)
{
    uint32_t sr = m68ki_compose_sr();
    m68ki_cpu.flag_t1 = 0;
    m68ki_cpu.flag_t0 = 0;
    m68ki_select_stack(4, m68ki_cpu.flag_m);
    return sr;
}

// The 68000's short frame; the 68010 and later add the format-0 vector word.
static inline void m68ki_push_frame_basic(uint32_t v, uint32_t pc, uint32_t sr)
{
    if (!m68ki_model_is_68000()) m68ki_stack_push_16(v << 2);
    m68ki_stack_push_32(pc);
    m68ki_stack_push_16(sr);
}

// Trap-type exceptions (zero divide, CHK, TRAPV) on the 020 class: format 2 with the address
// of the instruction that raised it.
static inline void m68ki_push_frame_trap(uint32_t v, uint32_t pc, uint32_t sr)
{
    if (m68ki_model_to_68010()) {
        m68ki_push_frame_basic(v, pc, sr);
        return;
    }
    m68ki_stack_push_32(m68ki_cpu.ppc);
    m68ki_stack_push_16(0x2000 | (v << 2));
    m68ki_stack_push_32(pc);
    m68ki_stack_push_16(sr);
}

// An interrupt taken on the master stack leaves a format-1 throwaway frame on the interrupt stack.
static inline void m68ki_push_frame_throwaway(uint32_t v, uint32_t pc, uint32_t sr)
{
    m68ki_cpu.stack_slots[6] = m68ki_cpu.regs[15];
    m68ki_cpu.flag_m = 0;
    m68ki_cpu.regs[15] = m68ki_cpu.stack_slots[4];
    m68ki_stack_push_16(0x1000 | (v << 2));
    m68ki_stack_push_32(pc);
    m68ki_stack_push_16(sr | 0x2000);
}

static inline void m68ki_load_vector_pc(uint32_t v)
{
    m68ki_cpu.pc = m68ki_bus_read_32(m68ki_cpu.vbr + (v << 2));
}

// The exception costs its own cycles on top of the instruction's table cycles.
static inline void m68ki_charge_exception_extra(uint32_t v)
{
    m68ki_remaining_cycles -= m68ki_cpu.exc_cycle_table[v & 0xFF];
}

// The instruction costs exactly the exception's cycles: undo the table cycles the run loop
// subtracts after the handler.
static inline void m68ki_charge_exception_instead(uint32_t v)
{
    m68ki_remaining_cycles += (int32_t)m68ki_cpu.instr_cycle_table[m68ki_cpu.opword & 0xFFFF] -
                              (int32_t)m68ki_cpu.exc_cycle_table[v & 0xFF];
}

// Basic-frame exception whose cost replaces the instruction's.
static inline void m68ki_raise_instead(uint32_t v, uint32_t stacked_pc)
{
    uint32_t sr = m68ki_exception_enter();
    m68ki_push_frame_basic(v, stacked_pc, sr);
    m68ki_load_vector_pc(v);
    m68ki_charge_exception_instead(v);
}

// Trap-type exception raised after the instruction's own work; costs come on top.
static inline void m68ki_raise_trap_type(uint32_t v)
{
    uint32_t sr = m68ki_exception_enter();
    m68ki_push_frame_trap(v, m68ki_cpu.pc, sr);
    m68ki_load_vector_pc(v);
    m68ki_charge_exception_extra(v);
}

static inline void m68ki_raise_illegal(void) { m68ki_raise_instead(M68KI_VEC_ILLEGAL, m68ki_cpu.ppc); }
static inline void m68ki_raise_privilege(void) { m68ki_raise_instead(M68KI_VEC_PRIVILEGE, m68ki_cpu.ppc); }
static inline void m68ki_raise_line_a(void) { m68ki_raise_instead(M68KI_VEC_LINE_A, m68ki_cpu.pc - 2); }
static inline void m68ki_raise_line_f(void) { m68ki_raise_instead(M68KI_VEC_LINE_F, m68ki_cpu.pc - 2); }
static inline void m68ki_raise_format_error(void) { m68ki_raise_instead(M68KI_VEC_FORMAT, m68ki_cpu.pc); }
static inline void m68ki_raise_zero_divide(void) { m68ki_raise_trap_type(M68KI_VEC_ZERO_DIVIDE); }
static inline void m68ki_raise_chk(void) { m68ki_raise_trap_type(M68KI_VEC_CHK); }
static inline void m68ki_raise_trapv(void) { m68ki_raise_trap_type(M68KI_VEC_TRAPV); }

// TRAP #n: the short/format-0 frame on every model, with the address of the next instruction.
static inline void m68ki_raise_trap_n(void)
{
    uint32_t v = M68KI_VEC_TRAP0 + (m68ki_cpu.opword & 15);
    uint32_t sr = m68ki_exception_enter();
    m68ki_push_frame_basic(v, m68ki_cpu.pc, sr);
    m68ki_load_vector_pc(v);
    m68ki_charge_exception_extra(v);
}

// Enter interrupt vector v with the new mask; the cost is owed to the run through int_cycles.
static inline void m68ki_take_interrupt(uint32_t v, uint32_t new_mask)
{
    uint32_t sr = m68ki_exception_enter();
    m68ki_cpu.irq_mask = new_mask;
    uint32_t new_pc = m68ki_bus_read_32(m68ki_cpu.vbr + (v << 2));
    if (new_pc == 0) new_pc = m68ki_bus_read_32(m68ki_cpu.vbr + (M68KI_VEC_UNINIT_INT << 2));
    m68ki_push_frame_basic(v, m68ki_cpu.pc, sr);
    if (m68ki_model_020_class() && m68ki_cpu.flag_m) m68ki_push_frame_throwaway(v, m68ki_cpu.pc, sr);
    m68ki_cpu.pc = new_pc;
    m68ki_cpu.int_level = 0;
    m68ki_cpu.int_cycles += m68ki_cpu.exc_cycle_table[v & 0xFF];
}

// Acknowledge a level and turn the answer into a vector; false when the device declines.
static inline bool m68ki_ack_vector(uint32_t level, uint32_t autovector, uint32_t* v)
{
    int answer = vdp_int_ack_callback((int)level);
    if (answer == -1) *v = autovector;
    else if (answer == -2) *v = M68KI_VEC_SPURIOUS;
    else if ((unsigned int)answer > 255) return false;
    else *v = (uint32_t)answer;
    return true;
}

// Take the pending level if it is above the mask (a level above the mask also ends STOP).
static inline void m68ki_check_interrupts(void)
{
    if (m68ki_cpu.int_level <= m68ki_cpu.irq_mask) return;
    m68ki_cpu.stop_state &= ~1u;
    if (m68ki_cpu.stop_state) return;
    uint32_t level = m68ki_cpu.int_level >> 8;
    uint32_t v;
    if (!m68ki_ack_vector(level, M68KI_VEC_AUTOVECTOR + level, &v)) return;
    m68ki_take_interrupt(v, level << 8);
}

#endif
