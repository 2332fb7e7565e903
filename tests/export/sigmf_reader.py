#!/usr/bin/env python3
"""Exports captures with `vantor --export` and reads the recordings back the
way any SigMF reader would: the metadata checked against a schema written
from the format's published rules, the samples read with numpy as cf32_le
and compared bit for bit with the samples decoded here, straight from the
device's wire format, by a decoder of this file's own.

usage: sigmf_reader.py VANTOR CAPTURE WORKDIR
"""
import json
import math
import os
import shutil
import subprocess
import sys

import jsonschema
import numpy as np

SYNC = {b"\x03\x0d\x0a": 0, b"\x0a\x0d\x0a": 1}
PAYLOAD = 6144
SPAN_KHZ = {0: 253.90625, 1: 63.476563}
RATE = {0: 253906.25, 1: 63476.563}

# The rules a SigMF metadata file follows, as the format's documentation
# states them: the three top-level objects and nothing else, the required
# global keys, the types of the keys used here, RFC 3339 UTC times.
UTC = r"^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}(\.\d+)?Z$"
SCHEMA = {
    "type": "object",
    "required": ["global", "captures", "annotations"],
    "additionalProperties": False,
    "properties": {
        "global": {
            "type": "object",
            "required": ["core:datatype", "core:version"],
            "properties": {
                "core:datatype": {"type": "string",
                                  "pattern": "^(c|r)(f32|f64|i32|i16|u32|u16|i8|u8)(_le|_be)?$"},
                "core:version": {"type": "string", "pattern": r"^\d+\.\d+\.\d+$"},
                "core:sample_rate": {"type": "number", "minimum": 1, "maximum": 1e12},
                "core:recorder": {"type": "string"},
                "core:description": {"type": "string"},
            },
        },
        "captures": {
            "type": "array",
            "items": {
                "type": "object",
                "required": ["core:sample_start"],
                "properties": {
                    "core:sample_start": {"type": "integer", "minimum": 0},
                    "core:datetime": {"type": "string", "pattern": UTC},
                    "core:frequency": {"type": "number", "minimum": -1e12, "maximum": 1e12},
                },
            },
        },
        "annotations": {
            "type": "array",
            "items": {
                "type": "object",
                "required": ["core:sample_start"],
                "dependentRequired": {"core:freq_lower_edge": ["core:freq_upper_edge"],
                                      "core:freq_upper_edge": ["core:freq_lower_edge"]},
                "properties": {
                    "core:sample_start": {"type": "integer", "minimum": 0},
                    "core:sample_count": {"type": "integer", "minimum": 0},
                    "core:freq_lower_edge": {"type": "number"},
                    "core:freq_upper_edge": {"type": "number"},
                    "core:label": {"type": "string", "maxLength": 20},
                },
            },
        },
    },
}

failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL:", what)


def decode_payload(payload):
    """1024 complex samples from 6144 payload bytes, by the wire format:
    seven data bits per byte offset by 0x20; 18-bit two's-complement real
    and imaginary mantissas sharing a 4-bit exponent."""
    d = (np.frombuffer(payload, dtype=np.uint8).astype(np.int64) - 0x20) % 256
    d = d.reshape(1024, 6)
    mre = (d[:, 0] & 0x7F) << 11 | (d[:, 1] & 0x7F) << 4 | (d[:, 2] >> 3) & 0x0F
    mim = (d[:, 2] & 0x07) << 15 | (d[:, 3] & 0x7F) << 8 | (d[:, 4] & 0x7F) << 1 | (d[:, 5] >> 6) & 1
    mre = np.where(mre >= 1 << 17, mre - (1 << 18), mre)
    mim = np.where(mim >= 1 << 17, mim - (1 << 18), mim)
    scale = 2.0 ** (d[:, 5] & 0x0F)
    return mre / scale + 1j * (mim / scale)


