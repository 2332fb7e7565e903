#!/usr/bin/env python3
"""The stretch commands through the program: --from and --to on --dump,
--dump --csv, --export and --screenshot --replay; --cut, whose output dumps
as the same stretch of the original does; --heatmap of a capture; and the
refusals, each one line with status 2.

usage: stretch_commands.py VANTOR VANTOR_SIM WORKDIR
"""
import json
import os
import shutil
import subprocess
import sys

FRAME = 6147
FRAMES = 60
# Frame K completed half a second after frame K - 1; the first at 03:12:00Z.
FIRST = "2026-12-15T03:12:00"


def recorded(k):
    tenths = (k - 1) * 5
    return "%s.%d00000Z" % (FIRST[:-2] + "%02d" % (tenths // 10), tenths % 10)


def run(*args, env=None):
    done = subprocess.run([VANTOR, *args], capture_output=True, text=True, timeout=120,
                          env=env)
    return done.returncode, done.stdout, done.stderr


def frames_of(dump):
    return [json.loads(line) for line in dump.splitlines()]


def without_numbers(frames):
    return [{k: v for k, v in f.items() if k != "frame"} for f in frames]


def check(condition, what):
    if not condition:
        print("FAILED:", what)
        sys.exit(1)


def refused(args, words):
    status, out, err = run(*args)
    check(status == 2, "%s: status %d, not 2" % (args, status))
    lines = err.strip().splitlines()
    check(len(lines) == 1, "%s: one line on stderr, not %r" % (args, err))
    check(words in err, "%s: %r says %r" % (args, err, words))


VANTOR, SIM, WORK = sys.argv[1:4]
shutil.rmtree(WORK, ignore_errors=True)
os.makedirs(WORK)
plain = os.path.join(WORK, "plain.cap")
timed = os.path.join(WORK, "timed.cap")
subprocess.run([SIM, "--demo", "--frames", str(FRAMES), "--fast", "--out", plain], check=True)
shutil.copy(plain, timed)
with open(timed + ".times", "w") as times:
    times.write("# frame end and time\n")
    for k in range(1, FRAMES + 1):
        times.write("%d %s\n" % (k * FRAME, recorded(k)))

status, whole, _ = run("--dump", plain, "--levels")
check(status == 0, "the whole dump")
whole = frames_of(whole)

# Recorded times name exact frames, both ends included: frames 11 to 21.
status, out, err = run("--dump", timed, "--levels", "--from", recorded(11), "--to", recorded(21))
check(status == 0, err)
stretch = frames_of(out)
check([f["frame"] for f in stretch] == list(range(11, 22)), "frames 11 to 21: %r" %
      [f["frame"] for f in stretch])
check(stretch == whole[10:21], "the stretch's frames as the whole dump gives them")
check(err.strip() == "vantor: frames 11 to 21, %d bytes read, 0 bytes skipped" % (21 * FRAME),
      err)

# Times into a capture without times: frame K completes at K * 6147 / 23040 s.
status, out, _ = run("--dump", plain, "--from", "%.6f" % (5 * FRAME / 23040),
                     "--to", "0:00:%09.6f" % (9 * FRAME / 23040))
check([f["frame"] for f in frames_of(out)] == list(range(5, 10)), "frames 5 to 9")

# The cut dumps as the same stretch of the original does, with its times.
cut = os.path.join(WORK, "cut.cap")
status, _, err = run("--cut", timed, "--from", recorded(11), "--to", recorded(21), "-o", cut)
check(status == 0, err)
check(os.path.getsize(cut) == 11 * FRAME, "the cut's size")
status, out, _ = run("--dump", cut, "--levels")
check(without_numbers(frames_of(out)) == without_numbers(whole[10:21]),
      "the cut dumps as frames 11 to 21")
status, out, _ = run("--dump", cut, "--csv")
rows = out.splitlines()[1:]
check(len(rows) == 11 and rows[0].split(",")[1] == recorded(11),
      "the cut's first row keeps its time: %r" % rows[:1])
refused(["--cut", timed, "--to", "5", "-o", cut], "exists")

# --dump --csv and --export take the same stretch.
status, out, _ = run("--dump", timed, "--csv", "--from", recorded(3), "--to", recorded(4))
check([row.split(",")[0] for row in out.splitlines()[1:]] == ["3", "4"], "csv rows 3 and 4")
status, out, err = run("--export", timed, "-o", os.path.join(WORK, "part"),
                       "--from", recorded(3), "--to", recorded(7))
check(status == 0 and "wrote 5 frames" in out, out + err)

# A bound beyond the capture is taken at its edge, and said.
status, out, err = run("--dump", plain, "--from", "50", "--to", "2:00:00")
check(status == 0 and [f["frame"] for f in frames_of(out)] == [FRAMES], "the last frame")
check("--from 0:00:50.00 lies past the capture's end" in err, err)

# The picture of a stretch, offscreen.
env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
status, _, err = run("--screenshot", os.path.join(WORK, "shot.png"), "--replay", timed,
                     "--from", recorded(2), "--to", recorded(9), env=env)
check(status == 0, err)

# The overview of a capture.
status, _, err = run("--heatmap", timed, "-o", os.path.join(WORK, "overview.png"),
                     "--trigger", "20:30:+20")
check(status == 0 and "60 frames" in err, err)
check(open(os.path.join(WORK, "overview.png"), "rb").read(8) == b"\x89PNG\r\n\x1a\n", "a PNG")

refused(["--dump", plain, "--from", "2026-12-15 03:12:00"], "has no times")
# Times that belong to another capture are refused whole, and say why.
foreign = os.path.join(WORK, "foreign.cap")
shutil.copy(plain, foreign)
with open(foreign + ".times", "w") as times:
    times.write("6000 %s\n" % recorded(1))
refused(["--dump", foreign, "--from", recorded(2)], "line 1")
refused(["--dump", plain, "--from", "1:61:00"], "--from")
refused(["--dump", plain, "--to", "25:00:00x"], "--to")
refused(["--dump", plain, "--from", ""], "--from")
refused(["--dump", timed, "--from", recorded(9), "--to", recorded(8)], "lies after")
refused(["--dump", "-", "--from", "1"], "standard input")
refused(["--play", plain, "--from", "1:61:00"], "--from")
refused(["--play", plain, "--from", "2026-12-15 03:12:00"], "has no times")
refused(["--from", "1"], "--from and --to belong to")
refused(["--cut", plain, "--from", "1"], "-o")
refused(["--cut", plain, "-o", os.path.join(WORK, "x.cap"), "--levels"], "--levels")
log = os.path.join(WORK, "band.csv")
with open(log, "w") as f:
    f.write("2026-12-15, 03:12:00, -126953, 126953, 247.96, 37, 12.34, 12.56\n")
refused(["--heatmap", log, "-o", os.path.join(WORK, "log.png"), "--trigger", "1:2:3"],
        "belong to the overview of a capture")
refused(["--heatmap", timed, plain, "-o", os.path.join(WORK, "two.png")], "one capture")
print("stretch commands: all checks passed")
