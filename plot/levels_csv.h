#pragma once
// A frame's peaks and levels as comma-separated values, for spreadsheets and
// scripts: one row per frame after a header row that names every column,
// the levels' columns by their bins' frequency offsets in kHz. Numbers are
// written with a decimal point whatever the locale, in their shortest text
// that reads back to the same double; a level that is not finite (the
// logarithm of zero power) and a peak that is not there are empty cells.
//
// With the receiver's centre known, each peak also gets its absolute
// frequency in Hz, and the levels' columns are named by their bins'
// absolute frequencies in Hz.
//
// The level columns' offsets depend on the span, so when the span changes
// between frames a new header row comes before the row that changes it.
#include <optional>
#include <string>
#include <vector>

struct CsvFrame {
    long frame = 0;   // counted from 1
    std::string time; // RFC 3339 UTC, or empty when unknown
    double spanKHz = 0;
    std::vector<int> peaks;     // the listed peaks' bins, strongest first
    std::vector<double> levels; // dB for every bin; peaks' levels come from here
    bool withLevels = false;    // whether the levels get columns of their own
    std::optional<double> centreHz;
};

class CLevelsCsv {
public:
    // The header row (when one is due) and the frame's row, each ending in
    // a newline.
    std::string Rows(const CsvFrame& frame);

private:
    double m_headerSpan = 0;
    bool m_headerLevels = false;
    std::optional<double> m_headerCentre;
};
