#pragma once
// Frames' peaks and levels as comma-separated values, for spreadsheets and
// scripts: one header row that names every column, then one row per frame.
// Numbers are written with a decimal point whatever the locale, in their
// shortest text that reads back to the same double; a level that is not
// finite (the logarithm of zero power) and a peak that is not there are
// empty cells.
//
// The columns are fixed for the whole file, so that a reader sees one
// header: frame, time, span kHz, then the columns the options add, then for
// each listed peak its offset in kHz (and absolute frequency in Hz with the
// receiver's centre), its level in dB (and its height above the floor with
// the floor), then the levels. A level column is named by its bin's offset
// in kHz (absolute frequency in Hz with a centre) when every frame has the
// same span; when the span may change, the offsets would differ from row to
// row, so the columns are named by bin ("bin 0") and each row's span says
// what they mean.
#include <optional>
#include <string>
#include <vector>

struct CsvColumns {
    bool levels = false; // the 1024 levels get columns of their own
    // Every frame's span, when known before the first row; the level
    // columns are named by bin without it.
    std::optional<double> spanKHz;
    std::optional<double> centreHz;
    // "averaged frames": how many frames the row's levels are the mean of.
    bool averaged = false;
    // "floor dB" and each peak's "snr dB": the noise floor and the peak's
    // height above it.
    bool floor = false;
};

struct CsvFrame {
    long frame = 0;   // counted from 1
    std::string time; // RFC 3339 UTC, or empty when unknown
    double spanKHz = 0;
    std::vector<int> peaks;     // the listed peaks' bins, strongest first
    std::vector<double> levels; // dB for every bin; peaks' levels come from here
    int averagedFrames = 1;
    double floor = 0.0;
};

class CLevelsCsv {
public:
    explicit CLevelsCsv(const CsvColumns& columns) : m_columns(columns) {}

    // The header row, ending in a newline; it names bins 0 to bins - 1.
    std::string Header(int bins) const;
    // A frame's row, ending in a newline.
    std::string Row(const CsvFrame& frame) const;

private:
    CsvColumns m_columns;
};
