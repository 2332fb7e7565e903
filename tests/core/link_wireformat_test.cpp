#include "link/wireformat.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace {

struct Decoded {
    double re;
    double im;
};

Decoded DecodeOne(std::vector<unsigned char> bytes) {
    double re = 0, im = 0;
    DecodePayload(&re, &im, bytes.data(), static_cast<int>(bytes.size()));
    return {re, im};
}

TEST(LinkWireFormat, DecodesKnownSamples) {
    const struct {
        unsigned char bytes[6];
        double re;
        double im;
    } cases[] = {
        {{0x9F, 0x61, 0x60, 0x2B, 0x7C, 0x24}, -62.5, 187.5},
        {{0x20, 0x5E, 0x67, 0x94, 0x44, 0x24}, 62.5, -187.5},
    };
    for (const auto& c : cases) {
        const Decoded d = DecodeOne({c.bytes, c.bytes + 6});
        EXPECT_EQ(d.re, c.re);
        EXPECT_EQ(d.im, c.im);
    }
}

TEST(LinkWireFormat, RewritesThePayloadToDataValues) {
    unsigned char payload[12] = {0x9F, 0x61, 0x60, 0x2B, 0x7C, 0x24,
                                 0x00, 0x1F, 0x20, 0xFF, 0xA0, 0x03};
    const unsigned char expected[12] = {0x7F, 0x41, 0x40, 0x0B, 0x5C, 0x04,
                                        0xE0, 0xFF, 0x00, 0xDF, 0x80, 0xE3};
    double re[2], im[2];
    DecodePayload(re, im, payload, 12);
    EXPECT_EQ(0, std::memcmp(payload, expected, sizeof expected));
}

TEST(LinkWireFormat, DecodesMantissaExtremesAndExponents) {
    // Data values are given here; the wire adds 0x20 to each.
    const struct {
        unsigned char data[6];
        double re;
        double im;
    } cases[] = {
        // Real 0x20000 and imaginary 0x20000 (most negative), exponent 0.
        {{0x40, 0x00, 0x04, 0x00, 0x00, 0x00}, -131072.0, -131072.0},
        // Real and imaginary 0x1FFFF (most positive), exponent 0.
        {{0x3F, 0x7F, 0x7B, 0x7F, 0x7F, 0x40}, 131071.0, 131071.0},
        // Same mantissas, exponent 15: divided by 32768.
        {{0x40, 0x00, 0x04, 0x00, 0x00, 0x0F}, -4.0, -4.0},
        {{0x3F, 0x7F, 0x7B, 0x7F, 0x7F, 0x4F}, 131071.0 / 32768, 131071.0 / 32768},
        // Smallest step: mantissa 1 at exponent 15; d5 bits 5..4 are ignored.
        {{0x00, 0x00, 0x08, 0x00, 0x00, 0x7F}, 1.0 / 32768, 1.0 / 32768},
        // All ones is -1 in both parts.
        {{0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x40}, -1.0, -1.0},
    };
    for (const auto& c : cases) {
        std::vector<unsigned char> bytes(6);
        for (int i = 0; i < 6; ++i) {
            bytes[i] = static_cast<unsigned char>(c.data[i] + PAYLOAD_OFFSET);
        }
        const Decoded d = DecodeOne(bytes);
        EXPECT_EQ(d.re, c.re) << "data " << int(c.data[0]) << "," << int(c.data[5]);
        EXPECT_EQ(d.im, c.im) << "data " << int(c.data[0]) << "," << int(c.data[5]);
    }
}

TEST(LinkWireFormat, BitSevenOfADataValueSpillsIntoTheNextField) {
    // Start from an all-zero sample (every data value 0, exponent 0) and set
    // bit 7 of one data value at a time.
    const struct {
        int index;
        double re;
        double im;
    } cases[] = {
        {0, 0.0, 0.0},     // lost
        {1, 2048.0, 0.0},  // ORed into real bit 11
        {2, 0.0, 0.0},     // masked off / lost
        {3, 0.0, 32768.0}, // ORed into imaginary bit 15
        {4, 0.0, 256.0},   // ORed into imaginary bit 8
        {5, 0.0, 0.0},     // ignored
    };
    for (const auto& c : cases) {
        std::vector<unsigned char> bytes(6, PAYLOAD_OFFSET);
        bytes[c.index] = static_cast<unsigned char>(PAYLOAD_OFFSET + 0x80);
        const Decoded d = DecodeOne(bytes);
        EXPECT_EQ(d.re, c.re) << "byte " << c.index;
        EXPECT_EQ(d.im, c.im) << "byte " << c.index;
    }
}

