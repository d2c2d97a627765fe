# Model gating of the later-model instructions: each handler first tests the model and, on a
# model that lacks the instruction, raises its exception before fetching anything. The work
# done on the models that have it comes from body_*.py (BODIES[name]); until a body is given
# the handler carries a marked placeholder.
from ea import Entry, pattern

BODY_MARK = "/*@BODY@*/"

GATE_020 = ("if (!m68ki_model_020_class()) {\n"
            "    m68ki_raise_illegal();\n"
            "    return;\n"
            "}\n")
GATE_010 = ("if (!m68ki_model_from_68010()) {\n"
            "    m68ki_raise_illegal();\n"
            "    return;\n"
            "}\n")

PLACEHOLDER_020 = ("// PLACEHOLDER: the 020-class work of this instruction is not written yet;\n"
                   "// until it is, the opcode is illegal on every model.\n"
                   "m68ki_raise_illegal();\n")
PLACEHOLDER_010 = ("// PLACEHOLDER: the 68010-and-later work of this instruction is not written\n"
                   "// yet; until it is, the opcode is illegal on every model.\n"
                   "m68ki_raise_illegal();\n")


def gated(name, mask, match, cycles, model="020"):
    """A later-model entry: the gate of its model, then the body from body_*.py."""
    gate, ph = (GATE_020, PLACEHOLDER_020) if model == "020" else (GATE_010, PLACEHOLDER_010)
    e = Entry(name, mask, match, cycles, gate + BODY_MARK)
    e.placeholder = ph
    return e


def ea_family(mnemonic, size, base, form_cycles, model="020", row010=None):
    """One entry per form: mask 0xFFF8 with a free register, 0xFFFF for fixed forms.
    form_cycles: [(form, 020 cycles)]; row010: {form: 68010 cycles} where the 68010 has it."""
    out = []
    for form, c020 in form_cycles:
        mask, match = pattern(base, 0xFFC0, s_form=form)
        c010 = row010[form] if row010 else 0
        name = "%s_%d_%s" % (mnemonic, size, form) if size else "%s_%s" % (mnemonic, form)
        out.append(gated(name, mask, match, (0, c010, c020), model))
    return out
