#pragma once
// The demo signal: four tones of falling strength over light noise, the
// signal of the window's picture, of the run script and of the captures the
// tests and benchmarks replay.
#include "sim/options.h"

#include <vector>

SimOptions DemoSignal();

// `frames` whole frames of the signal back to back, as the device sends them.
std::vector<unsigned char> FrameStream(const SimOptions& signal, int frames);
