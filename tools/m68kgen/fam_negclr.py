# fam_negclr.py: NEG, NEGX, CLR and EXT, the one-operand arithmetic on a data register or an
# alterable memory operand.
from ea import *
from alu import *

# NEG and NEGX: the costs of a read-modify-write operand.
NEG_CYCLES = dict(RMW_CYCLES, d=size_row("4/4/2", "4/4/2", "6/6/2"))

# CLR writes without reading, but the 68000 still takes the read-modify-write time.
CLR_CYCLES = {
    "d": size_row("4/4/2", "4/4/2", "6/6/2"),
    "ai": size_row("12/8/8", "12/8/8", "20/12/8"),
    "pi": size_row("12/8/8", "12/8/8", "20/12/8"),
    "pi7": size_row("12/8/8", "-", "-"),
    "pd": size_row("14/10/9", "14/10/9", "22/14/9"),
    "pd7": size_row("14/10/9", "-", "-"),
    "di": size_row("16/12/9", "16/12/9", "24/16/9"),
    "ix": size_row("18/14/11", "18/14/11", "26/20/11"),
    "aw": size_row("16/12/8", "16/12/8", "24/16/8"),
    "al": size_row("20/14/8", "20/14/8", "28/20/8"),
}


def _negate(size, form, flags_fn):
    # 0 - operand (- X): flags first, then the write-back to the same place.
    o = Operand(form, size, reg="y", var="ea")
    return (o.setup() + "uint32_t res = %s(%d, %s, 0);\n" % (flags_fn, size, o.read())
            + o.write("res"))


def _clear(size, form):
    o = Operand(form, size, reg="y", var="ea")
    return o.setup() + o.write("0") + "m68ki_flags_logical(%d, 0);\n" % size


EXT_16 = """uint32_t res = m68ki_sext_8(m68ki_dy()) & 0xFFFF;
m68ki_merge_dreg(16, res, m68ki_field_ry());
m68ki_flags_logical(16, res);
"""

EXT_32 = """uint32_t res = m68ki_sext_16(m68ki_dy());
m68ki_dy() = res;
m68ki_flags_logical(32, res);
"""


def entries():
    out = []
    families = [
        ("negx", 0x4000, lambda s, f: _negate(s, f, "m68ki_flags_subx"), NEG_CYCLES),
        ("clr", 0x4200, _clear, CLR_CYCLES),
        ("neg", 0x4400, lambda s, f: _negate(s, f, "m68ki_flags_sub"), NEG_CYCLES),
    ]
    for name, base, body_of, cycles in families:
        for size in SIZE_BITS:
            for form in sized_forms(size, ALTERABLE_DATA):
                mask, match = pattern(base | (SIZE_CODE[size] << 6), 0xFFC0, s_form=form)
                out.append(Entry("%s_%d_%s" % (name, size, form), mask, match,
                                 cycles[form][size], body_of(size, form)))
    out.append(Entry("ext_16", 0xFFF8, 0x4880, (4, 4, 4), EXT_16))
    out.append(Entry("ext_32", 0xFFF8, 0x48C0, (4, 4, 4), EXT_32))
    return out
