#pragma once
// A waterfall line as the service sends it to a browser: a fixed header and
// one byte per bin. Everything is little-endian.
//
//   offset  size  field
//        0     1  kind, kLineKind
//        1     1  flags: bit 0 set when the centre frequency is known
//        2     2  bins that follow the header (1024)
//        4     4  frame number, modulo 2^32
//        8     8  UTC time of the frame, milliseconds since 1970 (double)
//       16     8  span across the bins in kHz (double)
//       24     8  centre frequency in Hz (double), 0 when unknown
//       32     4  noise floor in dB (float)
//       36     4  level of byte 0 in dB (float)
//       40     4  dB per byte step (float)
//       44     6  the three listed peaks' bins, strongest first, -1 for none
//                 (int16 each)
//       50     2  zero
//       52  1024  the levels: byte b stands for base + b * step dB
//
// A level maps to the byte round((dB - base) / step), clamped to 0..255;
// minus infinity and NaN (no power at all) give 0. With a base of 0 dB and
// steps of 0.625 dB the bytes cover 0 to 159.4 dB: the spectrum's full
// height and the strongest level the device's samples can make, a byte step
// under a pixel of a spectrum 240 pixels high, and 96 steps across the
// waterfall's 60 dB colour scale.
#include <cstdint>
#include <optional>
#include <vector>

constexpr std::uint8_t kLineKind = 1;
constexpr int kLineBins = 1024;
constexpr int kLineHeaderBytes = 52;
constexpr int kLineBytes = kLineHeaderBytes + kLineBins;
constexpr int kLinePeaks = 3;
constexpr double kLineBaseDb = 0.0;
constexpr double kLineStepDb = 0.625;

// One frame as the service receives it from the stream.
struct LineFrame {
    std::uint64_t number = 0;
    double utcMilliseconds = 0.0;
    double spanKHz = 0.0;
    std::optional<double> centreHz;
    double floorDb = 0.0;
    // kLineBins levels in dB, display order (the centre at kLineBins / 2).
    const double* levels = nullptr;
};

// A line read back, as a viewer sees it.
struct DecodedLine {
    std::uint32_t number = 0;
    double utcMilliseconds = 0.0;
    double spanKHz = 0.0;
    std::optional<double> centreHz;
    float floorDb = 0.0f;
    float baseDb = 0.0f;
    float stepDb = 0.0f;
    int peaks[kLinePeaks] = {-1, -1, -1};
    std::vector<std::uint8_t> levels;
};

std::uint8_t LevelToByte(double dB);
double ByteToLevel(std::uint8_t byte);

// The line of a frame; the peaks are found on its levels by the spectrum's
// own peak search.
std::vector<std::uint8_t> EncodeLine(const LineFrame& frame);

// A line of exactly kLineBytes with the right kind and bin count, else none.
std::optional<DecodedLine> DecodeLine(const std::uint8_t* data, std::size_t size);
