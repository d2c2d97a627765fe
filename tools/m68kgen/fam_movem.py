# MOVEM and MOVEP. MOVEM walks its register mask from bit 0 and charges per register moved;
# MOVEP moves a data register to or from every other byte (the 8-bit peripherals' layout).
from ea import *

RE_FORMS = forms("ai pd di ix aw al")
ER_FORMS = forms("ai pi di ix aw al pcdi pcix")

RE_CYCLES = {
    16: {"ai": (12, 12, 8), "pd": (8, 8, 4), "di": (16, 16, 9), "ix": (18, 18, 11),
         "aw": (16, 16, 8), "al": (20, 20, 8)},
    32: {"ai": (16, 16, 8), "pd": (8, 8, 4), "di": (20, 20, 9), "ix": (22, 22, 11),
         "aw": (20, 20, 8), "al": (24, 24, 8)},
}
ER_CYCLES = {
    16: {"ai": (16, 16, 12), "pi": (12, 12, 8), "di": (20, 20, 13), "ix": (22, 22, 15),
         "aw": (20, 20, 12), "al": (24, 24, 12), "pcdi": (20, 20, 13), "pcix": (22, 22, 15)},
    32: {"ai": (20, 20, 12), "pi": (12, 12, 8), "di": (24, 24, 13), "ix": (26, 26, 15),
         "aw": (24, 24, 12), "al": (28, 28, 12), "pcdi": (24, 24, 13), "pcix": (26, 26, 15)},
}

HELPERS = """\
// MOVEM stores the registers' values from the start of the instruction. Only A7 can change
// on the way (an interrupt taken inside one of the writes switches or pushes the stack), so
// it alone is read from the copy made at the start.
static inline uint32_t m68ki_movem_reg(uint32_t n, uint32_t a7_at_start)
{
    return n == 15 ? a7_at_start : m68ki_cpu.regs[n];
}

// The lowest set bit of a non-empty register mask.
static inline uint32_t m68ki_movem_next(uint32_t list)
{
    return (uint32_t)__builtin_ctz(list);
}

static inline void m68ki_movem_charge(uint32_t count, uint32_t shift)
{
    m68ki_charge_cycles((int32_t)(count << shift));
}
"""


def start_address(form):
    # The mask word comes first, then the operand's own extension words.
    if form in ("pi", "pd"):
        return "uint32_t ea = m68ki_ay();\n"
    return "uint32_t ea = %s;\n" % Operand(form, 16, reg="y").addr_expr()


def re_body(size, form):
    n = size // 8
    shift = "m68ki_cpu.movem%d_reg_shift" % size
    body = ("uint32_t list = m68ki_fetch_ext_16();\n" + start_address(form) +
            "uint32_t a7 = m68ki_cpu.regs[15];\n"
            "uint32_t count = 0;\n")
    if form == "pd":
        # The mask is reversed (bit 0 = A7 ... bit 15 = D0) and each register goes below the
        # previous one; An itself changes only at the end.
        write = ("m68ki_bus_write_32_low_first(ea, value);" if size == 32
                 else "m68ki_bus_write_16(ea, value);")
        body += ("for (; list; list &= list - 1, count++) {\n"
                 "    uint32_t value = m68ki_movem_reg(15 - m68ki_movem_next(list), a7);\n"
                 "    ea -= %d;\n"
                 "    %s\n"
                 "}\n"
                 "m68ki_ay() = ea;\n" % (n, write))
    else:
        body += ("for (; list; list &= list - 1, count++) {\n"
                 "    m68ki_bus_write_%d(ea, m68ki_movem_reg(m68ki_movem_next(list), a7));\n"
                 "    ea += %d;\n"
                 "}\n" % (size, n))
    return body + "m68ki_movem_charge(count, %s);\n" % shift


def er_body(size, form):
    n = size // 8
    shift = "m68ki_cpu.movem%d_reg_shift" % size
    read = ("m68ki_sext_16(m68ki_bus_read_16(ea))" if size == 16 else "m68ki_bus_read_32(ea)")
    body = ("uint32_t list = m68ki_fetch_ext_16();\n" + start_address(form) +
            "uint32_t count = 0;\n"
            "for (; list; list &= list - 1, count++) {\n"
            "    m68ki_cpu.regs[m68ki_movem_next(list)] = %s;\n"
            "    ea += %d;\n"
            "}\n" % (read, n))
    if form == "pi":
        # Written after the loads, so it wins over a value loaded into An itself.
        body += "m68ki_ay() = ea;\n"
    return body + "m68ki_movem_charge(count, %s);\n" % shift


MOVEP = [
    ("movep_16_er", 0x0108, (16, 16, 12),
     "uint32_t ea = m68ki_ea_di(m68ki_field_ry());\n"
     "uint32_t hi = m68ki_bus_read_8(ea);\n"
     "uint32_t lo = m68ki_bus_read_8(ea + 2);\n"
     "m68ki_merge_dreg(16, (hi << 8) | lo, m68ki_field_rx());\n"),
    ("movep_32_er", 0x0148, (24, 24, 18),
     "uint32_t ea = m68ki_ea_di(m68ki_field_ry());\n"
     "uint32_t value = 0;\n"
     "for (uint32_t i = 0; i < 4; i++)\n"
     "    value = (value << 8) | m68ki_bus_read_8(ea + 2 * i);\n"
     "m68ki_dx() = value;\n"),
    ("movep_16_re", 0x0188, (16, 16, 11),
     "uint32_t ea = m68ki_ea_di(m68ki_field_ry());\n"
     "uint32_t value = m68ki_dx();\n"
     "m68ki_bus_write_8(ea, value >> 8);\n"
     "m68ki_bus_write_8(ea + 2, value);\n"),
    ("movep_32_re", 0x01C8, (24, 24, 17),
     "uint32_t ea = m68ki_ea_di(m68ki_field_ry());\n"
     "uint32_t value = m68ki_dx();\n"
     "for (uint32_t i = 0; i < 4; i++)\n"
     "    m68ki_bus_write_8(ea + 2 * i, value >> (24 - 8 * i));\n"),
]


def entries():
    out = []
    for size, bit in ((16, 0), (32, 0x40)):
        for form in RE_FORMS:
            mask, match = pattern(0x4880 | bit, 0xFFC0, s_form=form)
            out.append(Entry("movem_%d_re_%s" % (size, form), mask, match,
                             RE_CYCLES[size][form], re_body(size, form)))
        for form in ER_FORMS:
            mask, match = pattern(0x4C80 | bit, 0xFFC0, s_form=form)
            out.append(Entry("movem_%d_er_%s" % (size, form), mask, match,
                             ER_CYCLES[size][form], er_body(size, form)))
    for name, match, cycles, body in MOVEP:
        out.append(Entry(name, 0xF1F8, match, cycles, body))
    return out
