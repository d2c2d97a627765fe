# fam_shift.py: ASL, ASR, LSL, LSR, ROL, ROR, ROXL, ROXR on a data register (count 1-8 in the
# opcode, or Dx & 63) and on a memory word (count 1). No loops over bits: one shift or a pair
# of shifts, with mask tables for ASR's sign fill and ASL's overflow test.
from ea import *


def _mask_table(width):
    vals = []
    for n in range(65):
        k = min(n, width)
        vals.append(((1 << width) - 1) ^ ((1 << (width - k)) - 1))
    return vals


def _table_text(ctype, name, width):
    digits = width // 4
    vals = ["0x%0*X" % (digits, v) for v in _mask_table(width)]
    rows = [", ".join(vals[i:i + 8]) for i in range(0, len(vals), 8)]
    return "static const %s %s[65] = {\n    %s\n};\n" % (ctype, name, ",\n    ".join(rows))


HELPERS = ("// Entry n: the top n bits of the width set; from n = width on, all bits.\n"
           + _table_text("uint8_t", "m68ki_shift_8_table", 8)
           + _table_text("uint16_t", "m68ki_shift_16_table", 16)
           + _table_text("uint32_t", "m68ki_shift_32_table", 32))

KINDS = ["asr", "lsr", "roxr", "ror", "asl", "lsl", "roxl", "rol"]  # opcode order of bits 3-4, 8
REG_MATCH = {"asr": 0xE000, "lsr": 0xE008, "roxr": 0xE010, "ror": 0xE018,
             "asl": 0xE100, "lsl": 0xE108, "roxl": 0xE110, "rol": 0xE118}
REG_020 = {"asr": (6, 6), "lsr": (4, 6), "roxr": (12, 12), "ror": (8, 8),
           "asl": (8, 8), "lsl": (4, 6), "roxl": (12, 12), "rol": (8, 8)}
MEM_MATCH = {"asr": 0xE0D0, "asl": 0xE1D0, "lsr": 0xE2D0, "lsl": 0xE3D0,
             "roxr": 0xE4D0, "roxl": 0xE5D0, "ror": 0xE6D0, "rol": 0xE7D0}
MEM_FORMS = ["ai", "pi", "pd", "di", "ix", "aw", "al"]
MEM_CYCLES = {"ai": 12, "pi": 12, "pd": 14, "di": 16, "ix": 18, "aw": 16, "al": 20}
MEM_020 = {"asr": (9, 9, 10, 10, 12, 9, 9), "asl": (10, 10, 11, 11, 13, 10, 10),
           "lsr": (9, 9, 10, 10, 12, 9, 9), "lsl": (9, 9, 10, 10, 12, 9, 9),
           "roxr": (9, 9, 10, 10, 12, 9, 9), "roxl": (9, 9, 10, 10, 12, 9, 9),
           "ror": (11, 11, 12, 12, 14, 11, 11), "rol": (11, 11, 12, 12, 14, 11, 11)}


def _flags_nz(w):
    return ("m68ki_cpu.flag_n = %s;\nm68ki_cpu.flag_notz = res;\n"
            % {8: "res", 16: "res >> 8", 32: "res >> 24"}[w])


def _indent(stmts):
    return ["    " + l for l in stmts]


