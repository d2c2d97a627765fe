# Shared vocabulary of the family modules: the table entry record, the effective-address forms
# of the 68000 with their opcode bits, and C++ snippets that compute, read and write operands.

# Form -> (mode in bits 5-3, fixed register in bits 2-0 or None when the register is free).
FORMS = {
    "d": (0, None), "a": (1, None), "ai": (2, None), "pi": (3, None), "pi7": (3, 7),
    "pd": (4, None), "pd7": (4, 7), "di": (5, None), "ix": (6, None),
    "aw": (7, 0), "al": (7, 1), "pcdi": (7, 2), "pcix": (7, 3), "i": (7, 4),
}

SIZE_BITS = (8, 16, 32)

# The size field of the standard instructions (bits 7-6): byte 0, word 1, long 2.
SIZE_CODE = {8: 0, 16: 1, 32: 2}

# Frequently used form sets, in the order the handler tables list them.
ALL_SOURCES = ["d", "a", "ai", "pi", "pd", "di", "ix", "aw", "al", "pcdi", "pcix", "i"]
DATA_SOURCES = ["d", "ai", "pi", "pd", "di", "ix", "aw", "al", "pcdi", "pcix", "i"]
ALTERABLE_DATA = ["d", "ai", "pi", "pd", "di", "ix", "aw", "al"]
ALTERABLE_MEMORY = ["ai", "pi", "pd", "di", "ix", "aw", "al"]
CONTROL = ["ai", "di", "ix", "aw", "al", "pcdi", "pcix"]

# Condition names by condition code (opcode bits 8-11).
CC_NAMES = ["t", "f", "hi", "ls", "cc", "cs", "ne", "eq", "vc", "vs", "pl", "mi", "ge", "lt", "gt", "le"]


# Gates at the head of a body, before anything is fetched: a model older than the instruction
# (the 68000 for a 68010 one, the 68000 and 68010 for an 020-only one) refuses it as an illegal
# instruction; a privileged one traps outside supervisor mode.
ILLEGAL_BEFORE_010 = "if (!m68ki_model_from_68010()) {\n    m68ki_raise_illegal();\n    return;\n}\n"
ILLEGAL_BEFORE_020 = "if (!m68ki_model_020_class()) {\n    m68ki_raise_illegal();\n    return;\n}\n"
PRIVILEGED = "if (!m68ki_is_supervisor()) {\n    m68ki_raise_privilege();\n    return;\n}\n"


def cc_names():
    return list(CC_NAMES)


def forms(text):
    """'d ai pi' -> ['d', 'ai', 'pi'], checking every name."""
    out = text.split()
    for f in out:
        if f not in FORMS:
            raise ValueError("unknown addressing form %r" % f)
    return out


def mask_of(size):
    return {8: "0xFF", 16: "0xFFFF", 32: "0xFFFFFFFF"}[size]


def bytes_of(size):
    return {8: 1, 16: 2, 32: 4}[size]


class Entry:
    """One handler and its pattern: name without the m68k_op_ prefix, opcode mask and match,
    base cycles (68000, 68010, 020 class) and the C++ body."""

    def __init__(self, name, mask, match, cycles, body, module=None):
        self.name = name
        self.mask = mask
        self.match = match
        self.cycles = tuple(cycles)
        self.body = body
        self.module = module

    def __repr__(self):
        return "Entry(%s, 0x%04X, 0x%04X, %r)" % (self.name, self.mask, self.match, self.cycles)


def ea_bits(form, pos="src"):
    """(mask bits, match bits) of a form: pos 'src' = bits 0-5, 'dst' = MOVE's bits 6-11."""
    mode, reg = FORMS[form]
    if reg is None:
        mask, match = 0x38, mode << 3
    else:
        mask, match = 0x3F, (mode << 3) | reg
    if pos == "dst":
        # MOVE's destination field: register in bits 11-9, mode in bits 8-6.
        mask = ((mask & 7) << 9) | ((mask >> 3) << 6)
        match = ((match & 7) << 9) | ((match >> 3) << 6)
    return mask, match


def pattern(match, mask, s_form=None, d_form=None):
    """Base match/mask plus a source form in bits 0-5 and/or a MOVE destination form in
    bits 6-11; returns (mask, match)."""
    if s_form is not None:
        m, v = ea_bits(s_form, "src")
        mask |= m
        match |= v
    if d_form is not None:
        m, v = ea_bits(d_form, "dst")
        mask |= m
        match |= v
    return mask, match


class Operand:
    """One operand of a handler: form, size (8/16/32), register field ('y' = bits 0-2,
    'x' = bits 9-11) and the name of the C++ variable that holds its address."""

    def __init__(self, form, size, reg="y", var="ea", pos="src"):
        if form not in FORMS:
            raise ValueError("unknown addressing form %r" % form)
        if size not in SIZE_BITS:
            raise ValueError("bad operand size %r" % size)
        self.form, self.size, self.reg, self.var, self.pos = form, size, reg, var, pos
        self.is_reg = form in ("d", "a")
        self.is_imm = form == "i"
        self.is_mem = not (self.is_reg or self.is_imm)

    def _r(self):
        return "m68ki_field_r%s()" % self.reg

    def _regref(self):
        return "m68ki_%s%s()" % ("d" if self.form == "d" else "a", self.reg)

    def addr_expr(self):
        """C++ expression computing the address, with the form's side effects."""
        f, n, r = self.form, bytes_of(self.size), self._r()
        table = {"ai", "pi", "pi7", "pd", "pd7", "di", "ix", "aw", "al", "pcdi", "pcix"}
        if f not in table:
            raise ValueError("form %s has no address" % f)
        # One entry point for every memory form: with a constant form its switch folds away.
        reg = r if f in ("ai", "pi", "pd", "di", "ix") else "0"
        return "m68ki_calc_ea(M68KI_EA_%s, %d, %s)" % (f.upper(), n, reg)

    def read_long(self):
        """C++ expression reading the operand as a long source: register, immediate or
        memory, the address computed and used at once (no address variable is kept)."""
        if self.size != 32:
            raise ValueError("read_long is for long operands")
        return "m68ki_read_ea(M68KI_EA_%s, 32, %s)" % (self.form.upper(), self._r())

    def setup(self):
        if not self.is_mem:
            return ""
        return "uint32_t %s = %s;\n" % (self.var, self.addr_expr())

    def read(self):
        s = self.size
        if self.is_reg:
            if self.form == "a" and s == 8:
                raise ValueError("no byte access to an address register")
            ref = self._regref()
            return ref if s == 32 else "(%s & %s)" % (ref, mask_of(s))
        if self.is_imm:
            if s == 32:
                return "m68ki_fetch_ext_32()"
            if s == 16:
                return "m68ki_fetch_ext_16()"
            return "(m68ki_fetch_ext_16() & 0xFF)"
        return "m68ki_bus_read_%d(%s)" % (s, self.var)

    def load(self, name):
        return self.setup() + "uint32_t %s = %s;\n" % (name, self.read())

    def write(self, value):
        if self.form == "d":
            return "m68ki_merge_dreg(%d, %s, %s);\n" % (self.size, value, self._r())
        if self.is_mem and self.form not in ("pcdi", "pcix"):
            return "m68ki_bus_write_%d(%s, %s);\n" % (self.size, self.var, value)
        raise ValueError("form %s is not writable" % self.form)

    def write_low_first(self, value):
        if self.size != 32 or not self.is_mem:
            raise ValueError("low-word-first write is a long memory write")
        return "m68ki_bus_write_32_low_first(%s, %s);\n" % (self.var, value)
