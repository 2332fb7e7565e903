#pragma once
// Compresses a closed log file with zlib into a gzip file beside it.
#include <string>

// Writes `plainPath`'s bytes into a new file gzPath (never replacing one),
// synced to the disk before the plain file is removed, so that one of the
// two is always whole. False, with a one-line reason in *error, when it
// could not; then no part of gzPath is left and the plain file stays.
bool CompressFile(const std::string& plainPath, const std::string& gzPath, std::string* error);
