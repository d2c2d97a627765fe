#!/usr/bin/env python3
"""Bad and odd cartridge files, as tralvin-headless and tralvin (under an Xvfb of its own) see
them. A file that is no readable regular file, or holds nothing, is refused at once with one
line and a non-zero status; every other file runs, reading no more of it than the cartridge
memory keeps. Files made from the demo cartridge must show the demo's own picture.

usage: cartridge_files.py RUNNER TRALVIN|- XVFB|- DEMO_CART [--sanitized]"""
import os
import re
import resource
import shutil
import signal
import subprocess
import sys
import tempfile
import time

SUMMARY = re.compile(r"^frames=(\d+) lockups=\d+ fps=[0-9.]+ picture_crc=([0-9A-F]{8}) ")
FRAMES = "300"
NOT_ACCESSED = "The file could not be accessed!\n"
CORRUPTED = "The file selected seems to be corrupted!\n"

# What a file gets: refused, run, or run showing the demo's picture.
REFUSED, RUNS, DEMO_PICTURE = "refused", "runs", "the demo's picture"

# A whole-file read of the 64 MB file cannot fit under this address-space limit; the runner's
# own needs with the 4 MB it keeps are far below it.
ADDRESS_SPACE_LIMIT = 48 << 20


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)
    return path


def padded(path, data, size, tail=b""):
    """data, then zeros up to size (a hole, costing no disk), then tail."""
    with open(path, "wb") as f:
        f.write(data)
        f.truncate(size)
        f.seek(size)
        f.write(tail)
    return path


def deep_path(top, data):
    """A file at the bottom of nested directories whose path has over 5,000 characters:
    beyond what a path may be, though every directory on the way exists."""
    fd = os.open(top, os.O_RDONLY | os.O_DIRECTORY)
    path = top
    while len(path) < 5000:
        name = "d" * 200
        os.mkdir(name, dir_fd=fd)
        nfd = os.open(name, os.O_RDONLY | os.O_DIRECTORY, dir_fd=fd)
        os.close(fd)
        fd = nfd
        path += "/" + name
    out = os.open("cart.bin", os.O_WRONLY | os.O_CREAT, 0o644, dir_fd=fd)
    os.write(out, data)
    os.close(out)
    os.close(fd)
    return path + "/cart.bin"


