#pragma once
// The noise floor of a spectrum: the median of its levels in dB. The median
// stays on the noise while up to half the bins carry signals, and needs no
// model of the noise's distribution, which averaging changes.
// Minus infinity for no levels; NaN levels are left out.
double NoiseFloor(const double* levels, int bins);
