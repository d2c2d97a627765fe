# System control: TRAP #n, TRAPV, RESET, STOP, CHK and TAS. ILLEGAL and the line-A/line-F
# handlers are the engine's own. Privileged members trap before fetching anything.
from ea import *

CHK_FORMS = forms("d ai pi pd di ix aw al pcdi pcix i")
CHK16_CYCLES = {
    "d": (10, 8, 8), "ai": (14, 12, 12), "pi": (14, 12, 12), "pd": (16, 14, 13),
    "di": (18, 16, 13), "ix": (20, 18, 15), "aw": (18, 16, 12), "al": (22, 20, 12),
    "pcdi": (18, 16, 13), "pcix": (20, 18, 15), "i": (14, 12, 10),
}
CHK32_CYCLES_020 = {
    "d": 8, "ai": 12, "pi": 12, "pd": 13, "di": 13, "ix": 15, "aw": 12, "al": 12,
    "pcdi": 13, "pcix": 15, "i": 12,
}

TAS_FORMS = forms("d ai pi pi7 pd pd7 di ix aw al")
TAS_CYCLES = {
    "d": (4, 4, 4), "ai": (18, 18, 16), "pi": (18, 18, 16), "pi7": (18, 18, 16),
    "pd": (20, 20, 17), "pd7": (20, 20, 17), "di": (22, 22, 17), "ix": (24, 24, 19),
    "aw": (22, 22, 16), "al": (26, 26, 16),
}


def chk_body(size, form):
    # The value is tested as signed against 0 and the signed bound; out of range sets N only
    # (negative value: N set, above the bound: N clear) before the exception is entered, so
    # the stacked SR carries the new N.
    src = Operand(form, size, reg="y", var="ea")
    if size == 16:
        value = "int32_t value = (int16_t)(m68ki_dx() & 0xFFFF);\n"
        bound = "int32_t limit = (int16_t)bound;\n"
    else:
        value = "int32_t value = (int32_t)m68ki_dx();\n"
        bound = "int32_t limit = (int32_t)bound;\n"
    body = (value + src.load("bound") + bound +
            "if (value >= 0 && value <= limit)\n    return;\n"
            "m68ki_cpu.flag_n = value < 0 ? 0x80u : 0u;\n"
            "m68ki_raise_chk();\n")
    if size == 32:
        body = ILLEGAL_BEFORE_020 + body
    return body


def tas_body(form):
    if form == "d":
        return ("uint32_t& dy = m68ki_dy();\n"
                "m68ki_flags_logical(8, dy & 0xFF);\n"
                "dy |= 0x80u;\n")
    # On memory the console's bus completes no write cycle: TAS only tests the byte.
    dst = Operand(form, 8, reg="y", var="ea")
    return dst.setup() + "m68ki_flags_logical(8, m68ki_bus_read_8(ea));\n"


STOP_BODY = (PRIVILEGED +
             "uint32_t sr = m68ki_fetch_ext_16();\n"
             "m68ki_cpu.stop_state |= 1u;\n"
             "m68ki_split_sr(sr);  // a pending level above the new mask ends the stop at once\n"
             "m68ki_remaining_cycles = 0;\n")


def entries():
    out = [
        Entry("trap", 0xFFF0, 0x4E40, (4, 4, 4), "m68ki_raise_trap_n();\n"),
        Entry("trapv", 0xFFFF, 0x4E76, (4, 4, 4),
              "if (m68ki_cpu.flag_v & 0x80)\n    m68ki_raise_trapv();\n"),
        Entry("reset", 0xFFFF, 0x4E70, (0, 0, 0),
              PRIVILEGED + "m68ki_charge_cycles((int32_t)m68ki_cpu.reset_cycles);\n"),
        Entry("stop", 0xFFFF, 0x4E72, (4, 4, 8), STOP_BODY),
    ]
    for form in CHK_FORMS:
        mask, match = pattern(0x4180, 0xF1C0, s_form=form)
        out.append(Entry("chk_16_%s" % form, mask, match, CHK16_CYCLES[form], chk_body(16, form)))
        mask, match = pattern(0x4100, 0xF1C0, s_form=form)
        out.append(Entry("chk_32_%s" % form, mask, match, (0, 0, CHK32_CYCLES_020[form]),
                         chk_body(32, form)))
    for form in TAS_FORMS:
        mask, match = pattern(0x4AC0, 0xFFC0, s_form=form)
        out.append(Entry("tas_8_%s" % form, mask, match, TAS_CYCLES[form], tas_body(form)))
    return out
