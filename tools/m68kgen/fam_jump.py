# Absolute jumps and the returns: JMP, JSR, RTS, RTR and RTE (NOP is the engine's own).
# JMP, like BRA, ends the time slice when it jumps onto itself; JSR never does.
from ea import *

JMP_CYCLES = {"ai": (8, 8, 4), "di": (10, 10, 5), "ix": (12, 12, 7), "aw": (10, 10, 4),
              "al": (12, 12, 4), "pcdi": (10, 10, 5), "pcix": (14, 14, 7)}
JSR_CYCLES = {"ai": (16, 16, 4), "di": (18, 18, 5), "ix": (22, 22, 7), "aw": (18, 18, 4),
              "al": (20, 20, 4), "pcdi": (18, 18, 5), "pcix": (22, 22, 7)}

# RTE: the 68000 pops its short frame; the 68010 checks the format word first and knows only
# format 0; the 020 class also unwinds throwaway frames (format 1) and takes format 2.
RTE_BODY = PRIVILEGED + """\
if (m68ki_model_is_68000()) {
    uint32_t sr = m68ki_stack_pop_16();
    m68ki_cpu.pc = m68ki_stack_pop_32();
    m68ki_split_sr(sr);
    return;
}
if (m68ki_model_to_68010()) {
    if ((m68ki_bus_read_16(m68ki_a7() + 6) >> 12) != 0) {
        m68ki_raise_format_error();
        return;
    }
    uint32_t sr = m68ki_stack_pop_16();
    m68ki_cpu.pc = m68ki_stack_pop_32();
    m68ki_a7() += 2;
    m68ki_split_sr(sr);
    return;
}
for (;;) {
    uint32_t format = m68ki_bus_read_16(m68ki_a7() + 6) >> 12;
    if (format == 1) {
        uint32_t sr = m68ki_stack_pop_16();
        m68ki_a7() += 6;
        m68ki_split_sr_quiet(sr);
        continue;
    }
    if (format != 0 && format != 2) {
        m68ki_raise_format_error();
        return;
    }
    uint32_t sr = m68ki_stack_pop_16();
    m68ki_cpu.pc = m68ki_stack_pop_32();
    m68ki_a7() += format == 0 ? 2 : 6;
    m68ki_split_sr(sr);
    return;
}
"""


def entries():
    out = []
    for form in CONTROL:
        target = Operand(form, 32, reg="y").addr_expr()
        mask, match = pattern(0x4EC0, 0xFFC0, s_form=form)
        out.append(Entry("jmp_32_%s" % form, mask, match, JMP_CYCLES[form],
                         "m68ki_cpu.pc = %s;\nm68ki_end_slice_on_self_jump();\n" % target))
        mask, match = pattern(0x4E80, 0xFFC0, s_form=form)
        # The target (and An) is taken before the push, past every extension word.
        out.append(Entry("jsr_32_%s" % form, mask, match, JSR_CYCLES[form],
                         "uint32_t target = %s;\n"
                         "m68ki_stack_push_32(m68ki_cpu.pc);\n"
                         "m68ki_cpu.pc = target;\n" % target))
    out += [
        Entry("rts_32", 0xFFFF, 0x4E75, (16, 16, 10), "m68ki_cpu.pc = m68ki_stack_pop_32();\n"),
        Entry("rtr_32", 0xFFFF, 0x4E77, (20, 20, 14),
              "m68ki_split_ccr(m68ki_stack_pop_16());\nm68ki_cpu.pc = m68ki_stack_pop_32();\n"),
        Entry("rte_32", 0xFFFF, 0x4E73, (20, 24, 20), RTE_BODY),
    ]
    return out
