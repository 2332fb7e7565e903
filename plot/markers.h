#pragma once
// The spectrum's two markers. Each is a bin, so it stays on its frequency
// through zoom, and reads that bin's level frame by frame.
#include <string>

struct Markers {
    static constexpr int NONE = -1;
    int a = NONE;
    int b = NONE;

    bool operator==(const Markers&) const = default;
    bool Any() const { return a != NONE || b != NONE; }
};

// How far, in pixels at a scale of 1, a marker looks either side of the
// pointer for the strongest bin.
inline constexpr int MARKER_REACH = 4;

// The bin a marker set at pixel x of a spectrum `width` pixels wide that
// shows bins first .. last lands on: the strongest of the bins whose trace
// points lie within `reach` pixels of x, or, when the bins are further apart
// than that, the nearest one. Of equal levels the bin nearest x wins.
int SnapMarkerBin(const double* levels, int bins, int first, int last, int width, int x, int reach);

// "A" or "A,B": the bins of markers A and B, whole numbers from 0 to
// bins - 1; false (markers untouched) otherwise.
bool ParseMarkers(const std::string& text, int bins, Markers* markers);
