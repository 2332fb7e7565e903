#!/usr/bin/env python3
"""Load figures of vantor-server itself, on loopback. Not a test: it prints
figures.

First the service plays a capture in a loop at the line rate for WARM_UP
seconds, alone, so that its ten minutes of lines fill (a full ring is what
a service that has run a while keeps). Then a soak, with
VIEWERS reading the page's stream, one more viewer that has stopped reading,
and RELAY_CLIENTS taking the raw bytes, for SECONDS. Printed: the bytes per
viewer and per relay client each second, the service's CPU share of one
core, its resident memory every minute, and the lines it skipped for slow
viewers (the service's own notices).

Then a flood: CONNECTIONS connections to the page's port, each asking for
the stream and held open together, then as many to the relay's port; each
is tallied by what it got (taken, or refused and the reason), all are
dropped, and a new viewer must still get lines; ROUNDS times, the
service's memory read after each, so that a leak shows as growth from
round to round.

Usage: server-load.py VANTOR_SERVER CAPTURE [--warm-up W] [--seconds S]
                      [--viewers N] [--relay-clients R] [--connections C]
                      [--rounds ROUNDS]
"""
import argparse
import base64
import collections
import os
import re
import resource
import selectors
import signal
import socket
import subprocess
import threading
import time

HISTORY_SETTLE = 15.0  # seconds for every viewer to take in the history
SAMPLE_EVERY = 60.0
REPLY_WAIT = 15.0  # seconds the flood's connections wait for their answers


def cpu_seconds(pid):
    fields = open(f"/proc/{pid}/stat").read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def rss_kib(pid):
    for line in open(f"/proc/{pid}/status"):
        if line.startswith("VmRSS:"):
            return int(line.split()[1])
    return 0


def upgrade_request(port):
    key = base64.b64encode(os.urandom(16)).decode()
    return (f"GET /stream HTTP/1.1\r\nHost: 127.0.0.1:{port}\r\nUpgrade: websocket\r\n"
            f"Connection: Upgrade\r\nSec-WebSocket-Key: {key}\r\n"
            f"Sec-WebSocket-Version: 13\r\n\r\n").encode()


def open_viewer(port, receive_buffer=None):
    s = socket.socket()
    if receive_buffer:
        # Before the connect, so that the window offered stays small.
        s.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, receive_buffer)
    s.settimeout(10)
    s.connect(("127.0.0.1", port))
    s.sendall(upgrade_request(port))
    head = b""
    while b"\r\n\r\n" not in head:
        head += s.recv(1)
    assert head.startswith(b"HTTP/1.1 101"), head
    s.setblocking(False)
    return s


class Service:
    """vantor-server with its ports, and its notices counted as they come."""

    def __init__(self, server, capture):
        self.process = subprocess.Popen(
            [server, "--serve", "127.0.0.1:0", "--relay", "127.0.0.1:0", "--source", capture,
             "--loop"], stderr=subprocess.PIPE, text=True)
        line = self.process.stderr.readline()
        self.web = int(re.search(r"http://127\.0\.0\.1:(\d+)/", line).group(1))
        self.relay = int(re.search(r"relay tcp:127\.0\.0\.1:(\d+)", line).group(1))
        self.skipped_lines = 0
        self.notices = collections.Counter()
        self.lock = threading.Lock()
        threading.Thread(target=self._read_notices, daemon=True).start()

    def _read_notices(self):
        for line in self.process.stderr:
            with self.lock:
                skipped = re.search(r": (\d+) lines skipped", line)
                if skipped:
                    self.skipped_lines += int(skipped.group(1))
                # The notice without its peer's address and port.
                self.notices[re.sub(r"[0-9a-f.:]+:\d+|\d+\.\d+\.\d+\.\d+", "PEER",
                                    line.strip())] += 1

    def taken_notices(self):
        with self.lock:
            notices, self.notices = self.notices, collections.Counter()
            return notices

    def stop(self):
        self.process.send_signal(signal.SIGTERM)
        return self.process.wait(timeout=30)


def soak(service, seconds, viewers, relay_clients):
    pid = service.process.pid
    selector = selectors.DefaultSelector()
    counts, relayed = {}, {}
    for _ in range(relay_clients):
        s = socket.create_connection(("127.0.0.1", service.relay))
        s.setblocking(False)
        relayed[s] = 0
        selector.register(s, selectors.EVENT_READ)
    for _ in range(viewers):
        s = open_viewer(service.web)
        counts[s] = 0
        selector.register(s, selectors.EVENT_READ)
    stalled = open_viewer(service.web, 4096)  # never read again

    def pump(until):
        while time.monotonic() < until:
            for key, _ in selector.select(timeout=0.2):
                data = key.fileobj.recv(65536)
                (counts if key.fileobj in counts else relayed)[key.fileobj] += len(data)

    pump(time.monotonic() + HISTORY_SETTLE)
    for table in (counts, relayed):
        for s in table:
            table[s] = 0
    cpu0, t0 = cpu_seconds(pid), time.monotonic()
    samples = [(0, rss_kib(pid))]
    end = t0 + seconds
    while time.monotonic() < end:
        pump(min(end, time.monotonic() + SAMPLE_EVERY))
        samples.append((round(time.monotonic() - t0), rss_kib(pid)))
    elapsed = time.monotonic() - t0
    cpu = cpu_seconds(pid) - cpu0
    per_viewer = sum(counts.values()) / len(counts) / elapsed
    print(f"soak: {viewers} viewers reading and 1 stopped, {relay_clients} relay clients, "
          f"{elapsed:.0f} s at the line rate")
    print(f"  bytes per viewer per second: {per_viewer:.0f} ({per_viewer * 8 / 1000:.1f} kbit/s)")
    if relayed:
        print(f"  bytes per relay client per second: "
              f"{sum(relayed.values()) / len(relayed) / elapsed:.0f}")
    print(f"  service CPU: {100 * cpu / elapsed:.2f} % of one core ({cpu:.1f} s)")
    print("  resident memory (s: KiB): " + ", ".join(f"{t}: {k}" for t, k in samples))
    print(f"  lines skipped for slow viewers: {service.skipped_lines}")
    for notice, count in service.taken_notices().items():
        print(f"  notice x{count}: {notice}")
    stalled.close()
    for s in list(counts) + list(relayed):
        selector.unregister(s)
        s.close()


