#include "remote/filename.h"

bool IsPlainFileName(std::string_view name) {
    if (name.empty() || name.size() > MAX_FILE_NAME || name.front() == '.')
        return false;
    for (unsigned char c : name) {
        if (c == '/' || c == '\\' || c < 0x20 || c == 0x7f)
            return false;
    }
    return true;
}
