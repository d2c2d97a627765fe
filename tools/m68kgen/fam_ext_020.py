# 020-class instructions: bit fields, CALLM/RTM, CAS/CAS2, CHK2/CMP2, DIVL/MULL, EXTB,
# PACK/UNPK and TRAPcc. On the 68000 and 68010 each is an illegal instruction that fetches
# nothing; the work on the 68EC020 and 68020 follows the model test.
from ea import Operand, cc_names
from ext import ea_addr, ea_family, gated

HELPERS = """\
// ---- bit fields: 1-32 bits counted from the most significant end. In a data register the
// field runs down from bit 31 - offset and wraps from bit 0 to bit 31; in memory it starts at
// a bit offset from bit 7 of a byte and spans at most five bytes.
enum {
    M68KI_BF_TST, M68KI_BF_CHG, M68KI_BF_CLR, M68KI_BF_SET,
    M68KI_BF_EXTU, M68KI_BF_EXTS, M68KI_BF_FFO
};

// Width from the immediate or a register: only its low five bits count, 0 meaning 32.
static inline uint32_t m68ki_bf_width(uint32_t ext)
{
    uint32_t w = (ext & 0x20) ? m68ki_cpu.regs[ext & 7] : ext;
    return ((w - 1) & 31) + 1;
}

// Offset as given: the immediate 0-31 or the whole offset register (signed in memory forms).
static inline uint32_t m68ki_bf_offset(uint32_t ext)
{
    return (ext & 0x800) ? m68ki_cpu.regs[(ext >> 6) & 7] : (ext >> 6) & 31;
}

static inline uint32_t m68ki_bf_ror(uint32_t v, uint32_t n)
{
    n &= 31;
    return n ? (v >> n) | (v << (32 - n)) : v;
}

static inline uint32_t m68ki_bf_rol(uint32_t v, uint32_t n) { return m68ki_bf_ror(v, 32 - (n & 31)); }

// The top `width` bits of a long.
static inline uint32_t m68ki_bf_top(uint32_t width) { return 0xFFFFFFFFu << (32 - width); }

// A field held at the top of a long, moved down to bit 0 (sign-extended for BFEXTS).
static inline uint32_t m68ki_bf_down(uint32_t top, uint32_t width, bool sign)
{
    uint32_t shift = 32 - width;
    uint32_t v = top >> shift;
    if (sign && (top & 0x80000000u))
        v |= ~(0xFFFFFFFFu >> shift);
    return v;
}

// Zero bits ahead of the first set bit of a field held in the low `width` bits of v.
static inline uint32_t m68ki_bf_leading_zeros(uint32_t v, uint32_t width)
{
    uint32_t n = 0;
    for (uint32_t bit = 1u << (width - 1); bit && !(v & bit); bit >>= 1)
        n++;
    return n;
}

// N is the field's first bit (the top of `top`), Z set when `bits` is 0; V and C cleared.
static inline void m68ki_bf_flags(uint32_t top, uint32_t bits)
{
    m68ki_cpu.flag_n = top >> 24;
    m68ki_cpu.flag_notz = bits;
    m68ki_cpu.flag_v = 0;
    m68ki_cpu.flag_c = 0;
}

static inline uint32_t m68ki_bf_apply(int op, uint32_t v, uint32_t mask)
{
    return op == M68KI_BF_CHG ? v ^ mask : op == M68KI_BF_CLR ? v & ~mask : v | mask;
}

// The destination of BFEXTU, BFEXTS and BFFFO: the field, or for BFFFO the offset plus the
// zero bits ahead of the first set bit (offset + width when there is none).
static inline void m68ki_bf_store_extract(int op, uint32_t ext, uint32_t offset, uint32_t top,
                                          uint32_t width)
{
    uint32_t field = m68ki_bf_down(top, width, op == M68KI_BF_EXTS);
    m68ki_bf_flags(top, field);
    m68ki_cpu.regs[(ext >> 12) & 7] =
        op == M68KI_BF_FFO ? offset + m68ki_bf_leading_zeros(field, width) : field;
}

// BFTST, BFCHG, BFCLR, BFSET on Dy.
static inline void m68ki_bf_reg_modify(int op, uint32_t ext, uint32_t y)
{
    uint32_t& dy = m68ki_cpu.regs[y & 7];
    uint32_t offset = m68ki_bf_offset(ext) & 31;
    uint32_t mask = m68ki_bf_ror(m68ki_bf_top(m68ki_bf_width(ext)), offset);
    m68ki_bf_flags(dy << offset, dy & mask);
    if (op != M68KI_BF_TST)
        dy = m68ki_bf_apply(op, dy, mask);
}

// BFEXTU, BFEXTS, BFFFO on Dy; BFFFO counts from the offset reduced to 0-31.
static inline void m68ki_bf_reg_extract(int op, uint32_t ext, uint32_t y)
{
    uint32_t offset = m68ki_bf_offset(ext) & 31;
    uint32_t top = m68ki_bf_rol(m68ki_cpu.regs[y & 7], offset);
    m68ki_bf_store_extract(op, ext, offset, top, m68ki_bf_width(ext));
}

// BFINS into Dy: the low `width` bits of Dn; the flags come from them alone.
static inline void m68ki_bf_reg_insert(uint32_t ext, uint32_t y)
{
    uint32_t& dy = m68ki_cpu.regs[y & 7];
    uint32_t offset = m68ki_bf_offset(ext) & 31;
    uint32_t width = m68ki_bf_width(ext);
    uint32_t ins = m68ki_cpu.regs[(ext >> 12) & 7] << (32 - width);
    uint32_t mask = m68ki_bf_ror(m68ki_bf_top(width), offset);
    m68ki_bf_flags(ins, ins);
    dy = (dy & ~mask) | m68ki_bf_ror(ins, offset);
}

// A memory field: its first bit is bit 7 - b of the byte at a. The long at a holds the field's
// first 32 - b bits; a field with b + width > 32 ends in the top bits of the byte at a + 4.
struct m68ki_bf_place {
    uint32_t offset;  // as given, unreduced
    uint32_t width;
    uint32_t a;
    uint32_t b;
};

static inline m68ki_bf_place m68ki_bf_locate(uint32_t ext, uint32_t ea)
{
    m68ki_bf_place p;
    p.offset = m68ki_bf_offset(ext);
    p.width = m68ki_bf_width(ext);
    // floor(offset / 8) of the signed offset: an arithmetic shift written out.
    p.a = ea + ((p.offset >> 3) | ((p.offset & 0x80000000u) ? 0xE0000000u : 0));
    p.b = p.offset & 7;
    return p;
}

static inline bool m68ki_bf_spans_five(const m68ki_bf_place& p) { return p.b + p.width > 32; }

// The mask of the field's tail in the fifth byte.
static inline uint32_t m68ki_bf_tail_mask(const m68ki_bf_place& p)
{
    return (m68ki_bf_top(p.width) << (8 - p.b)) & 0xFF;
}

// BFTST, BFCHG, BFCLR, BFSET in memory: read long, write long, read byte, write byte.
static inline void m68ki_bf_mem_modify(int op, uint32_t ext, uint32_t ea)
{
    m68ki_bf_place p = m68ki_bf_locate(ext, ea);
    uint32_t mask = m68ki_bf_top(p.width) >> p.b;
    uint32_t lv = m68ki_bus_read_32(p.a);
    m68ki_bf_flags(lv << p.b, lv & mask);
    if (op != M68KI_BF_TST)
        m68ki_bus_write_32(p.a, m68ki_bf_apply(op, lv, mask));
    if (!m68ki_bf_spans_five(p))
        return;
    uint32_t tail = m68ki_bf_tail_mask(p);
    uint32_t bv = m68ki_bus_read_8(p.a + 4);
    m68ki_cpu.flag_notz |= bv & tail;
    if (op != M68KI_BF_TST)
        m68ki_bus_write_8(p.a + 4, m68ki_bf_apply(op, bv, tail));
}

// BFEXTU, BFEXTS, BFFFO in memory; BFFFO counts from the offset as given.
static inline void m68ki_bf_mem_extract(int op, uint32_t ext, uint32_t ea)
{
    m68ki_bf_place p = m68ki_bf_locate(ext, ea);
    uint32_t top = m68ki_bus_read_32(p.a) << p.b;
    if (m68ki_bf_spans_five(p))
        top |= (m68ki_bus_read_8(p.a + 4) << p.b) >> 8;
    m68ki_bf_store_extract(op, ext, p.offset, top, p.width);
}

// BFINS in memory: the bits around the field are kept; the flags come from Dn's bits alone.
static inline void m68ki_bf_mem_insert(uint32_t ext, uint32_t ea)
{
    m68ki_bf_place p = m68ki_bf_locate(ext, ea);
    uint32_t ins = m68ki_cpu.regs[(ext >> 12) & 7] << (32 - p.width);
    uint32_t mask = m68ki_bf_top(p.width) >> p.b;
    m68ki_bf_flags(ins, ins);
    uint32_t lv = m68ki_bus_read_32(p.a);
    m68ki_bus_write_32(p.a, (lv & ~mask) | (ins >> p.b));
    if (!m68ki_bf_spans_five(p))
        return;
    uint32_t tail = m68ki_bf_tail_mask(p);
    uint32_t bv = m68ki_bus_read_8(p.a + 4);
    m68ki_bus_write_8(p.a + 4, (bv & ~tail) | ((ins << (8 - p.b)) & 0xFF));
}

// ---- CAS and CAS2: a plain read and a conditional plain write, no locked bus cycle.

// CAS: equal stores Du (3 cycles more), unequal loads the operand into Dc.
static inline void m68ki_cas(int size, uint32_t ext, uint32_t ea)
{
    uint32_t dst = m68ki_bus_read(size, ea);
    uint32_t dc = ext & 7;
    if (m68ki_flags_cmp(size, m68ki_cpu.regs[dc], dst) != 0) {
        m68ki_merge_dreg(size, dst, dc);
        return;
    }
    m68ki_charge_cycles(3);
    m68ki_bus_write(size, ea, m68ki_cpu.regs[(ext >> 6) & 7]);
}

// A failed CAS2.W loads a compare register whole, sign-extended, when the operand's address
// came from an address register, else only its low word.
static inline void m68ki_cas2_load(int size, uint32_t dc, uint32_t v, bool whole)
{
    if (size == 16 && whole)
        m68ki_cpu.regs[dc] = m68ki_sext_16(v);
    else
        m68ki_merge_dreg(size, v, dc);
}

// CAS2: both operands are read before either comparison; both stores only when both are equal.
static inline void m68ki_cas2(int size, uint32_t e)
{
    uint32_t* r = m68ki_cpu.regs;
    uint32_t a1 = r[(e >> 28) & 15];
    uint32_t a2 = r[(e >> 12) & 15];
    uint32_t m1 = m68ki_bus_read(size, a1);
    uint32_t m2 = m68ki_bus_read(size, a2);
    uint32_t dc1 = (e >> 16) & 7;
    uint32_t dc2 = e & 7;
    if (m68ki_flags_cmp(size, r[dc1], m1) == 0 && m68ki_flags_cmp(size, r[dc2], m2) == 0) {
        m68ki_charge_cycles(3);
        m68ki_bus_write(size, a1, r[(e >> 22) & 7]);
        m68ki_bus_write(size, a2, r[(e >> 6) & 7]);
        return;
    }
    m68ki_cas2_load(size, dc1, m1, (e & 0x80000000u) != 0);
    m68ki_cas2_load(size, dc2, m2, (e & 0x8000u) != 0);
}

// ---- CHK2 and CMP2. The bounds are sign-extended to 32 bits and compared with the value (An
// whole, or Dn's low byte or word sign-extended) as unsigned numbers: for a data register that
// is the unsigned order of the operand size (sign extension keeps it), for An and the long form
// a 32-bit unsigned order. A lower bound above the upper one puts every value out of bounds.

// One bound test, b - a: Z from the operand size, C the unsigned borrow; true when C is set.
static inline bool m68ki_chk2_below(int size, uint32_t a, uint32_t b)
{
    uint32_t res = b - a;
    m68ki_cpu.flag_notz = m68ki_mask(size, res);
    m68ki_cpu.flag_c = m68ki_carry_sub_32(a, b, res);
    return (m68ki_cpu.flag_c & 0x100) != 0;
}

static inline void m68ki_chk2cmp2(int size, uint32_t ext, uint32_t ea)
{
    uint32_t rn = m68ki_cpu.regs[(ext >> 12) & 15];
    uint32_t lower = m68ki_sext(size, m68ki_bus_read(size, ea));
    uint32_t upper = m68ki_sext(size, m68ki_bus_read(size, ea + (uint32_t)size / 8));
    uint32_t value = (ext & 0x8000) ? rn : m68ki_sext(size, rn);
    bool out = m68ki_chk2_below(size, lower, value) || m68ki_chk2_below(size, value, upper);
    if (out && (ext & 0x800))
        m68ki_raise_chk();
}

// ---- DIVL and MULL, on 64-bit intermediates. The remainder register is written before the
// quotient register, so with Dr = Dq the register ends with the quotient.

static inline int64_t m68ki_divl_signed(uint32_t v) { return (int64_t)(int32_t)v; }
// The magnitude of a signed long as an unsigned one (0x80000000 stays: 2^31).
static inline uint32_t m68ki_long_magnitude(uint32_t v) { return (v & 0x80000000u) ? 0 - v : v; }

static inline void m68ki_divl_store(uint32_t q, uint32_t r, uint32_t quo, uint32_t rem)
{
    m68ki_cpu.regs[r] = rem;
    m68ki_cpu.regs[q] = quo;
    m68ki_cpu.flag_n = quo >> 24;
    m68ki_cpu.flag_notz = quo;
    m68ki_cpu.flag_v = 0;
    m68ki_cpu.flag_c = 0;
}

// A quotient that does not fit: V set, registers and the other flags unchanged.
static inline void m68ki_divl_overflow(void) { m68ki_cpu.flag_v = 0x80; }

// Dq / D. The signed 0x80000000 / -1 gives the dividend back, without overflow.
static inline void m68ki_divl_32(bool sign, uint32_t q, uint32_t r, uint32_t d)
{
    uint32_t n = m68ki_cpu.regs[q];
    if (!sign) {
        m68ki_divl_store(q, r, n / d, n % d);
        return;
    }
    if (n == 0x80000000u && d == 0xFFFFFFFFu) {
        m68ki_divl_store(q, r, n, 0);
        return;
    }
    int64_t sn = m68ki_divl_signed(n), sd = m68ki_divl_signed(d);
    int64_t sq = sn / sd;  // truncated toward zero; the remainder takes the dividend's sign
    m68ki_divl_store(q, r, (uint32_t)sq, (uint32_t)(sn - sq * sd));
}

// Dr:Dq / D. Signed, the magnitudes are divided and a quotient of 2^31 or more overflows,
// except for 0:0x80000000 / -1.
static inline void m68ki_divl_64(bool sign, uint32_t q, uint32_t r, uint32_t d)
{
    uint64_t n = ((uint64_t)m68ki_cpu.regs[r] << 32) | m68ki_cpu.regs[q];
    if (!sign) {
        if ((n >> 32) >= d) {
            m68ki_divl_overflow();
            return;
        }
        m68ki_divl_store(q, r, (uint32_t)(n / d), (uint32_t)(n % d));
        return;
    }
    if (n == 0x80000000u && d == 0xFFFFFFFFu) {
        m68ki_divl_store(q, r, 0x80000000u, 0);
        return;
    }
    bool n_neg = (n >> 63) != 0, d_neg = (d >> 31) != 0;
    uint64_t un = n_neg ? 0 - n : n;
    uint64_t ud = m68ki_long_magnitude(d);
    if ((un >> 32) >= ud || (un / ud) >= 0x80000000u) {
        m68ki_divl_overflow();
        return;
    }
    uint32_t quo = (uint32_t)(un / ud), rem = (uint32_t)(un % ud);
    if (n_neg) {
        quo = 0 - quo;
        rem = 0 - rem;
    }
    if (d_neg)
        quo = 0 - quo;
    m68ki_divl_store(q, r, quo, rem);
}

// DIVS.L / DIVU.L with the divisor read: a zero divisor traps before any register changes.
static inline void m68ki_divl(uint32_t ext, uint32_t divisor)
{
    if (divisor == 0) {
        m68ki_raise_zero_divide();
        return;
    }
    bool sign = (ext & 0x800) != 0;
    uint32_t q = (ext >> 12) & 7, r = ext & 7;
    if (ext & 0x400)
        m68ki_divl_64(sign, q, r, divisor);
    else
        m68ki_divl_32(sign, q, r, divisor);
}

// MULS.L / MULU.L: the full 64-bit product; the 32-bit form keeps its low half and reports in
// V a product that does not fit.
static inline void m68ki_mull(uint32_t ext, uint32_t src)
{
    uint32_t l = (ext >> 12) & 7, h = ext & 7;
    uint32_t m = m68ki_cpu.regs[l];
    bool sign = (ext & 0x800) != 0;
    bool neg = sign && ((src ^ m) & 0x80000000u);
    if (sign) {
        src = m68ki_long_magnitude(src);
        m = m68ki_long_magnitude(m);
    }
    uint64_t p = (uint64_t)src * m;
    if (neg)
        p = 0 - p;
    uint32_t hi = (uint32_t)(p >> 32), lo = (uint32_t)p;
    m68ki_cpu.flag_c = 0;
    if (ext & 0x400) {
        m68ki_cpu.regs[h] = hi;
        m68ki_cpu.regs[l] = lo;
        m68ki_cpu.flag_n = hi >> 24;
        m68ki_cpu.flag_notz = hi | lo;
        m68ki_cpu.flag_v = 0;
        return;
    }
    m68ki_cpu.regs[l] = lo;
    m68ki_cpu.flag_n = lo >> 24;
    m68ki_cpu.flag_notz = lo;
    uint32_t fits = (sign && (lo & 0x80000000u)) ? 0xFFFFFFFFu : 0;
    m68ki_cpu.flag_v = hi != fits ? 0x80 : 0;
}

// ---- PACK and UNPK: unpacked digits in bits 11-8 and 3-0 of a word, packed in one byte.
static inline uint32_t m68ki_pack_digits(uint32_t v) { return ((v >> 4) & 0xF0) | (v & 0x0F); }
static inline uint32_t m68ki_unpk_digits(uint32_t s) { return ((s & 0xF0) << 4) | (s & 0x0F); }
"""


