#include "link/wireformat.h"

#include <array>
#include <cmath>
#include <cstdint>

namespace {

// Bits 31..14 of the word hold the mantissa; the arithmetic shift (defined
// for negative values since C++20) brings the sign down with it.
int MantissaFromWord(uint32_t word) {
    return static_cast<int32_t>(word) >> 14;
}

uint32_t Data(unsigned char byte) {
    return static_cast<unsigned char>(byte - PAYLOAD_OFFSET);
}

bool FitsMantissa(double m) {
    return m >= MANTISSA_MIN && m <= MANTISSA_MAX;
}

int ClampedMantissa(double v) {
    if (std::isnan(v)) {
        return 0;
    }
    if (v <= MANTISSA_MIN) {
        return MANTISSA_MIN;
    }
    if (v >= MANTISSA_MAX) {
        return MANTISSA_MAX;
    }
    return static_cast<int>(std::lround(v));
}

} // namespace

void DecodePayload(double* re, double* im, unsigned char* payload, int length) {
    if (length <= 0) {
        return;
    }
    // 2^-e for every exponent: a power of two, so the product is exactly
    // the quotient mantissa / 2^e.
    static const auto kScale = [] {
        std::array<double, EXPONENT_MAX + 1> scale{};
        for (int e = 0; e <= EXPONENT_MAX; ++e) {
            scale[e] = 1.0 / static_cast<double>(1u << e);
        }
        return scale;
    }();
    const int samples = length / BYTES_PER_SAMPLE;
    for (int j = 0; j < samples; ++j) {
        unsigned char* d = payload + j * BYTES_PER_SAMPLE;
        const uint32_t d0 = Data(d[0]), d1 = Data(d[1]), d2 = Data(d[2]), d3 = Data(d[3]),
                       d4 = Data(d[4]), d5 = Data(d[5]);
        d[0] = static_cast<unsigned char>(d0);
        d[1] = static_cast<unsigned char>(d1);
        d[2] = static_cast<unsigned char>(d2);
        d[3] = static_cast<unsigned char>(d3);
        d[4] = static_cast<unsigned char>(d4);
        d[5] = static_cast<unsigned char>(d5);
        const double scale = kScale[d5 & 0x0F];
        const uint32_t wre = (d0 << 25) | (d1 << 18) | ((d2 & 0x78) << 11);
        const uint32_t wim = (d2 << 29) | (d3 << 22) | (d4 << 15) | ((d5 & 0x40) << 8);
        re[j] = MantissaFromWord(wre) * scale;
        im[j] = MantissaFromWord(wim) * scale;
    }
    // Bytes after the last whole sample hold their data values as well.
    for (int i = samples * BYTES_PER_SAMPLE; i < length; ++i) {
        payload[i] = static_cast<unsigned char>(Data(payload[i]));
    }
}

void EncodeSample(int mantissaRe, int mantissaIm, int exponent, unsigned char* out) {
    const uint32_t mre = static_cast<uint32_t>(mantissaRe) & 0x3FFFF;
    const uint32_t mim = static_cast<uint32_t>(mantissaIm) & 0x3FFFF;
    const uint32_t e = static_cast<uint32_t>(exponent) & 0x0F;
    const uint32_t d[BYTES_PER_SAMPLE] = {
        (mre >> 11) & 0x7F, (mre >> 4) & 0x7F, ((mre & 0x0F) << 3) | ((mim >> 15) & 0x07),
        (mim >> 8) & 0x7F,  (mim >> 1) & 0x7F, ((mim & 0x01) << 6) | e,
    };
    for (int i = 0; i < BYTES_PER_SAMPLE; ++i) {
        out[i] = static_cast<unsigned char>(d[i] + PAYLOAD_OFFSET);
    }
}

EncodedSample QuantiseSample(double re, double im) {
    if (!std::isfinite(re) || !std::isfinite(im)) {
        return {ClampedMantissa(re), ClampedMantissa(im), 0};
    }
    for (int e = EXPONENT_MAX; e > 0; --e) {
        const double scale = std::ldexp(1.0, e);
        const double mre = std::round(re * scale);
        const double mim = std::round(im * scale);
        if (FitsMantissa(mre) && FitsMantissa(mim)) {
            return {static_cast<int>(mre), static_cast<int>(mim), e};
        }
    }
    return {ClampedMantissa(re), ClampedMantissa(im), 0};
}

void WriteSync(bool narrow, unsigned char* out) {
    const int sync = narrow ? SYNC_NARROW : SYNC_WIDE;
    out[0] = static_cast<unsigned char>((sync >> 16) & 0xFF);
    out[1] = static_cast<unsigned char>((sync >> 8) & 0xFF);
    out[2] = static_cast<unsigned char>(sync & 0xFF);
}

void EncodeFrame(const SampleBlock& block, bool narrow, unsigned char* out) {
    WriteSync(narrow, out);
    unsigned char* payload = out + SYNC_BYTES;
    for (int j = 0; j < SAMPLES_PER_FRAME; ++j) {
        const EncodedSample s = QuantiseSample(block.re[j], block.im[j]);
        EncodeSample(s.mantissaRe, s.mantissaIm, s.exponent, payload + j * BYTES_PER_SAMPLE);
    }
}
