# Coprocessor stubs: the line-1111 opcodes with bit 8 clear. No coprocessor is attached: on
# the 020 class they do nothing (the table's 4 cycles); on the 68000 and 68010 they raise the
# line-1111 exception like the rest of line F.
from ea import Entry

BODY = ("if (!m68ki_model_020_class())\n"
        "    m68ki_raise_line_f();\n")


def entries():
    return [
        Entry("cpbcc_32", 0xF180, 0xF080, (0, 0, 4), BODY),
        Entry("cpgen_32", 0xF1C0, 0xF000, (0, 0, 4), BODY),
        Entry("cpscc_32", 0xF1C0, 0xF040, (0, 0, 4), BODY),
        Entry("cpdbcc_32", 0xF1F8, 0xF048, (0, 0, 4), BODY),
        Entry("cptrapcc_32", 0xF1F8, 0xF078, (0, 0, 4), BODY),
    ]
