// The spectrum and waterfall of a Vantor service, drawn from the lines its
// WebSocket sends (the line format is described in serve/lineformat.h).
"use strict";

const BINS = 1024;
const HEADER_BYTES = 52;
const TOP_DB = 150; // the spectrum's top edge, as in the window
const GRID_KHZ = 10;
const KEEP_LINES = 2250; // ten minutes at the line rate
const LABEL_EVERY = 64; // the time scale labels every this many lines
const SILENT_AFTER_MS = 3000; // the service repeats its state every second
const RECONNECT_MS = 2000;
const NOTICE_MS = 5000;

const spectrum = document.getElementById("spectrum");
const waterfall = document.getElementById("waterfall");
const stateText = document.getElementById("state");
const noticeText = document.getElementById("notice");
const readout = document.getElementById("readout");
const peakList = document.getElementById("peaks");
const mapChoice = document.getElementById("colourmap");
const offsetChoice = document.getElementById("offset");
const absoluteChoice = document.getElementById("absolute");
const timesChoice = document.getElementById("times");

let lines = []; // newest first
let received = 0; // lines so far, to pin time labels to their lines
let cursorX = null; // CSS pixels across the spectrum
let lastMessage = 0;
let serviceState = "connecting";
let noticeTimer = null;

// The waterfall's picture: one row per line, one column per bin, newest on top.
const rows = document.createElement("canvas");
rows.width = BINS;
const rowsContext = rows.getContext("2d");

for (const name of Object.keys(COLOUR_MAPS)) mapChoice.add(new Option(name, name));
const colourTables = {};
for (const [name, hex] of Object.entries(COLOUR_MAPS)) {
  const table = new Uint8Array(COLOUR_SCALE_STEPS * 3);
  for (let i = 0; i < table.length; ++i) table[i] = parseInt(hex.substr(2 * i, 2), 16);
  colourTables[name] = table;
}

function decodeLine(buffer) {
  if (buffer.byteLength !== HEADER_BYTES + BINS) return null;
  const view = new DataView(buffer);
  if (view.getUint8(0) !== 1 || view.getUint16(2, true) !== BINS) return null;
  return {
    number: view.getUint32(4, true),
    time: view.getFloat64(8, true),
    span: view.getFloat64(16, true),
    centre: (view.getUint8(1) & 1) ? view.getFloat64(24, true) : null,
    floor: view.getFloat32(32, true),
    base: view.getFloat32(36, true),
    step: view.getFloat32(40, true),
    peaks: [view.getInt16(44, true), view.getInt16(46, true), view.getInt16(48, true)],
    levels: new Uint8Array(buffer, HEADER_BYTES, BINS),
    seq: 0,
  };
}

function level(line, bin) { return line.base + line.levels[bin] * line.step; }

// Offset in kHz of a bin, by the window's rule.
function binToKHz(line, bin) { return (line.span / BINS) * bin - line.span / 2; }

function absolute(line) { return absoluteChoice.checked && line.centre !== null; }

function signed(value, digits, width) {
  const text = (value < 0 ? "-" : "+") + Math.abs(value).toFixed(digits);
  return text.padStart(width);
}

function frequencyText(line, kHz) {
  if (absolute(line)) return ((line.centre / 1e3 + kHz) / 1e3).toFixed(6) + "MHz";
  return signed(kHz, 5, 10) + "kHz";
}

function fitCanvas(canvas) {
  const ratio = window.devicePixelRatio || 1;
  const width = Math.max(1, Math.round(canvas.clientWidth * ratio));
  const height = Math.max(1, Math.round(canvas.clientHeight * ratio));
  if (canvas.width !== width || canvas.height !== height) {
    canvas.width = width;
    canvas.height = height;
    return true;
  }
  return false;
}

