#include "sim/frames.h"

#include <algorithm>
#include <cmath>
#include <numbers>

CSimFrames::CSimFrames(const SimOptions& options)
    : m_tones(options.tones), m_noise(options.noise), m_narrow(options.narrow),
      m_spanEvery(options.spanEvery), m_drop(options.drop), m_insert(options.insert),
      m_random(options.seed), m_gauss(0.0, 1.0) {}

bool CSimFrames::Hits(const SimDamage& damage, long long frame) {
    return damage.bytes > 0 && damage.everyFrames > 0 && (frame + 1) % damage.everyFrames == 0;
}

void CSimFrames::MakeBlock() {
    const long long first = m_frame * SAMPLES_PER_FRAME;
    for (int n = 0; n < SAMPLES_PER_FRAME; ++n) {
        double re = 0, im = 0;
        for (const SimTone& tone : m_tones) {
            // Reduce the phase to one turn per 1024 samples before scaling,
            // so that it stays exact however long the stream runs.
            const double turns = std::fmod(tone.bins * static_cast<double>(first + n),
                                           static_cast<double>(SAMPLES_PER_FRAME));
            const double phase = 2 * std::numbers::pi * turns / SAMPLES_PER_FRAME;
            re += tone.amplitude * std::cos(phase);
            im += tone.amplitude * std::sin(phase);
        }
        if (m_noise > 0) {
            re += m_noise * m_gauss(m_random);
            im += m_noise * m_gauss(m_random);
        }
        m_block.re[n] = re;
        m_block.im[n] = im;
    }
}

const std::vector<unsigned char>& CSimFrames::Next() {
    MakeBlock();
    m_bytes.resize(FRAME_BYTES);
    const bool other = m_spanEvery > 0 && (m_frame / m_spanEvery) % 2 == 1;
    EncodeFrame(m_block, m_narrow != other, m_bytes.data());
    if (Hits(m_drop, m_frame)) {
        const auto at = m_bytes.begin() + SIM_DAMAGE_OFFSET;
        m_bytes.erase(at, at + std::min(m_drop.bytes, FRAME_BYTES - SIM_DAMAGE_OFFSET));
    }
    if (Hits(m_insert, m_frame)) {
        m_bytes.insert(m_bytes.begin() + SIM_DAMAGE_OFFSET, static_cast<size_t>(m_insert.bytes),
                       SIM_INSERTED_BYTE);
    }
    ++m_frame;
    return m_bytes;
}
