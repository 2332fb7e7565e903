#pragma once
// The --dump mode: decodes a capture through the frame receiver and the
// spectrum's signal processing, without a window, and prints for every
// completed frame one JSON object on a line of its own:
//   {"frame":K,"narrow":0|1,"peaks":[10 bins],"rows":["0: +24.79553kHz",...]}
// K counts frames from 1; peaks are those of the spectrum after the frame
// (-1 for none), rows the peak list the spectrum shows. With levels, also
// "levels":[1024 dB values], null where a level is not finite. A last line
// on err counts the frames, the bytes read and the bytes skipped.
// With averaging, the peaks, rows and levels are those of the average; the
// holds add "max" and "min" arrays of 1024 levels, and the noise floor adds
// "floor" and, for each row, the peak's "level" and its "snr" above the floor.
// With the receiver's centre known, "frequencies" gives each row's peak as
// an absolute frequency in Hz; the rows keep their offsets.
#include "capture/capture_stretch.h"
#include "plot/viewoptions.h"

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

struct FrameReport {
    long frame = 0;
    int narrow = 0;
    std::vector<int> peaks;
    std::vector<std::string> rows;
    std::optional<std::vector<double>> frequencies; // Hz, with a centre
    std::vector<double> levels;                     // empty unless asked for
    std::optional<double> floor;
    std::vector<double> peakLevels; // one per row, with the floor
    std::vector<double> snr;
    std::vector<double> max; // empty unless held
    std::vector<double> min;
};

// Numbers in their shortest text that reads back to the same double.
std::string FrameJson(const FrameReport& report);

// Needs no application object or display. Returns the exit code: 0, or 2
// when the capture cannot be read (after one line on err).
// The options' averaging, holds and noise floor apply; their level range
// changes no number.
// With a stretch (capture/capture_stretch.h), only its frames are
// reported, under their numbers in the whole capture, and the figures start
// afresh at its first frame, as they do for the stretch cut out.
int RunDump(const std::string& path, bool levels, std::FILE* out, std::FILE* err,
            const ViewOptions& options = ViewOptions(), const CaptureStretch* stretch = nullptr);

// --dump --csv: the same frames as comma-separated values
// (plot/levels_csv.h): frame, time where the capture has times
// (link/frame_times.h), span, the listed peaks, and with levels the 1024
// levels, on the levels the options' averaging gives; the options' centre
// adds the absolute columns. Exit code as RunDump's.
int RunDumpCsv(const std::string& path, bool levels, std::FILE* out, std::FILE* err,
               const ViewOptions& options = ViewOptions(), const CaptureStretch* stretch = nullptr);
