#pragma once
// The simulator's frames: tones and noise sampled continuously across frames,
// encoded in the wire format, with the requested damage applied.
#include "link/wireformat.h"
#include "sim/options.h"

#include <random>
#include <vector>

// Where dropped or inserted bytes go, counted from the frame's first byte:
// the middle of the payload, so the sync word always survives.
constexpr int SIM_DAMAGE_OFFSET = SYNC_BYTES + PAYLOAD_BYTES / 2;
constexpr unsigned char SIM_INSERTED_BYTE = 0x55;

class CSimFrames {
public:
    explicit CSimFrames(const SimOptions& options);

    // The next frame's bytes, valid until the next call.
    const std::vector<unsigned char>& Next();
    // The samples the last frame carried, before quantisation.
    const SampleBlock& LastBlock() const { return m_block; }

private:
    void MakeBlock();
    static bool Hits(const SimDamage& damage, long long frame);

    std::vector<SimTone> m_tones;
    double m_noise;
    bool m_narrow;
    long long m_spanEvery;
    SimDamage m_drop;
    SimDamage m_insert;
    std::mt19937_64 m_random;
    std::normal_distribution<double> m_gauss;
    long long m_frame = 0;
    SampleBlock m_block{};
    std::vector<unsigned char> m_bytes;
};
