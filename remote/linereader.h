#pragma once
// Splits a connection's bytes into command lines. A line ends at '\n' (a
// '\r' before it is dropped, for telnet and Windows clients). A line longer
// than MAX_LINE bytes is refused whole: its bytes are dropped as they come,
// so memory stays bounded however long it runs, and once it ends it is
// reported as too long. Bytes after the last line end wait for the rest.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

struct RemoteLine {
    std::string text; // without its line end; empty when tooLong
    bool tooLong = false;
};

class CLineReader {
public:
    static constexpr std::size_t MAX_LINE = 1024;

    // Takes bytes from the front of `bytes` up to and including the next
    // line end and returns that line; takes them all and returns nothing
    // when no line end comes.
    std::optional<RemoteLine> Next(std::string_view& bytes);

    // Bytes of an unfinished line held (at most MAX_LINE + 1).
    std::size_t Pending() const { return m_line.size(); }

private:
    std::string m_line;
    bool m_overlong = false;
};
