// The Z80's bit instructions: the CB set (rotates, shifts, BIT, RES, SET on a register or
// (HL)) and the DD CB / FD CB set on the byte at the index address the prefix stage left in EA.
#include "z80/z80int.h"

namespace z80core {

// ---- CB: second byte oo yyy zzz ----

static inline uint8_t cb_get(int z) { return z == 6 ? rm(Z80.hl) : get_r(z, Z80.hl); }
static inline void cb_put(int z, uint8_t v)
{
    if (z == 6) wm(Z80.hl, v);
    else set_r(z, Z80.hl, v);
}

// oo = 00: rotate/shift y; 01: BIT y (bits 5 and 3 from the masked value); 10: RES; 11: SET.
static inline void cb_exec(int oo, int y, int z)
{
    uint8_t v = cb_get(z);
    switch (oo) {
    case 0: cb_put(z, rot(y, v)); break;
    case 1: set_f((uint8_t)((get_f() & CF) | HF | SZ_BIT[v & (1 << y)])); break;
    case 2: cb_put(z, (uint8_t)(v & ~(1 << y))); break;
    default: cb_put(z, (uint8_t)(v | (1 << y))); break;
    }
}

// clang-format off
#define CB(n, oo, y, z) static void cb_##n(void) { cb_exec(oo, y, z); }
// The 256 handlers of a prefix table from one definer DEF(name, oo, y, z): the opcode's bits
// 7-6 (oo), 5-3 (y) and 2-0 (z), named by its two hex digits.
#define Z80_OPS8(DEF, a, b, c, d, e, f, g, h, oo, y) DEF(a, oo, y, 0) DEF(b, oo, y, 1) \
    DEF(c, oo, y, 2) DEF(d, oo, y, 3) DEF(e, oo, y, 4) DEF(f, oo, y, 5) DEF(g, oo, y, 6) \
    DEF(h, oo, y, 7)
#define Z80_OPS64(DEF, h0, h1, h2, h3, oo) \
    Z80_OPS8(DEF, h0##0, h0##1, h0##2, h0##3, h0##4, h0##5, h0##6, h0##7, oo, 0) \
    Z80_OPS8(DEF, h0##8, h0##9, h0##a, h0##b, h0##c, h0##d, h0##e, h0##f, oo, 1) \
    Z80_OPS8(DEF, h1##0, h1##1, h1##2, h1##3, h1##4, h1##5, h1##6, h1##7, oo, 2) \
    Z80_OPS8(DEF, h1##8, h1##9, h1##a, h1##b, h1##c, h1##d, h1##e, h1##f, oo, 3) \
    Z80_OPS8(DEF, h2##0, h2##1, h2##2, h2##3, h2##4, h2##5, h2##6, h2##7, oo, 4) \
    Z80_OPS8(DEF, h2##8, h2##9, h2##a, h2##b, h2##c, h2##d, h2##e, h2##f, oo, 5) \
    Z80_OPS8(DEF, h3##0, h3##1, h3##2, h3##3, h3##4, h3##5, h3##6, h3##7, oo, 6) \
    Z80_OPS8(DEF, h3##8, h3##9, h3##a, h3##b, h3##c, h3##d, h3##e, h3##f, oo, 7)
#define Z80_OPS256(DEF) Z80_OPS64(DEF, 0, 1, 2, 3, 0) Z80_OPS64(DEF, 4, 5, 6, 7, 1) \
    Z80_OPS64(DEF, 8, 9, a, b, 2) Z80_OPS64(DEF, c, d, e, f, 3)

Z80_OPS256(CB)

const z80_handler Z80cb[256] = Z80_TABLE(cb_);
// clang-format on

// ---- DD CB d op / FD CB d op on the byte at EA ----

// Bits 2-0 other than 6 also copy the result into B, C, D, E, H, L or A (the real H and L).
static inline void xycb_exec(int oo, int y, int z)
{
    uint16_t a = (uint16_t)EA;
    uint8_t v = rm(a), res;
    switch (oo) {
    case 0: res = rot(y, v); break;
    case 1:  // BIT: bits 5 and 3 come from the high byte of the address
        set_f((uint8_t)((get_f() & CF) | HF | (SZ_BIT[v & (1 << y)] & ~(YF | XF)) | ((EA >> 8) & (YF | XF))));
        return;
    case 2: res = (uint8_t)(v & ~(1 << y)); break;
    default: res = (uint8_t)(v | (1 << y)); break;
    }
    if (z != 6) set_r(z, Z80.hl, res);
    wm(a, res);
}

// clang-format off
#define XYCB(n, oo, y, z) static void xycb_##n(void) { xycb_exec(oo, y, z); }
Z80_OPS256(XYCB)

const z80_handler Z80xycb[256] = Z80_TABLE(xycb_);
// clang-format on

}  // namespace z80core
