#pragma once
// The device's byte stream: a three-byte sync word that also names the span,
// then 6144 payload bytes carrying 1024 complex samples, six bytes each, each
// byte holding seven data bits offset by 0x20. This file is the one home of
// that format, for the receiver (decoding) and the simulator (encoding).
#include <cstdint>

constexpr int SYNC_WIDE = 0x030D0A;
constexpr int SYNC_NARROW = 0x0A0D0A;

constexpr int SAMPLES_PER_FRAME = 1024;
constexpr int BYTES_PER_SAMPLE = 6;
constexpr int PAYLOAD_BYTES = SAMPLES_PER_FRAME * BYTES_PER_SAMPLE; // 6144
constexpr int SYNC_BYTES = 3;
constexpr int FRAME_BYTES = SYNC_BYTES + PAYLOAD_BYTES; // 6147
constexpr unsigned char PAYLOAD_OFFSET = 0x20;

// Spans in kHz across the 1024 bins; the narrow one is the decimal literal
// the device documents, not a quarter of the wide one.
constexpr double SPAN_WIDE_KHZ = 253.90625;
constexpr double SPAN_NARROW_KHZ = 63.476563;
inline double SpanKHz(int narrowSpan) {
    return narrowSpan ? SPAN_NARROW_KHZ : SPAN_WIDE_KHZ;
}

// 230400 baud, 8N1: ten bits on the line per byte.
constexpr int LINE_BAUD = 230400;
constexpr int LINE_BYTES_PER_SECOND = LINE_BAUD / 10;

struct SampleBlock {
    double re[SAMPLES_PER_FRAME];
    double im[SAMPLES_PER_FRAME];
};

// Decodes length / 6 samples. The payload is rewritten in place: afterwards
// each byte holds its data value (byte - 0x20, modulo 256).
void DecodePayload(double* re, double* im, unsigned char* payload, int length);

// The inverse for the simulator: 18-bit two's-complement mantissas
// (-131072 .. 131071) and a shared exponent 0 .. 15 into six payload bytes.
// Mantissas are taken modulo 2^18 and the exponent modulo 16, so any input
// gives six well-formed bytes (0x20..0x9F).
void EncodeSample(int mantissaRe, int mantissaIm, int exponent, unsigned char* out);

// Limits of an 18-bit two's-complement mantissa and of the 4-bit exponent.
constexpr int MANTISSA_MIN = -131072;
constexpr int MANTISSA_MAX = 131071;
constexpr int EXPONENT_MAX = 15;

// A sample value as the wire can carry it: value = mantissa / 2^exponent.
struct EncodedSample {
    int mantissaRe;
    int mantissaIm;
    int exponent;
};

// Picks the largest shared exponent whose rounded mantissas both still fit,
// which keeps the most fractional bits; values too large for exponent 0 (or
// not finite) are clamped to the mantissa range.
EncodedSample QuantiseSample(double re, double im);

// The three sync bytes that open a frame of the given span.
void WriteSync(bool narrow, unsigned char* out);

// One whole frame of FRAME_BYTES: sync word, then the block's 1024 samples.
void EncodeFrame(const SampleBlock& block, bool narrow, unsigned char* out);
