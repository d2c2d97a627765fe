# 68010-and-later instructions (MOVEC, MOVES, RTD) and BKPT. On the 68000 each is an illegal
# instruction; BKPT is illegal on every model (no breakpoint acknowledge is emulated). The
# privilege test of MOVEC and MOVES belongs to their bodies, after the model test.
from ea import Entry
from ext import ea_family, gated


def _moves(size, base, forms, c010, c020):
    f = forms.split()
    return ea_family("moves", size, base, list(zip(f, c020)), model="010", row010=dict(zip(f, c010)))


def entries():
    out = [Entry("bkpt", 0xFFF8, 0x4848, (0, 10, 10), "m68ki_raise_illegal();\n")]
    out.append(gated("movec_32_cr", 0xFFFF, 0x4E7A, (0, 12, 6), model="010"))
    out.append(gated("movec_32_rc", 0xFFFF, 0x4E7B, (0, 10, 12), model="010"))
    out.append(gated("rtd_32", 0xFFFF, 0x4E74, (0, 16, 10), model="010"))
    out += _moves(8, 0x0E00, "ai pi pi7 pd pd7 di ix aw al",
                  (18, 18, 18, 20, 20, 26, 30, 26, 30), (9, 9, 9, 10, 10, 10, 12, 9, 9))
    out += _moves(16, 0x0E40, "ai pi pd di ix aw al",
                  (18, 18, 20, 26, 30, 26, 30), (9, 9, 10, 10, 12, 9, 9))
    out += _moves(32, 0x0E80, "ai pi pd di ix aw al",
                  (22, 22, 28, 32, 36, 32, 36), (9, 9, 10, 10, 12, 9, 9))
    return out
