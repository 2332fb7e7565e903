#pragma once
// The one home of the views' texts and of the bin-to-frequency rule that the
// frequency readout and the spectrum's peak list share.
#include "plot/binrange.h"

#include <string>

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
