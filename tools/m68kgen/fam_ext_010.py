# 68010-and-later instructions (MOVEC, MOVES, RTD) and BKPT. On the 68000 each is an illegal
# instruction; BKPT is illegal on every model (no breakpoint acknowledge is emulated). MOVEC and
# MOVES are privileged: in user mode they trap before fetching their extension word.
from ea import PRIVILEGED, Entry
from ext import ea_addr, ea_family, gated

HELPERS = """\
// MOVEC's control register of a code, and the bits a write keeps there; null for a code that
// the selected model lacks. The stack pointer that is active lives in A7, the others in their
// slots (MOVEC runs in supervisor mode only, so the user stack pointer is always slot 0).
static inline uint32_t* m68ki_movec_reg(uint32_t code, uint32_t* keep)
{
    m68ki_state& c = m68ki_cpu;
    *keep = 0xFFFFFFFFu;
    switch (code) {
    case 0x000: *keep = 7; return &c.sfc;
    case 0x001: *keep = 7; return &c.dfc;
    case 0x800: return &c.stack_slots[0];
    case 0x801: return &c.vbr;
    default: break;
    }
    if (!m68ki_model_020_class())
        return nullptr;
    switch (code) {
    case 0x002: return &c.cacr;
    case 0x802: return &c.caar;
    case 0x803: return c.flag_m ? &c.regs[15] : &c.stack_slots[6];
    case 0x804: return c.flag_m ? &c.stack_slots[4] : &c.regs[15];
    default: return nullptr;
    }
}

// MOVES on a bus with one address space: an ordinary supervisor data access. The register is
// read after the address step, and a loaded register wins over the step. The 020 class spends
// two more cycles on a load and on a long store.
static inline void m68ki_moves_transfer(int size, uint32_t ext, uint32_t ea)
{
    uint32_t rn = (ext >> 12) & 15;
    if (ext & 0x800) {
        m68ki_bus_write(size, ea, m68ki_cpu.regs[rn]);
        if (size == 32 && m68ki_model_020_class())
            m68ki_charge_cycles(2);
        return;
    }
    uint32_t v = m68ki_bus_read(size, ea);
    if (rn & 8)
        m68ki_cpu.regs[rn] = m68ki_sext(size, v);
    else
        m68ki_merge_dreg(size, v, rn);
    if (m68ki_model_020_class())
        m68ki_charge_cycles(2);
}
"""

MOVEC_LOOKUP = (PRIVILEGED +
                "uint32_t ext = m68ki_fetch_ext_16();\n"
                "uint32_t keep;\n"
                "uint32_t* cr = m68ki_movec_reg(ext & 0xFFF, &keep);\n"
                "if (!cr) {\n"
                "    m68ki_raise_illegal();\n"
                "    return;\n"
                "}\n")

MOVEC_CR = MOVEC_LOOKUP + "m68ki_field_ext_reg(ext) = *cr;\n"
MOVEC_RC = MOVEC_LOOKUP + "*cr = m68ki_field_ext_reg(ext) & keep;\n"

# The return address is popped before the displacement word is fetched.
RTD = ("uint32_t target = m68ki_stack_pop_32();\n"
       "uint32_t disp = m68ki_sext_16(m68ki_fetch_ext_16());\n"
       "m68ki_cpu.pc = target;\n"
       "m68ki_a7() += disp;\n")


def _moves_body(size):
    return lambda form: (PRIVILEGED +
                         "uint32_t ext = m68ki_fetch_ext_16();\n"
                         "uint32_t ea = %s;\n"
                         "m68ki_moves_transfer(%d, ext, ea);\n" % (ea_addr(form, size), size))


def _moves(size, base, forms, c010, c020):
    f = forms.split()
    return ea_family("moves", size, base, list(zip(f, c020)), _moves_body(size),
                     model="010", row010=dict(zip(f, c010)))


def entries():
    out = [Entry("bkpt", 0xFFF8, 0x4848, (0, 10, 10), "m68ki_raise_illegal();\n")]
    out.append(gated("movec_32_cr", 0xFFFF, 0x4E7A, (0, 12, 6), MOVEC_CR, model="010"))
    out.append(gated("movec_32_rc", 0xFFFF, 0x4E7B, (0, 10, 12), MOVEC_RC, model="010"))
    out.append(gated("rtd_32", 0xFFFF, 0x4E74, (0, 16, 10), RTD, model="010"))
    out += _moves(8, 0x0E00, "ai pi pi7 pd pd7 di ix aw al",
                  (18, 18, 18, 20, 20, 26, 30, 26, 30), (9, 9, 9, 10, 10, 10, 12, 9, 9))
    out += _moves(16, 0x0E40, "ai pi pd di ix aw al",
                  (18, 18, 20, 26, 30, 26, 30), (9, 9, 10, 10, 12, 9, 9))
    out += _moves(32, 0x0E80, "ai pi pd di ix aw al",
                  (22, 22, 28, 32, 36, 32, 36), (9, 9, 10, 10, 12, 9, 9))
    return out
