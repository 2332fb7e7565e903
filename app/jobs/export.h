#pragma once
// The --export mode: decodes a capture through the frame receiver and writes
// its frames as a SigMF recording (link/sigmf_writer.h) that other SDR tools
// open: the samples, a capture segment per frame with the time it was
// received where the capture has times (link/frame_times.h), and the
// spectrum's listed peaks of each frame as annotations. Frames that came cut
// short are left out; the closing line says how many were written and
// skipped.
#include "capture/capture_stretch.h"

#include <cstdio>
#include <optional>
#include <string>

struct ExportOptions {
    std::optional<double> centreHz;
    bool annotations = true;
};

// The output's base name when none is given: the capture's path without
// its extension (rec.cap gives rec); empty for standard input.
std::string DefaultExportBase(const std::string& capturePath);
// The recording's name for -o OUT: OUT itself, or inside a folder OUT
// (named with a trailing slash, or existing) the capture's name without its
// extension; the default without OUT. Empty when it would need a name that
// standard input does not give.
std::string ExportBase(const std::string& capturePath, const std::string& out);

// Needs no application object or display. Returns the exit code: 0, or 2
// (after one line on err) when the capture cannot be read or holds no whole
// frame, or the recording cannot be written; then no file is left behind.
// With a stretch (capture/capture_stretch.h), only its frames are written.
int RunExport(const std::string& capturePath, const std::string& out, const ExportOptions& options,
              std::FILE* report, std::FILE* err, const CaptureStretch* stretch = nullptr);
