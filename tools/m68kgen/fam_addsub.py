# fam_addsub.py: ADD, ADDA, ADDI, ADDQ, ADDX and their subtraction twins SUB, SUBA, SUBI,
# SUBQ, SUBX. The two families share every form and cost but one (SUBQ.W to An).
from ea import *
from alu import *

ADDA_CYCLES = {
    "d": ("8/8/2", "6/6/2"), "a": ("8/8/2", "6/6/2"), "ai": ("12/12/6", "14/14/6"),
    "pi": ("12/12/6", "14/14/6"), "pd": ("14/14/7", "16/16/7"), "di": ("16/16/7", "18/18/7"),
    "ix": ("18/18/9", "20/20/9"), "aw": ("16/16/6", "18/18/6"), "al": ("20/20/6", "22/22/6"),
    "pcdi": ("16/16/7", "18/18/7"), "pcix": ("18/18/9", "20/20/9"), "i": ("14/12/4", "16/14/6"),
}

IMM_CYCLES = dict(IMM_RMW_CYCLES, d=size_row("8/8/2", "8/8/2", "16/14/2"))

ADDX_CYCLES = {"rr": size_row("4/4/2", "4/4/2", "8/6/2"),
               "mm": size_row("18/18/12", "18/18/12", "30/30/12")}

# The operation of each family: handler prefix, flag function, address-register operator,
# opcode bases (ea,Dx / ADDA.W / ADDI / ADDQ) and the SUBQ.W-to-An cost.
OPS = {
    "add": dict(flags="m68ki_flags_add", flagsx="m68ki_flags_addx", op="+",
                er=0xD000, a=0xD0C0, imm=0x0600, q=0x5000, q16a="4/4/2"),
    "sub": dict(flags="m68ki_flags_sub", flagsx="m68ki_flags_subx", op="-",
                er=0x9000, a=0x90C0, imm=0x0400, q=0x5100, q16a="8/4/2"),
}

QUICK_DATA = "uint32_t src = (((m68ki_cpu.opword >> 9) - 1) & 7) + 1;\n"


def _er(name, o, out):
    for size in SIZE_BITS:
        for form in sized_forms(size, ALL_SOURCES):
            s = Operand(form, size, reg="y", var="src_ea")
            d = Operand("d", size, reg="x")
            body = (s.load("src")
                    + "uint32_t res = %s(%d, src, m68ki_dx());\n" % (o["flags"], size)
                    + d.write("res"))
            mask, match = pattern(o["er"] | (SIZE_CODE[size] << 6), 0xF1C0, s_form=form)
            out.append(Entry("%s_%d_er_%s" % (name, size, form), mask, match,
                             SOURCE_CYCLES[form][size], body))


def _rmw(size, form, src_code, flags_fn):
    """Read-modify-write of a memory destination: address once, one read, flags, one write."""
    d = Operand(form, size, reg="y", var="ea")
    return (src_code + d.setup()
            + "uint32_t dst = %s;\n" % d.read()
            + "uint32_t res = %s(%d, src, dst);\n" % (flags_fn, size)
            + d.write("res"))


def _re(name, o, out):
    for size in SIZE_BITS:
        for form in sized_forms(size, ALTERABLE_MEMORY):
            body = _rmw(size, form, "uint32_t src = m68ki_dx();\n", o["flags"])
            mask, match = pattern((o["er"] | 0x100) | (SIZE_CODE[size] << 6), 0xF1C0, s_form=form)
            out.append(Entry("%s_%d_re_%s" % (name, size, form), mask, match,
                             RMW_CYCLES[form][size], body))


