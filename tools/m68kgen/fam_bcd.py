# fam_bcd.py: ABCD, SBCD and NBCD, packed-decimal byte arithmetic with X as the decimal carry.
# Every byte value is accepted; N follows bit 7 of the result, V is left alone, Z can only clear.
from ea import *

HELPERS = r"""
// Decimal add of two bytes plus X; sets X, C, N and clears Z on a non-zero result.
static inline uint32_t m68ki_bcd_add(uint32_t src, uint32_t dst)
{
    uint32_t x = m68ki_flag_x_bit();
    uint32_t res = dst + src + x;
    if ((dst & 0x0F) + (src & 0x0F) + x > 9)
        res += 6;
    uint32_t carry = res > 0x99 ? 0x100u : 0u;
    if (carry)
        res -= 0xA0;
    res &= 0xFF;
    m68ki_cpu.flag_x = m68ki_cpu.flag_c = carry;
    m68ki_cpu.flag_n = res;
    m68ki_cpu.flag_notz |= res;
    return res;
}

// Decimal dst - src - X, in unsigned arithmetic: a borrow wraps above 0x99.
static inline uint32_t m68ki_bcd_sub(uint32_t src, uint32_t dst)
{
    uint32_t x = m68ki_flag_x_bit();
    uint32_t lo = (dst & 0x0F) - (src & 0x0F) - x;
    uint32_t res = dst - src - x;
    if (lo > 9)
        res -= 6;
    uint32_t borrow = res > 0x99 ? 0x100u : 0u;
    if (borrow)
        res += 0xA0;
    res &= 0xFF;
    m68ki_cpu.flag_x = m68ki_cpu.flag_c = borrow;
    m68ki_cpu.flag_n = res;
    m68ki_cpu.flag_notz |= res;
    return res;
}

// Decimal 0 - dst - X. Returns 0x100 when there is nothing to write (the operand is 0 with
// X clear, or 0xFF with X set): then X and C clear and N sets. Otherwise the result byte;
// its flags are stored by m68ki_bcd_neg_flags after the write.
static inline uint32_t m68ki_bcd_neg(uint32_t dst)
{
    uint32_t t = (0x9Au - dst - m68ki_flag_x_bit()) & 0xFF;
    if (t == 0x9A) {
        m68ki_cpu.flag_x = m68ki_cpu.flag_c = 0;
        m68ki_cpu.flag_n = 0x9A;
        return 0x100;
    }
    if ((t & 0x0F) == 0x0A)
        t = ((t & 0xF0) + 0x10) & 0xFF;
    return t;
}

static inline void m68ki_bcd_neg_flags(uint32_t res)
{
    m68ki_cpu.flag_x = m68ki_cpu.flag_c = 0x100;
    m68ki_cpu.flag_n = res;
    m68ki_cpu.flag_notz |= res;
}
"""

NBCD_FORMS = [("d", 6, 6, 6), ("ai", 12, 12, 10), ("pi", 12, 12, 10), ("pi7", 12, 12, 10),
              ("pd", 14, 14, 11), ("pd7", 14, 14, 11), ("di", 16, 16, 11), ("ix", 18, 18, 13),
              ("aw", 16, 16, 10), ("al", 20, 20, 10)]


def _two_operand(name, base, fn, out):
    body = ("uint32_t res = %s(m68ki_dy() & 0xFF, m68ki_dx() & 0xFF);\n" % fn
            + "m68ki_merge_dreg(8, res, m68ki_field_rx());\n")
    out.append(Entry("%s_8_rr" % name, 0xF1F8, base, (6, 6, 4), body))
    variants = [("mm", "pd", "pd", 0xF1F8, base | 0x0008),
                ("mm_ay7", "pd7", "pd", 0xF1FF, base | 0x000F),
                ("mm_ax7", "pd", "pd7", 0xFFF8, base | 0x0E08),
                ("mm_axy7", "pd7", "pd7", 0xFFFF, base | 0x0E0F)]
    for suffix, sform, dform, mask, match in variants:
        # Source stepped and read first, then the destination; flags before the write-back.
        s = Operand(sform, 8, reg="y", var="src_ea")
        d = Operand(dform, 8, reg="x", var="dst_ea")
        body = (s.load("src") + d.load("dst") + "uint32_t res = %s(src, dst);\n" % fn
                + d.write("res"))
        out.append(Entry("%s_8_%s" % (name, suffix), mask, match, (18, 18, 16), body))


def entries():
    out = []
    _two_operand("abcd", 0xC100, "m68ki_bcd_add", out)
    _two_operand("sbcd", 0x8100, "m68ki_bcd_sub", out)
    for form, c0, c1, c2 in NBCD_FORMS:
        o = Operand(form, 8, reg="y", var="ea")
        body = (o.load("dst") + "uint32_t res = m68ki_bcd_neg(dst);\n"
                + "if (res > 0xFF)\n    return;\n"
                + o.write("res") + "m68ki_bcd_neg_flags(res);\n")
        mask, match = pattern(0x4800, 0xFFC0, s_form=form)
        out.append(Entry("nbcd_8_%s" % form, mask, match, (c0, c1, c2), body))
    return out
