#!/usr/bin/env python3
"""vantor-server end to end, on loopback only: the page, the WebSocket's
lines and state, the relay's bytes against the capture, SIGTERM, and the
command line's refusals.

    service_test.py VANTOR_SERVER CAPTURE
"""
import os
import re
import signal
import socket
import struct
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from service_client import DEADLINE, WebSocket, http_get, ports_of, read_exactly, start  # noqa: E402

SERVER, CAPTURE = sys.argv[1], sys.argv[2]
LINE_BYTES = 52 + 1024
# The demo capture's strongest tone, in bins from the centre (sim/demo_signal.cpp).
STRONGEST_TONE_BIN = 512 + 100

failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL:", what, file=sys.stderr)


def stream_checks(web_port):
    page = http_get(web_port, "/")
    check(page.startswith(b"HTTP/1.1 200"), "GET / answers 200: %r" % page[:40])
    check(b"<html" in page.lower(), "GET / is the page")

    viewer = WebSocket(web_port)
    check(b" 101 " in viewer.status, "the stream's handshake: %r" % viewer.status)
    numbers, states, strongest = [], [], []
    give_up = time.monotonic() + DEADLINE
    while (len(numbers) < 12 or not states) and time.monotonic() < give_up:
        opcode, payload = viewer.message()
        if opcode == 2:
            check(len(payload) == LINE_BYTES and payload[0] == 1, "a line's size and kind")
            numbers.append(struct.unpack_from("<I", payload, 4)[0])
            levels = payload[52:]
            strongest.append(max(range(1024), key=lambda b: levels[b]))
        elif opcode == 1:
            states.append(payload.decode())
    # The page's command lines reach the program (every one may change
    # things on loopback).
    viewer.send_text('{"type": "command", "line": "\\\\get_status"}')
    replies = []
    while not replies and time.monotonic() < give_up + DEADLINE:
        opcode, payload = viewer.message()
        if opcode == 1 and b'"reply"' in payload:
            replies.append(payload.decode())
    check(replies and "state=playing" in replies[0], "a command from the page: %s" % replies)
    viewer.close()
    check(len(numbers) >= 12, "lines arrive: %d" % len(numbers))
    check(all(b > a for a, b in zip(numbers, numbers[1:])), "line numbers rise: %s" % numbers)
    check(all(abs(b - STRONGEST_TONE_BIN) <= 1 for b in strongest),
          "the strongest tone at its bin: %s" % sorted(set(strongest)))
    check(any("demo_tones.bin" in s for s in states), "the state names the capture: %s" % states[:2])


def relay_checks(relay_port, capture):
    # From wherever the client joined, its bytes are the capture's bytes in
    # order (the capture looping), with nothing dropped or added.
    wanted = 3 * len(capture) // 2
    with socket.create_connection(("127.0.0.1", relay_port), timeout=DEADLINE) as sock:
        got = read_exactly(sock, wanted)
    check(got in capture * 3, "the relay's %d bytes are the capture's" % len(got))


def remote_checks(remote_port):
    # The remote port answers from the latest frame: the centre set is the
    # centre read back, the strongest peak is the tone's, and what the
    # service cannot do is refused with a reason.
    with socket.create_connection(("127.0.0.1", remote_port), timeout=DEADLINE) as sock:
        sock.sendall(b"F 145000000\nf\n\\get_peaks\n\\screenshot x\n")
        reply = b""
        while reply.count(b"\n") < 8 and b"RPRT 1 " not in reply:
            chunk = sock.recv(65536)
            if not chunk:
                break
            reply += chunk
    lines = reply.decode().splitlines()
    check(lines[:2] == ["RPRT 0", "145000000"], "the centre set and read: %s" % lines[:2])
    peaks = [line.split() for line in lines[3:3 + int(lines[2])]] if len(lines) > 2 else []
    check(peaks and float(peaks[0][0]) > 0, "the strongest peak right of the centre: %s" % peaks)
    check(lines and lines[-1].startswith("RPRT 1 ") and len(lines[-1]) > len("RPRT 1 "),
          "a screenshot refused with a reason: %s" % lines[-1:])


def run_service():
    with open(CAPTURE, "rb") as f:
        capture = f.read()
    service = start(SERVER, "--serve", "127.0.0.1:0", "--relay", "127.0.0.1:0", "--remote", "127.0.0.1:0",
                    "--source", CAPTURE, "--loop", "--speed", "4")
    try:
        web_port, relay_port, remote_port = ports_of(service)
        stream_checks(web_port)
        relay_checks(relay_port, capture)
        remote_checks(remote_port)
        service.send_signal(signal.SIGTERM)
        status = service.wait(timeout=DEADLINE)
        check(status == 0, "SIGTERM ends the service with status 0, not %s" % status)
    finally:
        if service.poll() is None:
            service.kill()
            service.wait()


def refusal_checks():
    # (arguments, what the one-line error names)
    cases = [
        (["--source", CAPTURE], "--serve"),
        (["--serve", "127.0.0.1:0"], "--source"),
        (["--serve", "nowhere:port", "--source", CAPTURE], "--serve"),
        (["--serve", "127.0.0.1:0", "--relay", "70000", "--source", CAPTURE], "--relay"),
        (["--serve", "127.0.0.1:0", "--source", CAPTURE, "--speed", "fast"], "--speed"),
        (["--serve", "127.0.0.1:0", "--source", "/nonexistent/capture.bin"], "capture.bin"),
        (["--serve", "127.0.0.1:0", "--source", CAPTURE, "--token-file", "/nonexistent/t"],
         "/nonexistent/t"),
        (["--serve", "127.0.0.1:0", "--source", CAPTURE, "--bogus"], "bogus"),
        (["--serve", "127.0.0.1:0", "--source", CAPTURE, "--trigger", "-10:10:-40"], "--log"),
        (["--serve", "127.0.0.1:0", "--source", CAPTURE, "--log", "/proc/no/such"],
         "/proc/no/such"),
    ]
    for arguments, named in cases:
        result = subprocess.run([SERVER, *arguments], capture_output=True, timeout=DEADLINE)
        error = result.stderr.decode()
        check(result.returncode == 2, "%s: status 2, not %d" % (arguments, result.returncode))
        check(error.count("\n") == 1 and named in error,
              "%s: one line naming %s: %r" % (arguments, named, error))


def refused_source_checks():
    # A server that is not there: the reason, and status 2 for a service
    # manager to start it again later.
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        port = probe.getsockname()[1]
    result = subprocess.run([SERVER, "--serve", "127.0.0.1:0", "--source", "tcp:127.0.0.1:%d" % port],
                            capture_output=True, timeout=DEADLINE)
    check(result.returncode == 2, "a refused source: status 2, not %d" % result.returncode)
    check("refused" in result.stderr.decode(), "a refused source: %r" % result.stderr)


run_service()
refusal_checks()
refused_source_checks()
sys.exit(1 if failures else 0)
