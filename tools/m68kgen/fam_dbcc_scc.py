# DBcc and Scc, the two condition families in the size-3 slots of line 5. DBT, DBF, ST and SF
# are handlers of their own without a test. Neither family changes a flag.
from ea import *

# DBcc: a data register counter in bits 0-2 and a 16-bit displacement word.
DBCC_DECREMENT = ("uint32_t& counter = m68ki_dy();\n"
                  "uint32_t low = (counter - 1) & 0xFFFF;\n"
                  "counter = (counter & 0xFFFF0000u) | low;\n")


def dbcc_body(cc):
    if cc == 0:
        return "m68ki_cpu.pc += 2;\n"
    if cc == 1:
        return (DBCC_DECREMENT +
                "if (low != 0xFFFF) {\n    m68ki_take_branch_16();\n    return;\n}\n"
                "m68ki_cpu.pc += 2;\n")
    return ("if (m68ki_test_cond(%d)) {\n    m68ki_cpu.pc += 2;\n    return;\n}\n" % cc +
            DBCC_DECREMENT +
            "if (low != 0xFFFF) {\n    m68ki_take_branch_16();\n"
            "    m68ki_charge_cycles(m68ki_cpu.adj_dbcc_loop);\n    return;\n}\n"
            "m68ki_cpu.pc += 2;\n"
            "m68ki_charge_cycles(m68ki_cpu.adj_dbcc_expired);\n")


SCC_FORMS = forms("d ai pi pi7 pd pd7 di ix aw al")
SCC_CYCLES = {
    "d": (4, 4, 4), "ai": (12, 12, 10), "pi": (12, 12, 10), "pi7": (12, 12, 10),
    "pd": (14, 14, 11), "pd7": (14, 14, 11), "di": (16, 16, 11), "ix": (18, 18, 13),
    "aw": (16, 16, 10), "al": (20, 20, 10),
}


def scc_body(cc, form):
    if form == "d":
        if cc == 0:
            return "m68ki_dy() |= 0xFFu;\n"
        if cc == 1:
            return "m68ki_dy() &= 0xFFFFFF00u;\n"
        # A true condition costs what ST costs, a false one what SF costs.
        return ("if (m68ki_test_cond(%d)) {\n    m68ki_dy() |= 0xFFu;\n"
                "    m68ki_charge_cycles(m68ki_cpu.adj_scc_true);\n    return;\n}\n"
                "m68ki_dy() &= 0xFFFFFF00u;\n" % cc)
    # Memory: the byte is written without a read cycle before it.
    dst = Operand(form, 8, reg="y", var="ea")
    value = {0: "0xFFu", 1: "0u"}.get(cc, "m68ki_test_cond(%d) ? 0xFFu : 0u" % cc)
    return dst.setup() + dst.write(value)


def entries():
    out = []
    for cc, name in enumerate(cc_names()):
        c = (14, 14, 6) if cc == 1 else (12, 12, 6)
        out.append(Entry("db%s_16" % name, 0xFFF8, 0x50C8 | (cc << 8), c, dbcc_body(cc)))
        for form in SCC_FORMS:
            mask, match = pattern(0x50C0 | (cc << 8), 0xFFC0, s_form=form)
            cycles = (6, 4, 4) if (cc == 0 and form == "d") else SCC_CYCLES[form]
            out.append(Entry("s%s_8_%s" % (name, form), mask, match, cycles, scc_body(cc, form)))
    return out
