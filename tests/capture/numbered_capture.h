#pragma once
// Captures whose frames carry their numbers, for the tests of stretches:
// frame K (from 1) holds a tone at bin kFirstBin + K, so that the strongest
// bin of a frame read back names the frame.
#include "link/frame_times.h"

#include <string>
#include <vector>

constexpr int kFirstBin = 100;
// 2026-12-15T03:12:00Z, the first frame's recorded time in a timed capture.
constexpr long long kFirstRecorded = 1797304320;

class CNumberedCapture {
public:
    // A capture of `frames` frames after `leading` bytes of line noise that
    // hold no sync word, in a folder of its own.
    CNumberedCapture(int frames, int leading);
    ~CNumberedCapture();

    // Writes PATH.times: frame K completed K - 1 seconds after
    // kFirstRecorded.
    void WriteTimes() const;

    const std::string& Path() const { return m_path; }
    const std::string& Folder() const { return m_folder; }
    // Where frame K ends.
    long long EndOf(long frame) const;
    // Frame K's time into the capture without times: its end at the line
    // rate, as "0:00:SS.ffffff".
    std::string IntoCaptureOf(long frame) const;

private:
    std::string m_folder;
    std::string m_path;
    int m_leading;
};

// The frame numbers a capture's frames carry, in order, read from the
// strongest bin of each frame a receiver finds in the file.
std::vector<long> FrameNumbersIn(const std::string& path);
