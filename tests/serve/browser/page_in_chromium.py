#!/usr/bin/env python3
"""The service's page in a real browser: Debian's chromium, headless, driven
by Selenium against a feeder of the test's own (a tone at a known bin, at
the line rate, with lines of history). The page's checks (page_checks.py),
the tone in the classic map's red; once the frames stop the page says so
(the time it took is printed: the goal is 3 s), and it recovers when they
resume.

Usage: page_in_chromium.py FEEDER
Exits 77 (skipped) where chromium, its driver or Selenium is missing.
"""
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from page_checks import By, check_page, start_browser, wait_for  # noqa: E402

TONE_BIN = 700  # the feeder's tone
HISTORY = 120  # lines the feeder has kept before the page connects
CENTRE_HZ = 433_920_000
# 85 dB is above the colour scale's top at offset 0: the classic map's red.
TONE_COLOUR = [255, 0, 0]


def main():
    feeder = subprocess.Popen([sys.argv[1], "--centre", str(CENTRE_HZ)], stdin=subprocess.PIPE,
                              stdout=subprocess.PIPE, text=True)
    browser = None
    try:
        port = int(feeder.stdout.readline().split()[1])
        browser = start_browser()
        url = f"http://127.0.0.1:{port}/"
        for width, height, name in ((1000, 900, "desktop"), (390, 844, "phone")):
            browser.set_window_size(width, height)
            browser.get(url)
            check_page(browser, None, name, TONE_BIN, HISTORY - 10, CENTRE_HZ, TONE_COLOUR)

        # The frames stop: the page says so; how soon is a figure, the bound
        # only guards against a hang.
        state = browser.find_element(By.ID, "state")
        feeder.stdin.write("stop\n")
        feeder.stdin.flush()
        stopped = time.monotonic()
        wait_for(lambda: "no frames for" in state.text, 20, "the page to say the frames stopped")
        print(f"the page said {state.text!r} {time.monotonic() - stopped:.1f} s after the stop")
        feeder.stdin.write("start\n")
        feeder.stdin.flush()
        wait_for(lambda: "frames/s" in state.text, 20, "the page to recover")
    finally:
        if browser:
            browser.quit()
        feeder.stdin.close()
        feeder.terminate()
        feeder.wait(timeout=10)
    print("page in chromium: passed")


if __name__ == "__main__":
    main()