def _adda(name, o, out):
    for size, base in ((16, o["a"]), (32, o["a"] | 0x100)):
        for form in ALL_SOURCES:
            s = Operand(form, size, reg="y", var="src_ea")
            src = "m68ki_sext_16(src)" if size == 16 else "src"
            # Ax is read after the source's own (An)+ / -(An) step.
            body = s.load("src") + "m68ki_ax() = m68ki_ax() %s %s;\n" % (o["op"], src)
            mask, match = pattern(base, 0xF1C0, s_form=form)
            cyc = ADDA_CYCLES[form][0 if size == 16 else 1]
            out.append(Entry("%sa_%d_%s" % (name, size, form), mask, match, cycle_cells(cyc), body))


def _imm(name, o, out):
    for size in SIZE_BITS:
        for form in sized_forms(size, ALTERABLE_DATA):
            # The immediate precedes the destination's extension words in the stream.
            src = "uint32_t src = %s;\n" % Operand("i", size).read()
            if form == "d":
                d = Operand("d", size, reg="y")
                body = src + "uint32_t res = %s(%d, src, m68ki_dy());\n" % (o["flags"], size) + d.write("res")
            else:
                body = _rmw(size, form, src, o["flags"])
            mask, match = pattern(o["imm"] | (SIZE_CODE[size] << 6), 0xFFC0, s_form=form)
            out.append(Entry("%si_%d_%s" % (name, size, form), mask, match, IMM_CYCLES[form][size], body))


def _quick(name, o, out):
    for size in SIZE_BITS:
        for form in sized_forms(size, ["d", "a"] + ALTERABLE_MEMORY):
            if form == "d":
                d = Operand("d", size, reg="y")
                body = QUICK_DATA + "uint32_t res = %s(%d, src, m68ki_dy());\n" % (o["flags"], size) + d.write("res")
                cyc = SOURCE_CYCLES["d"][size] if size != 32 else cycle_cells("8/8/2")
            elif form == "a":
                # Address registers take the whole 32 bits, also for .W, and keep the flags.
                body = QUICK_DATA + "m68ki_ay() = m68ki_ay() %s src;\n" % o["op"]
                cyc = cycle_cells(o["q16a"]) if size == 16 else cycle_cells("8/8/2")
            else:
                body = _rmw(size, form, QUICK_DATA, o["flags"])
                cyc = RMW_CYCLES[form][size]
            mask, match = pattern(o["q"] | (SIZE_CODE[size] << 6), 0xF1C0, s_form=form)
            out.append(Entry("%sq_%d_%s" % (name, size, form), mask, match, cyc, body))


def _x(name, o, out):
    base = o["er"] | 0x100
    for size in SIZE_BITS:
        code = SIZE_CODE[size] << 6
        body = ("uint32_t res = %s(%d, m68ki_dy(), m68ki_dx());\n" % (o["flagsx"], size)
                + Operand("d", size, reg="x").write("res"))
        out.append(Entry("%sx_%d_rr" % (name, size), 0xF1F8, base | code, ADDX_CYCLES["rr"][size], body))
        variants = [("mm", "pd", "pd", 0xF1F8, base | 8)]
        if size == 8:
            variants += [("mm_ax7", "pd", "pd7", 0xFFF8, base | 0x0E08),
                         ("mm_ay7", "pd7", "pd", 0xF1FF, base | 0x000F),
                         ("mm_axy7", "pd7", "pd7", 0xFFFF, base | 0x0E0F)]
        for suffix, sform, dform, mask, match in variants:
            # The source is stepped and read before the destination.
            s = Operand(sform, size, reg="y", var="src_ea")
            d = Operand(dform, size, reg="x", var="dst_ea")
            body = (s.load("src") + d.load("dst")
                    + "uint32_t res = %s(%d, src, dst);\n" % (o["flagsx"], size)
                    + d.write("res"))
            out.append(Entry("%sx_%d_%s" % (name, size, suffix), mask, match | code,
                             ADDX_CYCLES["mm"][size], body))


def entries():
    out = []
    for name, o in OPS.items():
        _er(name, o, out)
        _re(name, o, out)
        _adda(name, o, out)
        _imm(name, o, out)
        _quick(name, o, out)
        _x(name, o, out)
    return out
