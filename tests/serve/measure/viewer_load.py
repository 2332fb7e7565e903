#!/usr/bin/env python3
"""Measures the page's stream under load against the test feeder: the bytes a
viewer receives per second at the line rate (after its history), and the
feeder's CPU share and resident memory while N viewers read, one more has
stopped reading and R relay clients take the raw bytes. Not a test: it
prints figures.

Usage: viewer_load.py FEEDER [VIEWERS=20] [SECONDS=60] [RELAY_CLIENTS=5]
The feeder starts with its ring of ten minutes full, so that the memory
figures show what the service itself keeps.
"""
import base64
import os
import selectors
import socket
import subprocess
import sys
import time

HISTORY_SETTLE = 15.0  # seconds for every viewer to take in the history


def open_viewer(port):
    s = socket.create_connection(("127.0.0.1", port))
    key = base64.b64encode(os.urandom(16)).decode()
    s.sendall((f"GET /stream HTTP/1.1\r\nHost: 127.0.0.1:{port}\r\nUpgrade: websocket\r\n"
               f"Connection: Upgrade\r\nSec-WebSocket-Key: {key}\r\n"
               f"Sec-WebSocket-Version: 13\r\n\r\n").encode())
    head = b""
    while b"\r\n\r\n" not in head:
        head += s.recv(1)
    assert head.startswith(b"HTTP/1.1 101"), head
    s.setblocking(False)
    return s


def cpu_seconds(pid):
    fields = open(f"/proc/{pid}/stat").read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def rss_kib(pid):
    for line in open(f"/proc/{pid}/status"):
        if line.startswith("VmRSS:"):
            return int(line.split()[1])
    return 0


def main():
    viewers = int(sys.argv[2]) if len(sys.argv) > 2 else 20
    seconds = float(sys.argv[3]) if len(sys.argv) > 3 else 60.0
    feeder = subprocess.Popen([sys.argv[1], "--history", "2250"], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                              text=True)
    try:
        port = int(feeder.stdout.readline().split()[1])
        relay_port = int(feeder.stdout.readline().split()[1])
        relay_clients = int(sys.argv[4]) if len(sys.argv) > 4 else 5
        selector = selectors.DefaultSelector()
        counts = {}
        relayed = {}
        for _ in range(relay_clients):
            s = socket.create_connection(("127.0.0.1", relay_port))
            s.setblocking(False)
            relayed[s] = 0
            selector.register(s, selectors.EVENT_READ)
        for _ in range(viewers):
            s = open_viewer(port)
            counts[s] = 0
            selector.register(s, selectors.EVENT_READ)
        stalled = open_viewer(port)  # never read again
        stalled.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4096)

        def pump(until):
            while time.monotonic() < until:
                for key, _ in selector.select(timeout=0.2):
                    data = key.fileobj.recv(65536)
                    (counts if key.fileobj in counts else relayed)[key.fileobj] += len(data)

        pump(time.monotonic() + HISTORY_SETTLE)
        for s in counts:
            counts[s] = 0
        for s in relayed:
            relayed[s] = 0
        cpu0, rss0, t0 = cpu_seconds(feeder.pid), rss_kib(feeder.pid), time.monotonic()
        rss_max = rss0
        end = t0 + seconds
        while time.monotonic() < end:
            pump(min(end, time.monotonic() + 5))
            rss_max = max(rss_max, rss_kib(feeder.pid))
        elapsed = time.monotonic() - t0
        cpu = cpu_seconds(feeder.pid) - cpu0
        per_viewer = sum(counts.values()) / len(counts) / elapsed
        print(f"{viewers} viewers reading and 1 stopped, {relay_clients} relay clients, "
              f"{elapsed:.0f} s at the line rate")
        if relayed:
            print(f"bytes per relay client per second: "
                  f"{sum(relayed.values()) / len(relayed) / elapsed:.0f}")
        print(f"bytes per viewer per second: {per_viewer:.0f} ({per_viewer * 8 / 1000:.1f} kbit/s)")
        print(f"service CPU: {100 * cpu / elapsed:.2f} % of one core")
        print(f"service resident memory: {rss0} KiB at the start, at most {rss_max} KiB, "
              f"{rss_kib(feeder.pid)} KiB at the end")
        stalled.close()
    finally:
        feeder.stdin.close()
        feeder.terminate()
        feeder.wait(timeout=10)


if __name__ == "__main__":
    main()