function drawSpectrum() {
  fitCanvas(spectrum);
  const ratio = window.devicePixelRatio || 1;
  const g = spectrum.getContext("2d");
  const W = spectrum.width, H = spectrum.height;
  g.fillStyle = "#0a0a0a";
  g.fillRect(0, 0, W, H);
  g.strokeStyle = "#646464";
  g.lineWidth = Math.max(1, Math.round(ratio));
  g.beginPath();
  g.moveTo(0, H - 0.5);
  g.lineTo(W, H - 0.5);
  g.stroke();
  const line = lines[0];
  g.font = Math.round(13 * ratio) + "px sans-serif";
  g.textBaseline = "top";
  if (!line) return;
  // Bin 0 at the left edge, bin 1023 at the right: the centre in the middle.
  const fLo = binToKHz(line, 0), fHi = binToKHz(line, BINS - 1);
  const xOf = (kHz) => Math.trunc((W * (kHz - fLo)) / (fHi - fLo));
  const shift = absolute(line) ? line.centre / 1e3 : 0;
  const first = Math.ceil((fLo + shift) / GRID_KHZ) * GRID_KHZ;
  // Labels need room: every grid line, or every second or fifth one on a narrow screen.
  const spacing = (W * GRID_KHZ) / (fHi - fLo);
  const labelEvery = [1, 2, 5, 10, 20].find((n) => n * spacing >= 56 * ratio) || 50;
  for (let f = first, k = Math.round(first / GRID_KHZ); f <= fHi + shift; f += GRID_KHZ, ++k) {
    const x = xOf(f - shift);
    g.strokeStyle = "#646464";
    g.beginPath();
    g.moveTo(x + 0.5, 0);
    g.lineTo(x + 0.5, H);
    g.stroke();
    if (k % labelEvery !== 0) continue;
    const label = absolute(line) ? (f / 1e3).toFixed(2) : Math.round(f) + "k";
    g.fillStyle = "#000000";
    const width = g.measureText(label).width;
    g.fillRect(x, H - 20 * ratio, width, 15 * ratio);
    g.fillStyle = "#c8c8c8";
    g.fillText(label, x, H - 20 * ratio);
  }
  const yOf = (bin) => H - Math.trunc((level(line, bin) / TOP_DB) * H);
  const xOfBin = (bin) => Math.trunc((bin * W) / (BINS - 1));
  g.strokeStyle = "#ffffff";
  g.beginPath();
  g.moveTo(0, H);
  for (let bin = 0; bin < BINS; ++bin) g.lineTo(xOfBin(bin), yOf(bin));
  g.stroke();
  const rowsText = [];
  line.peaks.forEach((bin, k) => {
    if (bin < 0) return;
    const text = k + ":" + frequencyText(line, binToKHz(line, bin));
    rowsText.push(text + " " + level(line, bin).toFixed(1) + " dB");
    g.fillStyle = "#000000";
    g.fillRect(20 * ratio, 18 * k * ratio, g.measureText(text).width, 15 * ratio);
    g.fillStyle = "#c8c8c8";
    g.fillText(text, 20 * ratio, 18 * k * ratio);
    const x = xOfBin(bin), y = yOf(bin), half = 5 * ratio;
    g.strokeStyle = "#dedede";
    g.strokeRect(x - half + 0.5, y - half + 0.5, 2 * half - 1, 2 * half - 1);
    g.fillText(String(k), x, y - 22 * ratio);
  });
  peakList.replaceChildren(...rowsText.map((t) => {
    const item = document.createElement("li");
    item.textContent = t;
    return item;
  }));
  if (cursorX !== null) {
    const x = Math.round(cursorX * ratio);
    g.strokeStyle = "#ffffff";
    g.beginPath();
    g.moveTo(x + 0.5, 0);
    g.lineTo(x + 0.5, H);
    g.stroke();
    const bin = Math.min(BINS - 1, Math.max(0, Math.round((x * (BINS - 1)) / W)));
    readout.textContent = frequencyText(line, binToKHz(line, bin)) + "  " +
      level(line, bin).toFixed(1) + " dB";
  }
}

function colourRow(line, target, row) {
  const table = colourTables[mapChoice.value] || colourTables.classic;
  const offset = Number(offsetChoice.value);
  const pixels = target.data;
  for (let bin = 0; bin < BINS; ++bin) {
    // A level plus the offset over the scale's span, as in the window.
    const value = (offset + level(line, bin)) / COLOUR_SCALE_DB;
    const step = Math.min(COLOUR_SCALE_STEPS - 1, Math.max(0, Math.trunc(value * COLOUR_SCALE_STEPS)));
    const p = (row * BINS + bin) * 4;
    pixels[p] = table[3 * step];
    pixels[p + 1] = table[3 * step + 1];
    pixels[p + 2] = table[3 * step + 2];
    pixels[p + 3] = 255;
  }
}

// Rows of the waterfall: one CSS pixel per line.
function waterfallRows() { return Math.max(1, waterfall.clientHeight); }

function redrawRows() {
  newRows = [];
  rows.height = waterfallRows();
  const image = rowsContext.createImageData(BINS, rows.height);
  for (let r = 0; r < Math.min(lines.length, rows.height); ++r) colourRow(lines[r], image, r);
  for (let p = 3; p < image.data.length; p += 4) image.data[p] = 255;
  rowsContext.putImageData(image, 0, 0);
}

// Lines not yet on the waterfall's picture, oldest first: they go on in one
// piece at the next drawing, so that ten minutes of history cost one copy.
let newRows = [];

function addRows() {
  if (newRows.length === 0) return;
  const count = newRows.length;
  newRows = [];
  if (rows.height !== waterfallRows() || count >= rows.height) return redrawRows();
  rowsContext.drawImage(rows, 0, count);
  const image = rowsContext.createImageData(BINS, count);
  for (let r = 0; r < count; ++r) colourRow(lines[r], image, r);
  rowsContext.putImageData(image, 0, 0);
}

function timeLabel(ms) {
  const t = new Date(ms);
  return [t.getHours(), t.getMinutes(), t.getSeconds()].map((n) => String(n).padStart(2, "0")).join(":");
}

