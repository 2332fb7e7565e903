#pragma once
// `vantor --heatmap LOG... -o OUT.png`: reads rtl_power CSV logs (gzipped or
// not) and the trigger events of an events.csv beside each, and draws them
// as one picture (watch/heatmap.h) into a PNG.
#include "plot/colormap.h"
#include "watch/heatmap.h"

#include <cstdio>
#include <string>
#include <vector>

// The trigger events of an events.csv (watch/events_csv.h); none when the
// file is missing. Rows of other kinds, and rows that cannot be read, are
// left out.
std::vector<HeatmapEvent> ReadHeatmapEvents(const std::string& path);

// Returns the exit status: 0, or 2 (after one line on err) when a log
// cannot be read, holds no row, or the picture cannot be written. A last
// line on err counts the rows, files, events and lines skipped.
int RunHeatmap(const std::vector<std::string>& logs, const std::string& out, ColorMap map,
               std::FILE* err);