def _forms(text, cycles):
    return list(zip(text.split(), cycles))


BITFIELD = [
    ("bftst", 0xE8C0, True, (6, 17, 18, 20, 17, 17, 18, 20)),
    ("bfextu", 0xE9C0, True, (8, 19, 20, 22, 19, 19, 20, 22)),
    ("bfchg", 0xEAC0, False, (12, 24, 25, 27, 24, 24)),
    ("bfexts", 0xEBC0, True, (8, 19, 20, 22, 19, 19, 20, 22)),
    ("bfclr", 0xECC0, False, (12, 24, 25, 27, 24, 24)),
    ("bfffo", 0xEDC0, True, (18, 32, 33, 35, 32, 32, 33, 35)),
    ("bfset", 0xEEC0, False, (12, 24, 25, 27, 24, 24)),
    ("bfins", 0xEFC0, False, (10, 21, 22, 24, 21, 21)),
]

# Bit-field operation -> (helper kind, operation constant or None).
BF_KIND = {
    "bftst": ("modify", "M68KI_BF_TST"), "bfchg": ("modify", "M68KI_BF_CHG"),
    "bfclr": ("modify", "M68KI_BF_CLR"), "bfset": ("modify", "M68KI_BF_SET"),
    "bfextu": ("extract", "M68KI_BF_EXTU"), "bfexts": ("extract", "M68KI_BF_EXTS"),
    "bfffo": ("extract", "M68KI_BF_FFO"), "bfins": ("insert", None),
}

