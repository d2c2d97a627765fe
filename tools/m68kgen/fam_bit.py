# fam_bit.py: BTST, BCHG, BCLR, BSET on one bit of a data register (any of 32) or of a memory
# byte (any of 8), numbered by Dx or by an immediate word. Only Z changes; the write-back of
# the memory forms is the instruction's last act, after Z is stored.
from ea import *

# 68000 cycles by form: BTST Dx, BTST #, BCHG Dx, BCHG #, BCLR Dx, BCLR #, BSET Dx, BSET #,
# then the 020-class value shared by all eight.
CYCLES = {
    "d": (6, 10, 8, 12, 10, 14, 8, 12, 4),
    "ai": (8, 12, 12, 16, 12, 16, 12, 16, 8),
    "pi": (8, 12, 12, 16, 12, 16, 12, 16, 8),
    "pi7": (8, 12, 12, 16, 12, 16, 12, 16, 8),
    "pd": (10, 14, 14, 18, 14, 18, 14, 18, 9),
    "pd7": (10, 14, 14, 18, 14, 18, 14, 18, 9),
    "di": (12, 16, 16, 20, 16, 20, 16, 20, 9),
    "ix": (14, 18, 18, 22, 18, 22, 18, 22, 11),
    "aw": (12, 16, 16, 20, 16, 20, 16, 20, 8),
    "al": (16, 20, 20, 24, 20, 24, 20, 24, 8),
    "pcdi": (12, 16, None, None, None, None, None, None, 9),
    "pcix": (14, 18, None, None, None, None, None, None, 11),
    "i": (8, None, None, None, None, None, None, None, 6),
}

OPS = [("btst", 0, None), ("bchg", 1, "value ^ mask"), ("bclr", 2, "value & ~mask"),
       ("bset", 3, "value | mask")]
MEM_FORMS = ["ai", "pi", "pi7", "pd", "pd7", "di", "ix", "aw", "al"]


def _forms(op, by_reg):
    if op != "btst":
        return ["d"] + MEM_FORMS
    return ["d"] + MEM_FORMS + ["pcdi", "pcix"] + (["i"] if by_reg else [])


def _body(op, new_value, form, by_reg):
    # The bit-number word comes straight after the opcode, before the operand's words.
    number = "m68ki_dx()" if by_reg else "m68ki_fetch_ext_16()"
    width = 32 if form == "d" else 8
    o = Operand(form, width, reg="y", var="ea")
    body = "uint32_t mask = 1u << (%s & %d);\n" % (number, width - 1)
    body += o.load("value") + "m68ki_cpu.flag_notz = value & mask;\n"
    if new_value is not None:
        body += o.write(new_value) if form != "d" else "m68ki_dy() = %s;\n" % new_value
    return body


def entries():
    out = []
    for op, idx, new_value in OPS:
        for by_reg in (True, False):
            base = (0x0100 if by_reg else 0x0800) | (idx << 6)
            for form in _forms(op, by_reg):
                cyc = CYCLES[form]
                c0 = cyc[idx * 2 + (0 if by_reg else 1)]
                c1 = c0 + 2 if (op == "bclr" and by_reg and form != "d") else c0
                mask, match = pattern(base, 0xF1C0 if by_reg else 0xFFC0, s_form=form)
                name = "%s_%d_%s_%s" % (op, 32 if form == "d" else 8, "r" if by_reg else "s", form)
                out.append(Entry(name, mask, match, (c0, c1, cyc[8]), _body(op, new_value, form, by_reg)))
    return out
