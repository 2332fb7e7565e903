#include "remote/arguments.h"

#include <charconv>
#include <cmath>

bool ParseDecimal(std::string_view text, double* value) {
    // from_chars is the C locale's whatever the program's locale; it would
    // also take "inf" and "nan", which the characters allowed leave out.
    if (text.empty() || text.find_first_not_of("0123456789.eE+-") != std::string_view::npos)
        return false;
    double v = 0.0;
    const char* last = text.data() + text.size();
    const auto [end, error] = std::from_chars(text.data(), last, v);
    if (error != std::errc() || end != last || !std::isfinite(v))
        return false;
    *value = v;
    return true;
}

bool ParseWhole(std::string_view text, int* value) {
    int v = 0;
    const char* last = text.data() + text.size();
    const auto [end, error] = std::from_chars(text.data(), last, v);
    if (text.empty() || error != std::errc() || end != last)
        return false;
    *value = v;
    return true;
}
