# 020-class instructions: bit fields, CALLM/RTM, CAS/CAS2, CHK2/CMP2, DIVL/MULL, EXTB,
# PACK/UNPK and TRAPcc. On the 68000 and 68010 each is an illegal instruction.
from ea import cc_names
from ext import ea_family, gated


def _forms(text, cycles):
    return list(zip(text.split(), cycles))


BITFIELD = [
    ("bftst", 0xE8C0, True, (6, 17, 18, 20, 17, 17, 18, 20)),
    ("bfextu", 0xE9C0, True, (8, 19, 20, 22, 19, 19, 20, 22)),
    ("bfchg", 0xEAC0, False, (12, 24, 25, 27, 24, 24)),
    ("bfexts", 0xEBC0, True, (8, 19, 20, 22, 19, 19, 20, 22)),
    ("bfclr", 0xECC0, False, (12, 24, 25, 27, 24, 24)),
    ("bfffo", 0xEDC0, True, (18, 32, 33, 35, 32, 32, 33, 35)),
    ("bfset", 0xEEC0, False, (12, 24, 25, 27, 24, 24)),
    ("bfins", 0xEFC0, False, (10, 21, 22, 24, 21, 21)),
]


def entries():
    out = []
    for name, base, pc_forms, cyc in BITFIELD:
        text = "d ai di ix aw al" + (" pcdi pcix" if pc_forms else "")
        out += ea_family(name, 32, base, _forms(text, cyc))

    out += ea_family("callm", 32, 0x06C0, _forms("ai di ix aw al pcdi pcix", (64, 65, 67, 64, 64, 65, 67)))
    out.append(gated("rtm_32", 0xFFF0, 0x06C0, (0, 0, 19)))

    out += ea_family("cas", 8, 0x0AC0, _forms("ai pi pi7 pd pd7 di ix aw al", (16, 16, 16, 17, 17, 17, 19, 16, 16)))
    for size, base in ((16, 0x0CC0), (32, 0x0EC0)):
        out += ea_family("cas", size, base, _forms("ai pi pd di ix aw al", (16, 16, 17, 17, 19, 16, 16)))
    out.append(gated("cas2_16", 0xFFFF, 0x0CFC, (0, 0, 12)))
    out.append(gated("cas2_32", 0xFFFF, 0x0EFC, (0, 0, 12)))

    for size, base in ((8, 0x00C0), (16, 0x02C0), (32, 0x04C0)):
        out += ea_family("chk2cmp2", size, base, _forms("ai di ix aw al pcdi pcix", (22, 23, 25, 22, 22, 23, 25)))

    all_forms = "d ai pi pd di ix aw al pcdi pcix i"
    out += ea_family("mull", 32, 0x4C00, _forms(all_forms, (43, 47, 47, 48, 48, 50, 47, 47, 48, 50, 47)))
    out += ea_family("divl", 32, 0x4C40, _forms(all_forms, (84, 88, 88, 89, 89, 91, 88, 88, 89, 91, 88)))
    out.append(gated("extb_32", 0xFFF8, 0x49C0, (0, 0, 4)))

    for mn, rr, mm, rr_cyc in (("pack", 0x8140, 0x8148, 6), ("unpk", 0x8180, 0x8188, 8)):
        out.append(gated("%s_16_rr" % mn, 0xF1F8, rr, (0, 0, rr_cyc)))
        out.append(gated("%s_16_mm" % mn, 0xF1F8, mm, (0, 0, 13)))
        out.append(gated("%s_16_mm_ax7" % mn, 0xFFF8, mm | 0x0E00, (0, 0, 13)))
        out.append(gated("%s_16_mm_ay7" % mn, 0xF1FF, mm | 0x0007, (0, 0, 13)))
        out.append(gated("%s_16_mm_axy7" % mn, 0xFFFF, mm | 0x0E07, (0, 0, 13)))

    for cc, cname in enumerate(cc_names()):
        base = 0x5000 | (cc << 8)
        out.append(gated("trap%s" % cname, 0xFFFF, base | 0xFC, (0, 0, 4)))
        out.append(gated("trap%s_16" % cname, 0xFFFF, base | 0xFA, (0, 0, 6)))
        out.append(gated("trap%s_32" % cname, 0xFFFF, base | 0xFB, (0, 0, 8)))
    return out
