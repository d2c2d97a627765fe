# MOVE to and from SR and CCR, and MOVE to and from USP. MOVE from SR is free on the 68000 and
# privileged on later models; MOVE from CCR exists from the 68010 on.
from ea import *

FROM_FORMS = forms("d ai pi pd di ix aw al")
TO_FORMS = forms("d ai pi pd di ix aw al pcdi pcix i")

FRS_CYCLES = {"d": (6, 4, 8), "ai": (12, 12, 12), "pi": (12, 12, 12), "pd": (14, 14, 13),
              "di": (16, 16, 13), "ix": (18, 18, 15), "aw": (16, 16, 12), "al": (20, 20, 12)}
FRC_CYCLES = {"d": (0, 4, 4), "ai": (0, 12, 8), "pi": (0, 12, 8), "pd": (0, 14, 9),
              "di": (0, 16, 9), "ix": (0, 18, 11), "aw": (0, 16, 8), "al": (0, 20, 8)}
TOC_CYCLES = {"d": (12, 12, 4), "ai": (16, 16, 8), "pi": (16, 16, 8), "pd": (18, 18, 9),
              "di": (20, 20, 9), "ix": (22, 22, 11), "aw": (20, 20, 8), "al": (24, 24, 8),
              "pcdi": (20, 20, 9), "pcix": (22, 22, 11), "i": (16, 16, 6)}
TOS_CYCLES = {"d": (12, 12, 8), "ai": (16, 16, 12), "pi": (16, 16, 12), "pd": (18, 18, 13),
              "di": (20, 20, 13), "ix": (22, 22, 15), "aw": (20, 20, 12), "al": (24, 24, 12),
              "pcdi": (20, 20, 13), "pcix": (22, 22, 15), "i": (16, 16, 10)}


def store_word(form, value):
    # The destination is written without being read first.
    dst = Operand(form, 16, reg="y", var="ea")
    return "uint32_t value = %s;\n" % value + dst.setup() + dst.write("value")


def entries():
    out = []
    for form in FROM_FORMS:
        mask, match = pattern(0x40C0, 0xFFC0, s_form=form)
        out.append(Entry("move_16_frs_%s" % form, mask, match, FRS_CYCLES[form],
                         "if (!m68ki_model_is_68000() && !m68ki_is_supervisor()) {\n"
                         "    m68ki_raise_privilege();\n    return;\n}\n" +
                         store_word(form, "m68ki_compose_sr()")))
        mask, match = pattern(0x42C0, 0xFFC0, s_form=form)
        out.append(Entry("move_16_frc_%s" % form, mask, match, FRC_CYCLES[form],
                         ILLEGAL_BEFORE_010 +
                         store_word(form, "m68ki_compose_ccr()")))
    for form in TO_FORMS:
        src = Operand(form, 16, reg="y", var="ea")
        mask, match = pattern(0x44C0, 0xFFC0, s_form=form)
        out.append(Entry("move_16_toc_%s" % form, mask, match, TOC_CYCLES[form],
                         src.load("value") + "m68ki_split_ccr(value);\n"))
        mask, match = pattern(0x46C0, 0xFFC0, s_form=form)
        # The SR write switches stacks with S and may take a pending interrupt at once.
        out.append(Entry("move_16_tos_%s" % form, mask, match, TOS_CYCLES[form],
                         PRIVILEGED + src.load("value") + "m68ki_split_sr(value);\n"))
    out += [
        Entry("move_32_tou", 0xFFF8, 0x4E60, (4, 6, 2),
              PRIVILEGED + "m68ki_cpu.stack_slots[0] = m68ki_ay();\n"),
        Entry("move_32_fru", 0xFFF8, 0x4E68, (4, 6, 2),
              PRIVILEGED + "m68ki_ay() = m68ki_cpu.stack_slots[0];\n"),
    ]
    return out
