#!/usr/bin/env python3
"""vantor-server's page in a real browser: Debian's chromium, headless,
driven by Selenium against vantor-server reading a live server of the test's
own on loopback, which sends a capture of known tones (its first frames at
once, then a frame per frame time, as the device does; for pictures, every
frame at the line rate). The page's checks
(page_checks.py) with the capture's strongest tone; once the server stops
sending the page says so (the time it took is printed: the goal is 3 s),
and it recovers when frames return.

Usage: server_in_chromium.py VANTOR_SERVER CAPTURE [SCREENSHOT_DIR]
(the pictures in docs/ are made with SCREENSHOT_DIR docs)
Exits 77 (skipped) where chromium, its driver or Selenium is missing.
"""
import os
import re
import socket
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from page_checks import By, check_page, start_browser, wait_for  # noqa: E402

# The demo capture's strongest tone, 100 bins above the centre
# (sim/demo_signal.cpp).
TONE_BIN = 512 + 100
CENTRE_HZ = 433_920_000
FRAME_BYTES = 6147
FRAME_SECONDS = FRAME_BYTES / 23040
# Frames sent at once, so that the waterfall has lines to show at once; the
# pictures show lines at the line rate and the rate a device gives.
TEST_BURST_FRAMES = 120
PICTURE_LINES = 120


class Source:
    """A server of the capture's frames, looped, that can go quiet."""

    def __init__(self, capture, burst):
        self.capture = capture
        self.burst = burst
        self.listener = socket.create_server(("127.0.0.1", 0))
        self.port = self.listener.getsockname()[1]
        self.sending = threading.Event()
        self.sending.set()
        self.stop = threading.Event()
        threading.Thread(target=self.serve, daemon=True).start()

    def serve(self):
        self.listener.settimeout(0.2)
        while not self.stop.is_set():
            try:
                client, _ = self.listener.accept()
            except socket.timeout:
                continue
            at, sent = 0, 0
            with client:
                while not self.stop.is_set():
                    if self.sending.is_set():
                        try:
                            client.sendall(self.capture[at:at + FRAME_BYTES])
                        except OSError:
                            break
                        at = (at + FRAME_BYTES) % len(self.capture)
                        sent += 1
                    if sent >= self.burst:
                        time.sleep(FRAME_SECONDS)


def main():
    server, capture_path = sys.argv[1], sys.argv[2]
    shots = sys.argv[3] if len(sys.argv) > 3 else None
    burst = 0 if shots else TEST_BURST_FRAMES
    with open(capture_path, "rb") as f:
        source = Source(f.read(), burst)
    service = subprocess.Popen(
        [server, "--serve", "127.0.0.1:0", "--source", f"tcp:127.0.0.1:{source.port}",
         "--center-frequency", str(CENTRE_HZ)], stderr=subprocess.PIPE, text=True)
    browser = None
    try:
        line = service.stderr.readline()
        port = int(re.search(r"http://127\.0\.0\.1:(\d+)/", line).group(1))
        browser = start_browser()
        url = f"http://127.0.0.1:{port}/"
        for width, height, name in ((1000, 900, "serve-page-desktop.png"),
                                    (390, 844, "serve-page-phone.png")):
            browser.set_window_size(width, height)
            browser.get(url)
            check_page(browser, shots, name, TONE_BIN,
                       PICTURE_LINES if shots else burst - 10, CENTRE_HZ)

        # The server stops sending: the page says so; how soon is a figure,
        # the bound only guards against a hang.
        state = browser.find_element(By.ID, "state")
        source.sending.clear()
        stopped = time.monotonic()
        wait_for(lambda: "no frames for" in state.text, 20, "the page to say the frames stopped")
        print(f"the page said {state.text!r} {time.monotonic() - stopped:.1f} s after the stop")
        source.sending.set()
        wait_for(lambda: "frames/s" in state.text, 20, "the page to recover")
        print(f"and {state.text!r} once frames came again")
    finally:
        if browser:
            browser.quit()
        source.stop.set()
        service.terminate()
        service.wait(timeout=30)
    print("vantor-server's page in chromium: passed")


if __name__ == "__main__":
    main()