def _shift_core(kind, w, full):
    """ASL, LSL, ASR, LSR of s by n into res, with X, C and V. Without 'full' the count is
    known to lie in 1 .. w-1 (the word and long immediate forms)."""
    mask, t = mask_of(w), "m68ki_shift_%d_table" % w
    xc = "m68ki_cpu.flag_x = m68ki_cpu.flag_c = "
    if kind in ("asl", "lsl"):
        mid = ["res = (s << n) & %s;" % mask, xc + "((s >> (%dU - n)) & 1) << 8;" % w]
        at_w = ["res = 0;", xc + "(s & 1) << 8;"]
        past_w = ["res = 0;", xc + "0;"]
        if kind == "asl":
            # V: the top n + 1 bits of s are not all equal (a sign change on the way).
            mid += ["uint32_t m = %s[n + 1];" % t,
                    "m68ki_cpu.flag_v = ((s & m) != 0 && (s & m) != m) ? 0x80 : 0;"]
            at_w.append("m68ki_cpu.flag_v = s ? 0x80 : 0;")
            past_w.append("m68ki_cpu.flag_v = s ? 0x80 : 0;")
    elif kind == "lsr":
        mid = ["res = s >> n;", xc + "((s >> (n - 1)) & 1) << 8;"]
        at_w = ["res = 0;", xc + "(s >> %d) << 8;" % (w - 1)]
        past_w = ["res = 0;", xc + "0;"]
    else:  # asr: the sign fills from the top
        mid = ["res = s >> n;", "if (s >> %d)" % (w - 1), "    res |= %s[n];" % t,
               xc + "((s >> (n - 1)) & 1) << 8;"]
        at_w = ["res = (s >> %d) ? %s : 0;" % (w - 1, mask), xc + "(s >> %d) << 8;" % (w - 1)]
        past_w = at_w
    v_clear = [] if kind == "asl" else ["m68ki_cpu.flag_v = 0;"]
    if not full:
        return ["uint32_t res;"] + mid + v_clear
    zero = ["m68ki_cpu.flag_c = 0;"] + (["m68ki_cpu.flag_v = 0;"] if kind == "asl" else [])
    return (["uint32_t res = s;", "if (n == 0) {"] + _indent(zero)
            + ["} else if (n < %d) {" % w] + _indent(mid)
            + ["} else if (n == %d) {" % w] + _indent(at_w)
            + ["} else {"] + _indent(past_w) + ["}"] + v_clear)


def _rotate_core(kind, w, full):
    """ROL, ROR: X untouched, C the last bit rotated out (also for whole turns)."""
    mask = mask_of(w)
    if kind == "rol":
        rot, c = "((s << r) | (s >> (%dU - r))) & %s" % (w, mask), "res & 1"
    else:
        rot, c = "((s >> r) | (s << (%dU - r))) & %s" % (w, mask), "res >> %d" % (w - 1)
    if not full:
        return ["uint32_t r = n;", "uint32_t res = %s;" % rot,
                "m68ki_cpu.flag_c = (%s) << 8;" % c, "m68ki_cpu.flag_v = 0;"]
    return (["uint32_t res = s;", "if (n == 0) {", "    m68ki_cpu.flag_c = 0;", "} else {",
             "    uint32_t r = n & %dU;" % (w - 1), "    if (r != 0)", "        res = %s;" % rot,
             "    m68ki_cpu.flag_c = (%s) << 8;" % c, "}", "m68ki_cpu.flag_v = 0;"])


def _rotx_core(kind, w, full):
    """ROXL, ROXR: rotate the (w + 1)-bit value X:s; X = C = the bit that lands in X."""
    k = "r" if kind == "roxl" else "%dU - r" % (w + 1)
    rot = ["uint64_t v = ((uint64_t)m68ki_flag_x_bit() << %d) | s;" % w,
           "uint32_t k = %s;" % k,
           "v = ((v << k) | (v >> (%dU - k))) & 0x%XULL;" % (w + 1, (1 << (w + 1)) - 1),
           "res = (uint32_t)v & %s;" % mask_of(w),
           "m68ki_cpu.flag_x = m68ki_cpu.flag_c = (uint32_t)(v >> %d) << 8;" % w]
    if not full:
        return ["uint32_t r = n;", "uint32_t res;"] + rot + ["m68ki_cpu.flag_v = 0;"]
    return (["uint32_t res = s;", "uint32_t r = n %% %dU;" % (w + 1), "if (r == 0) {",
             "    m68ki_cpu.flag_c = m68ki_cpu.flag_x;", "} else {"] + _indent(rot)
            + ["}", "m68ki_cpu.flag_v = 0;"])


