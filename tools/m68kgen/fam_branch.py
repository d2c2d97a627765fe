# Relative branches: Bcc, BRA and BSR with 8-, 16- and (020 class only) 32-bit displacements.
# BRA.B is the engine's own handler. An untaken Bcc gives back or charges the model's
# adjustment; only BRA ends the time slice when it branches onto itself.
from ea import *

BCC_CYCLES = {8: (8, 8, 6), 16: (10, 10, 6), 32: (0, 0, 6)}


def bcc_body(cc, size):
    cond = "m68ki_test_cond(%d)" % cc
    if size == 8:
        return ("if (%s) {\n    m68ki_take_branch_8();\n    return;\n}\n"
                "m68ki_charge_cycles(m68ki_cpu.adj_bcc8_untaken);\n" % cond)
    if size == 16:
        # Not taken: the displacement word is skipped without being read.
        return ("if (%s) {\n    m68ki_take_branch_16();\n    return;\n}\n"
                "m68ki_cpu.pc += 2;\n"
                "m68ki_charge_cycles(m68ki_cpu.adj_bcc16_untaken);\n" % cond)
    return (ILLEGAL_BEFORE_020 +
            "if (%s) {\n    m68ki_take_branch_32();\n    return;\n}\n"
            "m68ki_cpu.pc += 4;\n" % cond)


# BSR fetches its displacement before pushing the return address past it.
BSR_BODIES = {
    8: "m68ki_stack_push_32(m68ki_cpu.pc);\nm68ki_take_branch_8();\n",
    16: ("uint32_t base = m68ki_cpu.pc;\n"
         "uint32_t disp = m68ki_sext_16(m68ki_fetch_ext_16());\n"
         "m68ki_stack_push_32(m68ki_cpu.pc);\n"
         "m68ki_cpu.pc = base + disp;\n"),
    32: (ILLEGAL_BEFORE_020 +
         "uint32_t base = m68ki_cpu.pc;\n"
         "uint32_t disp = m68ki_fetch_ext_32();\n"
         "m68ki_stack_push_32(m68ki_cpu.pc);\n"
         "m68ki_cpu.pc = base + disp;\n"),
}


def entries():
    out = [
        Entry("bra_16", 0xFFFF, 0x6000, (10, 10, 10),
              "m68ki_take_branch_16();\nm68ki_end_slice_on_self_jump();\n"),
        Entry("bra_32", 0xFFFF, 0x60FF, (0, 0, 10),
              ILLEGAL_BEFORE_020 + "m68ki_take_branch_32();\nm68ki_end_slice_on_self_jump();\n"),
        Entry("bsr_8", 0xFF00, 0x6100, (18, 18, 7), BSR_BODIES[8]),
        Entry("bsr_16", 0xFFFF, 0x6100, (18, 18, 7), BSR_BODIES[16]),
        Entry("bsr_32", 0xFFFF, 0x61FF, (0, 0, 7), BSR_BODIES[32]),
    ]
    for cc, name in enumerate(cc_names()):
        if cc < 2:
            continue  # T and F are BRA and BSR
        base = 0x6000 | (cc << 8)
        out.append(Entry("b%s_8" % name, 0xFF00, base, BCC_CYCLES[8], bcc_body(cc, 8)))
        out.append(Entry("b%s_16" % name, 0xFFFF, base, BCC_CYCLES[16], bcc_body(cc, 16)))
        out.append(Entry("b%s_32" % name, 0xFFFF, base | 0xFF, BCC_CYCLES[32], bcc_body(cc, 32)))
    return out