def frames_of(stream):
    """(end offset, span, samples or None when cut short) for each frame a
    receiver hunting from the first byte completes."""
    out, i = [], 0
    while i + 3 <= len(stream):
        span = SYNC.get(bytes(stream[i:i + 3]))
        if span is None:
            i += 1
            continue
        start = i + 3
        if start + PAYLOAD > len(stream):
            break
        payload = stream[start:start + PAYLOAD]
        whole = all(0x20 <= b <= 0x9F for b in payload)
        out.append((start + PAYLOAD, span, decode_payload(payload) if whole else None))
        i = start + PAYLOAD - 2  # the last payload bytes may begin a sync word
    return out


# The spectrum's levels, worked out step by step in the same double
# arithmetic as the program's, so that a frame's listed peaks (and with them
# the annotations' edges) are known exactly: the frame rotated by one sample
# (the ring is read from its second-oldest sample, the oldest last), a
# four-term cosine window whose angles are 6.28316 and its multiples, a
# radix-2 transform whose full turn is 6.283 and whose twiddles have a
# positive sign, levels of 10 log10 of the power in display order (transform
# index i at bin 512 - i, modulo 1024).
WINDOW_TERMS = (0.3635819, 0.4891775, 0.1365995, 0.0106411)
WINDOW_ANGLES = (6.28316, 12.56632, 18.84948)
TRANSFORM_TURN = 6.283
PEAK_COUNT = 10
LISTED_PEAKS = 3
PEAK_FLOOR = -10000.0


def next_bit_reversed(counter, top):
    k = top
    while True:
        counter ^= k
        if k > counter:
            k //= 2
        else:
            return counter


