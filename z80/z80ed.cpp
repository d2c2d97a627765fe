// The Z80's ED set: I/O through C, 16-bit ADC/SBC, absolute 16-bit loads, NEG, RETN/RETI,
// IM, the I and R transfers, RRD/RLD, and the block transfer, compare, input and output.
#include "z80/z80int.h"

namespace z80core {

// Parity terms of the P/V flag of the block input and output instructions.
static const uint8_t irep_tmp1[4][4] = {{0, 0, 1, 0}, {0, 1, 0, 1}, {1, 0, 1, 1}, {0, 1, 1, 0}};
// Both small tables are indexed by the low two bits of C, then the low two bits of the byte moved.
// io_flags reads this one when the step counts HL down and irep_tmp1 when it counts up.
static const uint8_t drep_tmp1[4][4] = {{0, 1, 0, 0}, {1, 0, 0, 1}, {0, 0, 1, 0}, {0, 1, 0, 1}};
// Indexed by the whole of B after its decrement; io_flags XORs the entry with the other one-bit
// terms.
static const uint8_t breg_tmp2[256] = {
    /* 00-0F */ 0, 0, 1, 1, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 1, 1,
    /* 10-1F */ 0, 1, 0, 0, 1, 0, 1, 1, 0, 0, 1, 1, 0, 1, 0, 0,
    /* 20-2F */ 1, 1, 0, 0, 1, 0, 1, 1, 0, 0, 1, 1, 0, 1, 0, 0,
    /* 30-3F */ 1, 0, 1, 1, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 1, 1,
    /* 40-4F */ 0, 1, 0, 0, 1, 0, 1, 1, 0, 0, 1, 1, 0, 1, 0, 0,
    /* 50-5F */ 1, 0, 1, 1, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 1, 1,
    /* 60-6F */ 0, 0, 1, 1, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 1, 1,
    /* 70-7F */ 0, 1, 0, 0, 1, 0, 1, 1, 0, 0, 1, 1, 0, 1, 0, 0,
    /* 80-8F */ 1, 1, 0, 0, 1, 0, 1, 1, 0, 0, 1, 1, 0, 1, 0, 0,
    /* 90-9F */ 1, 0, 1, 1, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 1, 1,
    /* A0-AF */ 0, 0, 1, 1, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 1, 1,
    /* B0-BF */ 0, 1, 0, 0, 1, 0, 1, 1, 0, 0, 1, 1, 0, 1, 0, 0,
    /* C0-CF */ 1, 0, 1, 1, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 1, 1,
    /* D0-DF */ 0, 1, 0, 0, 1, 0, 1, 1, 0, 0, 1, 1, 0, 1, 0, 0,
    /* E0-EF */ 1, 1, 0, 0, 1, 0, 1, 1, 0, 0, 1, 1, 0, 1, 0, 0,
    /* F0-FF */ 1, 0, 1, 1, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 1, 1,
};

#define ED(n) static void ed_##n(void)

// ---- I/O through C ----

static inline uint8_t in_c(void)
{
    // The full BC pair goes out as the port address, so B supplies the high half.
    uint8_t v = (uint8_t)cpu_readport16(Z80.bc);
    set_f((uint8_t)((get_f() & CF) | SZP[v]));
    return v;
}
static inline void in_r(int r) { set_r(r, Z80.hl, in_c()); }
static inline void out_r(uint8_t v) { cpu_writeport16(Z80.bc, v); }

// ---- 16-bit arithmetic with carry; bits 5 and 3 cleared ----

static inline void sbc_hl(uint16_t rr)
{
    // 32-bit working leaves the borrow in bit 16. HL = 0 less 1 gives FFFFFFFF, so C is set from
    // bit 16, while HL keeps only the low half, FFFF.
    uint32_t hl = Z80.hl, res = hl - rr - (get_f() & CF);
    // XORing both operands with the result leaves the borrow into bit 12, which the shift by 8
    // brings down to the H position.
    uint8_t f = (uint8_t)(((res >> 8) & SF) | ((res & 0xFFFF) ? 0 : ZF) | (((hl ^ rr ^ res) >> 8) & HF) | NF |
                          ((res >> 16) & CF));
    // Overflow needs operands of different sign and a result whose sign differs from HL: 8000 - 1
    // = 7FFF sets P/V.
    if ((hl ^ rr) & (hl ^ res) & 0x8000) f |= VF;
    Z80.hl = (uint16_t)res;
    set_f(f);
}
static inline void adc_hl(uint16_t rr)
{
    uint32_t hl = Z80.hl, res = hl + rr + (get_f() & CF);
    uint8_t f = (uint8_t)(((res >> 8) & SF) | ((res & 0xFFFF) ? 0 : ZF) | (((hl ^ rr ^ res) >> 8) & HF) |
                          ((res >> 16) & CF));
    // Addition overflows only when both operands share a sign that the result lacks, as in 7FFF +
    // 1 = 8000.
    if (~(hl ^ rr) & (rr ^ res) & 0x8000) f |= VF;
    Z80.hl = (uint16_t)res;
    set_f(f);
}

static inline void st16(uint16_t v)
{
    // arg16 moves PC past the two operand bytes, low byte first, and the address stays in the
    // shared EA.
    EA = arg16();
    wm16((uint16_t)EA, v);
}
static inline uint16_t ld16(void)
{
    EA = arg16();
    return rm16((uint16_t)EA);
}

static inline void neg(void)
{
    // Negation is 0 - A, so the subtraction table is read with old A = 0 and no carry, which
    // leaves the result alone as the index. A = 01 gives FF with C and H set.
    uint8_t a = (uint8_t)(0 - get_a());
    Z80.af = (uint16_t)(a << 8 | SZHVC_sub[a]);
}

static inline void retn(void)
{
    Z80.pc = pop();
    // Only a change of IFF1 from 0 to 1 can release a held-off interrupt, so the pending sources
    // are tested here. PC is already popped and IFF1 already set when take_interrupt runs.
    if (!Z80.iff1 && Z80.iff2) {
        Z80.iff1 = 1;
        if (Z80.irq_line || Z80.daisy_request >= 0) take_interrupt();
    } else {
        Z80.iff1 = Z80.iff2;
    }
}
static inline void reti(void)
{
    // A negative daisy_service means no device is in service; the callback then is skipped and
    // RETI is a plain return.
    int d = Z80.daisy_service;
    Z80.pc = pop();
    if (d >= 0 && Z80.daisy[d].reti_fn) Z80.daisy[d].reti_fn(Z80.daisy[d].param);
}

// P/V reports IFF2 instead of parity; H and N come out clear. F must still hold its old value
// here, since C is carried over from it.
static inline uint8_t ir_flags(uint8_t a) { return (uint8_t)((get_f() & CF) | SZ[a] | (Z80.iff2 ? VF : 0)); }

// ---- Block instructions, one step each ----

static inline void ldx(int d)
{
    uint8_t v = rm(Z80.hl);
    wm(Z80.de, v);
    // Bits 5 and 3 of F come from A plus the byte copied: bit 1 of the sum goes to bit 5, bit 3
    // stays in place. A = 01 and a byte of 01 sum to 02, which sets bit 5.
    unsigned n = get_a() + v;
    uint8_t f = (uint8_t)((get_f() & (SF | ZF | CF)) | ((n & 0x02) ? YF : 0) | (n & XF));
    Z80.hl = (uint16_t)(Z80.hl + d);
    Z80.de = (uint16_t)(Z80.de + d);
    // BC = 0 on entry wraps to FFFF, so a repeating copy then runs 65536 steps.
    Z80.bc--;
    if (Z80.bc) f |= VF;
    set_f(f);
}
static inline void cpx(int d)
{
    uint8_t a = get_a(), v = rm(Z80.hl), res = (uint8_t)(a - v);
    Z80.hl = (uint16_t)(Z80.hl + d);
    Z80.bc--;
    uint8_t f = (uint8_t)((get_f() & CF) | (SZ[res] & ~(YF | XF)) | ((a ^ v ^ res) & HF) | NF);
    // S and Z are already taken from the true difference; only bits 5 and 3 use it less the half
    // borrow. A = 10 and a byte of 08 give 08 with H set, then 07, so bit 5 is set and bit 3
    // clear.
    if (f & HF) res = (uint8_t)(res - 1);
    if (res & 0x02) f |= YF;
    if (res & 0x08) f |= XF;
    if (Z80.bc) f |= VF;
    set_f(f);
}
// Flags of the block input/output step, from the byte moved and the counted-down B.
static inline void io_flags(uint8_t v, int d)
{
    uint8_t b = hi(Z80.bc), c = lo(Z80.bc);
    // The sum with the byte uses C stepped by d and wrapped to 8 bits: C = 10, d = 1 and a byte of
    // F0 make 101, setting H and C.
    unsigned k = (uint8_t)(c + d);
    uint8_t f = SZ[b];
    if (v & 0x80) f |= NF;
    if (k + v > 0xFF) f |= HF | CF;
    unsigned p =
        (d > 0 ? irep_tmp1 : drep_tmp1)[c & 3][v & 3] ^ breg_tmp2[b] ^ ((c >> 2) & 1) ^ ((v >> 2) & 1);
    if (p) f |= VF;
    set_f(f);
}
static inline void inx(int d)
{
    uint8_t v = (uint8_t)cpu_readport16(Z80.bc);
    // B drops after the port read, so input is addressed with the old B; outx lowers it first and
    // addresses the port with the new one.
    set_hi(Z80.bc, (uint8_t)(hi(Z80.bc) - 1));
    wm(Z80.hl, v);
    Z80.hl = (uint16_t)(Z80.hl + d);
    io_flags(v, d);
}
static inline void outx(int d)
{
    uint8_t v = rm(Z80.hl);
    set_hi(Z80.bc, (uint8_t)(hi(Z80.bc) - 1));
    cpu_writeport16(Z80.bc, v);
    Z80.hl = (uint16_t)(Z80.hl + d);
    io_flags(v, d);
}
// A repeating form goes back onto its ED byte, so each further step is a new instruction
// and a slice can end between two steps.
static inline void repeat(bool again, int op)
{
    if (again) {
        // PC already stands past both opcode bytes, so 2 back is the ED prefix.
        Z80.pc = (uint16_t)(Z80.pc - 2);
        // cc_ed has charged 16 for the step; the 5 added here makes 21 when it repeats, and the
        // last step stays at 16.
        z80_ICount -= cc[CC_EX][op];
    }
}

// ---- The handlers ----

// clang-format off
#define ED_NOP(n) ED(n) {}
#define ED_NOP8(a, b, c, d, e, f, g, h) ED_NOP(a) ED_NOP(b) ED_NOP(c) ED_NOP(d) ED_NOP(e) \
    ED_NOP(f) ED_NOP(g) ED_NOP(h)
// Pastes a row digit to each column digit, so every name that Z80_TABLE lists has a handler, if
// only an empty one.
#define ED_NOP16(h) ED_NOP8(h##0, h##1, h##2, h##3, h##4, h##5, h##6, h##7) \
    ED_NOP8(h##8, h##9, h##a, h##b, h##c, h##d, h##e, h##f)

ED_NOP16(0) ED_NOP16(1) ED_NOP16(2) ED_NOP16(3)

ED(40) { in_r(0); }
ED(41) { out_r(hi(Z80.bc)); }
ED(42) { sbc_hl(Z80.bc); }
ED(43) { st16(Z80.bc); }
ED(44) { neg(); }
ED(45) { retn(); }
ED(46) { Z80.im = 0; }
ED(47) { Z80.i = get_a(); }
ED(48) { in_r(1); }
ED(49) { out_r(lo(Z80.bc)); }
ED(4a) { adc_hl(Z80.bc); }
ED(4b) { Z80.bc = ld16(); }
ED(4c) { neg(); }
ED(4d) { reti(); }
ED(4e) { Z80.im = 0; }
ED(4f) {  // R takes all 8 bits; bit 7 then stays as written while the count runs on
    Z80.r = get_a();
    Z80.r_bit7 = get_a() & 0x80;
}

ED(50) { in_r(2); }
ED(51) { out_r(hi(Z80.de)); }
ED(52) { sbc_hl(Z80.de); }
ED(53) { st16(Z80.de); }
ED(54) { neg(); }
ED(55) { retn(); }
ED(56) { Z80.im = 1; }
ED(57) {
    uint8_t a = Z80.i;
    Z80.af = (uint16_t)(a << 8 | ir_flags(a));
}
ED(58) { in_r(3); }
ED(59) { out_r(lo(Z80.de)); }
ED(5a) { adc_hl(Z80.de); }
ED(5b) { Z80.de = ld16(); }
ED(5c) { neg(); }
ED(5d) { reti(); }
ED(5e) { Z80.im = 2; }
ED(5f) {
    // The running count supplies bits 0 to 6 and the saved r_bit7 the top bit.
    uint8_t a = (uint8_t)((Z80.r & 0x7F) | Z80.r_bit7);
    Z80.af = (uint16_t)(a << 8 | ir_flags(a));
}

ED(60) { in_r(4); }
ED(61) { out_r(hi(Z80.hl)); }
ED(62) { sbc_hl(Z80.hl); }
ED(63) { st16(Z80.hl); }
ED(64) { neg(); }
ED(65) { retn(); }
ED(66) { Z80.im = 0; }
ED(67) {  // RRD
    // The low digit of A and the two digits at (HL) rotate right: A = 12 with 34 in memory becomes
    // A = 14 with 23. The high digit of A stays.
    uint8_t n = rm(Z80.hl), a = get_a();
    wm(Z80.hl, (uint8_t)((n >> 4) | (a << 4)));
    a = (uint8_t)((a & 0xF0) | (n & 0x0F));
    Z80.af = (uint16_t)(a << 8 | (get_f() & CF) | SZP[a]);
}
ED(68) { in_r(5); }
ED(69) { out_r(lo(Z80.hl)); }
ED(6a) { adc_hl(Z80.hl); }
ED(6b) { Z80.hl = ld16(); }
ED(6c) { neg(); }
ED(6d) { reti(); }
ED(6e) { Z80.im = 0; }
ED(6f) {  // RLD
    // The same three digits rotate left: A = 12 with 34 in memory becomes A = 13 with 42.
    uint8_t n = rm(Z80.hl), a = get_a();
    wm(Z80.hl, (uint8_t)((n << 4) | (a & 0x0F)));
    a = (uint8_t)((a & 0xF0) | (n >> 4));
    Z80.af = (uint16_t)(a << 8 | (get_f() & CF) | SZP[a]);
}

// The byte read is dropped; only the flags change.
ED(70) { in_c(); }
ED(71) { out_r(0); }
ED(72) { sbc_hl(Z80.sp); }
ED(73) { st16(Z80.sp); }
ED(74) { neg(); }
ED(75) { retn(); }
ED(76) { Z80.im = 1; }
ED(77) {}
ED(78) { in_r(7); }
ED(79) { out_r(get_a()); }
ED(7a) { adc_hl(Z80.sp); }
ED(7b) { Z80.sp = ld16(); }
ED(7c) { neg(); }
ED(7d) { reti(); }
ED(7e) { Z80.im = 2; }
ED(7f) {}

ED_NOP16(8) ED_NOP16(9)

ED(a0) { ldx(1); }
ED(a1) { cpx(1); }
ED(a2) { inx(1); }
ED(a3) { outx(1); }
ED_NOP(a4) ED_NOP(a5) ED_NOP(a6) ED_NOP(a7)
ED(a8) { ldx(-1); }
ED(a9) { cpx(-1); }
ED(aa) { inx(-1); }
ED(ab) { outx(-1); }
ED_NOP(ac) ED_NOP(ad) ED_NOP(ae) ED_NOP(af)

ED(b0) { ldx(1); repeat(Z80.bc != 0, 0xB0); }
// cpx must run first, as its Z flag ends the search on a match even while BC is not 0.
ED(b1) { cpx(1); repeat(Z80.bc != 0 && !(get_f() & ZF), 0xB1); }
// B alone is the counter, so B = 0 on entry gives 256 steps.
ED(b2) { inx(1); repeat(hi(Z80.bc) != 0, 0xB2); }
ED(b3) { outx(1); repeat(hi(Z80.bc) != 0, 0xB3); }
ED_NOP(b4) ED_NOP(b5) ED_NOP(b6) ED_NOP(b7)
ED(b8) { ldx(-1); repeat(Z80.bc != 0, 0xB8); }
ED(b9) { cpx(-1); repeat(Z80.bc != 0 && !(get_f() & ZF), 0xB9); }
ED(ba) { inx(-1); repeat(hi(Z80.bc) != 0, 0xBA); }
ED(bb) { outx(-1); repeat(hi(Z80.bc) != 0, 0xBB); }
ED_NOP(bc) ED_NOP(bd) ED_NOP(be) ED_NOP(bf)

ED_NOP16(c) ED_NOP16(d) ED_NOP16(e) ED_NOP16(f)

#undef ED
#undef ED_NOP
#undef ED_NOP8
#undef ED_NOP16

const z80_handler Z80ed[256] = Z80_TABLE(ed_);
// clang-format on

}  // namespace z80core
