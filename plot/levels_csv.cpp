#include "plot/levels_csv.h"

#include "plot/absolutefrequency.h"
#include "plot/labels.h"
#include "plot/plotarea.h"

#include <charconv>
#include <cmath>

namespace {

void AppendNumber(double value, std::string* row) {
    if (!std::isfinite(value))
        return;
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    row->append(text, result.ptr);
}

} // namespace

std::string CLevelsCsv::Header(int bins) const {
    std::string row = "frame,time,span kHz";
    if (m_columns.averaged)
        row += ",averaged frames";
    if (m_columns.floor)
        row += ",floor dB";
    for (int k = 0; k < CPlotArea::LISTED_PEAKS; ++k) {
        const std::string peak = ",peak " + std::to_string(k);
        row += peak + " kHz";
        if (m_columns.centreHz)
            row += peak + " Hz";
        row += peak + " dB";
        if (m_columns.floor)
            row += peak + " snr dB";
    }
    if (m_columns.levels) {
        for (int j = 0; j < bins; ++j) {
            row += ',';
            if (!m_columns.spanKHz) {
                row += "bin " + std::to_string(j);
                continue;
            }
            const double kHz = BinToKHz(j, *m_columns.spanKHz, bins);
            if (m_columns.centreHz) {
                AppendNumber(AbsoluteHz(kHz, *m_columns.centreHz), &row);
                row += " Hz";
            } else {
                AppendNumber(kHz, &row);
                row += " kHz";
            }
        }
    }
    return row + '\n';
}

std::string CLevelsCsv::Row(const CsvFrame& frame) const {
    const int bins = static_cast<int>(frame.levels.size());
    std::string row = std::to_string(frame.frame) + ',' + frame.time + ',';
    AppendNumber(frame.spanKHz, &row);
    if (m_columns.averaged)
        row += ',' + std::to_string(frame.averagedFrames);
    if (m_columns.floor) {
        row += ',';
        AppendNumber(frame.floor, &row);
    }
    for (int k = 0; k < CPlotArea::LISTED_PEAKS; ++k) {
        const int bin = k < static_cast<int>(frame.peaks.size()) ? frame.peaks[k] : -1;
        const bool there = bin >= 0 && bin < bins;
        const double kHz = there ? BinToKHz(bin, frame.spanKHz, bins) : 0.0;
        row += ',';
        if (there)
            AppendNumber(kHz, &row);
        if (m_columns.centreHz) {
            row += ',';
            if (there)
                AppendNumber(AbsoluteHz(kHz, *m_columns.centreHz), &row);
        }
        row += ',';
        if (there)
            AppendNumber(frame.levels[bin], &row);
        if (m_columns.floor) {
            row += ',';
            if (there)
                AppendNumber(frame.levels[bin] - frame.floor, &row);
        }
    }
    if (m_columns.levels) {
        for (double level : frame.levels) {
            row += ',';
            AppendNumber(level, &row);
        }
    }
    return row + '\n';
}