def spectrum_levels(samples):
    n = len(samples)
    a0, a1, a2, a3 = WINDOW_TERMS
    g1, g2, g3 = WINDOW_ANGLES
    window = []
    for i in range(n):
        m = i / n
        window.append(a0 - a1 * math.cos(g1 * m) + a2 * math.cos(g2 * m) - a3 * math.cos(g3 * m))
    window = np.array(window)
    ring = np.concatenate([samples[1:], samples[:1]])
    re = ring.real * window
    im = ring.imag * window
    j = 0
    for i in range(1, n - 1):
        j = next_bit_reversed(j, n // 2)
        if i < j:
            re[i], re[j] = re[j], re[i]
            im[i], im[j] = im[j], im[i]
    angle = TRANSFORM_TURN / n
    h = 1
    while h <= n // 2:
        blocks = n // (2 * h)
        wr, wi, r = [], [], 0
        for _ in range(blocks):
            wr.append(math.cos(angle * r))
            wi.append(math.sin(angle * r))
            r = next_bit_reversed(r, n // 4)
        wr = np.array(wr)[:, None]
        wi = np.array(wi)[:, None]
        re2 = re.reshape(blocks, 2, h)
        im2 = im.reshape(blocks, 2, h)
        dr = re2[:, 0] - re2[:, 1]
        di = im2[:, 0] - im2[:, 1]
        re2[:, 0] = re2[:, 0] + re2[:, 1]
        im2[:, 0] = im2[:, 0] + im2[:, 1]
        re2[:, 1] = wr * dr - wi * di
        im2[:, 1] = wr * di + wi * dr
        h *= 2
    levels = [0.0] * n
    k = n // 2
    for i in range(n):
        power = float(re[i] * re[i] + im[i] * im[i])
        levels[k] = 10.0 * math.log10(power) if power > 0 else -math.inf
        k = k - 1 if k > 0 else n - 1
    return levels


def listed_peaks(levels):
    """The strongest local maxima, strongest first, of two equal ones the
    lower bin first; the first three are listed."""
    best = [PEAK_FLOOR] * PEAK_COUNT
    peaks = [-1] * PEAK_COUNT
    for i in range(1, len(levels) - 1):
        p = levels[i]
        if not (p > levels[i - 1] and p > levels[i + 1]) or not p > best[-1]:
            continue
        j = 0
        while j < PEAK_COUNT and not p > best[j]:
            j += 1
        best[j + 1:] = best[j:-1]
        peaks[j + 1:] = peaks[j:-1]
        best[j] = p
        peaks[j] = i
    return [b for b in peaks[:LISTED_PEAKS] if b != -1]


def export(vantor, capture, base, *extra):
    return subprocess.run([vantor, "--export", capture, "--output", base, *extra],
                          capture_output=True, text=True)


def read_recording(base):
    with open(base + ".sigmf-meta") as f:
        meta = json.load(f)
    jsonschema.validate(meta, SCHEMA)
    check(meta["global"]["core:datatype"] == "cf32_le", base + ": datatype")
    samples = np.fromfile(base + ".sigmf-data", dtype="<c8")
    return meta, samples


def check_recording(name, meta, samples, frames, times, centre=None, annotated=True):
    g = meta["global"]
    check(g["core:version"].startswith("1.2."), name + ": version")
    check(g["core:sample_rate"] == RATE[frames[0][1]], name + ": sample rate")
    check(g["core:recorder"].startswith("vantor "), name + ": recorder")
    check("1024" in g["core:description"] and "gap" in g["core:description"],
          name + ": description tells of separate frames")
    check(len(samples) == 1024 * len(frames), name + ": %d samples" % len(samples))
    expected = np.concatenate([f[2] for f in frames]).astype(np.complex64)
    check(np.array_equal(samples.view(np.uint32), expected.view(np.uint32)),
          name + ": every sample bit for bit")

    captures = meta["captures"]
    starts = [c["core:sample_start"] for c in captures]
    check(starts == [1024 * k for k in range(len(frames))], name + ": one segment per frame")
    wanted_times = [times.get(f[0]) for f in frames]
    got_times = [c.get("core:datetime") for c in captures]
    check(got_times == wanted_times, name + ": times %s" % got_times[:3])
    check(all(("core:frequency" in c) == (centre is not None) for c in captures),
          name + ": core:frequency only with a centre")
    if centre is not None:
        check(all(c["core:frequency"] == centre for c in captures), name + ": frequency")

    notes = meta["annotations"]
    note_starts = [a["core:sample_start"] for a in notes]
    check(note_starts == sorted(note_starts), name + ": annotations sorted")
    if not annotated:
        check(notes == [], name + ": no annotations")
        return
    bin_hz = g["core:sample_rate"] / 1024
    # A peak that keeps its label and its bin over consecutive frames is one
    # annotation over them: never two such annotations one after the other.
    for a in notes:
        check(a["core:sample_start"] % 1024 == 0 and a["core:sample_count"] % 1024 == 0
              and a["core:sample_count"] > 0, name + ": whole frames %s" % a)
        follows = [b for b in notes if b["core:label"] == a["core:label"]
                   and b["core:sample_start"] == a["core:sample_start"] + a["core:sample_count"]
                   and b["core:freq_lower_edge"] == a["core:freq_lower_edge"]]
        check(not follows, name + ": %s goes on in %s" % (a, follows))
    for k, f in enumerate(frames):
        # The annotations over the frame, in the order of their labels.
        mine = sorted((a for a in notes if a["core:sample_start"] <= 1024 * k
                       < a["core:sample_start"] + a["core:sample_count"]),
                      key=lambda a: a["core:label"])
        check([a["core:label"] for a in mine] == ["peak 0", "peak 1", "peak 2"],
              name + ": labels of frame %d" % k)
        # The strongest bin of the frame's windowed spectrum lies inside
        # the first peak's edges.
        spectrum = np.fft.fftshift(np.fft.fft(f[2] * np.hanning(1024)))
        strongest = (int(np.argmax(np.abs(spectrum))) - 512) * bin_hz + (centre or 0)
        a = mine[0]
        check(abs(a["core:freq_upper_edge"] - a["core:freq_lower_edge"] - bin_hz) < 1e-6,
              name + ": one bin wide")
        check(a["core:freq_lower_edge"] - bin_hz < strongest < a["core:freq_upper_edge"] + bin_hz,
              name + ": frame %d peak at %g, edges %g..%g" % (
                  k, strongest, a["core:freq_lower_edge"], a["core:freq_upper_edge"]))
        # Each listed peak's bin, exactly: one bin wide around the bin's
        # frequency, bin 512 at the centre.
        wanted = []
        for b in listed_peaks(spectrum_levels(f[2])):
            middle = (centre or 0.0) + (b - 512) * bin_hz
            wanted.append((middle - bin_hz / 2, middle + bin_hz / 2))
        got = [(a["core:freq_lower_edge"], a["core:freq_upper_edge"]) for a in mine]
        check(got == wanted, name + ": frame %d edges %s, want %s" % (k, got, wanted))


def main():
    vantor, capture, work = sys.argv[1:4]
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    clean = bytearray(open(capture, "rb").read())
    frames = frames_of(clean)
    assert len(frames) >= 20 and all(f[2] is not None for f in frames)

    # A clean capture with times beside it, one frame without.
    path = os.path.join(work, "timed.cap")
    open(path, "wb").write(clean)
    times = {end: "2026-12-15T15:50:%02d.%06dZ" % (k // 4, 250000 * (k % 4))
             for k, (end, _, _) in enumerate(frames) if k != 5}
    with open(path + ".times", "w") as f:
        f.write("# frame end and time\n")
        for end, t in times.items():
            f.write("%d %s\n" % (end, t))
    base = os.path.join(work, "timed")
    run = export(vantor, path, base, "--center-frequency", "433.92e6")
    check(run.returncode == 0, "timed export: %s" % run.stderr)
    meta, samples = read_recording(base)
    check_recording("timed", meta, samples, frames, times, centre=433.92e6)

    # Without annotations, without times.
    base = os.path.join(work, "plain")
    run = export(vantor, capture, base, "--no-annotations")
    check(run.returncode == 0, "plain export: %s" % run.stderr)
    meta, samples = read_recording(base)
    check_recording("plain", meta, samples, frames, {}, annotated=False)

    # Spans that change, and frames cut short: frames 0-9 wide, 10-19
    # narrow (their sync words rewritten), the rest wide; frame 3 loses two
    # bytes, and the last frame is cut off by the end of the capture.
    mixed = bytearray(clean)
    for end, _, _ in frames[10:20]:
        mixed[end - PAYLOAD - 3] = 0x0A
    cut = frames[3][0] - 100
    mixed = mixed[:cut] + mixed[cut + 2:]
    mixed = mixed[:-1000]
    path = os.path.join(work, "mixed.cap")
    open(path, "wb").write(mixed)
    got = frames_of(mixed)
    runs = []
    for end, span, samples in got:
        if samples is None:
            continue
        if not runs or runs[-1][0][1] != span:
            runs.append([])
        runs[-1].append((end, span, samples))
    check([len(r) for r in runs] == [9, 10, len(frames) - 21], "the mixed capture's runs")
    base = os.path.join(work, "mixed")
    run = export(vantor, path, base)
    check(run.returncode == 0, "mixed export: %s" % run.stderr)
    check("skipped 1 frame cut short and the unfinished frame at the capture's end" in run.stdout,
          "mixed export says: %s" % run.stdout)
    check(not os.path.exists(base + ".sigmf-meta"), "a split export has no unnumbered part")
    for k, frames_of_run in enumerate(runs):
        meta, samples = read_recording("%s-%d" % (base, k + 1))
        check_recording("mixed-%d" % (k + 1), meta, samples, frames_of_run, {})
    check(not os.path.exists("%s-%d.sigmf-meta" % (base, len(runs) + 1)), "no further part")

    # Nothing but the finished files is left in the folder.
    leftovers = [n for n in os.listdir(work) if n.startswith(".")]
    check(leftovers == [], "temporary files left: %s" % leftovers)

    if failures:
        print("%d checks failed" % len(failures))
        return 1
    print("all recordings read back")
    return 0


if __name__ == "__main__":
    sys.exit(main())
