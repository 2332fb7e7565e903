#include "watch/trigger_rule.h"

#include <charconv>
#include <cmath>
#include <vector>

namespace {

bool ParseNumber(const std::string& text, double* value) {
    if (text.empty())
        return false;
    const char* first = text.data();
    // from_chars takes no leading '+'; a sign of its own is read here.
    if (*first == '+')
        ++first;
    const char* last = text.data() + text.size();
    if (first == last || *first == '+')
        return false;
    const auto result = std::from_chars(first, last, *value, std::chars_format::general);
    return result.ec == std::errc() && result.ptr == last && std::isfinite(*value);
}

std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end - start));
        if (end == std::string::npos)
            return parts;
        start = end + 1;
    }
}

} // namespace

bool ParseTrigger(const std::string& text, std::optional<double> centreHz, TriggerRule* rule,
                  std::string* error) {
    const std::string unit = centreHz ? "MHz" : "kHz offsets from the centre";
    const std::string wanted = "--trigger wants LOW:HIGH:LEVEL (the band in " + unit +
                               ", LEVEL in dB or +N over the noise floor), not '" + text + "'";
    const std::vector<std::string> parts = Split(text, ':');
    double low = 0.0;
    double high = 0.0;
    TriggerRule parsed;
    if (parts.size() != 3 || !ParseNumber(parts[0], &low) || !ParseNumber(parts[1], &high) ||
        !ParseNumber(parts[2], &parsed.level)) {
        *error = wanted;
        return false;
    }
    parsed.overFloor = parts[2][0] == '+';
    if (parsed.overFloor && parsed.level < 0.0) {
        *error = wanted;
        return false;
    }
    if (!(low < high)) {
        *error = "--trigger's band wants LOW below HIGH, not '" + text + "'";
        return false;
    }
    if (centreHz) {
        low = (low * 1e6 - *centreHz) / 1000.0;
        high = (high * 1e6 - *centreHz) / 1000.0;
    }
    parsed.lowKHz = low;
    parsed.highKHz = high;
    *rule = parsed;
    return true;
}