EXT16 = "uint32_t ext = m68ki_fetch_ext_16();\n"


def _bitfield_body(name):
    kind, op = BF_KIND[name]
    args = (op + ", ") if op else ""

    def body(form):
        # The bit-field word comes first, then the effective address's own extension words.
        if form == "d":
            return EXT16 + "m68ki_bf_reg_%s(%sext, m68ki_field_ry());\n" % (kind, args)
        return (EXT16 + "uint32_t ea = %s;\n" % ea_addr(form)
                + "m68ki_bf_mem_%s(%sext, ea);\n" % (kind, args))
    return body


# CALLM: no module is entered; the operand's extension words and one more word are stepped over.
def _callm_body(form):
    return "(void)%s;\nm68ki_cpu.pc += 2;\n" % ea_addr(form)


def _ea_ext_body(helper, size):
    return lambda form: EXT16 + "uint32_t ea = %s;\n%s(%d, ext, ea);\n" % (ea_addr(form, size), helper, size)


# DIVL and MULL: extension word, then the long source operand, then the registers it names.
def _long_source_body(helper):
    return lambda form: EXT16 + "uint32_t src = %s;\n%s(ext, src);\n" % (Operand(form, 32, reg="y").read_long(), helper)


CAS2 = "uint32_t e = m68ki_fetch_ext_32();\nm68ki_cas2(%d, e);\n"

