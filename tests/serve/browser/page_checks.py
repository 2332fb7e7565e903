"""What the browser tests of the service's page share: Debian's chromium,
headless under Selenium, and the page's checks, read from its canvases and
text: the spectrum's peak at the tone's column, the waterfall filling, a
touch reading the tone's frequency (as an offset, and as an absolute
frequency from the frames' centre), the state reading "frames/s", nothing
wider than the window. Importing it exits 77 (skipped) where chromium, its
driver or Selenium is missing.
"""
import os
import shutil
import sys
import time

SKIP = 77
BINS = 1024
SPAN_KHZ = 253.90625

try:
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service
    from selenium.webdriver.common.action_chains import ActionChains
    from selenium.webdriver.common.by import By
except ImportError:
    print("skipped: python3-selenium is not installed")
    sys.exit(SKIP)

chromium = shutil.which("chromium")
driver_path = shutil.which("chromedriver")
if not chromium or not driver_path:
    print("skipped: chromium or chromium-driver is not installed")
    sys.exit(SKIP)


def wait_for(condition, bound, what):
    """Polls until condition() is true; the bound only guards against a hang."""
    deadline = time.monotonic() + bound
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError("gave up waiting: " + what)
        time.sleep(0.1)


# The column of the trace's highest point: the topmost near-white pixel.
TRACE_PEAK = """
const c = document.getElementById('spectrum');
const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
for (let y = 0; y < c.height; ++y)
  for (let x = 0; x < c.width; ++x) {
    const p = 4 * (y * c.width + x);
    if (d[p] > 240 && d[p + 1] > 240 && d[p + 2] > 240) return [x, y, c.width];
  }
return null;
"""

# Rows of the waterfall with anything but black, and the top row's colour
# at a column.
WATERFALL = """
const c = document.getElementById('waterfall');
const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
let rows = 0;
for (let y = 0; y < c.height; ++y) {
  for (let x = 0; x < c.width; x += 4) {
    const p = 4 * (y * c.width + x);
    if (d[p] || d[p + 1] || d[p + 2]) { ++rows; break; }
  }
}
const x = Math.floor((arguments[0] + 0.5) * c.width / 1024);
const p = 4 * x;
return [rows, [d[p], d[p + 1], d[p + 2]], c.width];
"""


def start_browser():
    options = webdriver.ChromeOptions()
    options.binary_location = chromium
    for argument in ("--headless=new", "--no-sandbox", "--disable-gpu",
                     "--disable-dev-shm-usage", "--force-device-scale-factor=1"):
        options.add_argument(argument)
    return webdriver.Chrome(service=Service(executable_path=driver_path), options=options)


def check_page(browser, shots, name, tone_bin, rows_wanted, centre_hz, tone_colour=None):
    """The page's checks against a source with its strongest tone at
    tone_bin; at least rows_wanted waterfall rows; the tone's colour in the
    waterfall's top row where given."""
    state = browser.find_element(By.ID, "state")
    wait_for(lambda: "frames/s" in state.text, 20, "the state to read frames/s")

    peak = wait_for(lambda: browser.execute_script(TRACE_PEAK), 10, "a trace")
    x, _, width = peak
    expected = tone_bin * width / BINS
    assert abs(x - expected) <= 2, f"peak at column {x}, the tone's column is {expected:.1f}"

    rows, colour, _ = wait_for(
        lambda: (lambda r: r if r[0] >= rows_wanted else None)(
            browser.execute_script(WATERFALL, tone_bin)), 60, "the waterfall to fill")
    if tone_colour is not None:
        assert colour == tone_colour, f"the tone's colour in the waterfall is {colour}"

    # A touch (a pointer press) on the tone reads its frequency.
    canvas = browser.find_element(By.ID, "spectrum")
    rect = browser.execute_script(
        "const r = arguments[0].getBoundingClientRect(); return [r.width, r.height];", canvas)
    css_x = tone_bin * rect[0] / (BINS - 1)
    ActionChains(browser).move_to_element_with_offset(
        canvas, int(css_x - rect[0] / 2), 0).click().perform()
    readout = browser.find_element(By.ID, "readout").text
    tone_khz = SPAN_KHZ / BINS * tone_bin - SPAN_KHZ / 2
    value = float(readout.split("kHz")[0])
    assert abs(value - tone_khz) <= 2 * SPAN_KHZ / BINS, f"readout {readout!r}, tone {tone_khz}"

    # The same place as an absolute frequency, from the frames' centre.
    browser.find_element(By.ID, "absolute").click()
    ActionChains(browser).move_to_element_with_offset(
        canvas, int(css_x - rect[0] / 2), 0).click().perform()
    absolute = browser.find_element(By.ID, "readout").text
    mhz = float(absolute.split("MHz")[0])
    assert abs(mhz * 1e6 - (centre_hz + tone_khz * 1e3)) <= 2 * SPAN_KHZ * 1e3 / BINS, absolute
    browser.find_element(By.ID, "absolute").click()

    # Nothing wider than the screen.
    overflow = browser.execute_script(
        "return document.documentElement.scrollWidth - window.innerWidth;")
    assert overflow <= 0, f"the page is {overflow} px wider than the window"
    if shots:
        browser.save_screenshot(os.path.join(shots, name))
    print(f"{name}: peak at column {x} of {width}, {rows} waterfall rows, "
          f"readout {readout.strip()}, absolute {absolute.strip()}")


