#pragma once
// The service's options for the spectrum log and the triggers, named and
// read as `vantor --log` names and reads them: --log DIR, --interval S,
// --interval-mode mean|max, --rotate hour|day|none, --no-compress,
// --local-time, --trigger LOW:HIGH:LEVEL (repeatable), --trigger-frames K.
#include "server/bandwatch.h"

#include <QCommandLineParser>
#include <optional>
#include <string>

void AddWatchOptions(QCommandLineParser& parser);

// The log's settings, none without --log; false with a one-line reason when
// the options are not understood. Triggers' bands in MHz need centreHz.
bool ReadWatchOptions(const QCommandLineParser& parser, std::optional<double> centreHz,
                      std::optional<BandWatchOptions>* watch, std::string* error);
