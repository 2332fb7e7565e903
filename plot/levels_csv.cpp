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

std::string Header(const CsvFrame& frame) {
    std::string row = "frame,time,span kHz";
    for (int k = 0; k < CPlotArea::LISTED_PEAKS; ++k) {
        const std::string peak = ",peak " + std::to_string(k);
        row += peak + " kHz";
        if (frame.centreHz)
            row += peak + " Hz";
        row += peak + " dB";
    }
    if (frame.withLevels) {
        const int bins = static_cast<int>(frame.levels.size());
        for (int j = 0; j < bins; ++j) {
            row += ',';
            const double kHz = BinToKHz(j, frame.spanKHz, bins);
            if (frame.centreHz) {
                AppendNumber(AbsoluteHz(kHz, *frame.centreHz), &row);
                row += " Hz";
            } else {
                AppendNumber(kHz, &row);
                row += " kHz";
            }
        }
    }
    return row + '\n';
}

} // namespace

std::string CLevelsCsv::Rows(const CsvFrame& frame) {
    std::string rows;
    if (frame.spanKHz != m_headerSpan || frame.withLevels != m_headerLevels ||
        frame.centreHz != m_headerCentre) {
        rows = Header(frame);
        m_headerSpan = frame.spanKHz;
        m_headerLevels = frame.withLevels;
        m_headerCentre = frame.centreHz;
    }
    const int bins = static_cast<int>(frame.levels.size());
    rows += std::to_string(frame.frame) + ',' + frame.time + ',';
    AppendNumber(frame.spanKHz, &rows);
    for (int k = 0; k < CPlotArea::LISTED_PEAKS; ++k) {
        const int bin = k < static_cast<int>(frame.peaks.size()) ? frame.peaks[k] : -1;
        rows += ',';
        const bool there = bin >= 0 && bin < bins;
        if (there)
            AppendNumber(BinToKHz(bin, frame.spanKHz, bins), &rows);
        if (frame.centreHz) {
            rows += ',';
            if (there)
                AppendNumber(AbsoluteHz(BinToKHz(bin, frame.spanKHz, bins), *frame.centreHz),
                             &rows);
        }
        rows += ',';
        if (there)
            AppendNumber(frame.levels[bin], &rows);
    }
    if (frame.withLevels) {
        for (double level : frame.levels) {
            rows += ',';
            AppendNumber(level, &rows);
        }
    }
    return rows + '\n';
}
