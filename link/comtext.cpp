#include "link/comtext.h"

#include "link/serialsource.h"
#include "link/wireformat.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>

ComTarget ParseComText(const std::string& text) {
    ComTarget target;
    std::size_t start = 0;
    while (start < text.size() && std::isspace(static_cast<unsigned char>(text[start])))
        ++start;
    if (start < text.size() && text[start] == '/') {
        target.kind = ComTarget::Path;
        target.path = text.substr(start);
        return target;
    }
    errno = 0;
    const long value = std::strtol(text.c_str(), nullptr, 10);
    if (errno == ERANGE || value < INT_MIN || value > INT_MAX) {
        target.kind = ComTarget::Invalid;
        return target;
    }
    target.number = static_cast<int>(value);
    return target;
}

std::unique_ptr<CByteSource> OpenSource(const std::string& text, const PortMap& ports) {
    const ComTarget target = ParseComText(text);
    std::string path;
    switch (target.kind) {
    case ComTarget::Path:
        path = target.path;
        break;
    case ComTarget::Number:
        path = ports.PathFor(target.number);
        break;
    case ComTarget::Invalid:
        return nullptr;
    }
    auto source = std::make_unique<CSerialSource>();
    if (path.empty() || !source->Port().OpenPath(path, LINE_BAUD))
        return nullptr;
    return source;
}
