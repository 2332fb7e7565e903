#include "server/pagecommands.h"

#include "remote/commands.h"

#include <algorithm>
#include <array>

namespace {

// The commands that report and change nothing: rigctl's reading letters and
// Vantor's own getters.
constexpr std::array<std::string_view, 15> kReading = {
    "f",
    "m",
    "l",
    "u",
    "v",
    "s",
    "_",
    "\\chk_vfo",
    "\\dump_state",
    "\\get_powerstat",
    "\\get_levels",
    "\\get_peaks",
    "\\get_markers",
    "\\get_floor",
    "\\get_status",
};

} // namespace

bool OnlyReads(std::string_view line) {
    const std::size_t start = line.find_first_not_of(" \t");
    if (start == std::string_view::npos)
        return false;
    line.remove_prefix(start);
    const std::string_view command = line.substr(0, line.find_first_of(" \t\r\n"));
    return std::find(kReading.begin(), kReading.end(), command) != kReading.end();
}

std::string RunPageCommand(IRemoteTarget& target, std::string_view line, bool mayChange) {
    if (!mayChange && !OnlyReads(line))
        return kReadOnlyReply;
    return RunRemoteCommand(target, line).text;
}