EXTB = ("uint32_t& d = m68ki_dy();\n"
        "d = m68ki_sext_8(d);\n"
        "m68ki_flags_logical(32, d);\n")

PACK_RR = ("uint32_t adj = m68ki_fetch_ext_16();\n"
           "m68ki_merge_dreg(8, m68ki_pack_digits(m68ki_dy() + adj), m68ki_field_rx());\n")
UNPK_RR = ("uint32_t adj = m68ki_fetch_ext_16();\n"
           "m68ki_merge_dreg(16, m68ki_unpk_digits(m68ki_dy()) + adj, m68ki_field_rx());\n")


# -(Ay),-(Ax): the source is read before the adjustment word is fetched, the destination written
# after it; A7 steps by 2 per byte. With Ax = Ay the steps follow one another.
def _pack_mm(sx, sy):
    return ("uint32_t& ay = m68ki_ay();\n"
            "ay -= %d;\n"
            "uint32_t low = m68ki_bus_read_8(ay);\n"
            "ay -= %d;\n"
            "uint32_t high = m68ki_bus_read_8(ay);\n"
            "uint32_t adj = m68ki_fetch_ext_16();\n"
            "uint32_t& ax = m68ki_ax();\n"
            "ax -= %d;\n"
            "m68ki_bus_write_8(ax, m68ki_pack_digits(((high << 8) | low) + adj));\n" % (sy, sy, sx))


