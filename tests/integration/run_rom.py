#!/usr/bin/env python3
"""Runs one homebrew cartridge through tralvin-headless for 1,800 frames, pressing Start a
few times, and checks the summary: no lockup, pictures on screen, and sound where the game
has music. Exits 77 (skipped) when the cartridge is absent, 1 under CI."""
import os
import re
import subprocess
import sys

from shared_data import absent

# Which cartridges play sound during the first 1,800 frames with this pad script.
AUDIBLE = {"pongram", "crazydriver", "miniplanets", "oldtowers", "tgunii"}
PAD = "120:start,126:-,400:start,406:-,700:start,706:-,1000:a,1006:-,1200:start,1206:-"


def main():
    runner, rom_dir, name, out_dir = sys.argv[1:5]
    path = None
    for ext in (".bin", ".smd"):
        p = os.path.join(rom_dir, name + ext)
        if os.path.exists(p):
            path = p
    if path is None:
        return absent(f"{name} not found in {rom_dir}")
    png = os.path.join(out_dir, name + ".png")
    proc = subprocess.run([runner, "--frames", "1800", "--pad", PAD, "--png", png, path],
                          capture_output=True, text=True, timeout=540)
    print(proc.stdout, end="")
    print(proc.stderr, end="", file=sys.stderr)
    if proc.returncode != 0:
        print(f"FAIL: runner exited {proc.returncode}")
        return 1
    line = proc.stdout.strip().splitlines()[-1]
    fields = dict(re.findall(r"(\w+)=([0-9A-Fa-f.]+)", line))
    ok = True
    if int(fields["lockups"]) != 0:
        print("FAIL: lockups"); ok = False
    if int(fields["nonblank_frames"]) < 900:
        print("FAIL: too few frames with a picture"); ok = False
    if name in AUDIBLE and int(fields["audible_frames"]) < 60:
        print("FAIL: too few frames with sound"); ok = False
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
