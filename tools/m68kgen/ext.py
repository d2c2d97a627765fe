# Model gating of the later-model instructions: each handler first tests the model and, on a
# model that lacks the instruction, raises its exception before fetching anything; the work on
# the models that have it follows the test.
from ea import ILLEGAL_BEFORE_010, ILLEGAL_BEFORE_020, Entry, Operand, pattern


def gated(name, mask, match, cycles, body, model="020"):
    """A later-model entry: the gate of its model, then the instruction's own work."""
    gate = ILLEGAL_BEFORE_020 if model == "020" else ILLEGAL_BEFORE_010
    return Entry(name, mask, match, cycles, gate + body)


def ea_family(mnemonic, size, base, form_cycles, body_of, model="020", row010=None):
    """One entry per form: mask 0xFFF8 with a free register, 0xFFFF for fixed forms.
    form_cycles: [(form, 020 cycles)]; body_of(form) gives the C++ work of that form;
    row010: {form: 68010 cycles} where the 68010 has it."""
    out = []
    for form, c020 in form_cycles:
        mask, match = pattern(base, 0xFFC0, s_form=form)
        c010 = row010[form] if row010 else 0
        name = "%s_%d_%s" % (mnemonic, size, form) if size else "%s_%s" % (mnemonic, form)
        out.append(gated(name, mask, match, (0, c010, c020), body_of(form), model))
    return out


def ea_addr(form, size=32):
    """C++ expression: the address of a memory form, fetching its extension words and stepping
    (An)+ / -(An) by the operand size (A7 by 2 for the byte forms pi7 and pd7)."""
    return Operand(form, size, reg="y").addr_expr()
