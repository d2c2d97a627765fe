// What the Z80 core's units share: the state record, the flag and cycle tables, the handler
// tables, and the small inline operations (bus access, registers, ALU) every instruction set uses.
#ifndef TRALVIN_Z80INT_H
#define TRALVIN_Z80INT_H

#include <cstdint>

#include "z80/z80.h"

namespace z80core {

typedef void (*z80_handler)(void);

// Register pairs are plain 16-bit values (high byte * 256 + low byte), so a write to a pair
// or one of its halves is seen by every later read of either.
struct z80_state {
    uint16_t prev_pc, pc, sp, af, bc, de, hl, ix, iy;
    uint16_t af_alt, bc_alt, de_alt, hl_alt;
    uint8_t r, r_bit7, iff1, iff2, halt, im, i;
    uint8_t daisy_count;
    int8_t daisy_request, daisy_service;
    uint8_t nmi_line, irq_line;
    uint8_t daisy_state[4];
    z80_daisy_entry daisy[4];
    int (*irq_callback)(int line);
    int32_t owed_cycles;
};

extern z80_state Z80;
extern int after_EI;
extern uint32_t EA;

// Flag tables, built by z80_reset.
extern uint8_t SZ[256], SZ_BIT[256], SZP[256], SZHV_inc[256], SZHV_dec[256];
extern uint8_t* SZHVC_add;
extern uint8_t* SZHVC_sub;
extern const uint16_t* const DAATable;  // 2048 entries, index A | C << 8 | H << 9 | N << 10
void z80_build_flag_tables(void);
bool z80_alloc_arith_tables(void);  // false when the heap is exhausted
void z80_free_arith_tables(void);

// Cycle tables, always read through cc so that a replaced table takes effect at once.
extern const uint8_t cc_op[256], cc_cb[256], cc_ed[256], cc_xy[256], cc_xycb[256], cc_ex[256];
extern const uint8_t* cc[6];
enum { CC_OP, CC_CB, CC_ED, CC_XY, CC_XYCB, CC_EX };

extern const z80_handler Z80op[256], Z80cb[256], Z80ed[256], Z80dd[256], Z80fd[256], Z80xycb[256];

void take_interrupt(void);

// Flag bits of F.
constexpr unsigned SF = 0x80, ZF = 0x40, YF = 0x20, HF = 0x10, XF = 0x08, VF = 0x04, NF = 0x02, CF = 0x01;

// Halves of a register pair.
static inline uint8_t hi(uint16_t p) { return (uint8_t)(p >> 8); }
static inline uint8_t lo(uint16_t p) { return (uint8_t)p; }
static inline void set_hi(uint16_t& p, uint8_t v) { p = (uint16_t)((p & 0x00FF) | (v << 8)); }
static inline void set_lo(uint16_t& p, uint8_t v) { p = (uint16_t)((p & 0xFF00) | v); }

static inline uint8_t get_a(void) { return hi(Z80.af); }
static inline uint8_t get_f(void) { return lo(Z80.af); }
static inline void set_a(uint8_t v) { set_hi(Z80.af, v); }
static inline void set_f(uint8_t v) { set_lo(Z80.af, v); }

// The pages of z80_map_read. Each entry is the host address of the page's data less the
// page's Z80 address, so that the byte at Z80 address a is at entry + a with no masking;
// 0 for a page whose reads go through cpu_readmem16.
constexpr unsigned Z80_PAGE_BITS = 10;
static_assert(Z80_PAGE_SIZE == 1u << Z80_PAGE_BITS, "page size and page bits disagree");
constexpr unsigned Z80_PAGES = 0x10000 >> Z80_PAGE_BITS;
extern uintptr_t read_page[Z80_PAGES];

// The bus: every byte goes through the host's functions, one byte per call, except reads of
// the pages the host mapped for direct reads.
static inline uint8_t rm(uint16_t a)
{
    uintptr_t base = read_page[a >> Z80_PAGE_BITS];
    return base ? *reinterpret_cast<const uint8_t*>(base + a) : (uint8_t)cpu_readmem16(a);
}
static inline void wm(uint16_t a, uint8_t v) { cpu_writemem16(a, v); }
static inline uint16_t rm16(uint16_t a)
{
    uint8_t l = rm(a);
    return (uint16_t)(l | rm((uint16_t)(a + 1)) << 8);
}
static inline void wm16(uint16_t a, uint16_t v)
{
    wm(a, lo(v));
    wm((uint16_t)(a + 1), hi(v));
}
static inline uint8_t arg(void) { return rm(Z80.pc++); }
static inline uint16_t arg16(void)
{
    uint8_t l = arg();
    return (uint16_t)(l | arg() << 8);
}
static inline void push(uint16_t v)
{
    Z80.sp = (uint16_t)(Z80.sp - 2);
    wm16(Z80.sp, v);
}
static inline uint16_t pop(void)
{
    uint16_t v = rm16(Z80.sp);
    Z80.sp = (uint16_t)(Z80.sp + 2);
    return v;
}

// The 8-bit register named by a 3-bit field (0 B, 1 C, 2 D, 3 E, 4 H, 5 L, 7 A; 6 is the
// memory operand and handled by the callers). xy is the pair whose halves stand for H and L:
// HL in the main set, IX or IY for the index-register halves.
static inline uint8_t get_r(int r, const uint16_t& xy)
{
    switch (r) {
    case 0: return hi(Z80.bc);
    case 1: return lo(Z80.bc);
    case 2: return hi(Z80.de);
    case 3: return lo(Z80.de);
    case 4: return hi(xy);
    case 5: return lo(xy);
    default: return hi(Z80.af);
    }
}
static inline void set_r(int r, uint16_t& xy, uint8_t v)
{
    switch (r) {
    case 0: set_hi(Z80.bc, v); break;
    case 1: set_lo(Z80.bc, v); break;
    case 2: set_hi(Z80.de, v); break;
    case 3: set_lo(Z80.de, v); break;
    case 4: set_hi(xy, v); break;
    case 5: set_lo(xy, v); break;
    default: set_hi(Z80.af, v); break;
    }
}

// The 8-bit accumulator operations by their 3-bit code: 0 ADD, 1 ADC, 2 SUB, 3 SBC, 4 AND,
// 5 XOR, 6 OR, 7 CP. The flags of the arithmetic ones come from one table lookup each.
static inline void alu(int op, uint8_t v)
{
    unsigned a = get_a(), c = get_f() & CF, res;
    switch (op) {
    case 0:
        res = (a + v) & 0xFF;
        Z80.af = (uint16_t)(res << 8 | SZHVC_add[a << 8 | res]);
        break;
    case 1:
        res = (a + v + c) & 0xFF;
        Z80.af = (uint16_t)(res << 8 | SZHVC_add[c << 16 | a << 8 | res]);
        break;
    case 2:
        res = (a - v) & 0xFF;
        Z80.af = (uint16_t)(res << 8 | SZHVC_sub[a << 8 | res]);
        break;
    case 3:
        res = (a - v - c) & 0xFF;
        Z80.af = (uint16_t)(res << 8 | SZHVC_sub[c << 16 | a << 8 | res]);
        break;
    case 4:
        res = a & v;
        Z80.af = (uint16_t)(res << 8 | SZP[res] | HF);
        break;
    case 5:
        res = a ^ v;
        Z80.af = (uint16_t)(res << 8 | SZP[res]);
        break;
    case 6:
        res = a | v;
        Z80.af = (uint16_t)(res << 8 | SZP[res]);
        break;
    default:
        res = (a - v) & 0xFF;
        set_f(SZHVC_sub[a << 8 | res]);
        break;
    }
}

static inline uint8_t inc8(uint8_t v)
{
    v = (uint8_t)(v + 1);
    set_f((uint8_t)((get_f() & CF) | SZHV_inc[v]));
    return v;
}
static inline uint8_t dec8(uint8_t v)
{
    v = (uint8_t)(v - 1);
    set_f((uint8_t)((get_f() & CF) | SZHV_dec[v]));
    return v;
}

// ADD HL/IX/IY,rr: H from the carry out of bit 11, C out of bit 15; S, Z and P/V kept;
// N and bits 5 and 3 cleared.
static inline uint16_t add16(uint16_t a, uint16_t b)
{
    uint32_t res = (uint32_t)a + b;
    set_f((uint8_t)((get_f() & (SF | ZF | VF)) | (((a ^ b ^ res) >> 8) & HF) | ((res >> 16) & CF)));
    return (uint16_t)res;
}

// The rotate and shift operations of the CB sets by their 3-bit code (RLC RRC RL RR SLA SRA
// SLL SRL); F = S, Z, bits 5/3 and parity of the result, and the bit shifted out.
static inline uint8_t rot(int op, uint8_t v)
{
    unsigned c = get_f() & CF, res, nc;
    switch (op) {
    case 0:
        res = ((v << 1) | (v >> 7)) & 0xFF;
        nc = v >> 7;
        break;
    case 1:
        res = ((v >> 1) | (v << 7)) & 0xFF;
        nc = v & 1;
        break;
    case 2:
        res = ((v << 1) | c) & 0xFF;
        nc = v >> 7;
        break;
    case 3:
        res = (v >> 1) | (c << 7);
        nc = v & 1;
        break;
    case 4:
        res = (v << 1) & 0xFF;
        nc = v >> 7;
        break;
    case 5:
        res = (v >> 1) | (v & 0x80);
        nc = v & 1;
        break;
    case 6:
        res = ((v << 1) | 1) & 0xFF;
        nc = v >> 7;
        break;
    default:
        res = v >> 1;
        nc = v & 1;
        break;
    }
    set_f((uint8_t)(SZP[res] | nc));
    return (uint8_t)res;
}

static inline int8_t sbyte(uint8_t v) { return (int8_t)v; }

// Fetch a displacement and form the (IX+d)/(IY+d) address.
static inline uint16_t index_ea(uint16_t xy)
{
    EA = (uint16_t)(xy + sbyte(arg()));
    return (uint16_t)EA;
}

// Two-digit hexadecimal name lists for the 256-entry handler tables.
// clang-format off
#define Z80_ROW(P, h) P##h##0, P##h##1, P##h##2, P##h##3, P##h##4, P##h##5, P##h##6, P##h##7, \
    P##h##8, P##h##9, P##h##a, P##h##b, P##h##c, P##h##d, P##h##e, P##h##f
#define Z80_TABLE(P) { Z80_ROW(P, 0), Z80_ROW(P, 1), Z80_ROW(P, 2), Z80_ROW(P, 3), \
    Z80_ROW(P, 4), Z80_ROW(P, 5), Z80_ROW(P, 6), Z80_ROW(P, 7), Z80_ROW(P, 8), Z80_ROW(P, 9), \
    Z80_ROW(P, a), Z80_ROW(P, b), Z80_ROW(P, c), Z80_ROW(P, d), Z80_ROW(P, e), Z80_ROW(P, f) }
// clang-format on

}  // namespace z80core

#endif
