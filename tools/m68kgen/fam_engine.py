# The engine's own handlers: the illegal-instruction handler (also every unclaimed opcode),
# the line-A and line-F traps, NOP and the short BRA.
from ea import Entry


def entries():
    return [
        # ILLEGAL (0x4AFC); the table builder also puts this handler on every opcode that no
        # entry claims, where its 0 table cycles leave the exception's own cost.
        Entry("illegal", 0xFFFF, 0x4AFC, (4, 4, 4), "m68ki_raise_illegal();\n"),
        # Lines 1010 and 1111 trap to their emulator vectors with the opcode's own address.
        Entry("1010", 0xF000, 0xA000, (4, 4, 4), "m68ki_raise_line_a();\n"),
        Entry("1111", 0xF000, 0xF000, (4, 4, 4), "m68ki_raise_line_f();\n"),
        Entry("nop", 0xFFFF, 0x4E71, (4, 4, 2), ""),
        # BRA.S: a branch onto itself ends the run, since the program only waits for an interrupt.
        Entry("bra_8", 0xFF00, 0x6000, (10, 10, 10),
              "m68ki_take_branch_8();\nm68ki_end_slice_on_self_jump();\n"),
    ]