TEST(LinkWireFormat, EveryByteValueDecodesToAWholeMantissaOverItsExponent) {
    // Every byte value in every position: each sample is its mantissa over
    // 2^exponent, the exponent being the low four bits of its last data
    // value, and every payload byte is left holding its data value.
    std::vector<unsigned char> payload(PAYLOAD_BYTES);
    for (int i = 0; i < PAYLOAD_BYTES; ++i) {
        payload[i] = static_cast<unsigned char>((i * 37 + i / 256) & 0xFF);
    }
    const std::vector<unsigned char> received = payload;
    SampleBlock block;
    DecodePayload(block.re, block.im, payload.data(), PAYLOAD_BYTES);
    for (int i = 0; i < PAYLOAD_BYTES; ++i) {
        ASSERT_EQ(payload[i], static_cast<unsigned char>(received[i] - PAYLOAD_OFFSET)) << i;
    }
    for (int j = 0; j < SAMPLES_PER_FRAME; ++j) {
        const int exponent = payload[j * BYTES_PER_SAMPLE + 5] & 0x0F;
        const double re = std::ldexp(block.re[j], exponent);
        const double im = std::ldexp(block.im[j], exponent);
        ASSERT_EQ(re, std::trunc(re)) << "sample " << j;
        ASSERT_EQ(im, std::trunc(im)) << "sample " << j;
        ASSERT_TRUE(re >= MANTISSA_MIN && re <= MANTISSA_MAX) << "sample " << j;
        ASSERT_TRUE(im >= MANTISSA_MIN && im <= MANTISSA_MAX) << "sample " << j;
    }
}

TEST(LinkWireFormat, EncodeThenDecodeGivesTheSampleBack) {
    const EncodedSample cases[] = {
        {0, 0, 0},
        {-1000, 3000, 4},
        {1000, -3000, 4},
        {MANTISSA_MIN, MANTISSA_MAX, 0},
        {MANTISSA_MAX, MANTISSA_MIN, 15},
        {-1, 1, 15},
        {1, -1, 7},
        {0x15555, -0x0AAAA, 9},
    };
    for (const EncodedSample& c : cases) {
        unsigned char bytes[6];
        EncodeSample(c.mantissaRe, c.mantissaIm, c.exponent, bytes);
        for (unsigned char b : bytes) {
            EXPECT_GE(b, 0x20);
            EXPECT_LE(b, 0x9F);
        }
        const Decoded d = DecodeOne({bytes, bytes + 6});
        EXPECT_EQ(d.re, std::ldexp(c.mantissaRe, -c.exponent))
            << c.mantissaRe << " e" << c.exponent;
        EXPECT_EQ(d.im, std::ldexp(c.mantissaIm, -c.exponent))
            << c.mantissaIm << " e" << c.exponent;
    }
}

TEST(LinkWireFormat, EncodesKnownBytes) {
    unsigned char bytes[6];
    EncodeSample(-1000, 3000, 4, bytes);
    const unsigned char expected[6] = {0x9F, 0x61, 0x60, 0x2B, 0x7C, 0x24};
    EXPECT_EQ(0, std::memcmp(bytes, expected, 6));
}

TEST(LinkWireFormat, QuantisingKeepsTheMostPrecisionThatFits) {
    const struct {
        double re;
        double im;
        int exponent;
        double backRe;
        double backIm;
    } cases[] = {
        {1.0, -1.0, 15, 1.0, -1.0},
        {0.0, 0.0, 15, 0.0, 0.0},
        {3.9, 0.5, 15, std::ldexp(std::round(3.9 * 32768), -15), 0.5},
        {4.0, 0.0, 14, 4.0, 0.0},   // 4 * 2^15 = 131072 does not fit
        {-4.0, 0.0, 15, -4.0, 0.0}, // -131072 does
        {60000.5, 2.5, 1, 60000.5, 2.5},
        {100000.25, 0.0, 0, 100000.0, 0.0}, // 200000.5 would not fit
        {131071.0, -131072.0, 0, 131071.0, -131072.0},
        {1e9, -1e9, 0, MANTISSA_MAX, MANTISSA_MIN}, // clamped
        {NAN, INFINITY, 0, 0.0, MANTISSA_MAX},
    };
    for (const auto& c : cases) {
        const EncodedSample s = QuantiseSample(c.re, c.im);
        EXPECT_EQ(s.exponent, c.exponent) << c.re << "," << c.im;
        EXPECT_EQ(std::ldexp(s.mantissaRe, -s.exponent), c.backRe) << c.re;
        EXPECT_EQ(std::ldexp(s.mantissaIm, -s.exponent), c.backIm) << c.im;
    }
}

TEST(LinkWireFormat, FrameStartsWithItsSyncWordAndCarriesTheBlock) {
    SampleBlock block;
    for (int j = 0; j < SAMPLES_PER_FRAME; ++j) {
        block.re[j] = std::cos(j * 0.01) * 1000.0;
        block.im[j] = -j / 8.0;
    }
    for (bool narrow : {false, true}) {
        std::vector<unsigned char> frame(FRAME_BYTES);
        EncodeFrame(block, narrow, frame.data());
        const int sync = (frame[0] << 16) | (frame[1] << 8) | frame[2];
        EXPECT_EQ(sync, narrow ? SYNC_NARROW : SYNC_WIDE);
        SampleBlock back;
        DecodePayload(back.re, back.im, frame.data() + SYNC_BYTES, PAYLOAD_BYTES);
        for (int j = 0; j < SAMPLES_PER_FRAME; ++j) {
            EXPECT_NEAR(back.re[j], block.re[j], 1.0 / 64) << j;
            EXPECT_EQ(back.im[j], block.im[j]) << j;
        }
    }
}

} // namespace
