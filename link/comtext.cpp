/*
 * Turns the text of the COM box into a target and opens it. ParseComText sorts by what follows the
 * leading blanks: a '/' makes a path, the TCP scheme prefix makes a network address through
 * ParseHostPort, and anything else is read as a decimal number. ResolveComText then refuses
 * numbers without digits, maps numbers through the port map and fills in the failure reason.
 * TargetName gives the name used to compare targets, and OpenSource builds a TCP source or opens a
 * serial one from the resolved target.
 */
#include "link/comtext.h"

#include "link/serialsource.h"
#include "link/tcpsource.h"
#include "link/wireformat.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>

namespace {

// Whether the text holds anything but blanks.
bool Blank(const std::string& text) {
    // Empty text counts as blank, so it yields NoPortGiven rather than BadAddress.
    for (const char c : text) {
        if (!std::isspace(static_cast<unsigned char>(c)))
            return false;
    }
    return true;
}

// Whether the text, after blanks and an optional sign, starts with a digit:
// "abc" or "COM3" read as 0 but name no port.
bool StartsWithNumber(const std::string& text) {
    std::size_t at = 0;
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])))
        ++at;
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
        ++at;
    return at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]));
}

} // namespace

ComTarget ParseComText(const std::string& text) {
    ComTarget target;
    std::size_t start = 0;
    while (start < text.size() && std::isspace(static_cast<unsigned char>(text[start])))
        ++start;
    if (start < text.size() && text[start] == '/') {
        target.kind = ComTarget::Path;
        // The path keeps everything after the leading blanks, trailing blanks included.
        target.path = text.substr(start);
        return target;
    }
    // sizeof on the scheme literal counts its terminating NUL, hence the minus one; trailing
    // blanks are trimmed before the host and port are parsed, and an address ParseHostPort refuses
    // makes the target Invalid.
    if (text.compare(start, sizeof TCP_SCHEME - 1, TCP_SCHEME) == 0) {
        std::string rest = text.substr(start + sizeof TCP_SCHEME - 1);
        while (!rest.empty() && std::isspace(static_cast<unsigned char>(rest.back())))
            rest.pop_back();
        target.kind = ParseHostPort(rest, target.address) ? ComTarget::Network : ComTarget::Invalid;
        return target;
    }
    // errno is cleared so that ERANGE can only come from this call. strtol skips leading blanks
    // and stops at the first non-digit: "3abc" gives 3, and "abc" gives 0 with no error, which
    // ResolveComText catches.
    errno = 0;
    const long value = std::strtol(text.c_str(), nullptr, 10);
    if (errno == ERANGE || value < INT_MIN || value > INT_MAX) {
        target.kind = ComTarget::Invalid;
        return target;
    }
    target.number = static_cast<int>(value);
    return target;
}

ComTarget ResolveComText(const std::string& text, const PortMap& ports, LinkFailure* failure) {
    ComTarget target = ParseComText(text);
    // ParseComText never refuses text without digits, so this separates "abc" (number 0, no port
    // named) from a real "0".
    if (target.kind == ComTarget::Number && !StartsWithNumber(text)) {
        target.kind = ComTarget::Invalid;
        if (failure)
            *failure = Blank(text) ? LinkFailure{LinkFailure::NoPortGiven}
                                   : LinkFailure{LinkFailure::BadAddress, text};
        return target;
    }
    if (target.kind == ComTarget::Number) {
        const int number = target.number;
        // After this step a Number never remains: it becomes a Path, a Network target or Invalid.
        // An empty mapping, or a mapped network address that fails to parse, reports the port as
        // COM<number>.
        const std::string mapped = ports.PathFor(number);
        // A mapped number may name a network address as well as a node.
        if (mapped.rfind(TCP_SCHEME, 0) == 0) {
            target = ParseComText(mapped);
        } else {
            target.kind = mapped.empty() ? ComTarget::Invalid : ComTarget::Path;
            target.path = mapped;
        }
        if (target.kind == ComTarget::Invalid && failure)
            *failure = {LinkFailure::NoSuchDevice, "COM" + std::to_string(number)};
        return target;
    }
    if (target.kind == ComTarget::Invalid && failure)
        *failure = {LinkFailure::BadAddress, text};
    return target;
}

std::string TargetName(const ComTarget& target) {
    // Number and Invalid give an empty name, which callers treat as naming nothing.
    switch (target.kind) {
    case ComTarget::Path:
        return target.path;
    case ComTarget::Network:
        return TCP_SCHEME + FormatHostPort(target.address);
    case ComTarget::Number:
    case ComTarget::Invalid:
        break;
    }
    return {};
}

std::unique_ptr<CByteSource> OpenSource(const std::string& text, const PortMap& ports,
                                        LinkFailure* failure) {
    const ComTarget target = ResolveComText(text, ports, failure);
    // A network target only constructs the TCP source here; a path is opened at once, and its open
    // failure is copied into *failure when one is given.
    if (target.kind == ComTarget::Network)
        return std::make_unique<CTcpSource>(target.address);
    if (target.kind != ComTarget::Path)
        return nullptr;
    auto source = std::make_unique<CSerialSource>();
    if (!source->Open(target.path)) {
        if (failure)
            *failure = source->LastFailure();
        return nullptr;
    }
    return source;
}
