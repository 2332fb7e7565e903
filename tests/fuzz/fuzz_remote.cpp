// The remote-control protocol against any bytes a client may send, in
// pieces of any size: nothing crashes or reads out of bounds, every reply
// ends its line, and no file name but a plain one reaches the program.
#include "../remote/fake_target.h"
#include "remote/filename.h"
#include "remote/session.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    // The first byte sets the pieces' size, as a socket would split them.
    const std::size_t piece = 1 + data[0] % 64;
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);

    CFakeTarget target;
    target.levels.assign(1024, 12.5);
    target.peaks = {{24795.53, 51.4}};
    target.markers = {{'A', 612, 24795.53, 51.4}};
    target.floor = 10.0;
    CRemoteSession session(target);
    std::string replies;
    for (std::size_t at = 0; at < bytes.size() && !session.Closed(); at += piece) {
        session.Take(bytes.substr(at, piece), replies);
        if (!replies.empty() && replies.back() != '\n')
            std::abort();
        replies.clear();
    }
    for (const std::string& name : target.screenshots) {
        if (!IsPlainFileName(name))
            std::abort();
    }
    return 0;
}
