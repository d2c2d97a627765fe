// The Z80 engine: state record, reset, the run loop with its busy-loop shortcuts, interrupts,
// the programming interface, and the unprefixed instruction set that the run loop dispatches.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "z80/z80int.h"

int32_t z80_ICount;

namespace z80core {

z80_state Z80;
int after_EI;
uint32_t EA;
uintptr_t read_page[Z80_PAGES];

// Set while z80_execute runs, so that a reset from inside an instruction (the program
// writing 0 to its own reset line) can end the slice.
static int in_run;
static int reset_in_run;

// ---- Busy-loop shortcuts ----

// After JR e / JP nn: a jump to itself, or back over a NOP/EI or an LD SP,nn, is a loop that
// only waits; skip its passes in one step, advancing R as the skipped fetches would.
static void burn_jump(uint16_t j, int base)
{
    if (after_EI) return;
    uint16_t t = Z80.pc;
    if (t == j) {
        if (z80_ICount > 0 && base > 0) {
            Z80.r = (uint8_t)(Z80.r + z80_ICount / base);
            z80_ICount %= base;
        }
        return;
    }
    uint8_t op = rm(t);
    int lead;
    if (t == (uint16_t)(j - 1) && (op == 0x00 || op == 0xFB)) lead = cc[CC_OP][0x00];
    else if (t == (uint16_t)(j - 3) && op == 0x31) lead = cc[CC_OP][0x31];
    else return;
    int s = lead + base, h = z80_ICount - lead;
    if (h > 0 && s > 0) {
        int n = h / s;
        Z80.r = (uint8_t)(Z80.r + 2 * n);
        z80_ICount -= n * s;
    }
}

// After DEC rp: a countdown "DEC rp; LD A,hi/lo; OR lo/hi; JR NZ / JP NZ back" skips whole
// passes while the budget lasts, leaving the pair as those passes would.
static void burn_countdown(uint16_t& p, uint8_t t1, uint8_t t2, uint8_t u1, uint8_t u2)
{
    int n = p;
    uint16_t pc = Z80.pc;
    if (n <= 1 || pc > 0xFFFB) return;
    uint8_t b0 = rm(pc), b1 = rm((uint16_t)(pc + 1));
    if (!((b0 == t1 && b1 == t2) || (b0 == u1 && b1 == u2))) return;
    int cost = cc[CC_OP][t1] + cc[CC_OP][t2];
    uint8_t b2 = rm((uint16_t)(pc + 2));
    if (b2 == 0x20 && rm((uint16_t)(pc + 3)) == 0xFB) cost += cc[CC_OP][0x20] + cc[CC_EX][0x20];
    else if (b2 == 0xC2 && rm16((uint16_t)(pc + 3)) == (uint16_t)(pc - 1))
        cost += cc[CC_OP][0xC2] + cc[CC_EX][0xC2];
    else return;
    while (n != 0 && z80_ICount > cost) {
        if (cost > 0) {
            Z80.r = (uint8_t)(Z80.r + 4);
            z80_ICount -= cost;
        }
        n--;
    }
    p = (uint16_t)n;
}

// ---- Interrupts ----

void take_interrupt(void)
{
    if (!Z80.iff1) return;
    Z80.prev_pc = 0xFFFF;
    if (Z80.halt) {
        Z80.halt = 0;
        Z80.pc++;
    }
    int vector;
    if (Z80.daisy_count) {
        int d = Z80.daisy_request;
        if (d < 0) return;
        Z80.iff1 = Z80.iff2 = 0;
        z80_daisy_entry& e = Z80.daisy[d];
        vector = e.entry_fn ? e.entry_fn(e.param) : 0xFF;
        Z80.daisy_request = -1;
    } else {
        Z80.iff1 = Z80.iff2 = 0;
        // Without an acknowledging device the pulled-up data bus reads 0xFF (RST 38h).
        vector = Z80.irq_callback ? Z80.irq_callback(0) : 0xFF;
    }
    switch (Z80.im) {
    case 2:
        push(Z80.pc);
        Z80.pc = rm16((uint16_t)(Z80.i << 8 | (vector & 0xFF)));
        Z80.owed_cycles += cc[CC_OP][0xCD];
        break;
    case 1:
        push(Z80.pc);
        Z80.pc = 0x0038;
        Z80.owed_cycles += cc[CC_OP][0xFF] + cc[CC_EX][0xFF];
        break;
    default:  // the vector is the instruction on the data bus, opcode in bits 16-23
        switch ((vector >> 16) & 0xFF) {
        case 0xCD:
            push(Z80.pc);
            Z80.pc = (uint16_t)vector;
            Z80.owed_cycles += cc[CC_OP][0xCD] + cc[CC_EX][0xFF];
            break;
        case 0xC3:
            Z80.pc = (uint16_t)vector;
            Z80.owed_cycles += cc[CC_OP][0xC3] + cc[CC_EX][0xFF];
            break;
        default:
            push(Z80.pc);
            Z80.pc = (uint16_t)(vector & 0x38);
            Z80.owed_cycles += cc[CC_OP][0xFF] + cc[CC_EX][0xFF];
            break;
        }
        break;
    }
}

// Daisy chain on an assert: the acknowledge callback answers with the device index in bits
// 8-15 and its new status byte in bits 0-7; then the highest-priority device in service
// blocks the ones below it, and the first requesting device above it is served.
static void daisy_update(int line)
{
    if (Z80.irq_callback) {
        int answer = Z80.irq_callback(line);
        int dev = (answer >> 8) & 0xFF;
        if (dev < Z80.daisy_count) Z80.daisy_state[dev] = (uint8_t)answer;
    }
    Z80.daisy_request = -1;
    Z80.daisy_service = -1;
    for (int d = 0; d < Z80.daisy_count; d++) {
        if (Z80.daisy_state[d] & 2) {
            Z80.daisy_service = (int8_t)d;
            Z80.daisy_request = -1;
            break;
        }
        if ((Z80.daisy_state[d] & 1) && Z80.daisy_request < 0) Z80.daisy_request = (int8_t)d;
    }
}

// ---- The unprefixed instruction set ----

#define OP(n) static inline void op_##n(void)

static inline bool cond(int c)
{
    uint8_t f = get_f();
    switch (c) {
    case 0: return !(f & ZF);
    case 1: return f & ZF;
    case 2: return !(f & CF);
    case 3: return f & CF;
    case 4: return !(f & VF);
    case 5: return f & VF;
    case 6: return !(f & SF);
    default: return f & SF;
    }
}

static inline uint8_t src(int s) { return s == 6 ? rm(Z80.hl) : get_r(s, Z80.hl); }
static inline void ld_rr(int d, int s)
{
    uint8_t v = src(s);
    if (d == 6) wm(Z80.hl, v);
    else set_r(d, Z80.hl, v);
}
static inline void inc_r(int r) { set_r(r, Z80.hl, inc8(get_r(r, Z80.hl))); }
static inline void dec_r(int r) { set_r(r, Z80.hl, dec8(get_r(r, Z80.hl))); }
static inline void ld_rn(int r) { set_r(r, Z80.hl, arg()); }

static inline void jr(void)
{
    int8_t e = sbyte(arg());
    Z80.pc = (uint16_t)(Z80.pc + e);
}
static inline void jr_cc(int c, int op)
{
    if (cond(c)) {
        jr();
        z80_ICount -= cc[CC_EX][op];
    } else {
        Z80.pc++;
    }
}
static inline void jp_cc(int c)
{
    if (cond(c)) Z80.pc = arg16();
    else Z80.pc = (uint16_t)(Z80.pc + 2);
}
static inline void call(void)
{
    uint16_t nn = arg16();
    EA = nn;
    push(Z80.pc);
    Z80.pc = nn;
}
static inline void call_cc(int c, int op)
{
    if (cond(c)) {
        call();
        z80_ICount -= cc[CC_EX][op];
    } else {
        Z80.pc = (uint16_t)(Z80.pc + 2);
    }
}
static inline void ret_cc(int c, int op)
{
    if (cond(c)) {
        Z80.pc = pop();
        z80_ICount -= cc[CC_EX][op];
    }
}
static inline void rst(uint16_t t)
{
    push(Z80.pc);
    Z80.pc = t;
}
static inline void swap(uint16_t& a, uint16_t& b)
{
    uint16_t t = a;
    a = b;
    b = t;
}

// clang-format off
OP(00) {}
OP(01) { Z80.bc = arg16(); }
OP(02) { wm(Z80.bc, get_a()); }
OP(03) { Z80.bc++; }
OP(04) { inc_r(0); }
OP(05) { dec_r(0); }
OP(06) { ld_rn(0); }
OP(07) {
    uint8_t a = get_a();
    a = (uint8_t)((a << 1) | (a >> 7));
    Z80.af = (uint16_t)(a << 8 | (get_f() & (SF | ZF | VF)) | (a & (YF | XF | CF)));
}
OP(08) { swap(Z80.af, Z80.af_alt); }
OP(09) { Z80.hl = add16(Z80.hl, Z80.bc); }
OP(0a) { set_a(rm(Z80.bc)); }
OP(0b) { Z80.bc--; burn_countdown(Z80.bc, 0x78, 0xB1, 0x79, 0xB0); }
OP(0c) { inc_r(1); }
OP(0d) { dec_r(1); }
OP(0e) { ld_rn(1); }
OP(0f) {
    uint8_t a = get_a(), c = a & CF;
    a = (uint8_t)((a >> 1) | (a << 7));
    Z80.af = (uint16_t)(a << 8 | (get_f() & (SF | ZF | VF)) | (a & (YF | XF)) | c);
}

OP(10) {
    set_hi(Z80.bc, (uint8_t)(hi(Z80.bc) - 1));
    if (hi(Z80.bc)) {
        jr();
        z80_ICount -= cc[CC_EX][0x10];
    } else {
        Z80.pc++;
    }
}
OP(11) { Z80.de = arg16(); }
OP(12) { wm(Z80.de, get_a()); }
OP(13) { Z80.de++; }
OP(14) { inc_r(2); }
OP(15) { dec_r(2); }
OP(16) { ld_rn(2); }
OP(17) {
    uint8_t a = get_a(), c = a >> 7;
    a = (uint8_t)((a << 1) | (get_f() & CF));
    Z80.af = (uint16_t)(a << 8 | (get_f() & (SF | ZF | VF)) | (a & (YF | XF)) | c);
}
OP(18) {
    uint16_t j = (uint16_t)(Z80.pc - 1);
    jr();
    burn_jump(j, cc[CC_OP][0x18]);
}
OP(19) { Z80.hl = add16(Z80.hl, Z80.de); }
OP(1a) { set_a(rm(Z80.de)); }
OP(1b) { Z80.de--; burn_countdown(Z80.de, 0x7A, 0xB3, 0x7B, 0xB2); }
OP(1c) { inc_r(3); }
OP(1d) { dec_r(3); }
OP(1e) { ld_rn(3); }
OP(1f) {
    uint8_t a = get_a(), c = a & CF;
    a = (uint8_t)((a >> 1) | ((get_f() & CF) << 7));
    Z80.af = (uint16_t)(a << 8 | (get_f() & (SF | ZF | VF)) | (a & (YF | XF)) | c);
}

OP(20) { jr_cc(0, 0x20); }
OP(21) { Z80.hl = arg16(); }
OP(22) {
    EA = arg16();
    wm16((uint16_t)EA, Z80.hl);
}
OP(23) { Z80.hl++; }
OP(24) { inc_r(4); }
OP(25) { dec_r(4); }
OP(26) { ld_rn(4); }
OP(27) {
    uint8_t f = get_f();
    Z80.af = DAATable[get_a() | (f & CF) << 8 | (f & HF) << 5 | (f & NF) << 9];
}
OP(28) { jr_cc(1, 0x28); }
OP(29) { Z80.hl = add16(Z80.hl, Z80.hl); }
OP(2a) {
    EA = arg16();
    Z80.hl = rm16((uint16_t)EA);
}
OP(2b) { Z80.hl--; burn_countdown(Z80.hl, 0x7C, 0xB5, 0x7D, 0xB4); }
OP(2c) { inc_r(5); }
OP(2d) { dec_r(5); }
OP(2e) { ld_rn(5); }
OP(2f) {
    uint8_t a = (uint8_t)~get_a();
    Z80.af = (uint16_t)(a << 8 | (get_f() & (SF | ZF | VF | CF)) | HF | NF | (a & (YF | XF)));
}

OP(30) { jr_cc(2, 0x30); }
OP(31) { Z80.sp = arg16(); }
OP(32) {
    EA = arg16();
    wm((uint16_t)EA, get_a());
}
OP(33) { Z80.sp++; }
OP(34) { wm(Z80.hl, inc8(rm(Z80.hl))); }
OP(35) { wm(Z80.hl, dec8(rm(Z80.hl))); }
OP(36) { wm(Z80.hl, arg()); }
OP(37) { set_f((uint8_t)((get_f() & (SF | ZF | VF)) | CF | (get_a() & (YF | XF)))); }
OP(38) { jr_cc(3, 0x38); }
OP(39) { Z80.hl = add16(Z80.hl, Z80.sp); }
OP(3a) {
    EA = arg16();
    set_a(rm((uint16_t)EA));
}
OP(3b) { Z80.sp--; }
OP(3c) { inc_r(7); }
OP(3d) { dec_r(7); }
OP(3e) { ld_rn(7); }
OP(3f) {
    uint8_t f = get_f();
    set_f((uint8_t)(((f & (SF | ZF | VF | CF)) ^ CF) | (f & CF) << 4 | (get_a() & (YF | XF))));
}

// LD r,r' (01 ddd sss) and the ALU on a register (10 ooo sss): rows of eight.
#define LD8(a, b, c, d, e, f, g, h, dst) OP(a) { ld_rr(dst, 0); } OP(b) { ld_rr(dst, 1); } \
    OP(c) { ld_rr(dst, 2); } OP(d) { ld_rr(dst, 3); } OP(e) { ld_rr(dst, 4); } \
    OP(f) { ld_rr(dst, 5); } OP(g) { ld_rr(dst, 6); } OP(h) { ld_rr(dst, 7); }
#define ALU8(a, b, c, d, e, f, g, h, o) OP(a) { alu(o, src(0)); } OP(b) { alu(o, src(1)); } \
    OP(c) { alu(o, src(2)); } OP(d) { alu(o, src(3)); } OP(e) { alu(o, src(4)); } \
    OP(f) { alu(o, src(5)); } OP(g) { alu(o, src(6)); } OP(h) { alu(o, src(7)); }

LD8(40, 41, 42, 43, 44, 45, 46, 47, 0)
LD8(48, 49, 4a, 4b, 4c, 4d, 4e, 4f, 1)
LD8(50, 51, 52, 53, 54, 55, 56, 57, 2)
LD8(58, 59, 5a, 5b, 5c, 5d, 5e, 5f, 3)
LD8(60, 61, 62, 63, 64, 65, 66, 67, 4)
LD8(68, 69, 6a, 6b, 6c, 6d, 6e, 6f, 5)
OP(70) { ld_rr(6, 0); }
OP(71) { ld_rr(6, 1); }
OP(72) { ld_rr(6, 2); }
OP(73) { ld_rr(6, 3); }
OP(74) { ld_rr(6, 4); }
OP(75) { ld_rr(6, 5); }
OP(76) {  // HALT: stay on the opcode; burn the budget unless an interrupt follows EI
    Z80.pc--;
    Z80.halt = 1;
    if (!after_EI) z80_burn(z80_ICount);
}
OP(77) { ld_rr(6, 7); }
LD8(78, 79, 7a, 7b, 7c, 7d, 7e, 7f, 7)

ALU8(80, 81, 82, 83, 84, 85, 86, 87, 0)
ALU8(88, 89, 8a, 8b, 8c, 8d, 8e, 8f, 1)
ALU8(90, 91, 92, 93, 94, 95, 96, 97, 2)
ALU8(98, 99, 9a, 9b, 9c, 9d, 9e, 9f, 3)
ALU8(a0, a1, a2, a3, a4, a5, a6, a7, 4)
ALU8(a8, a9, aa, ab, ac, ad, ae, af, 5)
ALU8(b0, b1, b2, b3, b4, b5, b6, b7, 6)
ALU8(b8, b9, ba, bb, bc, bd, be, bf, 7)
#undef LD8
#undef ALU8

OP(c0) { ret_cc(0, 0xC0); }
OP(c1) { Z80.bc = pop(); }
OP(c2) { jp_cc(0); }
OP(c3) {
    uint16_t j = (uint16_t)(Z80.pc - 1);
    Z80.pc = arg16();
    burn_jump(j, cc[CC_OP][0xC3]);
}
OP(c4) { call_cc(0, 0xC4); }
OP(c5) { push(Z80.bc); }
OP(c6) { alu(0, arg()); }
OP(c7) { rst(0x00); }
OP(c8) { ret_cc(1, 0xC8); }
OP(c9) { Z80.pc = pop(); }
OP(ca) { jp_cc(1); }
OP(cb) {
    Z80.r++;
    uint8_t op = arg();
    z80_ICount -= cc[CC_CB][op];
    Z80cb[op]();
}
OP(cc) { call_cc(1, 0xCC); }
OP(cd) { call(); }
OP(ce) { alu(1, arg()); }
OP(cf) { rst(0x08); }

OP(d0) { ret_cc(2, 0xD0); }
OP(d1) { Z80.de = pop(); }
OP(d2) { jp_cc(2); }
OP(d3) {
    unsigned n = arg();
    cpu_writeport16(get_a() << 8 | n, get_a());
}
OP(d4) { call_cc(2, 0xD4); }
OP(d5) { push(Z80.de); }
OP(d6) { alu(2, arg()); }
OP(d7) { rst(0x10); }
OP(d8) { ret_cc(3, 0xD8); }
OP(d9) {
    swap(Z80.bc, Z80.bc_alt);
    swap(Z80.de, Z80.de_alt);
    swap(Z80.hl, Z80.hl_alt);
}
OP(da) { jp_cc(3); }
OP(db) {
    unsigned n = arg();
    set_a((uint8_t)cpu_readport16(get_a() << 8 | n));
}
OP(dc) { call_cc(3, 0xDC); }
OP(dd) {
    Z80.r++;
    uint8_t op = arg();
    z80_ICount -= cc[CC_XY][op];
    Z80dd[op]();
}
OP(de) { alu(3, arg()); }
OP(df) { rst(0x18); }

OP(e0) { ret_cc(4, 0xE0); }
OP(e1) { Z80.hl = pop(); }
OP(e2) { jp_cc(4); }
OP(e3) {
    uint16_t t = rm16(Z80.sp);
    wm16(Z80.sp, Z80.hl);
    Z80.hl = t;
}
OP(e4) { call_cc(4, 0xE4); }
OP(e5) { push(Z80.hl); }
OP(e6) { alu(4, arg()); }
OP(e7) { rst(0x20); }
OP(e8) { ret_cc(5, 0xE8); }
OP(e9) { Z80.pc = Z80.hl; }
OP(ea) { jp_cc(5); }
OP(eb) { swap(Z80.de, Z80.hl); }
OP(ec) { call_cc(5, 0xEC); }
OP(ed) {
    Z80.r++;
    uint8_t op = arg();
    z80_ICount -= cc[CC_ED][op];
    Z80ed[op]();
}
OP(ee) { alu(5, arg()); }
OP(ef) { rst(0x28); }

OP(f0) { ret_cc(6, 0xF0); }
OP(f1) { Z80.af = pop(); }
OP(f2) { jp_cc(6); }
OP(f3) { Z80.iff1 = Z80.iff2 = 0; }
OP(f4) { call_cc(6, 0xF4); }
OP(f5) { push(Z80.af); }
OP(f6) { alu(6, arg()); }
OP(f7) { rst(0x30); }
OP(f8) { ret_cc(7, 0xF8); }
OP(f9) { Z80.sp = Z80.hl; }
OP(fa) { jp_cc(7); }
// EI: interrupts are not taken until the instruction after it (and after any further EIs)
// has run, so EI and that instruction form one step of the run loop.
OP(fb) {
    if (Z80.iff1) {
        Z80.iff2 = 1;
        return;
    }
    Z80.iff1 = Z80.iff2 = 1;
    Z80.prev_pc = Z80.pc;
    Z80.r++;
    while (rm(Z80.pc) == 0xFB) {
        z80_ICount -= cc[CC_OP][0xFB];
        Z80.prev_pc = Z80.pc;
        Z80.pc++;
        Z80.r++;
    }
    uint8_t op;
    if (Z80.irq_line || Z80.daisy_request >= 0) {
        after_EI = 1;
        op = arg();
        z80_ICount -= cc[CC_OP][op];
        Z80op[op]();
        after_EI = 0;
        take_interrupt();
    } else {
        op = arg();
        z80_ICount -= cc[CC_OP][op];
        Z80op[op]();
    }
}
OP(fc) { call_cc(7, 0xFC); }
OP(fd) {
    Z80.r++;
    uint8_t op = arg();
    z80_ICount -= cc[CC_XY][op];
    Z80fd[op]();
}
OP(fe) { alu(7, arg()); }
OP(ff) { rst(0x38); }
#undef OP

const z80_handler Z80op[256] = Z80_TABLE(op_);
// clang-format on

// ---- Reset and run loop ----

static void reset_registers(void)
{
    Z80.prev_pc = Z80.pc = Z80.sp = 0;
    Z80.af = 0x0040;  // A = 0, Z set
    Z80.bc = Z80.de = Z80.hl = 0;
    Z80.ix = Z80.iy = 0xFFFF;
    Z80.af_alt = Z80.bc_alt = Z80.de_alt = Z80.hl_alt = 0;
    Z80.r = Z80.r_bit7 = 0;
    Z80.iff1 = Z80.iff2 = 0;
    Z80.halt = Z80.im = Z80.i = 0;
    Z80.owed_cycles = 0;
}

// The run loop is one large function, and the compiler's growth limit for such a function
// would leave some of the handlers' small helpers (alu, inc_r, jp_cc, ...) as calls that
// switch on their operation code at run time; flatten inlines every one of them.
#if defined(__GNUC__)
#define Z80_FLATTEN __attribute__((flatten))
#else
#define Z80_FLATTEN
#endif

// Dispatch of the unprefixed opcode, the same handlers as Z80op, inlined case by case.
// clang-format off
#define Z80_CASE(n) case 0x##n: op_##n(); break;
#define Z80_CASES(h) Z80_CASE(h##0) Z80_CASE(h##1) Z80_CASE(h##2) Z80_CASE(h##3) \
    Z80_CASE(h##4) Z80_CASE(h##5) Z80_CASE(h##6) Z80_CASE(h##7) Z80_CASE(h##8) \
    Z80_CASE(h##9) Z80_CASE(h##a) Z80_CASE(h##b) Z80_CASE(h##c) Z80_CASE(h##d) \
    Z80_CASE(h##e) Z80_CASE(h##f)

Z80_FLATTEN static void run(void) {
    do {
        Z80.prev_pc = Z80.pc;
        Z80.r++;
        uint8_t op = arg();
        z80_ICount -= cc[CC_OP][op];
        switch (op) {
            Z80_CASES(0) Z80_CASES(1) Z80_CASES(2) Z80_CASES(3)
            Z80_CASES(4) Z80_CASES(5) Z80_CASES(6) Z80_CASES(7)
            Z80_CASES(8) Z80_CASES(9) Z80_CASES(a) Z80_CASES(b)
            Z80_CASES(c) Z80_CASES(d) Z80_CASES(e) Z80_CASES(f)
        }
    } while (z80_ICount > 0);
}
#undef Z80_CASE
#undef Z80_CASES
// clang-format on

}  // namespace z80core

using namespace z80core;

// ---- Programming interface ----

void z80_reset(void* daisy)
{
    if (!z80_alloc_arith_tables()) std::abort();
    z80_build_flag_tables();
    Z80 = z80_state();
    reset_registers();
    Z80.daisy_request = Z80.daisy_service = -1;
    if (daisy) {
        const z80_daisy_entry* e = static_cast<const z80_daisy_entry*>(daisy);
        for (; e->param != -1 && Z80.daisy_count < 4; e++) {
            Z80.daisy[Z80.daisy_count] = *e;
            if (e->reset_fn) e->reset_fn(e->param);
            Z80.daisy_count++;
        }
    }
    // A reset from inside an instruction stops the Z80 at once.
    if (in_run) {
        reset_in_run = 1;
        z80_ICount = 0;
    }
}

int z80_execute(int cycles)
{
    z80_ICount = cycles - Z80.owed_cycles;
    Z80.owed_cycles = 0;
    in_run = 1;
    reset_in_run = 0;
    run();
    in_run = 0;
    // The instruction that reset the Z80 may have gone on changing registers after the reset
    // moment; the reset wins.
    if (reset_in_run) reset_registers();
    z80_ICount -= Z80.owed_cycles;
    Z80.owed_cycles = 0;
    return cycles - z80_ICount;
}

void z80_burn(int cycles)
{
    if (cycles > 0) {
        int n = (cycles + 3) / 4;
        Z80.r = (uint8_t)(Z80.r + n);
        z80_ICount -= 4 * n;
    }
}

void z80_end_timeslice(void) { z80_ICount = 0; }

void z80_set_irq_line(int irqline, int state)
{
    Z80.irq_line = (uint8_t)state;
    if (state == 0) return;
    if (Z80.daisy_count) {
        daisy_update(irqline);
        if (Z80.daisy_request < 0) return;
    }
    take_interrupt();
}

void z80_set_nmi_line(int state)
{
    if ((uint8_t)state == Z80.nmi_line) return;
    Z80.nmi_line = (uint8_t)state;
    if (state == 0) return;
    Z80.prev_pc = 0xFFFF;
    if (Z80.halt) {
        Z80.halt = 0;
        Z80.pc++;
    }
    Z80.iff1 = 0;  // IFF2 keeps the enable that RETN restores
    push(Z80.pc);
    Z80.pc = 0x0066;
    Z80.owed_cycles += 11;
}

void z80_set_irq_callback(int (*callback)(int irqline)) { Z80.irq_callback = callback; }

void z80_exit(void) { z80_free_arith_tables(); }

int z80_get_reg(int regnum)
{
    switch (regnum) {
    case Z80_PREV_PC: return Z80.prev_pc;
    case Z80_PC: return Z80.pc;
    case Z80_SP: return Z80.sp;
    case Z80_AF: return Z80.af;
    case Z80_BC: return Z80.bc;
    case Z80_DE: return Z80.de;
    case Z80_HL: return Z80.hl;
    case Z80_IX: return Z80.ix;
    case Z80_IY: return Z80.iy;
    case Z80_AF2: return Z80.af_alt;
    case Z80_BC2: return Z80.bc_alt;
    case Z80_DE2: return Z80.de_alt;
    case Z80_HL2: return Z80.hl_alt;
    case Z80_R: return (Z80.r & 0x7F) | (Z80.r_bit7 & 0x80);
    case Z80_I: return Z80.i;
    case Z80_IM: return Z80.im;
    case Z80_IFF1: return Z80.iff1;
    case Z80_IFF2: return Z80.iff2;
    case Z80_HALT: return Z80.halt;
    case Z80_NMI_STATE: return Z80.nmi_line;
    case Z80_IRQ_STATE: return Z80.irq_line;
    case Z80_DC0:
    case Z80_DC1:
    case Z80_DC2:
    case Z80_DC3: return Z80.daisy_state[regnum - Z80_DC0];
    default:
        if (regnum <= -2) {
            long a = (long)Z80.sp + 2L * (-2L - regnum);
            if (a <= 0xFFFE) return rm((uint16_t)a) | rm((uint16_t)(a + 1)) << 8;
        }
        return 0;
    }
}

void z80_set_reg(int regnum, int value)
{
    uint16_t w = (uint16_t)value;
    uint8_t b = (uint8_t)value;
    switch (regnum) {
    case Z80_PC: Z80.pc = w; break;
    case Z80_SP: Z80.sp = w; break;
    case Z80_AF: Z80.af = w; break;
    case Z80_BC: Z80.bc = w; break;
    case Z80_DE: Z80.de = w; break;
    case Z80_HL: Z80.hl = w; break;
    case Z80_IX: Z80.ix = w; break;
    case Z80_IY: Z80.iy = w; break;
    case Z80_AF2: Z80.af_alt = w; break;
    case Z80_BC2: Z80.bc_alt = w; break;
    case Z80_DE2: Z80.de_alt = w; break;
    case Z80_HL2: Z80.hl_alt = w; break;
    case Z80_R:
        Z80.r = b;
        Z80.r_bit7 = b & 0x80;
        break;
    case Z80_I: Z80.i = b; break;
    case Z80_IM: Z80.im = b; break;
    case Z80_IFF1: Z80.iff1 = b; break;
    case Z80_IFF2: Z80.iff2 = b; break;
    case Z80_HALT: Z80.halt = b; break;
    case Z80_NMI_STATE: z80_set_nmi_line(value); break;
    case Z80_IRQ_STATE: z80_set_irq_line(0, value); break;
    case Z80_DC0:
    case Z80_DC1:
    case Z80_DC2:
    case Z80_DC3: Z80.daisy_state[regnum - Z80_DC0] = b; break;
    default:
        if (regnum <= -2) {
            long a = (long)Z80.sp + 2L * (-2L - regnum);
            if (a <= 0xFFFE) {
                wm((uint16_t)a, b);
                wm((uint16_t)(a + 1), (uint8_t)(value >> 8));
            }
        }
        break;
    }
}

int z80_get_context(void* dst)
{
    if (dst) std::memcpy(dst, &Z80, sizeof Z80);
    return (int)sizeof Z80;
}

void z80_set_context(const void* src)
{
    if (src) std::memcpy(&Z80, src, sizeof Z80);
}

const uint8_t* z80_get_cycle_table(unsigned index) { return index < 5 ? cc[index] : nullptr; }

void z80_set_cycle_table(unsigned index, const uint8_t* table)
{
    if (index < 6) cc[index] = table;
}

void z80_map_read(unsigned address, unsigned size, const uint8_t* data)
{
    // Only the pages wholly inside both the range and the 64 KB address space.
    uint64_t first = ((uint64_t)address + Z80_PAGE_SIZE - 1) >> Z80_PAGE_BITS;
    uint64_t end = std::min<uint64_t>((uint64_t)address + size, 0x10000) >> Z80_PAGE_BITS;
    // A base that comes out as 0 (data at the host address equal to the Z80 address) would
    // read as unmapped: those pages stay with cpu_readmem16, which reads the same bytes.
    uintptr_t base = data ? reinterpret_cast<uintptr_t>(data) - address : 0;
    for (uint64_t p = first; p < end; p++) read_page[p] = base;
}

unsigned z80_get_pc(void) { return Z80.pc; }
unsigned z80_get_sp(void) { return Z80.sp; }
void z80_set_pc(unsigned value) { Z80.pc = (uint16_t)value; }
void z80_set_sp(unsigned value) { Z80.sp = (uint16_t)value; }
