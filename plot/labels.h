#pragma once
// The one home of the views' texts and of the bin-to-frequency rule that the
// frequency readout and the spectrum's peak list share.
#include "plot/binrange.h"

#include <string>

struct ViewOptions;

// Frequency offset in kHz of display bin `bin` when `bins` bins cover `span`
// kHz: bin bins / 2 is the centre. Evaluated as (span / bins) * bin - span / 2
// so that every caller gets the same bits.
double BinToKHz(double bin, double span, int bins = BIN_COUNT);

// A row of the peak list: "0: +24.79553kHz".
std::string FormatPeakRow(int k, double kHz);
// A grid label: "-120k".
std::string FormatGridLabel(int f);
// The frequency readout: " -0.12398kHz".
std::string FormatReadout(double kHz);
// The number over a peak's box: "0".
std::string FormatPeakNumber(int k);

// A marker's line, "A: +24.79553kHz 51.4 dB", and the second marker's
// distance from the first, "B−A: -34.12345kHz -12.3 dB".
std::string FormatMarker(char name, double kHz, double dB);
std::string FormatMarkerDelta(double kHz, double dB);
// The noise floor's line, "floor 12.3 dB", and a listed peak's level and
// distance from the floor, "0:  51.4 dB SNR  39.1 dB".
std::string FormatFloorRow(double dB);
std::string FormatSnrRow(int k, double dB, double snr);
// What is switched on, "avg 16 · max hold", so that a picture says how it
// was made; empty when nothing is.
std::string FormatOptionsLine(const ViewOptions& options);
