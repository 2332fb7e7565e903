#!/usr/bin/env python3
"""Reads `vantor --log` output as an rtl_power CSV reader would and checks it
against `vantor --dump --levels` of the same capture, and that `--heatmap`
draws it; then stops a paced log with SIGTERM and checks that it closed its
files with their rows.

The reader follows the format's description: each line is
  date, time, Hz low, Hz high, Hz step, samples, dB, dB, ...
with the bins at Hz low + k * Hz step for k = 0, 1, ... below Hz high.

usage: rtl_power_reader.py VANTOR CAPTURE WORKDIR
"""
import csv
import datetime
import gzip
import json
import math
import os
import shutil
import signal
import subprocess
import sys
import time


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def read_rows(path):
    opener = gzip.open if path.endswith(".gz") else open
    with opener(path, "rt", newline="") as f:
        for fields in csv.reader(f, skipinitialspace=True):
            if not fields:
                continue
            stamp = datetime.datetime.strptime(fields[0] + " " + fields[1], "%Y-%m-%d %H:%M:%S")
            low, high = int(fields[2]), int(fields[3])
            step = float(fields[4])
            samples = int(fields[5])
            levels = [float(x) for x in fields[6:]]
            yield stamp, low, high, step, samples, levels


def log_files(folder):
    return sorted(os.path.join(folder, n) for n in os.listdir(folder) if n.startswith("vantor-"))


def check_rows_against_dump(vantor, capture, work):
    dump = subprocess.run([vantor, "--dump", capture, "--levels"], capture_output=True, text=True,
                          check=True)
    frames = [json.loads(line)["levels"] for line in dump.stdout.splitlines()]
    if not frames:
        fail("--dump gave no frames")
    for mode, extra in (("mean", []), ("max", ["--no-compress"])):
        folder = os.path.join(work, "log-" + mode)
        run = subprocess.run([vantor, "--log", folder, "--source", capture, "--speed", "max",
                              "--interval", "2", "--interval-mode", mode] + extra,
                             capture_output=True, text=True)
        if run.returncode != 0:
            fail("--log ended with %d: %s" % (run.returncode, run.stderr))
        files = log_files(folder)
        if not files or any(f.endswith(".gz") == bool(extra) for f in files):
            fail("unexpected files %s" % files)
        frame = 0
        for stamp, low, high, step, samples, levels in (r for f in files for r in read_rows(f)):
            if (low, high) != (-126953, 126953) or abs(step - 247.96) > 1e-9:
                fail("band %d..%d step %r" % (low, high, step))
            bins = round((high - low) / step)
            if len(levels) != bins:
                fail("%d levels for %d bins" % (len(levels), bins))
            if stamp.second % 2 != 0:
                fail("row at %s is not on an interval" % stamp)
            for k in range(0, bins, 11):
                column = [frames[f][k] for f in range(frame, frame + samples)]
                if mode == "mean":
                    want = 10 * math.log10(sum(10 ** (x / 10) for x in column) / samples)
                else:
                    want = max(column)
                if abs(levels[k] - want) > 0.005 + 1e-9:
                    fail("%s row %s bin %d: %r, want %r" % (mode, stamp, k, levels[k], want))
            frame += samples
        if frame != len(frames):
            fail("%s rows hold %d frames of %d" % (mode, frame, len(frames)))
        picture = os.path.join(work, mode + ".png")
        drawn = subprocess.run([vantor, "--heatmap"] + files + ["-o", picture],
                               capture_output=True, text=True)
        with open(picture, "rb") as f:
            if drawn.returncode != 0 or f.read(8) != b"\x89PNG\r\n\x1a\n":
                fail("--heatmap of the %s log: %s" % (mode, drawn.stderr))


def check_sigterm_closes_the_files(vantor, capture, work):
    folder = os.path.join(work, "log-stopped")
    job = subprocess.Popen([vantor, "--log", folder, "--source", capture, "--interval", "60"],
                           stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                           env=dict(os.environ, DISPLAY="", WAYLAND_DISPLAY=""))
    meta = os.path.join(folder, "log.json")
    # log.json names the span once the first frame has come.
    for _ in range(600):
        try:
            with open(meta) as f:
                if json.load(f).get("span_khz"):
                    break
        except (OSError, ValueError):
            pass
        time.sleep(0.05)
    else:
        job.kill()
        fail("no frame was logged")
    job.send_signal(signal.SIGTERM)
    out, err = job.communicate(timeout=60)
    if job.returncode != 0:
        fail("SIGTERM ended the job with %d: %s" % (job.returncode, err))
    if "stopped by a signal" not in err:
        fail("the closing line does not say it was stopped: " + err)
    files = log_files(folder)
    if len(files) != 1 or not files[0].endswith(".csv.gz"):
        fail("files after SIGTERM: %s" % files)
    rows = list(read_rows(files[0]))
    if len(rows) != 1 or rows[0][4] < 1:
        fail("the open interval's row was not written: %r" % rows)


def main():
    vantor, capture, work = sys.argv[1:4]
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    check_rows_against_dump(vantor, capture, work)
    check_sigterm_closes_the_files(vantor, capture, work)
    print("ok")


if __name__ == "__main__":
    main()
