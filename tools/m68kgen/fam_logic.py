# fam_logic.py: AND, OR, EOR, NOT, the immediate forms ANDI, ORI, EORI and those three on CCR
# and (privileged) on SR. AND and ANDI store their flags before a memory write-back, the
# others after it: an interrupt raised by that write stacks the SR of that moment.
from ea import *
from alu import *

D_CYCLES = {"eor": size_row("4/4/2", "4/4/2", "8/6/2"), "not": size_row("4/4/2", "4/4/2", "6/6/2")}

IMM_D_CYCLES = {"andi": size_row("8/8/2", "8/8/2", "14/14/2"), "ori": size_row("8/8/2", "8/8/2", "16/14/2"),
                "eori": size_row("8/8/2", "8/8/2", "16/14/2")}

OPERATOR = {"and": "&", "or": "|", "eor": "^"}
FLAGS_FIRST = {"and": True, "or": False, "eor": False, "not": False}


def _store(size, dest, flags_first):
    """Write 'res' to its destination with the flag store on the side the family wants."""
    flags = "m68ki_flags_logical(%d, res);\n" % size
    if dest.form == "d" or not flags_first:
        return dest.write("res") + flags
    return flags + dest.write("res")


def _er(name, base, out):
    for size in SIZE_BITS:
        for form in sized_forms(size, DATA_SOURCES):
            s = Operand(form, size, reg="y", var="src_ea")
            body = (s.load("src") + "uint32_t res = m68ki_mask(%d, m68ki_dx() %s src);\n" % (size, OPERATOR[name])
                    + Operand("d", size, reg="x").write("res") + "m68ki_flags_logical(%d, res);\n" % size)
            mask, match = pattern(base | (SIZE_CODE[size] << 6), 0xF1C0, s_form=form)
            out.append(Entry("%s_%d_er_%s" % (name, size, form), mask, match, SOURCE_CYCLES[form][size], body))


def _to_ea(name, base, forms_list, prefix, cycles, out):
    """Dx op ea -> ea (AND/OR re, EOR) and NOT ea."""
    for size in SIZE_BITS:
        for form in sized_forms(size, forms_list):
            d = Operand(form, size, reg="y", var="ea")
            value = "~dst" if name == "not" else "dst %s m68ki_dx()" % OPERATOR[name]
            body = (d.load("dst") + "uint32_t res = m68ki_mask(%d, %s);\n" % (size, value)
                    + _store(size, d, FLAGS_FIRST[name]))
            cyc = D_CYCLES[name][size] if form == "d" else cycles[form][size]
            mask, match = pattern(base | (SIZE_CODE[size] << 6), 0xF1C0 if name != "not" else 0xFFC0,
                                  s_form=form)
            out.append(Entry("%s_%d_%s%s" % (name, size, prefix, form), mask, match, cyc, body))


def _imm(name, base, out):
    op = OPERATOR[name[:-1]]
    for size in SIZE_BITS:
        for form in sized_forms(size, ALTERABLE_DATA):
            # The immediate comes first in the stream, the destination's words after it.
            d = Operand(form, size, reg="y", var="ea")
            body = ("uint32_t src = %s;\n" % Operand("i", size).read() + d.load("dst")
                    + "uint32_t res = m68ki_mask(%d, dst %s src);\n" % (size, op)
                    + _store(size, d, name == "andi"))
            cyc = IMM_D_CYCLES[name][size] if form == "d" else IMM_RMW_CYCLES[form][size]
            mask, match = pattern(base | (SIZE_CODE[size] << 6), 0xFFC0, s_form=form)
            out.append(Entry("%s_%d_%s" % (name, size, form), mask, match, cyc, body))


def _status(name, base, out):
    op = OPERATOR[name[:-1]]
    # CCR: only X N Z V C change, in any mode.
    out.append(Entry("%s_16_toc" % name, 0xFFFF, base | 0x3C, (20, 16, 12),
                     "uint32_t src = m68ki_fetch_ext_16();\n"
                     "m68ki_split_ccr(m68ki_compose_ccr() %s src);\n" % op))
    # SR: privileged; refused before the immediate is fetched. The write may switch stacks and
    # take an interrupt that the new mask lets through.
    out.append(Entry("%s_16_tos" % name, 0xFFFF, base | 0x7C, (20, 16, 12),
                     PRIVILEGED +
                     "uint32_t src = m68ki_fetch_ext_16();\n"
                     "m68ki_split_sr(m68ki_compose_sr() %s src);\n" % op))


def entries():
    out = []
    _er("or", 0x8000, out)
    _er("and", 0xC000, out)
    _to_ea("or", 0x8100, ALTERABLE_MEMORY, "re_", RMW_CYCLES, out)
    _to_ea("and", 0xC100, ALTERABLE_MEMORY, "re_", RMW_CYCLES, out)
    _to_ea("eor", 0xB100, ALTERABLE_DATA, "", RMW_CYCLES, out)
    _to_ea("not", 0x4600, ALTERABLE_DATA, "", RMW_CYCLES, out)
    for name, base in (("ori", 0x0000), ("andi", 0x0200), ("eori", 0x0A00)):
        _imm(name, base, out)
        _status(name, base, out)
    return out
