#pragma once
// Absolute frequencies for labels and rows, once the receiver's centre is
// known: a bin's offset in kHz plus the centre in Hz, written in a unit and
// with the decimals that keep the offsets' resolution and fit the room.
#include <string>

// "433.80M" beside a grid line, as its offset label reads "-120k"; or
// "433.94479553MHz" in a row, as its offset reads "+24.79553kHz".
enum class FrequencyUnitStyle { Letter, Full };

// The frequency in Hz of an offset in kHz from a centre in Hz.
inline double AbsoluteHz(double offsetKHz, double centreHz) {
    return centreHz + offsetKHz * 1000.0;
}

// The frequency centreHz + offsetKHz · 1000, rounded to the decimal digit
// that keeps `resolutionHz` (a power of ten at or below it: 10 kHz for grid
// lines 10 kHz apart, 0.01 Hz for offsets written to five decimals of kHz).
// Written in the largest of GHz, MHz, kHz and Hz that leaves a whole part,
// unless that text is longer than `maxChars` and another unit's is
// shorter; the shortest then, even when nothing fits.
std::string FormatAbsoluteFrequency(double offsetKHz, double centreHz, double resolutionHz,
                                    int maxChars, FrequencyUnitStyle style);
