#pragma once
// Names a remote client may give for a file the program writes: a plain
// name in the program's own folder, never a path. Refused: empty, longer
// than MAX_FILE_NAME bytes, a '/' or '\', a leading '.' (which also
// covers "." and ".."), control characters.
#include <cstddef>
#include <string_view>

inline constexpr std::size_t MAX_FILE_NAME = 255;

bool IsPlainFileName(std::string_view name);
