#include "serve/lineformat.h"

#include "plot/plotarea.h"

#include <bit>
#include <cmath>
#include <cstring>

namespace {

void PutBytes(std::vector<std::uint8_t>& out, int offset, const void* value, std::size_t size) {
    // The wire is little-endian, as is every machine the service runs on;
    // the copy keeps the bit patterns of the floating-point fields.
    static_assert(std::endian::native == std::endian::little);
    std::memcpy(out.data() + offset, value, size);
}

template <typename T> void Put(std::vector<std::uint8_t>& out, int offset, T value) {
    PutBytes(out, offset, &value, sizeof value);
}

template <typename T> T Get(const std::uint8_t* data, int offset) {
    T value;
    std::memcpy(&value, data + offset, sizeof value);
    return value;
}

} // namespace

std::uint8_t LevelToByte(double dB) {
    const double steps = std::round((dB - kLineBaseDb) / kLineStepDb);
    if (!(steps > 0.0))
        return 0;
    return steps >= 255.0 ? 255 : static_cast<std::uint8_t>(steps);
}

double ByteToLevel(std::uint8_t byte) {
    return kLineBaseDb + byte * kLineStepDb;
}

std::vector<std::uint8_t> EncodeLine(const LineFrame& frame) {
    std::vector<std::uint8_t> line(kLineBytes, 0);
    line[0] = kLineKind;
    line[1] = frame.centreHz ? 1 : 0;
    Put<std::uint16_t>(line, 2, kLineBins);
    Put<std::uint32_t>(line, 4, static_cast<std::uint32_t>(frame.number));
    Put<double>(line, 8, frame.utcMilliseconds);
    Put<double>(line, 16, frame.spanKHz);
    Put<double>(line, 24, frame.centreHz.value_or(0.0));
    Put<float>(line, 32, static_cast<float>(frame.floorDb));
    Put<float>(line, 36, static_cast<float>(kLineBaseDb));
    Put<float>(line, 40, static_cast<float>(kLineStepDb));
    int peaks[CPlotArea::PEAK_COUNT];
    CPlotArea::FindPeaks(frame.levels, kLineBins, peaks);
    for (int k = 0; k < kLinePeaks; ++k)
        Put<std::int16_t>(line, 44 + 2 * k, static_cast<std::int16_t>(peaks[k]));
    for (int j = 0; j < kLineBins; ++j)
        line[kLineHeaderBytes + j] = LevelToByte(frame.levels[j]);
    return line;
}

std::optional<DecodedLine> DecodeLine(const std::uint8_t* data, std::size_t size) {
    if (size != static_cast<std::size_t>(kLineBytes) || data[0] != kLineKind ||
        Get<std::uint16_t>(data, 2) != kLineBins)
        return std::nullopt;
    DecodedLine line;
    line.number = Get<std::uint32_t>(data, 4);
    line.utcMilliseconds = Get<double>(data, 8);
    line.spanKHz = Get<double>(data, 16);
    if (data[1] & 1)
        line.centreHz = Get<double>(data, 24);
    line.floorDb = Get<float>(data, 32);
    line.baseDb = Get<float>(data, 36);
    line.stepDb = Get<float>(data, 40);
    for (int k = 0; k < kLinePeaks; ++k)
        line.peaks[k] = Get<std::int16_t>(data, 44 + 2 * k);
    line.levels.assign(data + kLineHeaderBytes, data + kLineBytes);
    return line;
}