def flood(service, port, count, ask):
    """Opens count connections to port, sends each `ask`, and tallies what
    each got within REPLY_WAIT: an HTTP status line with its reason, bytes
    without one (the relay's stream), or a close."""
    sockets, tally = [], collections.Counter()
    for _ in range(count):
        try:
            s = socket.create_connection(("127.0.0.1", port), timeout=5)
        except OSError as error:
            tally[f"connect failed: {error.strerror or error}"] += 1
            continue
        if ask:
            s.sendall(ask(port))
        s.setblocking(False)
        sockets.append(s)
    selector = selectors.DefaultSelector()
    got = {}
    for s in sockets:
        selector.register(s, selectors.EVENT_READ)
        got[s] = b""
    deadline = time.monotonic() + REPLY_WAIT
    waiting = set(sockets)
    while waiting and time.monotonic() < deadline:
        for key, _ in selector.select(timeout=0.5):
            s = key.fileobj
            try:
                data = s.recv(65536)
            except OSError:
                data = b""
            if not data:
                selector.unregister(s)
                if s in waiting:
                    waiting.discard(s)
                    tally[outcome(got[s], closed=True)] += 1
                continue
            got[s] += data
            if s in waiting and (b"\r\n\r\n" in got[s] or not ask):
                waiting.discard(s)
                tally[outcome(got[s], closed=False)] += 1
    for s in waiting:
        tally["no answer in %.0f s" % REPLY_WAIT] += 1
    time.sleep(1.0)  # all held open together
    for s in sockets:
        s.close()
    return tally


def outcome(data, closed):
    if data.startswith(b"HTTP/1.1 "):
        head, _, body = data.partition(b"\r\n\r\n")
        status = head.split(b"\r\n")[0].decode()
        if " 101 " in status:
            return status
        reason = body.decode(errors="replace").strip()[:100]
        return status + (f": {reason}" if reason else "")
    if data:
        return "stream bytes" + (" then closed" if closed else "")
    return "closed without a word"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("server")
    parser.add_argument("capture")
    parser.add_argument("--warm-up", type=float, default=600)
    parser.add_argument("--seconds", type=float, default=600)
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--viewers", type=int, default=20)
    parser.add_argument("--relay-clients", type=int, default=5)
    parser.add_argument("--connections", type=int, default=1000)
    arguments = parser.parse_args()
    soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    resource.setrlimit(resource.RLIMIT_NOFILE, (max(soft, min(hard, 4 * arguments.connections)),
                                                hard))

    service = Service(arguments.server, arguments.capture)
    try:
        pid = service.process.pid
        rss_start = rss_kib(pid)
        time.sleep(arguments.warm_up)
        print(f"warm-up: {arguments.warm_up:.0f} s alone, resident memory {rss_start} KiB at the "
              f"start, {rss_kib(pid)} KiB at the end", flush=True)
        if arguments.seconds > 0:
            soak(service, arguments.seconds, arguments.viewers, arguments.relay_clients)
        for round in range(1, arguments.rounds + 1 if arguments.connections > 0 else 1):
            rss0, cpu0 = rss_kib(pid), cpu_seconds(pid)
            for name, port, ask in (("page", service.web, upgrade_request),
                                    ("relay", service.relay, None)):
                started = time.monotonic()
                tally = flood(service, port, arguments.connections, ask)
                print(f"flood {round}: {arguments.connections} connections to the {name} port, "
                      f"{time.monotonic() - started:.1f} s")
                for what, n in tally.most_common():
                    print(f"  {n:5d}  {what}")
                time.sleep(2.0)
                notices = service.taken_notices()
                print(f"  the service's notices: {sum(notices.values())}")
                for notice, n in notices.most_common(3):
                    print(f"    x{n}: {notice}")
            viewer = open_viewer(service.web)
            viewer.setblocking(True)
            viewer.settimeout(10)
            first = viewer.recv(65536)
            viewer.close()
            print(f"after flood {round}: a new viewer got {len(first)} bytes at once; service "
                  f"resident memory {rss0} KiB before, {rss_kib(pid)} KiB after; CPU "
                  f"{cpu_seconds(pid) - cpu0:.2f} s for both floods", flush=True)
    finally:
        status = service.stop()
        print(f"SIGTERM: status {status}")


if __name__ == "__main__":
    main()
