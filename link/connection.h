#pragma once
// The window's link to its device: the byte source open now, a network
// connect in progress, and after a loss the watch for the same device to come
// back. Nothing here waits: Poll moves things on from a timer.
#include "link/bytesource.h"
#include "link/comtext.h"
#include "link/linkfailure.h"
#include "link/portmap.h"
#include "link/tcpsource.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>

class CConnection {
public:
    // How often a lost device is looked for: a node costs one failed open,
    // a server one refused connection, so the server is asked less often.
    static constexpr int SERIAL_RETRY_MS = 250;
    static constexpr int NETWORK_RETRY_MS = 1000;

    // What time it is; a stepped clock in tests.
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    // `root` is where device nodes and their stable by-id names are looked
    // up: "/" on a running system, a made-up tree in tests. A network source
    // silent for `networkSilenceMs` is lost, and reconnected to.
    explicit CConnection(std::string root = "/", Clock clock = std::chrono::steady_clock::now,
                         int networkSilenceMs = CTcpSource::SILENCE_LIMIT_MS)
        : m_root(std::move(root)), m_clock(std::move(clock)), m_networkSilenceMs(networkSilenceMs) {
    }
    void SetRoot(std::string root) { m_root = std::move(root); }
    CConnection(const CConnection&) = delete;
    CConnection& operator=(const CConnection&) = delete;

    enum class Result {
        Unchanged, // the text names the source already open or being connected
        Opened,    // a node, opened; the source open before is closed
        Pending,   // a network address, connecting; see Poll
        Failed,    // nothing opened, the reason in Failure; the open source stays
    };
    // The user asks for the source `text` names. This ends any watch for a
    // lost device: the user has taken over.
    Result Request(const std::string& text, const PortMap& ports);

    enum class Event {
        None,
        Connected,     // the pending connect succeeded; it replaced the open source
        ConnectFailed, // the pending connect failed; the reason in Failure
        Reconnected,   // a lost device is back and open again
    };
    // Moves a pending connect on, or looks for a lost device when it is time.
    Event Poll();

    // To be asked after each read: true, once, when the open source has
    // failed. It is closed then (releasing the node), the reason is in
    // Failure, and the same device is watched for, unless it was a
    // pseudo-terminal's node, whose number the kernel gives to the next one.
    bool CheckLost();

    // Closes everything and watches for nothing.
    void Close();

    CByteSource* Source() const { return m_source.get(); }
    bool IsOpen() const { return m_source != nullptr; }
    bool IsPending() const { return m_pending != nullptr; }
    bool IsWatching() const { return !m_watch.empty(); }
    // The open source's name (a node's path or "tcp:HOST:PORT").
    const std::string& Name() const { return m_name; }
    // The last failure to open or connect, or the loss.
    const LinkFailure& Failure() const { return m_failure; }

private:
    // Opens a node; null with the reason in m_failure.
    std::unique_ptr<CByteSource> OpenNode(const std::string& path);
    void Adopt(std::unique_ptr<CByteSource> source, const std::string& name);
    Event PollPending();
    Event Rewatch();
    std::unique_ptr<CTcpSource> Dial(const NetAddress& address) const;

    std::string m_root;
    Clock m_clock;
    int m_networkSilenceMs;
    std::unique_ptr<CByteSource> m_source;
    std::string m_name;
    std::string m_byId; // the open node's stable name, if it has one
    std::unique_ptr<CTcpSource> m_pending;
    std::string m_pendingName;
    bool m_pendingIsWatch = false;
    // What to reconnect to after a loss: a node (and its by-id name) or a
    // network address; empty when not watching.
    std::string m_watch;
    std::string m_watchById;
    std::chrono::steady_clock::time_point m_nextLook;
    LinkFailure m_failure;
};
