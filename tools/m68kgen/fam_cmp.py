# fam_cmp.py: CMP, CMPA, CMPI, CMPM and TST, whose only result is the condition codes (X kept).
# CMPI with a PC-relative operand and TST of An, PC-relative or immediate operands exist only
# on the 020 class; the earlier models take the illegal-instruction exception for them.
from ea import *
from alu import *

# CMP <ea>,Dx reads its source at the cost ADD does; only the immediate source differs.
CMP_CYCLES = dict(SOURCE_CYCLES, i=size_row("8/8/4", "8/8/4", "14/14/6"))

CMPA_CYCLES = {
    "d": ("6/6/4", "6/6/4"), "a": ("6/6/4", "6/6/4"), "ai": ("10/10/8", "14/14/8"),
    "pi": ("10/10/8", "14/14/8"), "pd": ("12/12/9", "16/16/9"), "di": ("14/14/9", "18/18/9"),
    "ix": ("16/16/11", "20/20/11"), "aw": ("14/14/8", "18/18/8"), "al": ("18/18/8", "22/22/8"),
    "pcdi": ("14/14/9", "18/18/9"), "pcix": ("16/16/11", "20/20/11"), "i": ("10/10/6", "14/14/8"),
}

CMPI_CYCLES = {
    "d": size_row("8/8/2", "8/8/2", "14/12/2"),
    "ai": size_row("12/12/6", "12/12/6", "20/20/6"),
    "pi": size_row("12/12/6", "12/12/6", "20/20/6"),
    "pi7": size_row("12/12/6", "-", "-"),
    "pd": size_row("14/14/7", "14/14/7", "22/22/7"),
    "pd7": size_row("14/14/7", "-", "-"),
    "di": size_row("16/16/7", "16/16/7", "24/24/7"),
    "ix": size_row("18/18/9", "18/18/9", "26/26/9"),
    "aw": size_row("16/16/6", "16/16/6", "24/24/6"),
    "al": size_row("20/20/6", "20/20/6", "28/28/6"),
    "pcdi": size_row("0/0/7", "0/0/7", "0/0/7"),
    "pcix": size_row("0/0/9", "0/0/9", "0/0/9"),
}

TST_CYCLES = {
    "d": size_row("4/4/2", "4/4/2", "4/4/2"),
    "a": size_row("-", "0/0/2", "0/0/2"),
    "ai": size_row("8/8/6", "8/8/6", "12/12/6"),
    "pi": size_row("8/8/6", "8/8/6", "12/12/6"),
    "pi7": size_row("8/8/6", "-", "-"),
    "pd": size_row("10/10/7", "10/10/7", "14/14/7"),
    "pd7": size_row("10/10/7", "-", "-"),
    "di": size_row("12/12/7", "12/12/7", "16/16/7"),
    "ix": size_row("14/14/9", "14/14/9", "18/18/9"),
    "aw": size_row("12/12/6", "12/12/6", "16/16/6"),
    "al": size_row("16/16/6", "16/16/6", "20/20/6"),
    "pcdi": size_row("0/0/7", "0/0/7", "0/0/7"),
    "pcix": size_row("0/0/9", "0/0/9", "0/0/9"),
    "i": size_row("0/0/6", "0/0/6", "0/0/6"),
}

def _cmp(out):
    for size in SIZE_BITS:
        for form in sized_forms(size, ALL_SOURCES):
            s = Operand(form, size, reg="y", var="src_ea")
            body = s.load("src") + "m68ki_flags_cmp(%d, src, m68ki_dx());\n" % size
            mask, match = pattern(0xB000 | (SIZE_CODE[size] << 6), 0xF1C0, s_form=form)
            out.append(Entry("cmp_%d_%s" % (size, form), mask, match, CMP_CYCLES[form][size], body))


def _cmpa(out):
    for size, base in ((16, 0xB0C0), (32, 0xB1C0)):
        for form in ALL_SOURCES:
            s = Operand(form, size, reg="y", var="src_ea")
            src = "m68ki_sext_16(src)" if size == 16 else "src"
            # Ax is compared after the source's own step, over all 32 bits for both sizes.
            body = s.load("src") + "m68ki_flags_cmp(32, %s, m68ki_ax());\n" % src
            mask, match = pattern(base, 0xF1C0, s_form=form)
            cyc = cycle_cells(CMPA_CYCLES[form][0 if size == 16 else 1])
            out.append(Entry("cmpa_%d_%s" % (size, form), mask, match, cyc, body))


def _cmpi(out):
    for size in SIZE_BITS:
        for form in sized_forms(size, ALTERABLE_DATA + ["pcdi", "pcix"]):
            d = Operand(form, size, reg="y", var="ea")
            gate = ILLEGAL_BEFORE_020 if form in ("pcdi", "pcix") else ""
            body = (gate + "uint32_t src = %s;\n" % Operand("i", size).read()
                    + d.load("dst") + "m68ki_flags_cmp(%d, src, dst);\n" % size)
            mask, match = pattern(0x0C00 | (SIZE_CODE[size] << 6), 0xFFC0, s_form=form)
            out.append(Entry("cmpi_%d_%s" % (size, form), mask, match, CMPI_CYCLES[form][size], body))


def _cmpm(out):
    for size in SIZE_BITS:
        code = SIZE_CODE[size] << 6
        variants = [("", "pi", "pi", 0xF1F8, 0xB108)]
        if size == 8:
            variants += [("_ax7", "pi", "pi7", 0xFFF8, 0xBF08),
                         ("_ay7", "pi7", "pi", 0xF1FF, 0xB10F),
                         ("_axy7", "pi7", "pi7", 0xFFFF, 0xBF0F)]
        for suffix, sform, dform, mask, match in variants:
            s = Operand(sform, size, reg="y", var="src_ea")
            d = Operand(dform, size, reg="x", var="dst_ea")
            body = s.load("src") + d.load("dst") + "m68ki_flags_cmp(%d, src, dst);\n" % size
            cyc = (20, 20, 9) if size == 32 else (12, 12, 9)
            out.append(Entry("cmpm_%d%s" % (size, suffix), mask, match | code, cyc, body))


def _tst(out):
    for size in SIZE_BITS:
        for form in sized_forms(size, ALL_SOURCES):
            s = Operand(form, size, reg="y", var="ea")
            gate = ILLEGAL_BEFORE_020 if form in ("a", "pcdi", "pcix", "i") else ""
            body = gate + s.load("res") + "m68ki_flags_logical(%d, res);\n" % size
            mask, match = pattern(0x4A00 | (SIZE_CODE[size] << 6), 0xFFC0, s_form=form)
            out.append(Entry("tst_%d_%s" % (size, form), mask, match, TST_CYCLES[form][size], body))


def entries():
    out = []
    _cmp(out)
    _cmpa(out)
    _cmpi(out)
    _cmpm(out)
    _tst(out)
    return out
