#pragma once
// Byte streams for the window's tests: frames carrying known tones.
#include "link/wireformat.h"
#include "pipeline/frame.h"

#include <QString>

#include <vector>

using Bytes = std::vector<unsigned char>;

// A complex tone `offset` bins from the centre: re = a cos(2 pi offset n /
// 1024), im = a sin(...), so its spectrum peaks at bin 512 + offset.
SampleBlock ToneBlock(int offset, double amplitude = 1000.0);
// A frame of the block, of the span given (0 wide, 1 narrow).
Frame FrameOf(const SampleBlock& block, int narrow = 0);

// One whole frame (sync word and payload) carrying that tone.
Bytes ToneFrame(int offset, bool narrow = false, double amplitude = 1000.0);

Bytes operator+(Bytes a, const Bytes& b);
// The whole file's bytes (none when it cannot be read).
Bytes ReadBytes(const QString& path);
// The first n bytes, or all but the last -n.
Bytes Head(const Bytes& bytes, int n);
