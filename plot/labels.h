#pragma once
// The one home of the views' texts and of the bin-to-frequency rule that the
// frequency readout and the spectrum's peak list share.
#include "plot/binrange.h"

#include <optional>
#include <string>

struct ViewOptions;

// Frequency offset in kHz of display bin `bin` when `bins` bins cover `span`
// kHz: bin bins / 2 is the centre. Evaluated as (span / bins) * bin - span / 2
// so that every caller gets the same bits.
double BinToKHz(double bin, double span, int bins = BIN_COUNT);

// The texts below that write a frequency take the receiver's centre in Hz:
// without one they write the offset, with one the absolute frequency, to
// the same resolution (0.01 Hz for rows, the grid's step for its labels).

// A row of the peak list: "0: +24.79553kHz", or "0: 433.94479553MHz".
std::string FormatPeakRow(int k, double kHz, std::optional<double> centreHz = std::nullopt);
// A grid label: "-120k", or "433.80M".
std::string FormatGridLabel(int f, std::optional<double> centreHz = std::nullopt);
// The frequency readout: " -0.12398kHz", or "433.91987602MHz".
std::string FormatReadout(double kHz, std::optional<double> centreHz = std::nullopt);
// The number over a peak's box: "0".
std::string FormatPeakNumber(int k);

// A marker's line, "A: +24.79553kHz 51.4 dB" ("A: 433.94479553MHz 51.4 dB"
// with a centre), and the second marker's distance from the first, always
// a difference: "B−A: -34.12345kHz -12.3 dB".
std::string FormatMarker(char name, double kHz, double dB,
                         std::optional<double> centreHz = std::nullopt);
std::string FormatMarkerDelta(double kHz, double dB);
// The noise floor's line, "floor 12.3 dB", and a listed peak's level and
// distance from the floor, "0:  51.4 dB SNR  39.1 dB".
std::string FormatFloorRow(double dB);
std::string FormatSnrRow(int k, double dB, double snr);
// What is switched on, "avg 16 · max hold", so that a picture says how it
// was made; empty when nothing is.
std::string FormatOptionsLine(const ViewOptions& options);
