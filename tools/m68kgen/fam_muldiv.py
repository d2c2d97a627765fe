# fam_muldiv.py: MULU, MULS, DIVU and DIVS, the 68000's 16 x 16 -> 32 multiply and 32 / 16
# divide. Costs are fixed per form; a zero divisor traps, a quotient too wide only sets V.
from ea import *
from alu import cycle_cells

FORMS_MD = ["d", "ai", "pi", "pd", "di", "ix", "aw", "al", "pcdi", "pcix", "i"]

# form: MULU, MULS, DIVU, DIVS
CYCLES = {
    "d": ("54/30/27", "54/32/27", "140/108/44", "158/122/56"),
    "ai": ("58/34/31", "58/36/31", "144/112/48", "162/126/60"),
    "pi": ("58/34/31", "58/36/31", "144/112/48", "162/126/60"),
    "pd": ("60/36/32", "60/38/32", "146/114/49", "164/128/61"),
    "di": ("62/38/32", "62/40/32", "148/116/49", "166/130/61"),
    "ix": ("64/40/34", "64/42/34", "150/118/51", "168/132/63"),
    "aw": ("62/38/31", "62/40/31", "148/116/48", "166/130/60"),
    "al": ("66/42/31", "66/44/31", "152/120/48", "170/134/60"),
    "pcdi": ("62/38/32", "62/40/32", "148/116/49", "166/130/61"),
    "pcix": ("64/40/34", "64/42/34", "150/118/51", "168/132/63"),
    "i": ("58/34/29", "58/36/29", "144/112/46", "162/126/58"),
}

MULU = """uint32_t& dx = m68ki_dx();
uint32_t res = (dx & 0xFFFF) * src;
dx = res;
m68ki_flags_logical(32, res);
"""

# Both factors sign-extended; the unsigned product modulo 2^32 is the signed one.
MULS = """uint32_t& dx = m68ki_dx();
uint32_t res = m68ki_sext_16(dx) * m68ki_sext_16(src);
dx = res;
m68ki_flags_logical(32, res);
"""

DIVU = """if (src == 0) {
    m68ki_raise_zero_divide();
    return;
}
uint32_t& dx = m68ki_dx();
uint32_t quotient = dx / src;
if (quotient > 0xFFFF) {
    m68ki_cpu.flag_v = 0x80;
    return;
}
uint32_t remainder = dx % src;
dx = (remainder << 16) | quotient;
m68ki_flags_logical(16, quotient);
"""

# Signed division in 64 bits, so 0x80000000 / -1 is an ordinary overflow and never reaches a
# faulting host division; C++ truncates toward zero and gives the remainder the dividend's sign.
DIVS = """if (src == 0) {
    m68ki_raise_zero_divide();
    return;
}
uint32_t& dx = m68ki_dx();
int64_t dividend = (int64_t)dx - ((dx & 0x80000000u) ? 0x100000000LL : 0);
int64_t divisor = (int64_t)src - ((src & 0x8000u) ? 0x10000LL : 0);
int64_t quotient = dividend / divisor;
if (quotient < -32768 || quotient > 32767) {
    m68ki_cpu.flag_v = 0x80;
    return;
}
int64_t remainder = dividend - quotient * divisor;
uint32_t q = (uint32_t)quotient & 0xFFFF;
dx = (((uint32_t)remainder & 0xFFFF) << 16) | q;
m68ki_flags_logical(16, q);
"""


def entries():
    out = []
    ops = [("mulu", 0xC0C0, MULU, 0), ("muls", 0xC1C0, MULS, 1),
           ("divu", 0x80C0, DIVU, 2), ("divs", 0x81C0, DIVS, 3)]
    for name, base, tail, col in ops:
        for form in FORMS_MD:
            # The source word is read first: its (An)+ / -(An) step stands even when it traps.
            s = Operand(form, 16, reg="y", var="src_ea")
            mask, match = pattern(base, 0xF1C0, s_form=form)
            out.append(Entry("%s_16_%s" % (name, form), mask, match, cycle_cells(CYCLES[form][col]),
                             s.load("src") + tail))
    return out
