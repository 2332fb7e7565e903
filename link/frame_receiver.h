#pragma once
// The receiver of the device's byte stream: hunts for a sync word, collects
// the frame's payload and hands each completed frame on, decoded, with the
// span its sync word named. Bytes may come in any split: sync words and
// frames may span calls, and one call may complete several frames.
//
// It also counts what it could not use, so a wrong line rate or another
// device on the port shows as a number rather than as a still picture.
#include "link/wireformat.h"

#include <functional>

// Receive states.
constexpr int RX_HUNT = 0;    // looking for a sync word
constexpr int RX_PAYLOAD = 1; // collecting a frame's payload

class CFrameReceiver {
public:
    // Called once per completed frame with its decoded samples and its span
    // (0 wide, 1 narrow). The block stays valid until the next frame.
    using FrameHandler = std::function<void(const SampleBlock& block, int narrowSpan)>;

    explicit CFrameReceiver(FrameHandler handler = {}) : m_handler(std::move(handler)) {}

    void SetFrameHandler(FrameHandler handler) { m_handler = std::move(handler); }

    // Consumes count bytes in order; count <= 0 does nothing.
    void Feed(const unsigned char* bytes, int count);
    // Back to hunting with an empty register and a zero count; the span and
    // the last block stay.
    void Reset();

    int State() const { return m_rxState; }
    int Count() const { return m_rxCount; }
    int SyncShift() const { return m_syncShift; }
    // The span of the last sync word; wide until the first one.
    int NarrowSpan() const { return m_narrowSpan; }
    const SampleBlock& Samples() const { return m_samples; }
    long FramesCompleted() const { return m_frames; }
    // Every byte fed, since the receiver was made.
    long long BytesFed() const { return m_bytes; }
    // Bytes thrown away while hunting: each one once no sync word can
    // include it any more, so the last two bytes of a hunt are not counted
    // yet (they may begin the next sync word).
    long long BytesSkipped() const { return m_skipped; }
    // Frames that the next sync word cut into: one ended inside the payload,
    // or began in its last two bytes. A well-formed payload holds only bytes
    // 0x20..0x9F, so this never happens by chance. The frame is still handed
    // on, as its fixed length says, and the sync word inside it taken as
    // payload.
    long FramesCutShort() const { return m_cutShort; }

private:
    // Every byte enters the register, in both states. The top byte is
    // dropped before shifting so the int never overflows.
    void Shift(unsigned char b) { m_syncShift = ((m_syncShift & 0xFFFF) << 8) | b; }
    void CompleteFrame();
    // True when a sync word ends at one of count bytes collected as payload;
    // the register still holds the bytes before them.
    bool SyncEndsIn(const unsigned char* bytes, int count) const;

    FrameHandler m_handler;
    int m_rxState = RX_HUNT;
    int m_rxCount = 0;
    // The last three bytes seen, the newest lowest.
    int m_syncShift = 0;
    int m_narrowSpan = 0;
    unsigned char m_payload[PAYLOAD_BYTES] = {};
    SampleBlock m_samples = {};
    long m_frames = 0;
    long long m_bytes = 0;
    long long m_skipped = 0;
    long m_cutShort = 0;
    // Bytes hunted since the last frame or reset, counted up to SYNC_BYTES.
    int m_hunted = 0;
    bool m_payloadCut = false;   // the frame being collected holds a sync word
    bool m_lastFrameCut = false; // the last frame completed was counted as cut
};