function drawWaterfall() {
  if (fitCanvas(waterfall)) redrawRows();
  addRows();
  const ratio = window.devicePixelRatio || 1;
  const g = waterfall.getContext("2d");
  g.imageSmoothingEnabled = false;
  g.fillStyle = "#000000";
  g.fillRect(0, 0, waterfall.width, waterfall.height);
  g.drawImage(rows, 0, 0, BINS, rows.height, 0, 0, waterfall.width, rows.height * ratio);
  if (!timesChoice.checked) return;
  g.font = Math.round(11 * ratio) + "px sans-serif";
  g.textBaseline = "top";
  for (let r = 0; r < Math.min(lines.length, rows.height); ++r) {
    if (lines[r].seq % LABEL_EVERY !== 0) continue;
    const y = (r + 0.5) * ratio;
    g.fillStyle = "#ffffff";
    g.fillRect(0, y, 6 * ratio, Math.max(1, Math.round(ratio)));
    const label = timeLabel(lines[r].time);
    // The label hangs below its tick, so that the newest stays on view.
    g.fillStyle = "#000000";
    g.fillRect(8 * ratio, y, g.measureText(label).width, 13 * ratio);
    g.fillStyle = "#ffffff";
    g.fillText(label, 8 * ratio, y);
  }
}

let drawPending = false;
function draw() {
  if (drawPending) return;
  drawPending = true;
  requestAnimationFrame(() => {
    drawPending = false;
    drawSpectrum();
    drawWaterfall();
  });
}

// Only a change is written: the service repeats its state every second, and a
// screen reader would read each repetition out.
function showState(text) {
  if (stateText.textContent === text) return;
  stateText.textContent = text;
  document.title = "Vantor — " + text;
}

function showNotice(text) {
  noticeText.textContent = text;
  clearTimeout(noticeTimer);
  noticeTimer = setTimeout(() => { noticeText.textContent = ""; }, NOTICE_MS);
}

function onLine(line) {
  line.seq = received++;
  lines.unshift(line);
  if (lines.length > KEEP_LINES) lines.length = KEEP_LINES;
  absoluteChoice.disabled = line.centre === null;
  newRows.push(line);
  draw();
}

function onMessage(message) {
  if (message.type === "hello") {
    // The history follows: it takes the place of what an earlier connection
    // brought, rather than repeating it.
    lines = [];
    received = 0;
    redrawRows();
    draw();
  } else if (message.type === "state") {
    serviceState = message.text;
    showState(serviceState);
  } else if (message.type === "skipped") {
    showNotice(message.lines + " " + message.reason);
  } else if (message.type === "reply") {
    showNotice(message.text);
  }
}

function connect() {
  const scheme = location.protocol === "https:" ? "wss://" : "ws://";
  const socket = new WebSocket(scheme + location.host + "/stream");
  socket.binaryType = "arraybuffer";
  socket.onopen = () => { lastMessage = Date.now(); };
  socket.onmessage = (event) => {
    lastMessage = Date.now();
    if (typeof event.data === "string") onMessage(JSON.parse(event.data));
    else {
      const line = decodeLine(event.data);
      if (line) onLine(line);
    }
  };
  socket.onclose = (event) => {
    lastMessage = 0;
    const say = (why) => showState("not connected to the service" + (why ? ": " + why : "") +
                                   "; trying again");
    say(event.reason);
    // A refusal's reason (too many connections) comes only with a plain request.
    if (!event.reason)
      fetch("/").then((reply) => reply.ok ? null : reply.text()).then((why) => {
        if (why) say(why.trim());
      }).catch(() => {});
    setTimeout(connect, RECONNECT_MS);
  };
}

// A service that has gone quiet without closing (a dead link) is said so.
setInterval(() => {
  if (lastMessage === 0) return;
  const silent = Date.now() - lastMessage;
  if (silent >= SILENT_AFTER_MS)
    showState(serviceState + " · nothing from the service for " + Math.round(silent / 1000) + " s");
}, 500);

function setCursor(clientX) {
  const rect = spectrum.getBoundingClientRect();
  cursorX = Math.min(rect.width - 1, Math.max(0, clientX - rect.left));
  draw();
}
spectrum.addEventListener("pointermove", (e) => setCursor(e.clientX));
spectrum.addEventListener("pointerdown", (e) => setCursor(e.clientX));
spectrum.addEventListener("touchmove", (e) => { e.preventDefault(); setCursor(e.touches[0].clientX); },
                          { passive: false });

mapChoice.addEventListener("change", () => { redrawRows(); draw(); });
offsetChoice.addEventListener("input", () => { redrawRows(); draw(); });
absoluteChoice.addEventListener("change", draw);
timesChoice.addEventListener("change", draw);
window.addEventListener("resize", () => { redrawRows(); draw(); });

redrawRows();
connect();
