# What the arithmetic and logic family modules share: the notation of their cycle tables, the
# operand forms of each size, and the 68000's operand costs common to ADD, SUB, AND and OR.
from ea import SIZE_BITS


def cycle_cells(text):
    """'12/12/8' -> (12, 12, 8): 68000, 68010, 020 class."""
    return tuple(int(v) for v in text.split("/"))


def size_row(*cells):
    """Cycle cells by size 8, 16, 32 ('-' where the size has no handler)."""
    return dict((s, None if c == "-" else cycle_cells(c)) for s, c in zip(SIZE_BITS, cells))


def sized_forms(size, forms_list):
    """The forms of one operand size: no byte access to An; the byte (An)+ and -(An) are
    followed by their A7 members pi7 and pd7, which step by 2."""
    out = []
    for f in forms_list:
        if f == "a" and size == 8:
            continue
        out.append(f)
        if size == 8 and f in ("pi", "pd"):
            out.append(f + "7")
    return out


# <ea>,Dx with the EA as the source (ADD, SUB, AND, OR).
SOURCE_CYCLES = {
    "d": size_row("4/4/2", "4/4/2", "6/6/2"),
    "a": size_row("-", "4/4/2", "6/6/2"),
    "ai": size_row("8/8/6", "8/8/6", "14/14/6"),
    "pi": size_row("8/8/6", "8/8/6", "14/14/6"),
    "pi7": size_row("8/8/6", "-", "-"),
    "pd": size_row("10/10/7", "10/10/7", "16/16/7"),
    "pd7": size_row("10/10/7", "-", "-"),
    "di": size_row("12/12/7", "12/12/7", "18/18/7"),
    "ix": size_row("14/14/9", "14/14/9", "20/20/9"),
    "aw": size_row("12/12/6", "12/12/6", "18/18/6"),
    "al": size_row("16/16/6", "16/16/6", "22/22/6"),
    "pcdi": size_row("12/12/7", "12/12/7", "18/18/7"),
    "pcix": size_row("14/14/9", "14/14/9", "20/20/9"),
    "i": size_row("10/8/4", "10/8/4", "16/14/6"),
}

# Read-modify-write memory destinations: Dx,<ea> (ADD, SUB, AND, OR, EOR), ADDQ, SUBQ, NOT,
# NEG and NEGX; each family adds its own data-register row.
RMW_CYCLES = {
    "ai": size_row("12/12/8", "12/12/8", "20/20/8"),
    "pi": size_row("12/12/8", "12/12/8", "20/20/8"),
    "pi7": size_row("12/12/8", "-", "-"),
    "pd": size_row("14/14/9", "14/14/9", "22/22/9"),
    "pd7": size_row("14/14/9", "-", "-"),
    "di": size_row("16/16/9", "16/16/9", "24/24/9"),
    "ix": size_row("18/18/11", "18/18/11", "26/26/11"),
    "aw": size_row("16/16/8", "16/16/8", "24/24/8"),
    "al": size_row("20/20/8", "20/20/8", "28/28/8"),
}

# The same destinations of an immediate operation (ADDI, SUBI, ANDI, ORI, EORI): the
# immediate's fetch on top.
IMM_RMW_CYCLES = {
    "ai": size_row("16/16/8", "16/16/8", "28/28/8"),
    "pi": size_row("16/16/8", "16/16/8", "28/28/8"),
    "pi7": size_row("16/16/8", "-", "-"),
    "pd": size_row("18/18/9", "18/18/9", "30/30/9"),
    "pd7": size_row("18/18/9", "-", "-"),
    "di": size_row("20/20/9", "20/20/9", "32/32/9"),
    "ix": size_row("22/22/11", "22/22/11", "34/34/11"),
    "aw": size_row("20/20/8", "20/20/8", "32/32/8"),
    "al": size_row("24/24/8", "24/24/8", "36/36/8"),
}
