// The Z80 core's flag tables (built at reset) and its constant DAA and T-state tables: one
// indexed load gives all eight flags of an 8-bit result, one subtraction an instruction's time.
#include <cstdlib>

#include "z80/z80int.h"

namespace z80core {

uint8_t SZ[256], SZ_BIT[256], SZP[256], SZHV_inc[256], SZHV_dec[256];
uint8_t* SZHVC_add = nullptr;
uint8_t* SZHVC_sub = nullptr;

static bool even_parity(unsigned v)
{
    unsigned p = 0;
    for (int b = 0; b < 8; b++) p ^= (v >> b) & 1;
    return p == 0;
}

void z80_build_flag_tables(void)
{
    for (unsigned i = 0; i < 256; i++) {
        SZ[i] = (uint8_t)((i ? (i & SF) : ZF) | (i & (YF | XF)));
        SZ_BIT[i] = (uint8_t)((i ? (i & SF) : (ZF | VF)) | (i & (YF | XF)));
        SZP[i] = (uint8_t)(SZ[i] | (even_parity(i) ? VF : 0));
        SZHV_inc[i] = (uint8_t)(SZ[i] | (i == 0x80 ? VF : 0) | ((i & 0x0F) == 0 ? HF : 0));
        SZHV_dec[i] = (uint8_t)(SZ[i] | NF | (i == 0x7F ? VF : 0) | ((i & 0x0F) == 0x0F ? HF : 0));
    }
}

// Index carry << 16 | old A << 8 | result; the flags follow from old and result alone
// because the operand is result - old (- carry).
static void build_arith_tables(void)
{
    for (int carry = 0; carry < 2; carry++) {
        for (int old = 0; old < 256; old++) {
            for (int res = 0; res < 256; res++) {
                int idx = carry << 16 | old << 8 | res;
                int sz = (res ? (res & SF) : ZF) | (res & (YF | XF));
                int v = res - old - carry;  // the addend
                int f = sz;
                if (carry ? (res & 0x0F) <= (old & 0x0F) : (res & 0x0F) < (old & 0x0F)) f |= HF;
                if (carry ? res <= old : res < old) f |= CF;
                if ((v ^ old ^ 0x80) & (v ^ res) & 0x80) f |= VF;
                SZHVC_add[idx] = (uint8_t)f;

                v = old - res - carry;  // the subtrahend
                f = NF | sz;
                if (carry ? (res & 0x0F) >= (old & 0x0F) : (res & 0x0F) > (old & 0x0F)) f |= HF;
                if (carry ? res >= old : res > old) f |= CF;
                if ((v ^ old) & (old ^ res) & 0x80) f |= VF;
                SZHVC_sub[idx] = (uint8_t)f;
            }
        }
    }
}

bool z80_alloc_arith_tables(void)
{
    if (SZHVC_add && SZHVC_sub) return true;
    std::free(SZHVC_add);
    std::free(SZHVC_sub);
    SZHVC_add = (uint8_t*)std::malloc(0x20000);
    SZHVC_sub = (uint8_t*)std::malloc(0x20000);
    if (!SZHVC_add || !SZHVC_sub) return false;
    build_arith_tables();
    return true;
}

void z80_free_arith_tables(void)
{
    std::free(SZHVC_add);
    std::free(SZHVC_sub);
    SZHVC_add = nullptr;
    SZHVC_sub = nullptr;
}

// DAA's result for every A, C, H and N, by the published correction rule.
struct daa_table {
    uint16_t v[2048];
};
static constexpr daa_table make_daa(void)
{
    daa_table t{};
    for (int idx = 0; idx < 2048; idx++) {
        int a = idx & 0xFF, c = (idx >> 8) & 1, h = (idx >> 9) & 1, n = (idx >> 10) & 1;
        int corr = ((h || (a & 0x0F) > 9) ? 0x06 : 0) | ((c || a > 0x99) ? 0x60 : 0);
        int r = (n ? a - corr : a + corr) & 0xFF;
        int nc = (c || a > 0x99) ? 1 : 0;
        int nh = (!n && (a & 0x0F) > 9) || (n && h && (a & 0x0F) < 6);
        int par = 0;
        for (int b = 0; b < 8; b++) par ^= (r >> b) & 1;
        int f = (r & 0x80) | (r ? 0 : 0x40) | (r & 0x28) | (nh << 4) | (par ? 0 : 0x04) | (n << 1) | nc;
        t.v[idx] = (uint16_t)(r << 8 | f);
    }
    return t;
}
static constexpr daa_table daa = make_daa();
const uint16_t* const DAATable = daa.v;

// T-states of the unprefixed opcodes; conditional forms hold their not-taken time, the
// prefixes 0 (their time is in the second table).
// clang-format off
const uint8_t cc_op[256] = {
    /*      0  1  2  3  4  5  6  7  8  9  a  b  c  d  e  f */
    /* 0 */ 4, 10, 7, 6, 4, 4, 7, 4, 4, 11, 7, 6, 4, 4, 7, 4,
    /* 1 */ 8, 10, 7, 6, 4, 4, 7, 4, 12, 11, 7, 6, 4, 4, 7, 4,
    /* 2 */ 7, 10, 16, 6, 4, 4, 7, 4, 7, 11, 16, 6, 4, 4, 7, 4,
    /* 3 */ 7, 10, 13, 6, 11, 11, 10, 4, 7, 11, 13, 6, 4, 4, 7, 4,
    /* 4 */ 4, 4, 4, 4, 4, 4, 7, 4, 4, 4, 4, 4, 4, 4, 7, 4,
    /* 5 */ 4, 4, 4, 4, 4, 4, 7, 4, 4, 4, 4, 4, 4, 4, 7, 4,
    /* 6 */ 4, 4, 4, 4, 4, 4, 7, 4, 4, 4, 4, 4, 4, 4, 7, 4,
    /* 7 */ 7, 7, 7, 7, 7, 7, 4, 7, 4, 4, 4, 4, 4, 4, 7, 4,
    /* 8 */ 4, 4, 4, 4, 4, 4, 7, 4, 4, 4, 4, 4, 4, 4, 7, 4,
    /* 9 */ 4, 4, 4, 4, 4, 4, 7, 4, 4, 4, 4, 4, 4, 4, 7, 4,
    /* a */ 4, 4, 4, 4, 4, 4, 7, 4, 4, 4, 4, 4, 4, 4, 7, 4,
    /* b */ 4, 4, 4, 4, 4, 4, 7, 4, 4, 4, 4, 4, 4, 4, 7, 4,
    /* c */ 5, 10, 10, 10, 10, 11, 7, 11, 5, 10, 10, 0, 10, 17, 7, 11,
    /* d */ 5, 10, 10, 11, 10, 11, 7, 11, 5, 4, 10, 11, 10, 0, 7, 11,
    /* e */ 5, 10, 10, 19, 10, 11, 7, 11, 5, 4, 10, 4, 10, 0, 7, 11,
    /* f */ 5, 10, 10, 4, 10, 11, 7, 11, 5, 6, 10, 4, 10, 0, 7, 11,
};

// CB instructions, prefix included: 8 on a register, 15 on (HL), 12 for BIT n,(HL).
#define CB_ROW(m) 8, 8, 8, 8, 8, 8, m, 8, 8, 8, 8, 8, 8, 8, m, 8
const uint8_t cc_cb[256] = {
    CB_ROW(15), CB_ROW(15), CB_ROW(15), CB_ROW(15),
    CB_ROW(12), CB_ROW(12), CB_ROW(12), CB_ROW(12),
    CB_ROW(15), CB_ROW(15), CB_ROW(15), CB_ROW(15),
    CB_ROW(15), CB_ROW(15), CB_ROW(15), CB_ROW(15),
};
#undef CB_ROW

// ED instructions, prefix included; 8 for the bytes without an instruction, the block
// instructions their non-repeating time.
#define ED_NONE 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8
#define ED_BLOCK 16, 16, 16, 16, 8, 8, 8, 8, 16, 16, 16, 16, 8, 8, 8, 8
const uint8_t cc_ed[256] = {
    ED_NONE, ED_NONE, ED_NONE, ED_NONE,
    /* 4 */ 12, 12, 15, 20, 8, 8, 8, 9, 12, 12, 15, 20, 8, 8, 8, 9,
    /* 5 */ 12, 12, 15, 20, 8, 8, 8, 9, 12, 12, 15, 20, 8, 8, 8, 9,
    /* 6 */ 12, 12, 15, 20, 8, 8, 8, 18, 12, 12, 15, 20, 8, 8, 8, 18,
    /* 7 */ 12, 12, 15, 20, 8, 8, 8, 8, 12, 12, 15, 20, 8, 8, 8, 8,
    ED_NONE, ED_NONE, ED_BLOCK, ED_BLOCK,
    ED_NONE, ED_NONE, ED_NONE, ED_NONE,
};
#undef ED_NONE
#undef ED_BLOCK

// DD and FD instructions, prefix included; 4 for a byte that falls back to the unprefixed
// instruction (which then costs nothing more), 0 for CB (timed by cc_xycb).
const uint8_t cc_xy[256] = {
    /*      0  1  2  3  4  5  6  7  8  9  a  b  c  d  e  f */
    /* 0 */ 4, 4, 4, 4, 4, 4, 4, 4, 4, 15, 4, 4, 4, 4, 4, 4,
    /* 1 */ 4, 4, 4, 4, 4, 4, 4, 4, 4, 15, 4, 4, 4, 4, 4, 4,
    /* 2 */ 4, 14, 20, 10, 9, 9, 9, 4, 4, 15, 20, 10, 9, 9, 9, 4,
    /* 3 */ 4, 4, 4, 4, 23, 23, 19, 4, 4, 15, 4, 4, 4, 4, 4, 4,
    /* 4 */ 4, 4, 4, 4, 9, 9, 19, 4, 4, 4, 4, 4, 9, 9, 19, 4,
    /* 5 */ 4, 4, 4, 4, 9, 9, 19, 4, 4, 4, 4, 4, 9, 9, 19, 4,
    /* 6 */ 9, 9, 9, 9, 9, 9, 19, 9, 9, 9, 9, 9, 9, 9, 19, 9,
    /* 7 */ 19, 19, 19, 19, 19, 19, 4, 19, 4, 4, 4, 4, 9, 9, 19, 4,
    /* 8 */ 4, 4, 4, 4, 9, 9, 19, 4, 4, 4, 4, 4, 9, 9, 19, 4,
    /* 9 */ 4, 4, 4, 4, 9, 9, 19, 4, 4, 4, 4, 4, 9, 9, 19, 4,
    /* a */ 4, 4, 4, 4, 9, 9, 19, 4, 4, 4, 4, 4, 9, 9, 19, 4,
    /* b */ 4, 4, 4, 4, 9, 9, 19, 4, 4, 4, 4, 4, 9, 9, 19, 4,
    /* c */ 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 0, 4, 4, 4, 4,
    /* d */ 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4,
    /* e */ 4, 14, 4, 23, 4, 15, 4, 4, 4, 8, 4, 4, 4, 4, 4, 4,
    /* f */ 4, 4, 4, 4, 4, 4, 4, 4, 4, 10, 4, 4, 4, 4, 4, 4,
};

// DD CB d op and FD CB d op: 20 for BIT, 23 for everything else.
#define XYCB_16(n) n, n, n, n, n, n, n, n, n, n, n, n, n, n, n, n
const uint8_t cc_xycb[256] = {
    XYCB_16(23), XYCB_16(23), XYCB_16(23), XYCB_16(23),
    XYCB_16(20), XYCB_16(20), XYCB_16(20), XYCB_16(20),
    XYCB_16(23), XYCB_16(23), XYCB_16(23), XYCB_16(23),
    XYCB_16(23), XYCB_16(23), XYCB_16(23), XYCB_16(23),
};

// Extra T-states of the longer paths: taken DJNZ/JR cc, RET cc, CALL cc, the restart of an
// interrupt entry, and a repeating block instruction (at its ED second byte).
const uint8_t cc_ex[256] = {
    /*      0  1  2  3  4  5  6  7  8  9  a  b  c  d  e  f */
    /* 0 */ 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    /* 1 */ 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    /* 2 */ 5, 0, 0, 0, 0, 0, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0,
    /* 3 */ 5, 0, 0, 0, 0, 0, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0,
    XYCB_16(0), XYCB_16(0), XYCB_16(0), XYCB_16(0),
    XYCB_16(0), XYCB_16(0), XYCB_16(0),
    /* b */ 5, 5, 5, 5, 0, 0, 0, 0, 5, 5, 5, 5, 0, 0, 0, 0,
    /* c */ 6, 0, 0, 0, 7, 0, 0, 2, 6, 0, 0, 0, 7, 0, 0, 2,
    /* d */ 6, 0, 0, 0, 7, 0, 0, 2, 6, 0, 0, 0, 7, 0, 0, 2,
    /* e */ 6, 0, 0, 0, 7, 0, 0, 2, 6, 0, 0, 0, 7, 0, 0, 2,
    /* f */ 6, 0, 0, 0, 7, 0, 0, 2, 6, 0, 0, 0, 7, 0, 0, 2,
};
// clang-format on
#undef XYCB_16

const uint8_t* cc[6] = {cc_op, cc_cb, cc_ed, cc_xy, cc_xycb, cc_ex};

}  // namespace z80core
