#!/usr/bin/env python3
"""The headless runner's command line and its robustness: bad options exit 2 with the usage;
outputs that cannot be written fail in one line; cartridges full of garbage run to the end
and print the summary. Bad cartridge files are
cartridge_files.py's."""
import os
import random
import re
import stat
import subprocess
import sys
import tempfile

SUMMARY = re.compile(r"^frames=(\d+) lockups=(\d+) fps=[0-9.]+ picture_crc=[0-9A-F]{8} "
                     r"audio_crc=[0-9A-F]{8} nonblank_frames=(\d+) audible_frames=(\d+)$")


def run(runner, *args):
    return subprocess.run([runner, *args], capture_output=True, text=True, timeout=300)


def main():
    runner = sys.argv[1]
    failures = []

    def expect(cond, what):
        print(("ok   " if cond else "FAIL ") + what)
        if not cond:
            failures.append(what)

    with tempfile.TemporaryDirectory() as tmp:
        good = os.path.join(tmp, "zeros.bin")
        with open(good, "wb") as f:
            f.write(bytes(4096))

        for args, what in [((), "no arguments"),
                           (("--frames", "x", good), "a bad frame count"),
                           (("--frames", "-3", good), "a negative frame count"),
                           (("--pad", "12start", good), "a pad script without a colon"),
                           (("--pad", "12:jump", good), "an unknown button"),
                           (("--measure-from", "x", good), "a bad measuring frame"),
                           (("--measure-from", good), "a measuring frame missing"),
                           (("--bogus", good), "an unknown option"),
                           ((good, good), "two cartridges")]:
            r = run(runner, *args)
            expect(r.returncode == 2 and "usage" in r.stderr, f"usage and exit 2 for {what}")

        # An output that cannot be written is one line naming the file, and a non-zero status:
        # a missing folder, a device that takes no bytes (/dev/full), a file for a folder.
        missing = os.path.join(tmp, "no-such-folder")
        for args, named in [(("--png", "/dev/full"), "/dev/full"),
                            (("--png", missing + "/last.png"), missing + "/last.png"),
                            (("--png-every", "5", missing), missing + "/frame000005.png"),
                            (("--png-every", "5", good), good + "/frame000005.png"),
                            (("--wav", "/dev/full"), "/dev/full"),
                            (("--wav", missing + "/sound.wav"), missing + "/sound.wav")]:
            r = run(runner, "--frames", "10", *args, good)
            lines = r.stderr.strip().splitlines()
            expect(r.returncode != 0 and len(lines) == 1 and named in lines[0] and not r.stdout,
                   f"{' '.join(args)}: status {r.returncode}, one line naming {named} "
                   f"({r.stderr.strip()[:200]!r})")

        # Marking where a profile starts changes nothing the machine does, wherever it falls.
        code = os.path.join(tmp, "loop.bin")
        with open(code, "wb") as f:  # reset vector to 0x200: addq.l #1,d0; bra.s back
            f.write(b"\x00\xff\xfe\x00\x00\x00\x02\x00" + bytes(0x1F8) + b"\x52\x80\x60\xfc"
                    + bytes(1024))
        plain = run(runner, "--frames", "30", code).stdout.strip()
        plain_crcs = re.findall(r"\w+_crc=\w+", plain)
        for start in ("0", "15", "29", "30", "500"):
            r = run(runner, "--frames", "30", "--measure-from", start, code)
            crcs = re.findall(r"\w+_crc=\w+", r.stdout)
            expect(r.returncode == 0 and len(plain_crcs) == 2 and crcs == plain_crcs,
                   f"--measure-from {start} keeps the picture and sound ({r.stdout.strip()})")

        # Garbage of every kind runs to the end; lockups are reset, never a crash.
        rng = random.Random(1234)
        images = [("zeros", bytes(65536)), ("ones", b"\xff" * 65536)]
        for seed in range(6):
            size = rng.choice([512, 4096, 131072, 1 << 20])
            images.append((f"random{seed}", bytes(rng.getrandbits(8) for _ in range(size))))
        # Random code behind a valid reset vector, in supervisor mode at 0x200.
        for seed in range(4):
            body = bytes(rng.getrandbits(8) for _ in range(65536 - 8))
            images.append((f"code{seed}", b"\x00\xff\xfe\x00\x00\x00\x02\x00" + body))
        for name, data in images:
            path = os.path.join(tmp, name + ".bin")
            with open(path, "wb") as f:
                f.write(data)
            r = run(runner, "--frames", "120", "--pad", "10:a+start,20:-,30:up+left", path)
            last = r.stdout.strip().splitlines()[-1] if r.stdout.strip() else ""
            m = SUMMARY.match(last)
            expect(r.returncode == 0 and m is not None and m.group(1) == "120",
                   f"garbage cartridge {name} runs 120 frames ({last or r.stderr.strip()[:200]})")

    print(f"{len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
