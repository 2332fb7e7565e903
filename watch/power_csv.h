#pragma once
// Reading rtl_power CSV logs, Vantor's and other programs': rows of
//   date, time, Hz low, Hz high, Hz step, samples, dB, dB, ...
// gzipped or plain (zlib reads both). Fields are split at commas and their
// surrounding spaces dropped. Times are read as UTC.
#include "link/frame_times.h"

#include <functional>
#include <string>
#include <vector>

struct PowerCsvRow {
    WallClock::time_point time;
    double lowHz = 0.0;
    double highHz = 0.0;
    double stepHz = 0.0;
    long samples = 0;
    std::vector<double> levels;
};

using PowerCsvVisitor = std::function<void(const PowerCsvRow& row)>;

// Hands each of the file's rows to visit, in order. Lines that are not rows (a line cut
// short when a program was stopped, a comment) are skipped and counted in
// *skipped. False, with a one-line reason, when the file cannot be read.
bool ForEachPowerCsvRow(const std::string& path, const PowerCsvVisitor& visit, long* skipped,
                        std::string* error);
// The same, appending the rows to *rows.
bool ReadPowerCsv(const std::string& path, std::vector<PowerCsvRow>* rows, long* skipped,
                  std::string* error);

// One row from its text; false when the text is not one.
bool ParsePowerCsvRow(const std::string& line, PowerCsvRow* row);
