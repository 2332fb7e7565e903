#!/usr/bin/env python3
"""Whether bytes a relay client took are the source's stream from the
moment it connected: a stretch of the capture played in a loop, in order,
with nothing dropped or added; and whether `vantor --dump --levels` of them
lists the capture's own frames in that order (the frame the client joined
in the middle of left out), each with the same peaks and levels.

    relay_frames.py VANTOR CAPTURE RECEIVED...
Exits 1, saying what differs, when any received file is not.
"""
import json
import subprocess
import sys


def frames(vantor, path):
    """Each frame of `vantor --dump --levels`, without its number."""
    out = subprocess.run([vantor, "--dump", path, "--levels"], capture_output=True, check=True,
                         timeout=120).stdout.decode()
    listed = []
    for line in out.splitlines():
        frame = json.loads(line)
        del frame["frame"]
        listed.append(frame)
    return listed


def check(vantor, capture_path, received_path):
    with open(capture_path, "rb") as f:
        capture = f.read()
    with open(received_path, "rb") as f:
        received = f.read()
    if len(received) < 2 * 6147:
        return f"{received_path}: only {len(received)} bytes"
    copies = len(received) // len(capture) + 2
    if received not in capture * copies:
        return f"{received_path}: its {len(received)} bytes are not a stretch of the capture"
    theirs = frames(vantor, capture_path)
    ours = frames(vantor, received_path)
    if not ours:
        return f"{received_path}: no frames"
    starts = [k for k in range(len(theirs)) if theirs[k] == ours[0]]
    if not any(all(ours[i] == theirs[(k + i) % len(theirs)] for i in range(len(ours)))
               for k in starts):
        return f"{received_path}: its {len(ours)} frames are not the capture's in order"
    print(f"{received_path}: {len(received)} bytes, {len(ours)} frames, the capture's")
    return None


def main():
    vantor, capture = sys.argv[1], sys.argv[2]
    problems = [p for p in (check(vantor, capture, path) for path in sys.argv[3:]) if p]
    for problem in problems:
        print("FAIL:", problem, file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
