#pragma once
// The frame receiver's rules written out plainly, one byte at a time, for
// tests to hold the receiver against: the frames it completes, its state
// after every byte, and what it could not use.
#include "link/frame_receiver.h"

#include <algorithm>
#include <vector>

// The receiving rules, written out plainly.
struct ReceiverModel {
    int state = RX_HUNT;
    int count = 0;
    int shift = 0;
    int narrow = 0;
    std::vector<unsigned char> payload = std::vector<unsigned char>(PAYLOAD_BYTES);
    // What could not be used: the bytes of hunts that ended, less each
    // one's sync word; frames a sync word cut into.
    long long skippedInEndedHunts = 0;
    int hunted = 0; // bytes of the hunt under way
    long cutShort = 0;
    bool syncInPayload = false;
    bool lastFrameCut = false;

    // True when b completes a frame.
    bool Feed(unsigned char b) {
        shift = ((shift << 8) | b) & 0xFFFFFF;
        const bool sync = shift == SYNC_WIDE || shift == SYNC_NARROW;
        if (state == RX_HUNT) {
            count = 0;
            ++hunted;
            if (sync) {
                narrow = shift == SYNC_NARROW ? 1 : 0;
                state = RX_PAYLOAD;
                skippedInEndedHunts += std::max(0, hunted - SYNC_BYTES);
                // The sync word began before the hunt: in the frame before.
                if (hunted < SYNC_BYTES && !lastFrameCut)
                    ++cutShort;
                hunted = 0;
                syncInPayload = false;
            }
            return false;
        }
        syncInPayload = syncInPayload || sync;
        payload[count++] = b;
        if (count < PAYLOAD_BYTES)
            return false;
        state = RX_HUNT;
        lastFrameCut = syncInPayload;
        if (syncInPayload)
            ++cutShort;
        return true;
    }

    // A hunt under way has skipped all but its last two bytes, which may
    // still begin a sync word.
    long long Skipped() const {
        return skippedInEndedHunts + (state == RX_HUNT ? std::max(0, hunted - 2) : 0);
    }
};