def _unpk_mm(sx, sy):
    return ("uint32_t& ay = m68ki_ay();\n"
            "ay -= %d;\n"
            "uint32_t s = m68ki_bus_read_8(ay);\n"
            "uint32_t adj = m68ki_fetch_ext_16();\n"
            "uint32_t v = m68ki_unpk_digits(s) + adj;\n"
            "uint32_t& ax = m68ki_ax();\n"
            "ax -= %d;\n"
            "m68ki_bus_write_8(ax, v);\n"
            "ax -= %d;\n"
            "m68ki_bus_write_8(ax, v >> 8);\n" % (sy, sx, sx))


# TRAPcc: the operand (0, 1 or 2 words) is stepped over unread, so that a taken trap stacks
# the next instruction's address; the handler finds the operand at the stacked address + 2.
def _trapcc_body(cc, length):
    body = "m68ki_cpu.pc += %d;\n" % length if length else ""
    if cc == 0:
        return body + "m68ki_raise_trapv();\n"
    if cc == 1:
        return body
    return body + "if (m68ki_test_cond(%d))\n    m68ki_raise_trapv();\n" % cc


def entries():
    out = []
    for name, base, pc_forms, cyc in BITFIELD:
        text = "d ai di ix aw al" + (" pcdi pcix" if pc_forms else "")
        out += ea_family(name, 32, base, _forms(text, cyc), _bitfield_body(name))

    out += ea_family("callm", 32, 0x06C0, _forms("ai di ix aw al pcdi pcix", (64, 65, 67, 64, 64, 65, 67)),
                     _callm_body)
    out.append(gated("rtm_32", 0xFFF0, 0x06C0, (0, 0, 19), "// No module return is carried out.\n"))

    cas = _ea_ext_body("m68ki_cas", 8)
    out += ea_family("cas", 8, 0x0AC0, _forms("ai pi pi7 pd pd7 di ix aw al", (16, 16, 16, 17, 17, 17, 19, 16, 16)),
                     cas)
    for size, base in ((16, 0x0CC0), (32, 0x0EC0)):
        out += ea_family("cas", size, base, _forms("ai pi pd di ix aw al", (16, 16, 17, 17, 19, 16, 16)),
                         _ea_ext_body("m68ki_cas", size))
    out.append(gated("cas2_16", 0xFFFF, 0x0CFC, (0, 0, 12), CAS2 % 16))
    out.append(gated("cas2_32", 0xFFFF, 0x0EFC, (0, 0, 12), CAS2 % 32))

    for size, base in ((8, 0x00C0), (16, 0x02C0), (32, 0x04C0)):
        out += ea_family("chk2cmp2", size, base, _forms("ai di ix aw al pcdi pcix", (22, 23, 25, 22, 22, 23, 25)),
                         _ea_ext_body("m68ki_chk2cmp2", size))

    all_forms = "d ai pi pd di ix aw al pcdi pcix i"
    out += ea_family("mull", 32, 0x4C00, _forms(all_forms, (43, 47, 47, 48, 48, 50, 47, 47, 48, 50, 47)),
                     _long_source_body("m68ki_mull"))
    out += ea_family("divl", 32, 0x4C40, _forms(all_forms, (84, 88, 88, 89, 89, 91, 88, 88, 89, 91, 88)),
                     _long_source_body("m68ki_divl"))
    out.append(gated("extb_32", 0xFFF8, 0x49C0, (0, 0, 4), EXTB))

    for mn, rr, mm, rr_cyc, rr_body, mm_body in (("pack", 0x8140, 0x8148, 6, PACK_RR, _pack_mm),
                                                 ("unpk", 0x8180, 0x8188, 8, UNPK_RR, _unpk_mm)):
        out.append(gated("%s_16_rr" % mn, 0xF1F8, rr, (0, 0, rr_cyc), rr_body))
        out.append(gated("%s_16_mm" % mn, 0xF1F8, mm, (0, 0, 13), mm_body(1, 1)))
        out.append(gated("%s_16_mm_ax7" % mn, 0xFFF8, mm | 0x0E00, (0, 0, 13), mm_body(2, 1)))
        out.append(gated("%s_16_mm_ay7" % mn, 0xF1FF, mm | 0x0007, (0, 0, 13), mm_body(1, 2)))
        out.append(gated("%s_16_mm_axy7" % mn, 0xFFFF, mm | 0x0E07, (0, 0, 13), mm_body(2, 2)))

    for cc, cname in enumerate(cc_names()):
        base = 0x5000 | (cc << 8)
        out.append(gated("trap%s" % cname, 0xFFFF, base | 0xFC, (0, 0, 4), _trapcc_body(cc, 0)))
        out.append(gated("trap%s_16" % cname, 0xFFFF, base | 0xFA, (0, 0, 6), _trapcc_body(cc, 2)))
        out.append(gated("trap%s_32" % cname, 0xFFFF, base | 0xFB, (0, 0, 8), _trapcc_body(cc, 4)))
    return out
