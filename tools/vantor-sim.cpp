// Stands in for the receiver front end: writes its byte stream to standard
// output, a file or a pseudo-terminal, or serves it over TCP. See --help.
#include "sim/options.h"
#include "sim/sim_pty.h"
#include "sim/sim_stream.h"
#include "sim/sim_writer.h"
#include "sim/tcp_server.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

// A stop request ends the process at once. A flag checked by the loop would
// miss a signal that lands just before a write which then blocks for good
// (a full pseudo-terminal nobody reads); everything written so far went out
// through write(2), so nothing buffered is lost.
void OnStopSignal(int) {
    _exit(0);
}

void InstallSignals() {
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    // A reader that goes away shows as EPIPE from write, not as a signal.
    std::signal(SIGPIPE, SIG_IGN);
}

int Fail(int status, const std::string& message) {
    std::fprintf(stderr, "vantor-sim: %s\n", message.c_str());
    return status;
}

// Serves each client a stream of its own until a stop signal ends the
// process; a client that goes away ends only its own stream.
int Serve(const SimOptions& options) {
    NetAddress address;
    ParseListenAddress(options.listenAddress, SIM_LISTEN_DEFAULT_HOST, address);
    std::string error;
    // A capture that cannot be read is said at once, not to each client.
    CSimStream probe(options);
    if (!options.replayPath.empty() && !probe.OpenReplay(error)) {
        return Fail(2, error);
    }
    CSimTcpServer server;
    if (!server.Listen(address, error)) {
        return Fail(2, error);
    }
    // The first line tells the reader where to connect.
    std::printf("%s\n", server.Bound().c_str());
    std::fflush(stdout);
    server.Serve([&options](int fd, const std::atomic<bool>&) {
        CSimStream stream(options);
        std::string why;
        if (!options.replayPath.empty() && !stream.OpenReplay(why)) {
            std::fprintf(stderr, "vantor-sim: %s\n", why.c_str());
            return;
        }
        WriteStream(options, fd, stream, why);
    });
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    SimOptions options;
    std::string error;
    if (!ParseSimOptions(argc, argv, options, error)) {
        return Fail(2, error);
    }
    if (options.help) {
        std::fputs(SimUsage(), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("vantor-sim %s\n", VANTOR_SIM_VERSION);
        return 0;
    }
    InstallSignals();

    if (options.output == SimOutput::Listen) {
        return Serve(options);
    }
    CSimStream stream(options);
    if (!options.replayPath.empty() && !stream.OpenReplay(error)) {
        return Fail(2, error);
    }
    if (options.output == SimOutput::Stdout && isatty(STDOUT_FILENO) && !options.toTerminal) {
        return Fail(2, "standard output is a terminal and the stream is binary: give --out FILE, "
                       "a pipe, --pty or --listen (or --to-terminal)");
    }
    int fd = STDOUT_FILENO;
    int ptySlave = -1;
    if (options.output == SimOutput::File) {
        fd = open(options.outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (fd < 0) {
            return Fail(2, "cannot write " + options.outPath + ": " + std::strerror(errno));
        }
    } else if (options.output == SimOutput::Pty) {
        std::string path;
        if (!OpenSimPty(fd, ptySlave, path, error)) {
            return Fail(2, error);
        }
        // The first line tells the reader where to connect.
        std::printf("%s\n", path.c_str());
        std::fflush(stdout);
    }
    const SimWriteEnd end = WriteStream(options, fd, stream, error);
    if (end == SimWriteEnd::Failed) {
        return Fail(1, error);
    }
    if (ptySlave >= 0) {
        WaitForReader(ptySlave);
    }
    if (fd != STDOUT_FILENO && close(fd) != 0) {
        return Fail(1, std::string("closing the output failed: ") + std::strerror(errno));
    }
    if (ptySlave >= 0) {
        close(ptySlave);
    }
    return 0;
}
