#pragma once
// The arithmetic behind the mouse: the bin under the pointer, zooming the
// spectrum's bin range in and out around it, and stepping the scope's gain.

// The shown bins, both ends included; 0 <= first <= last <= LAST_BIN.
struct BinRange {
    int first = 0;
    int last = 0;
    friend bool operator==(const BinRange&, const BinRange&) = default;
};

constexpr int LAST_BIN = 1023;
constexpr BinRange FULL_RANGE{0, LAST_BIN};

constexpr double SCOPE_GAIN_START = 1.0;
constexpr double SCOPE_GAIN_MAX = 100.0;
constexpr double SCOPE_GAIN_MIN = 0.1;

// The fractional bin under client x when the spectrum is `width` pixels wide:
// (last - first) * (x / width) + first, in that order. width must be > 0.
double BinUnderPointer(int x, int width, const BinRange& range);

// Half the range, centred on the whole bin under x; a range that would be
// narrower than 10 bins becomes the 11 bins c - 5 .. c + 5. Cut at bin 0 and
// LAST_BIN, never shifted. A width <= 0 changes nothing.
BinRange ZoomIn(const BinRange& range, int x, int width);
// One and a half times the range, centred the same way; the whole span once
// that would exceed LAST_BIN bins. A width <= 0 changes nothing.
BinRange ZoomOut(const BinRange& range, int x, int width);

double GainUp(double gain);
double GainDown(double gain);