def cases(tmp, demo):
    """(what, path, outcome, tralvin's message when refused, limit the runner's address space)"""
    t = lambda name: os.path.join(tmp, name)
    loop = t("loop.bin")
    os.symlink("loop.bin", loop)
    os.mkfifo(t("pipe.bin"))
    rows = [
        ("a missing file", t("missing.bin"), REFUSED, NOT_ACCESSED, False),
        ("a directory", tmp, REFUSED, NOT_ACCESSED, False),
        ("an empty file", write(t("empty.bin"), b""), REFUSED, CORRUPTED, False),
        ("/dev/zero", "/dev/zero", REFUSED, NOT_ACCESSED, False),
        ("a named pipe without a writer", t("pipe.bin"), REFUSED, NOT_ACCESSED, False),
        ("a symlink loop", loop, REFUSED, NOT_ACCESSED, False),
        ("a path of over 5,000 characters", deep_path(tmp, demo), REFUSED, NOT_ACCESSED, False),
        ("1 byte", write(t("one.bin"), demo[:1]), RUNS, None, False),
        ("511 bytes", write(t("b511.bin"), demo[:511]), RUNS, None, False),
        ("513 bytes", write(t("b513.bin"), demo[:513]), RUNS, None, False),
        # Homebrew images are often not padded to 1 KB: no copier's format for them.
        ("the demo in an odd number of 512-byte units and 100 bytes",
         padded(t("odd.bin"), demo, (len(demo) // 512 | 1) * 512 + 100), DEMO_PICTURE, None, False),
        ("the demo padded past 4 MB with junk behind",
         padded(t("big.bin"), demo, 4 << 20, os.urandom(1 << 20)), DEMO_PICTURE, None, False),
        ("the demo padded to 64 MB", padded(t("huge.bin"), demo, 64 << 20), DEMO_PICTURE, None, True),
        ("the demo under a name that is not UTF-8",
         write(os.path.join(os.fsencode(tmp), b"\xff\xfe-demo.bin"), demo), DEMO_PICTURE, None, False),
    ]
    if os.geteuid() != 0:  # root reads a file whatever its mode
        locked = write(t("locked.bin"), demo)
        os.chmod(locked, 0)
        rows.append(("a file without read permission", locked, REFUSED, NOT_ACCESSED, False))
    return rows


def run_headless(runner, path, limit_memory):
    def limit():
        resource.setrlimit(resource.RLIMIT_AS, (ADDRESS_SPACE_LIMIT, ADDRESS_SPACE_LIMIT))
    return subprocess.run([runner, "--frames", FRAMES, path], capture_output=True, timeout=300,
                          preexec_fn=limit if limit_memory else None)


def headless_verdict(runner, path, outcome, limit_memory, demo_crc):
    """None when the runner did what the outcome says, else what it did."""
    try:
        r = run_headless(runner, path, limit_memory)
    except subprocess.TimeoutExpired:
        return "did not end"
    out = r.stdout.decode(errors="replace")
    err = r.stderr.decode(errors="replace")
    if outcome == REFUSED:
        if r.returncode == 2 and out == "" and len(err.strip().splitlines()) == 1 and err.endswith("\n"):
            return None
        return f"exit {r.returncode}, stdout {out!r}, stderr {err!r}"
    m = SUMMARY.match(out.strip().splitlines()[-1] if out.strip() else "")
    if r.returncode != 0 or not m or m.group(1) != FRAMES:
        return f"exit {r.returncode}, stdout {out!r}, stderr {err[:300]!r}"
    if outcome == DEMO_PICTURE and m.group(2) != demo_crc:
        return f"picture_crc {m.group(2)}, the demo's is {demo_crc}"
    return None


class XServer:
    def __init__(self, xvfb):
        read_end, write_end = os.pipe()
        self.proc = subprocess.Popen([xvfb, "-displayfd", str(write_end), "-screen", "0", "1024x768x24",
                                      "-nolisten", "tcp"], pass_fds=(write_end,),
                                     stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                     stderr=subprocess.DEVNULL)
        os.close(write_end)
        number = b""
        while True:  # Xvfb writes its display number once it accepts connections
            ch = os.read(read_end, 1)
            if not ch or ch == b"\n":
                break
            number += ch
        os.close(read_end)
        self.display = ":" + number.decode() if number else None

    def stop(self):
        self.proc.terminate()
        try:
            self.proc.wait(10)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()

    def program_window_shown(self):
        """A viewable window of the program's: its run has started."""
        tree = subprocess.run(["xwininfo", "-display", self.display, "-root", "-tree"],
                              capture_output=True, text=True, errors="replace").stdout
        for wid in re.findall(r"^\s*(0x[0-9a-f]+) \"Tralvin", tree, re.M):
            info = subprocess.run(["xwininfo", "-display", self.display, "-id", wid],
                                  capture_output=True, text=True, errors="replace").stdout
            if "IsViewable" in info:
                return True
        return False


def interrupt(p):
    """Ctrl-C until the program ends: one that comes while the run is still starting, before
    its input is cleared, is lost as a key pressed then would be."""
    for _ in range(15):
        p.send_signal(signal.SIGINT)
        try:
            p.wait(1)
            return True
        except subprocess.TimeoutExpired:
            pass
    p.kill()
    p.wait()
    return False


def tralvin_verdict(tralvin, x, tmp, path, outcome, message):
    """None when tralvin did what the outcome says, else what it did. A run is ended with
    Ctrl-C once its window shows."""
    env = {k: v for k, v in os.environ.items()
           if k not in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "SDL_AUDIODRIVER")}
    env.update({"DISPLAY": x.display, "SDL_VIDEODRIVER": "x11", "SDL_RENDER_DRIVER": "software",
                "SDL_AUDIODRIVER": "disk", "SDL_DISKAUDIOFILE": os.path.join(tmp, "audio.raw"),
                "ASAN_OPTIONS": "detect_leaks=0"})
    with open(os.path.join(tmp, "out.txt"), "wb+") as out:
        p = subprocess.Popen([tralvin, path, "-winplay"], stdin=subprocess.DEVNULL, stdout=out,
                             stderr=subprocess.DEVNULL, env=env)
        deadline = time.monotonic() + 30
        shown = False
        while time.monotonic() < deadline and p.poll() is None:
            if outcome != REFUSED and x.program_window_shown():
                shown = True
                break
            time.sleep(0.2)
        if p.poll() is None and not shown:
            p.kill()
            p.wait()
            return "neither ended nor showed its window (it waits)"
        if shown and not interrupt(p):
            return "SIGINT did not end the run"
        out.seek(0)
        printed = out.read().decode(errors="replace")
    if outcome == REFUSED:
        if p.returncode == 1 and printed == message:
            return None
        return f"exit {p.returncode}, printed {printed!r}"
    if p.returncode == 0 and shown and printed == "":
        return None
    return f"exit {p.returncode}, window shown {shown}, printed {printed!r}"


def main():
    runner, tralvin, xvfb, demo_path = sys.argv[1:5]
    sanitized = "--sanitized" in sys.argv[5:]
    failures = []

    def expect(verdict, what):
        print(("ok   " if verdict is None else "FAIL ") + what + ("" if verdict is None else ": " + verdict))
        if verdict is not None:
            failures.append(what)

    with open(demo_path, "rb") as f:
        demo = f.read()
    r = run_headless(runner, demo_path, False)
    m = SUMMARY.match(r.stdout.decode().strip())
    if r.returncode != 0 or not m:
        print(f"FAIL the demo itself does not run: {r.stdout!r} {r.stderr!r}")
        return 1
    demo_crc = m.group(2)

    x = None
    if tralvin != "-" and xvfb != "-" and shutil.which("xwininfo"):
        x = XServer(xvfb)
        if not x.display:
            x.stop()
            x = None
    if x is None:
        print("skipped: tralvin's column (no tralvin, Xvfb or xwininfo)")
    try:
        with tempfile.TemporaryDirectory() as tmp:
            for what, path, outcome, message, limit in cases(tmp, demo):
                # The address-space limit is no measure under the sanitizers' shadow memory.
                limit = limit and not sanitized
                expect(headless_verdict(runner, path, outcome, limit, demo_crc),
                       f"tralvin-headless, {what}: {outcome}" + (" within the address-space limit" if limit else ""))
                if x:
                    expect(tralvin_verdict(tralvin, x, tmp, path, outcome, message),
                           f"tralvin, {what}: {REFUSED if outcome == REFUSED else RUNS}")
    finally:
        if x:
            x.stop()
    print(f"{len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
