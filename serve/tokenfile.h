#pragma once
// The token that lets a client off the loopback address change things,
// read from a file so that it never shows in a process list: the file's
// first line, without surrounding white space. A file that every user may
// read protects nothing and is refused, as are an empty token and one
// longer than kMaxTokenLength.
#include <optional>
#include <string>

constexpr std::size_t kMaxTokenLength = 256;

// The token, or none with the reason in *error.
std::optional<std::string> ReadTokenFile(const std::string& path, std::string* error);
