#!/usr/bin/env python3
"""The golden table (golden.txt beside this script): the headless runner's picture_crc and
audio_crc for each cartridge after a fixed number of frames with a fixed pad script.

    golden.py check  --runner R --roms DIR --carts DIR --demo FILE [--only CARTRIDGE]
    golden.py update --runner R --roms DIR --carts DIR --demo FILE

check runs the rows (or the one named) and fails on any difference; it exits 77 (skipped)
when the only row asked for is a cartridge of the rom folder and that folder is missing
(under CI, CI=true, that is a failure too).
update runs every row and rewrites their CRCs in the table, keeping everything else; rows
whose cartridge is missing keep their old values. A row names its cartridge as roms/FILE (in
the rom folder), carts/NAME (the test cartridge image cart_NAME.bin) or demo."""
import argparse
import concurrent.futures
import os
import re
import subprocess
import sys

import shared_data

TABLE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "golden.txt")
SKIPPED = shared_data.SKIPPED


class Row:
    def __init__(self, index, fields):
        self.index = index  # line number in the table
        self.cartridge, frames, self.pad, self.picture_crc, self.audio_crc = fields
        self.frames = int(frames)


def read_table(path=TABLE):
    """The table's lines, its pad scripts by name and its rows."""
    with open(path) as f:
        lines = f.read().splitlines()
    pads, rows = {"-": None}, []
    for i, line in enumerate(lines):
        fields = line.split()
        if not fields or fields[0].startswith("#"):
            continue
        if fields[0] == "pad" and len(fields) == 3:
            pads[fields[1]] = fields[2]
        elif len(fields) == 5:
            rows.append(Row(i, fields))
        else:
            raise SystemExit(f"{path}:{i + 1}: neither a pad script nor a row: {line}")
    for row in rows:
        if row.pad not in pads:
            raise SystemExit(f"{path}:{row.index + 1}: unknown pad script {row.pad}")
    return lines, pads, rows


def cartridge_path(name, args):
    kind, _, rest = name.partition("/")
    if name == "demo":
        return args.demo
    if kind == "roms":
        return os.path.join(args.roms, rest)
    if kind == "carts":
        return os.path.join(args.carts, f"cart_{rest}.bin")
    raise SystemExit(f"unknown cartridge {name}: roms/FILE, carts/NAME or demo")


def run_row(row, pads, args):
    """(picture_crc, audio_crc) of the row's run, or a string saying what went wrong."""
    path = cartridge_path(row.cartridge, args)
    if not os.path.exists(path):
        return f"{path} not found"
    cmd = [args.runner, "--frames", str(row.frames)]
    if pads[row.pad]:
        cmd += ["--pad", pads[row.pad]]
    proc = subprocess.run(cmd + [path], capture_output=True, text=True, timeout=600)
    m = re.search(r"picture_crc=([0-9A-F]{8}) audio_crc=([0-9A-F]{8})", proc.stdout)
    if proc.returncode != 0 or not m:
        return f"runner exited {proc.returncode}: {proc.stdout.strip()} {proc.stderr.strip()}"
    return m.group(1), m.group(2)


def run_rows(rows, pads, args):
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        return list(pool.map(lambda r: run_row(r, pads, args), rows))


def check(args):
    _, pads, rows = read_table()
    if args.only:
        rows = [r for r in rows if r.cartridge == args.only]
        if not rows:
            print(f"FAIL: no row for {args.only} in {TABLE}")
            return 1
        if rows[0].cartridge.startswith("roms/") and not os.path.isdir(args.roms):
            return shared_data.absent(f"the cartridge folder {args.roms} is missing")
    failures = 0
    for row, got in zip(rows, run_rows(rows, pads, args)):
        want = (row.picture_crc, row.audio_crc)
        if isinstance(got, str):
            if (row.cartridge.startswith("roms/") and not os.path.isdir(args.roms)
                    and not shared_data.required()):
                print(f"skipped {row.cartridge}: the cartridge folder {args.roms} is missing")
                continue
            print(f"FAIL {row.cartridge}: {got}")
            failures += 1
        elif got != want:
            print(f"FAIL {row.cartridge} after {row.frames} frames: picture_crc={got[0]} "
                  f"audio_crc={got[1]}, the table says picture_crc={want[0]} audio_crc={want[1]}")
            failures += 1
        else:
            print(f"ok   {row.cartridge}: picture_crc={got[0]} audio_crc={got[1]}")
    return 1 if failures else 0


def update(args):
    lines, pads, rows = read_table()
    changed = 0
    for row, got in zip(rows, run_rows(rows, pads, args)):
        if isinstance(got, str):
            print(f"kept {row.cartridge}: {got}")
            continue
        if got != (row.picture_crc, row.audio_crc):
            print(f"new  {row.cartridge}: picture_crc {row.picture_crc} -> {got[0]}, "
                  f"audio_crc {row.audio_crc} -> {got[1]}")
            changed += 1
        # Only the two CRC columns change; the row keeps its spacing.
        line = lines[row.index]
        head = line[:len(line.rstrip())]
        head = re.sub(r"\S+\s+\S+$", "", head)
        lines[row.index] = f"{head}{got[0]}     {got[1]}"
    with open(TABLE, "w") as f:
        f.write("\n".join(lines) + "\n")
    print(f"{TABLE}: {changed} of {len(rows)} rows changed")
    return 0


def main():
    p = argparse.ArgumentParser(description="the golden table of picture and audio CRCs")
    p.add_argument("mode", choices=["check", "update"])
    p.add_argument("--runner", required=True)
    p.add_argument("--roms", required=True)
    p.add_argument("--carts", required=True)
    p.add_argument("--demo", required=True)
    p.add_argument("--only")
    p.add_argument("--jobs", type=int, default=4)
    args = p.parse_args()
    return check(args) if args.mode == "check" else update(args)


if __name__ == "__main__":
    sys.exit(main())
