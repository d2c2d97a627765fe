# Address and register moves: LEA, PEA, LINK, UNLK, EXG and SWAP. Effective addresses are
# kept as full 32-bit values; only the bus masks them.
from ea import *

LEA_CYCLES = {"ai": (4, 4, 6), "di": (8, 8, 7), "ix": (12, 12, 9), "aw": (8, 8, 6),
              "al": (12, 12, 6), "pcdi": (8, 8, 7), "pcix": (12, 12, 9)}
PEA_CYCLES = {"ai": (10, 10, 9), "di": (16, 16, 10), "ix": (20, 20, 12), "aw": (16, 16, 9),
              "al": (20, 20, 9), "pcdi": (16, 16, 10), "pcix": (20, 20, 12)}


def link_body(size, a7):
    disp = "m68ki_sext_16(m68ki_fetch_ext_16())" if size == 16 else "m68ki_fetch_ext_32()"
    if a7:
        # The frame pointer is the stack pointer: the decremented A7 itself is pushed.
        body = ("m68ki_a7() -= 4;\n"
                "m68ki_bus_write_32(m68ki_a7(), m68ki_a7());\n")
    else:
        body = ("m68ki_stack_push_32(m68ki_ay());\n"
                "m68ki_ay() = m68ki_a7();\n")
    # The displacement is fetched after the stack write.
    body += "m68ki_a7() += %s;\n" % disp
    return (ILLEGAL_BEFORE_020 if size == 32 else "") + body


def entries():
    out = []
    for form in CONTROL:
        ea = Operand(form, 32, reg="y").addr_expr()
        mask, match = pattern(0x41C0, 0xF1C0, s_form=form)
        out.append(Entry("lea_32_%s" % form, mask, match, LEA_CYCLES[form],
                         "uint32_t ea = %s;\nm68ki_ax() = ea;\n" % ea))
        mask, match = pattern(0x4840, 0xFFC0, s_form=form)
        # The address (A7 included) is taken before the push.
        out.append(Entry("pea_32_%s" % form, mask, match, PEA_CYCLES[form],
                         "uint32_t ea = %s;\nm68ki_stack_push_32(ea);\n" % ea))
    out += [
        Entry("link_16", 0xFFF8, 0x4E50, (16, 16, 5), link_body(16, False)),
        Entry("link_16_a7", 0xFFFF, 0x4E57, (16, 16, 5), link_body(16, True)),
        Entry("link_32", 0xFFF8, 0x4808, (0, 0, 6), link_body(32, False)),
        Entry("link_32_a7", 0xFFFF, 0x480F, (0, 0, 6), link_body(32, True)),
        Entry("unlk_32", 0xFFF8, 0x4E58, (12, 12, 6),
              "uint32_t frame = m68ki_ay();\n"
              "m68ki_a7() = frame + 4;\n"
              "m68ki_ay() = m68ki_bus_read_32(frame);\n"),
        Entry("unlk_32_a7", 0xFFFF, 0x4E5F, (12, 12, 6),
              "m68ki_a7() = m68ki_bus_read_32(m68ki_a7());\n"),
        Entry("exg_32_dd", 0xF1F8, 0xC140, (6, 6, 2),
              "uint32_t t = m68ki_dx();\nm68ki_dx() = m68ki_dy();\nm68ki_dy() = t;\n"),
        Entry("exg_32_aa", 0xF1F8, 0xC148, (6, 6, 2),
              "uint32_t t = m68ki_ax();\nm68ki_ax() = m68ki_ay();\nm68ki_ay() = t;\n"),
        Entry("exg_32_da", 0xF1F8, 0xC188, (6, 6, 2),
              "uint32_t t = m68ki_dx();\nm68ki_dx() = m68ki_ay();\nm68ki_ay() = t;\n"),
        Entry("swap_32", 0xFFF8, 0x4840, (4, 4, 4),
              "uint32_t& dy = m68ki_dy();\n"
              "dy = (dy << 16) | (dy >> 16);\n"
              "m68ki_flags_logical(32, dy);\n"),
    ]
    return out
