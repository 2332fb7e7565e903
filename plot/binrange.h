#pragma once
// The spectrum's bins: how many a frame gives, and a range of them.

// One bin per sample of a frame.
constexpr int BIN_COUNT = 1024;
constexpr int LAST_BIN = BIN_COUNT - 1;

// The shown bins, both ends included; 0 <= first <= last <= LAST_BIN.
struct BinRange {
    int first = 0;
    int last = 0;
    friend bool operator==(const BinRange&, const BinRange&) = default;
};

constexpr BinRange FULL_RANGE{0, LAST_BIN};
