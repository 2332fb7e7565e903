#pragma once
// Numbers in command arguments, read the C locale's way whatever the
// program's locale, and whole: "12abc" is no number.
#include <string_view>

// A finite decimal number such as 433920000, 433.92e6 or -12.5.
bool ParseDecimal(std::string_view text, double* value);
// A whole number that fits an int, such as 16 or -3.
bool ParseWhole(std::string_view text, int* value);
