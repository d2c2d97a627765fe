#!/usr/bin/env python3
# Writes the 68000 instruction handlers and the opcode pattern list from the instruction family
# modules (fam_*.py) and checks the table's shape.
import argparse
import glob
import importlib.util
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from ea import Entry  # noqa: E402

# Groups of the pattern list, in the order the table builder walks them.
GROUPS = [
    ("general", (0xF000, 0xF100, 0xF180, 0xF1C0)),
    ("8-bit displacement", (0xFF00,)),
    ("two register fields", (0xF1F8,)),
    ("4-bit field", (0xFFF0,)),
    ("register in bits 9-11", (0xF1FF,)),
    ("register in bits 0-2", (0xFFF8,)),
    ("exact", (0xFFFF,)),
]
GENERAL_ORDER = ["1010", "1111", "moveq_32", "cpbcc_32", "cpgen_32", "cpscc_32"]

TARGET_GROUPS = [6, 16, 533, 2, 343, 592, 470]
TARGET_ENTRIES = 1962
TARGET_CLAIMED = 55612
TARGET_UNCLAIMED = {0x0: 720, 0x1: 1446, 0x2: 558, 0x3: 558, 0x4: 1506, 0x5: 464, 0x6: 0,
                    0x7: 2048, 0x8: 584, 0x9: 328, 0xA: 0, 0xB: 328, 0xC: 648, 0xD: 328,
                    0xE: 408, 0xF: 0}
TARGET_ZERO_ROWS = (278, 243, 1)

NAME_TOKENS = set("""8 16 32 d a ai pi pd di ix aw al pcdi pcix i pi7 pd7 er re rr mm ax7 ay7
                     axy7 r s toc tos frc frs tou fru cr rc dd aa da a7""".split())


def unit_of(name):
    """Handler unit by the mnemonic's first letter: a-c, d-m, n-z (digits with a-c)."""
    c = name[0]
    if "d" <= c <= "m":
        return "m68kopdm"
    if "n" <= c <= "z":
        return "m68kopnz"
    return "m68kopac"


def group_of(mask):
    for i, (_, masks) in enumerate(GROUPS):
        if mask in masks:
            return i
    return None


def load_module(path):
    name = os.path.splitext(os.path.basename(path))[0]
    spec = importlib.util.spec_from_file_location(name, path)
    mod = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(mod)
    return mod


def load_families(folder):
    entries, helpers = [], []
    for path in sorted(glob.glob(os.path.join(folder, "fam_*.py"))):
        mod = load_module(path)
        base = os.path.basename(path)
        for e in mod.entries():
            e.module = base
            entries.append(e)
        if getattr(mod, "HELPERS", ""):
            helpers.append((base, mod.HELPERS))
    return entries, helpers


def check_entries(entries):
    errors = []
    seen = {}
    name_re = re.compile(r"^[a-z0-9]+(_[a-z0-9]+)*$")
    for e in entries:
        where = "%s (%s)" % (e.name, e.module)
        if e.name.startswith("m68k_op_"):
            errors.append("%s: give the name without the m68k_op_ prefix" % where)
        if not name_re.match(e.name):
            errors.append("%s: malformed handler name" % where)
        else:
            for tok in e.name.split("_")[1:]:
                if tok not in NAME_TOKENS:
                    errors.append("%s: unknown name token %r" % (where, tok))
        if e.name in seen:
            errors.append("%s: also defined in %s" % (where, seen[e.name]))
        seen[e.name] = e.module
        if group_of(e.mask) is None:
            errors.append("%s: mask 0x%04X is no group mask" % (where, e.mask))
        if e.match & ~e.mask & 0xFFFF or e.match > 0xFFFF:
            errors.append("%s: match 0x%04X has bits outside mask 0x%04X" % (where, e.match, e.mask))
        if len(e.cycles) != 3 or any((not isinstance(c, int)) or c < 0 or c > 255 for c in e.cycles):
            errors.append("%s: cycles must be three numbers 0-255" % where)
    return errors