def _core(kind, w, full):
    if kind in ("rol", "ror"):
        lines = _rotate_core(kind, w, full)
    elif kind in ("roxl", "roxr"):
        lines = _rotx_core(kind, w, full)
    else:
        lines = _shift_core(kind, w, full)
    return "\n".join(lines) + "\n"


def _register(kind, w, by_reg):
    if by_reg:
        # Dx is read before Dy is written (Dx may be Dy); every count costs 2 cycles on the
        # 68000, also those past the width.
        head = ("uint32_t n = m68ki_dx() & 63;\n"
                "if (n != 0)\n    m68ki_charge_cycles((int32_t)(n << m68ki_cpu.shift_count_scale));\n")
    else:
        head = "uint32_t n = (((m68ki_cpu.opword >> 9) - 1) & 7) + 1;\n"
    # Byte immediates reach the width (#8); word and long immediates never do.
    full = by_reg or w == 8
    return (head + "uint32_t s = m68ki_dy() & %s;\n" % mask_of(w) + _core(kind, w, full)
            + "m68ki_merge_dreg(%d, res, m68ki_field_ry());\n" % w + _flags_nz(w))


# Memory forms shift one word by one: result, whether X follows C, the carry bit, V.
MEM_OPS = {
    "asl": ("(s << 1) & 0xFFFF", True, "s >> 15", "(s ^ res) >> 8"),
    "lsl": ("(s << 1) & 0xFFFF", True, "s >> 15", "0"),
    "asr": ("(s >> 1) | (s & 0x8000)", True, "s & 1", "0"),
    "lsr": ("s >> 1", True, "s & 1", "0"),
    "rol": ("((s << 1) | (s >> 15)) & 0xFFFF", False, "s >> 15", "0"),
    "ror": ("((s >> 1) | (s << 15)) & 0xFFFF", False, "s & 1", "0"),
    "roxl": ("((s << 1) | m68ki_flag_x_bit()) & 0xFFFF", True, "s >> 15", "0"),
    "roxr": ("(s >> 1) | (m68ki_flag_x_bit() << 15)", True, "s & 1", "0"),
}


def _memory_body(kind, form):
    o = Operand(form, 16, reg="y", var="ea")
    res, with_x, carry, v = MEM_OPS[kind]
    body = o.load("s") + "uint32_t res = %s;\nuint32_t carry = (%s) << 8;\n" % (res, carry)
    store_c = ("m68ki_cpu.flag_x = m68ki_cpu.flag_c = carry;\n" if with_x
               else "m68ki_cpu.flag_c = carry;\n")
    rest = "m68ki_cpu.flag_v = %s;\n" % v + _flags_nz(16)
    if kind in ("roxl", "roxr"):
        # X and C are stored before the write, N, Z and V after it.
        return body + store_c + o.write("res") + rest
    return body + o.write("res") + store_c + rest


def entries():
    out = []
    for kind in KINDS:
        for w in SIZE_BITS:
            base = REG_MATCH[kind] | (SIZE_CODE[w] << 6)
            c020_imm, c020_reg = REG_020[kind]
            c = 8 if w == 32 else 6
            # Immediate counts: the table builder adds 2 per count on the 68000 and 68010 rows.
            out.append(Entry("%s_%d_s" % (kind, w), 0xF1F8, base, (c, c, c020_imm), _register(kind, w, False)))
            out.append(Entry("%s_%d_r" % (kind, w), 0xF1F8, base | 0x20, (c, c, c020_reg), _register(kind, w, True)))
        for i, form in enumerate(MEM_FORMS):
            mask, match = pattern(MEM_MATCH[kind] & ~0x38, 0xFFC0, s_form=form)
            out.append(Entry("%s_16_%s" % (kind, form), mask, match,
                             (MEM_CYCLES[form], MEM_CYCLES[form], MEM_020[kind][i]), _memory_body(kind, form)))
    return out
