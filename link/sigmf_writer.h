#pragma once
// Writes decoded frames as SigMF recordings, the common file format for
// recorded samples: BASE.sigmf-data holds the samples as little-endian
// 32-bit float pairs (cf32_le), I then Q, frame after frame; BASE.sigmf-meta
// the JSON metadata, with one capture segment per frame (its time where
// known) and the frames' listed peaks as annotations: a peak that keeps its
// rank and its bin over consecutive frames is one annotation over all of
// them.
//
// A recording has one sample rate, so a run of frames with the other span
// starts a recording of its own: with more than one run they are named
// BASE-1, BASE-2, ... in order. Nothing is lost that way, and each part
// opens in any reader as it is.
//
// Every file is written under a temporary name in the output folder and
// takes its name only when all of them are complete: a failure leaves
// nothing behind, and an existing file is never replaced.
#include "link/wireformat.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// The version of the format that the metadata follows.
constexpr const char* SIGMF_VERSION = "1.2.0";
constexpr const char* SIGMF_DATA_EXT = ".sigmf-data";
constexpr const char* SIGMF_META_EXT = ".sigmf-meta";

// Samples per second of a span: the span in kHz times 1000, to the
// millihertz (the narrow span's literal gives 63476.563).
double SampleRateHz(int narrowSpan);

// The recording's base name for what the user typed: a trailing
// .sigmf-meta, .sigmf-data or .sigmf is taken off.
std::string SigmfBase(const std::string& out);

struct SigmfSettings {
    std::string recorder;    // core:recorder: the program and its version
    std::string description; // core:description
    // The receiver's centre frequency in Hz, when the user knows it: then
    // it is each segment's core:frequency and the annotations' edges are
    // absolute; else the edges are offsets from the centre.
    std::optional<double> centreHz;
    bool annotations = true;
};

struct SigmfFrame {
    const SampleBlock* block = nullptr;
    int narrowSpan = 0;
    std::string datetime;      // RFC 3339 UTC, or empty when unknown
    std::vector<int> peakBins; // the listed peaks, strongest first
};

class CSigmfWriter {
public:
    // Null, with a one-line reason in *error, when BASE.sigmf-data or
    // BASE.sigmf-meta exists or the folder cannot take a new file.
    static std::unique_ptr<CSigmfWriter> Create(const std::string& base, SigmfSettings settings,
                                                std::string* error);
    CSigmfWriter(const CSigmfWriter&) = delete;
    CSigmfWriter& operator=(const CSigmfWriter&) = delete;
    // Removes every temporary file unless Finish succeeded.
    ~CSigmfWriter();

    bool Add(const SigmfFrame& frame, std::string* error);
    // Writes the metadata and gives every file its name. On success
    // *written holds the base names of the recordings, in order.
    bool Finish(std::vector<std::string>* written, std::string* error);

    long Frames() const { return m_frames; }

private:
    struct Run;
    CSigmfWriter(std::string base, SigmfSettings settings);
    bool StartRun(int narrowSpan, std::string* error);
    bool FinishRun(Run& run, std::string* error);

    const std::string m_base;
    const SigmfSettings m_settings;
    std::vector<std::unique_ptr<Run>> m_runs;
    std::vector<std::string> m_named; // files given their names so far
    long m_frames = 0;
    bool m_done = false;
};
