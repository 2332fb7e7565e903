#!/usr/bin/env python3
"""vantor-server reading a live server on loopback, as the window reads one:
the page's state gives the frame rate while frames come, a stall when they
stop, the loss when the server closes, and the frame rate again once the
service has reconnected by itself. The relay passes the live bytes on, and
the spectrum log (--log) writes the loss, the stall and the returns to its
events.csv, and its rows, as `vantor --log` does of a live source.

    live_source_test.py VANTOR_SERVER CAPTURE
"""
import csv
import gzip
import glob
import os
import socket
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from service_client import DEADLINE, WebSocket, ports_of, read_exactly, start  # noqa: E402

SERVER, CAPTURE = sys.argv[1], sys.argv[2]
FRAME_BYTES = 6147


class Source:
    """A server of the capture's frames, a frame every 0.1 s, that can go
    quiet or drop its client and take the next one."""

    def __init__(self, capture):
        self.capture = capture
        self.listener = socket.create_server(("127.0.0.1", 0))
        self.port = self.listener.getsockname()[1]
        self.sending = threading.Event()
        self.sending.set()
        self.drop = threading.Event()
        self.stop = threading.Event()
        self.sent = []  # bytes sent to each client, by connection
        threading.Thread(target=self.serve, daemon=True).start()

    def serve(self):
        self.listener.settimeout(0.2)
        while not self.stop.is_set():
            try:
                client, _ = self.listener.accept()
            except socket.timeout:
                continue
            self.drop.clear()
            sent = bytearray()
            self.sent.append(sent)
            at = 0
            with client:
                while not self.stop.is_set() and not self.drop.is_set():
                    if self.sending.is_set():
                        piece = self.capture[at:at + FRAME_BYTES]
                        try:
                            client.sendall(piece)
                        except OSError:
                            break
                        sent += piece
                        at = (at + FRAME_BYTES) % len(self.capture)
                    time.sleep(0.1)


def wait_for_state(viewer, wanted):
    """The first state text containing `wanted`, or None by the deadline."""
    give_up = time.monotonic() + DEADLINE
    seen = []
    while time.monotonic() < give_up:
        opcode, payload = viewer.message()
        if opcode == 1 and b'"state"' in payload:
            text = payload.decode()
            seen.append(text)
            if wanted in text:
                return text
    print("no state with %r in %s" % (wanted, seen[-3:]), file=sys.stderr)
    return None


def log_failures(folder, port):
    """What the log wrote of the source's story, in order: a stall and its
    end, the loss, the reconnect, a loss while silent and the stall going on
    after its reconnect; and rows of the frames."""
    with open(os.path.join(folder, "events.csv"), newline="") as f:
        notes = [(row["kind"], row["detail"]) for row in csv.DictReader(f)]
    reconnected = "reconnected to tcp:127.0.0.1:%d" % port
    wanted = [("stall", "no frames for"), ("back", "frames again"),
              ("lost", "waiting to reconnect"), ("back", reconnected),
              ("lost", "waiting to reconnect"), ("back", reconnected),
              ("stall", "s (reconnected)")]
    got = iter(notes)
    if not all(any(kind == k and detail in d for k, d in got) for kind, detail in wanted):
        return ["the log's events in order %s: %s" % (wanted, notes)]
    rows = [line for name in glob.glob(os.path.join(folder, "vantor-*.csv.gz"))
            for line in gzip.open(name, "rt")]
    if not rows:
        return ["the log's rows"]
    return []


def main():
    with open(CAPTURE, "rb") as f:
        capture = f.read()
    source = Source(capture)
    log_dir = tempfile.TemporaryDirectory()
    service = start(SERVER, "--serve", "127.0.0.1:0", "--relay", "127.0.0.1:0",
                    "--source", "tcp:127.0.0.1:%d" % source.port, "--log", log_dir.name,
                    "--interval", "1")
    failures = []
    try:
        web_port, relay_port, _ = ports_of(service)
        viewer = WebSocket(web_port)
        relay = socket.create_connection(("127.0.0.1", relay_port), timeout=DEADLINE)
        # States in the order the source goes through them.
        steps = [
            (None, "frames/s"),
            (source.sending.clear, "no frames for"),
            (source.sending.set, "frames/s"),
            (source.drop.set, "waiting to reconnect"),
            (None, "frames/s"),
            # Lost while silent: back, the stall goes on from the last frame.
            (source.sending.clear, "no frames for"),
            (source.drop.set, "waiting to reconnect"),
            (None, "(reconnected)"),
        ]
        for action, wanted in steps:
            if action:
                action()
            if not wait_for_state(viewer, wanted):
                failures.append(wanted)
                break
        viewer.close()
        # What the relay passed on is what the server sent, from the
        # relay client's start on: a stretch of the bytes sent in order.
        got = read_exactly(relay, 3 * FRAME_BYTES)
        relay.close()
        if not any(got in bytes(sent) for sent in source.sent):
            failures.append("the relay's bytes are the source's")
        service.terminate()
        if service.wait(timeout=DEADLINE) != 0:
            failures.append("SIGTERM ends with status 0")
        failures += log_failures(log_dir.name, source.port)
    finally:
        source.stop.set()
        if service.poll() is None:
            service.kill()
            service.wait()
    for failure in failures:
        print("FAIL:", failure, file=sys.stderr)
    return 1 if failures else 0


sys.exit(main())