def sort_entries(entries):
    def key(e):
        g = group_of(e.mask)
        if g == 0:
            order = GENERAL_ORDER.index(e.name) if e.name in GENERAL_ORDER else len(GENERAL_ORDER)
            return (g, order, e.match, e.name)
        return (g, 0, e.match, e.name)
    return sorted(entries, key=key)


def opcodes_of(e):
    """The opcodes an entry's group rule produces."""
    m, v = e.mask, e.match
    g = group_of(m)
    if g == 0:
        return [o for o in range(0x10000) if (o & m) == v]
    if m == 0xFF00:
        return [v | n for n in range(256)]
    if m == 0xF1F8:
        return [v | (i << 9) | j for i in range(8) for j in range(8)]
    if m == 0xFFF0:
        return [v | n for n in range(16)]
    if m == 0xF1FF:
        return [v | (i << 9) for i in range(8)]
    if m == 0xFFF8:
        return [v | n for n in range(8)]
    return [v]


def census(entries):
    """Simulate the table build: group sizes, claimed opcodes, unclaimed per line, overlaps."""
    groups = [0] * len(GROUPS)
    owner = [None] * 0x10000
    problems = []
    for e in entries:
        g = group_of(e.mask)
        groups[g] += 1
        for o in opcodes_of(e):
            prev = owner[o]
            if prev is not None and g != 0 and group_of(prev.mask) == g:
                problems.append("opcode 0x%04X claimed by both %s and %s (same group)" % (o, prev.name, e.name))
            owner[o] = e
    claimed = sum(1 for o in owner if o is not None)
    unclaimed = {line: 0 for line in range(16)}
    for o in range(0x10000):
        if owner[o] is None:
            unclaimed[o >> 12] += 1
    zero = tuple(sum(1 for e in entries if e.cycles[r] == 0) for r in range(3))
    return groups, claimed, unclaimed, zero, problems[:20]


def report(entries, strict, out):
    groups, claimed, unclaimed, zero, problems = census(entries)
    diffs = []
    for (gname, _), have, want in zip(GROUPS, groups, TARGET_GROUPS):
        if have != want:
            diffs.append("group %s: %d entries, want %d" % (gname, have, want))
    if len(entries) != TARGET_ENTRIES:
        diffs.append("entries: %d, want %d" % (len(entries), TARGET_ENTRIES))
    if claimed != TARGET_CLAIMED:
        diffs.append("opcodes claimed: %d, want %d" % (claimed, TARGET_CLAIMED))
    for line in range(16):
        if unclaimed[line] != TARGET_UNCLAIMED[line]:
            diffs.append("line %X: %d unclaimed, want %d" % (line, unclaimed[line], TARGET_UNCLAIMED[line]))
    for row, have, want in zip(("68000", "68010", "020"), zero, TARGET_ZERO_ROWS):
        if have != want:
            diffs.append("entries with 0 cycles on the %s row: %d, want %d" % (row, have, want))
    out.write("m68kgen: %d entries (groups %s), %d opcodes claimed\n"
              % (len(entries), "/".join(str(g) for g in groups), claimed))
    for p in problems:
        out.write("m68kgen: error: %s\n" % p)
    for d in diffs:
        out.write("m68kgen: %s: %s\n" % ("error" if strict else "not yet", d))
    return (not problems) and (not strict or not diffs)


HEADER = "// Generated by tools/m68kgen/m68kgen.py from the instruction family modules: do not edit.\n"


def indent(body):
    lines = body.rstrip("\n").split("\n")
    return "".join(("    " + l if l.strip() else "") + "\n" for l in lines)


