# MOVE, MOVEA and MOVEQ: one handler per size and pair of addressing forms, so no handler
# decodes a mode at run time. Flags are stored after the write (an interrupt raised by the
# write sees the flags from before the MOVE).
from ea import *

# 68000 cost of a form beyond the 4-cycle opcode fetch, as (byte/word, long).
SRC_COST_68000 = {
    "d": (0, 0), "a": (0, 0), "ai": (4, 8), "pi": (4, 8), "pi7": (4, 8), "pd": (6, 10),
    "pd7": (6, 10), "di": (8, 12), "aw": (8, 12), "pcdi": (8, 12), "ix": (10, 14),
    "pcix": (10, 14), "al": (12, 16), "i": (4, 8),
}
DST_COST_68000 = {
    "d": (0, 0), "ai": (4, 8), "pi": (4, 8), "pi7": (4, 8), "pd": (4, 8), "pd7": (4, 8),
    "di": (8, 12), "aw": (8, 12), "ix": (10, 14), "al": (12, 16),
}
# 020 class: cost beyond a 2-cycle base; a long immediate costs 4 instead of 2.
SRC_COST_020 = {
    "d": 0, "a": 0, "ai": 4, "pi": 4, "pi7": 4, "pd": 5, "pd7": 5, "di": 5, "ix": 7,
    "aw": 4, "al": 4, "pcdi": 5, "pcix": 7, "i": 2,
}
DST_COST_020 = {"d": 0, "ai": 2, "pi": 2, "pi7": 2, "pd": 3, "pd7": 3, "di": 3, "ix": 5, "aw": 2, "al": 4}

# MOVE's own size field, bits 13-12: byte 1, word 3, long 2.
MOVE_SIZE = {8: 0x1000, 16: 0x3000, 32: 0x2000}

BYTE_SOURCES = forms("d ai pi pi7 pd pd7 di ix aw al pcdi pcix i")
BYTE_DESTS = forms("d ai pi pi7 pd pd7 di ix aw al")
WORD_SOURCES = forms("d a ai pi pd di ix aw al pcdi pcix i")
WORD_DESTS = forms("d ai pi pd di ix aw al")


def src_cost_020(src, size):
    return 4 if (src == "i" and size == 32) else SRC_COST_020[src]


def move_cycles(size, dst, src):
    long_ = 1 if size == 32 else 0
    c000 = 4 + SRC_COST_68000[src][long_] + DST_COST_68000[dst][long_]
    c010 = c000 + (2 if size == 32 and dst == "pd" else 0)
    c020 = 2 + src_cost_020(src, size) + DST_COST_020[dst]
    return (c000, c010, c020)


def move_body(size, dst, src):
    s = Operand(src, size, reg="y", var="src_ea")
    d = Operand(dst, size, reg="x", var="dst_ea", pos="dst")
    body = s.load("res") + d.setup()
    if size == 32 and dst == "pd":
        body += d.write_low_first("res")
    else:
        body += d.write("res")
    return body + "m68ki_flags_logical(%d, res);\n" % size


def movea_body(size, src):
    s = Operand(src, size, reg="y", var="src_ea")
    value = "m68ki_sext_16(res)" if size == 16 else "res"
    return s.load("res") + "m68ki_ax() = %s;\n" % value


def entries():
    out = []
    for size in SIZE_BITS:
        srcs, dsts = (BYTE_SOURCES, BYTE_DESTS) if size == 8 else (WORD_SOURCES, WORD_DESTS)
        for dst in dsts:
            for src in srcs:
                mask, match = pattern(MOVE_SIZE[size], 0xF000, s_form=src, d_form=dst)
                out.append(Entry("move_%d_%s_%s" % (size, dst, src), mask, match,
                                 move_cycles(size, dst, src), move_body(size, dst, src)))
        if size == 8:
            continue
        for src in srcs:
            mask, match = pattern(MOVE_SIZE[size] | 0x0040, 0xF1C0, s_form=src)
            c000 = 4 + SRC_COST_68000[src][1 if size == 32 else 0]
            out.append(Entry("movea_%d_%s" % (size, src), mask, match,
                             (c000, c000, 2 + src_cost_020(src, size)), movea_body(size, src)))
    out.append(Entry("moveq_32", 0xF100, 0x7000, (4, 4, 2),
                     "uint32_t res = m68ki_sext_8(m68ki_cpu.opword);\n"
                     "m68ki_dx() = res;\n"
                     "m68ki_flags_logical(32, res);\n"))
    return out