def emit(entries, helpers, outdir):
    files = {}
    decl = [HEADER, "// Declarations of every 68000 instruction handler.\n",
            "#ifndef TRALVIN_M68KOPS_H\n#define TRALVIN_M68KOPS_H\n\n",
            '#include "cpu68k/m68kcpu.h"\n\n']
    for e in sorted(entries, key=lambda e: e.name):
        decl.append("void m68k_op_%s(void);\n" % e.name)
    decl.append("\nextern const char* const m68k_opcode_handler_names[];\n")
    decl.append("extern const unsigned int m68k_opcode_handler_count;\n\n#endif\n")
    files["m68kops.h"] = "".join(decl)

    tab = [HEADER, "// The opcode pattern list, grouped by mask; the table builder applies it in order.\n",
           '#include "cpu68k/m68kops.h"\n\n',
           "const m68ki_opcode_entry m68k_opcode_handler_table[] = {\n"]
    for e in entries:
        tab.append("    {m68k_op_%s, 0x%04X, 0x%04X, {%d, %d, %d}, 0},\n"
                   % ((e.name, e.mask, e.match) + e.cycles))
    tab.append("    {nullptr, 0, 0, {0, 0, 0}, 0},\n};\n\n")
    tab.append("// Handler names in the order of the list above, for tests and diagnostics.\n")
    tab.append("const char* const m68k_opcode_handler_names[] = {\n")
    for e in entries:
        tab.append('    "m68k_op_%s",\n' % e.name)
    tab.append("    nullptr,\n};\n\n")
    tab.append("const unsigned int m68k_opcode_handler_count = %d;\n" % len(entries))
    files["m68kops.cpp"] = "".join(tab)

    hl = [HEADER, "// Helpers shared by the handlers of one instruction family.\n",
          "#ifndef TRALVIN_M68KOPHELP_H\n#define TRALVIN_M68KOPHELP_H\n\n",
          '#include "cpu68k/m68kcpu.h"\n\n']
    for mod, text in helpers:
        hl.append("// ---- %s\n%s\n" % (mod, text.strip("\n") + "\n"))
    hl.append("#endif\n")
    files["m68kophelp.h"] = "".join(hl)

    what = {"m68kopac": "a-c", "m68kopdm": "d-m", "m68kopnz": "n-z"}
    for unit, letters in what.items():
        parts = [HEADER, "// Instruction handlers of the mnemonics %s.\n" % letters,
                 '#include "cpu68k/m68kops.h"\n#include "cpu68k/m68kophelp.h"\n\n']
        for e in sorted((e for e in entries if unit_of(e.name) == unit), key=lambda e: e.name):
            parts.append("// from %s\nvoid m68k_op_%s(void)\n{\n%s}\n\n" % (e.module, e.name, indent(e.body)))
        files[unit + ".cpp"] = "".join(parts)

    os.makedirs(outdir, exist_ok=True)
    for name, text in files.items():
        path = os.path.join(outdir, name)
        old = None
        if os.path.exists(path):
            with open(path) as f:
                old = f.read()
        if old != text:
            with open(path, "w") as f:
                f.write(text)


def main():
    ap = argparse.ArgumentParser(description="68000 handler generator")
    ap.add_argument("--outdir", help="folder for the generated units")
    ap.add_argument("--census", action="store_true", help="fail unless the whole table is complete")
    ap.add_argument("--list", action="store_true", help="print every entry")
    args = ap.parse_args()

    entries, helpers = load_families(HERE)
    errors = check_entries(entries)
    if errors:
        for e in errors:
            sys.stderr.write("m68kgen: error: %s\n" % e)
        return 1
    entries = sort_entries(entries)
    if args.list:
        for e in entries:
            print("%-28s 0x%04X 0x%04X %3d %3d %3d %-9s %5d  %s"
                  % ((e.name, e.mask, e.match) + e.cycles + (unit_of(e.name), len(opcodes_of(e)), e.module)))
    ok = report(entries, args.census, sys.stdout if args.census or args.list else sys.stderr)
    if args.outdir:
        emit(entries, helpers, args.outdir)
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
