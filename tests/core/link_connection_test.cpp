// The device link driven alone: nodes below a made-up root whose names link
// to pseudo-terminals, servers on the loopback interface, and a clock the
// test steps, so that every retry is decided by the test and not by the
// machine's load.
#include "link/connection.h"
#include "pseudo_terminal.h"

#include <arpa/inet.h>
#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

constexpr char kById[] = "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0";

// A root with /dev below it, whose nodes are links to pseudo-terminals.
class DeviceTree {
public:
    DeviceTree() {
        char pattern[] = "/tmp/vantor-link-XXXXXX";
        m_root = mkdtemp(pattern) ? pattern : "";
        fs::create_directories(m_root + "/dev/serial/by-id");
    }
    ~DeviceTree() {
        std::error_code ignored;
        fs::remove_all(m_root, ignored);
    }
    DeviceTree(const DeviceTree&) = delete;
    DeviceTree& operator=(const DeviceTree&) = delete;

    const std::string& Root() const { return m_root; }
    // Makes `node` (e.g. "/dev/ttyUSB0") lead to a new device; returns it.
    PseudoTerminal& Plug(const std::string& node) {
        m_devices.push_back(std::make_unique<PseudoTerminal>());
        Link(node, m_devices.back()->SlavePath());
        return *m_devices.back();
    }
    // Makes the stable name lead to `node`, as udev does when an adapter
    // appears.
    void NameStably(const std::string& node) { Link(kById, "../.." + node.substr(4)); }
    void Unlink(const std::string& node) { fs::remove(m_root + node); }

private:
    void Link(const std::string& name, const std::string& target) {
        std::error_code ignored;
        fs::remove(m_root + name, ignored);
        fs::create_symlink(target, m_root + name);
    }

    std::string m_root;
    std::vector<std::unique_ptr<PseudoTerminal>> m_devices;
};

// A clock that moves only when the test says so.
struct SteppedClock {
    std::chrono::steady_clock::time_point now{std::chrono::hours(1000)};
    CConnection::Clock Clock() {
        return [this] { return now; };
    }
};

// Bytes sent by the device reach the connection's source (bounded wait).
bool Delivers(CConnection& link, PseudoTerminal& device) {
    const unsigned char sent[3] = {0x11, 0x22, 0x33};
    if (write(device.Master(), sent, sizeof sent) != ssize_t(sizeof sent))
        return false;
    unsigned char got[3] = {};
    int have = 0;
    for (int i = 0; i < 5000 && have < 3 && link.Source() != nullptr; ++i) {
        const int n = link.Source()->Read(got + have, 3 - have);
        if (n < 0)
            return false;
        have += n;
        if (have < 3)
            std::this_thread::sleep_for(1ms);
    }
    return have == 3 && got[0] == 0x11 && got[1] == 0x22 && got[2] == 0x33;
}

// The device hangs up and the tick notices: the connection is then lost.
bool HangUp(CConnection& link, PseudoTerminal& device) {
    device.CloseMaster();
    for (int i = 0; i < 1000; ++i) {
        link.Source()->BytesQueued();
        if (link.CheckLost())
            return true;
    }
    return false;
}

// Polls without moving the clock until something happens (bounded: a
// connect on the loopback interface is decided at once, or, for a
// connection request the server's full queue dropped, on the kernel's
// retry after a second).
CConnection::Event PollUntilEvent(CConnection& link) {
    const auto giveUp = std::chrono::steady_clock::now() + 10s;
    CConnection::Event event = link.Poll();
    while (event == CConnection::Event::None && link.IsPending() &&
           std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(2ms);
        event = link.Poll();
    }
    return event;
}

// A listening socket on the loopback interface whose port can be taken
// again after it is closed.
class Listener {
public:
    explicit Listener(int port = 0, int backlog = 4) {
        m_fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const int yes = 1;
        setsockopt(m_fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<uint16_t>(port));
        socklen_t length = sizeof address;
        if (bind(m_fd, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            listen(m_fd, backlog) != 0) {
            close(m_fd);
            m_fd = -1;
            return;
        }
        getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
    }
    ~Listener() {
        for (int fd : m_accepted)
            close(fd);
        if (m_fd >= 0)
            close(m_fd);
    }
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;

    bool Ok() const { return m_fd >= 0; }
    int Port() const { return m_port; }
    std::string Name() const { return "tcp:127.0.0.1:" + std::to_string(m_port); }
    // Whether a connection is waiting to be accepted, without waiting.
    bool Knocked() const {
        pollfd entry{m_fd, POLLIN, 0};
        return poll(&entry, 1, 0) == 1;
    }
    // Takes a waiting connection (bounded wait); its descriptor or -1.
    int Accept() {
        pollfd entry{m_fd, POLLIN, 0};
        if (poll(&entry, 1, 5000) != 1)
            return -1;
        const int fd = accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd >= 0)
            m_accepted.push_back(fd);
        return fd;
    }
    // Ends every accepted connection.
    void HangUpAll() {
        for (int fd : m_accepted)
            close(fd);
        m_accepted.clear();
    }

private:
    int m_fd = -1;
    int m_port = 0;
    std::vector<int> m_accepted;
};

// A client connected to a loopback port, whether or not the server has
// accepted it yet.
class Client {
public:
    explicit Client(int port) {
        m_fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<uint16_t>(port));
        if (connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            close(m_fd);
            m_fd = -1;
        }
    }
    ~Client() {
        if (m_fd >= 0)
            close(m_fd);
    }
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;
    bool Ok() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

// A connection to `listener`, made and lost by the server's hang-up.
bool ConnectAndLose(CConnection& link, Listener& listener) {
    if (link.Request(listener.Name(), PortMap{}) != CConnection::Result::Pending ||
        PollUntilEvent(link) != CConnection::Event::Connected || listener.Accept() < 0)
        return false;
    listener.HangUpAll();
    const auto giveUp = std::chrono::steady_clock::now() + 10s;
    while (std::chrono::steady_clock::now() < giveUp) {
        link.Source()->BytesQueued();
        if (link.CheckLost())
            return link.Failure().kind == LinkFailure::ClosedByPeer;
        std::this_thread::sleep_for(1ms);
    }
    return false;
}

TEST(LinkConnection, ADeviceBackAtAnotherNodeIsFoundByItsStableName) {
    // Asked for by its node or by its stable name, the adapter is found
    // again after it came back as another ttyUSB number, twice over.
    for (const std::string& asked : std::vector<std::string>{"/dev/ttyUSB0", kById}) {
        DeviceTree tree;
        SteppedClock clock;
        CConnection link(tree.Root(), clock.Clock());
        std::string node = "/dev/ttyUSB0";
        PseudoTerminal* device = &tree.Plug(node);
        tree.NameStably(node);
        ASSERT_EQ(link.Request(asked, PortMap{}), CConnection::Result::Opened)
            << DescribeFailure(link.Failure());
        EXPECT_EQ(link.Name(), asked);
        ASSERT_TRUE(Delivers(link, *device)) << asked;

        for (const char* next : {"/dev/ttyUSB1", "/dev/ttyUSB2"}) {
            ASSERT_TRUE(HangUp(link, *device)) << asked;
            EXPECT_EQ(link.Failure().kind, LinkFailure::HungUp) << asked;
            EXPECT_TRUE(link.IsWatching()) << asked;
            EXPECT_EQ(link.Source(), nullptr);
            // The old node goes; the adapter appears at the next number.
            tree.Unlink(node);
            node = next;
            device = &tree.Plug(node);
            tree.NameStably(node);
            clock.now += 250ms;
            ASSERT_EQ(link.Poll(), CConnection::Event::Reconnected) << asked << " at " << next;
            EXPECT_FALSE(link.IsWatching());
            EXPECT_EQ(link.Name(), asked) << "the user's name for it is kept";
            EXPECT_FALSE(link.Failure());
            EXPECT_TRUE(Delivers(link, *device)) << asked << " at " << next;
        }
    }
}

TEST(LinkConnection, ALostNodeIsLookedForEveryQuarterSecond) {
    DeviceTree tree;
    SteppedClock clock;
    CConnection link(tree.Root(), clock.Clock());
    PseudoTerminal* device = &tree.Plug("/dev/ttyUSB0");
    ASSERT_EQ(link.Request("/dev/ttyUSB0", PortMap{}), CConnection::Result::Opened);
    ASSERT_TRUE(HangUp(link, *device));
    // Back at once, but not looked for before the first interval is over.
    device = &tree.Plug("/dev/ttyUSB0");
    clock.now += 249ms;
    EXPECT_EQ(link.Poll(), CConnection::Event::None);
    EXPECT_EQ(link.Source(), nullptr);
    clock.now += 1ms;
    ASSERT_EQ(link.Poll(), CConnection::Event::Reconnected);
    ASSERT_TRUE(Delivers(link, *device));

    // Gone for longer: a look that finds nothing, then the next interval.
    ASSERT_TRUE(HangUp(link, *device));
    tree.Unlink("/dev/ttyUSB0");
    clock.now += 250ms;
    EXPECT_EQ(link.Poll(), CConnection::Event::None);
    EXPECT_TRUE(link.IsWatching());
    EXPECT_EQ(link.Failure().kind, LinkFailure::HungUp) << "the loss stays the reason shown";
    device = &tree.Plug("/dev/ttyUSB0");
    clock.now += 249ms;
    EXPECT_EQ(link.Poll(), CConnection::Event::None);
    clock.now += 1ms;
    ASSERT_EQ(link.Poll(), CConnection::Event::Reconnected);
    EXPECT_TRUE(Delivers(link, *device));
}

TEST(LinkConnection, ALostServerIsAskedAfterAQuarterSecondThenEverySecond) {
    DeviceTree tree;
    SteppedClock clock;
    CConnection link(tree.Root(), clock.Clock());
    auto listener = std::make_unique<Listener>();
    ASSERT_TRUE(listener->Ok());
    const int port = listener->Port();
    ASSERT_TRUE(ConnectAndLose(link, *listener));
    EXPECT_TRUE(link.IsWatching());

    clock.now += 249ms;
    EXPECT_EQ(link.Poll(), CConnection::Event::None);
    EXPECT_FALSE(link.IsPending());
    EXPECT_FALSE(listener->Knocked()) << "asked before the first interval was over";
    clock.now += 1ms;
    ASSERT_EQ(PollUntilEvent(link), CConnection::Event::Reconnected);
    EXPECT_EQ(link.Name(), listener->Name());

    // The server is away for a while: refused, then asked a second later.
    ASSERT_GE(listener->Accept(), 0);
    listener.reset();
    for (int i = 0; i < 1000 && !link.CheckLost(); ++i) {
        link.Source()->BytesQueued();
        std::this_thread::sleep_for(1ms);
    }
    ASSERT_FALSE(link.IsOpen());
    clock.now += 250ms;
    EXPECT_EQ(PollUntilEvent(link), CConnection::Event::None) << "refused, quietly";
    EXPECT_FALSE(link.IsPending());
    EXPECT_TRUE(link.IsWatching());
    EXPECT_EQ(link.Failure().kind, LinkFailure::ClosedByPeer) << "the loss stays the reason";
    listener = std::make_unique<Listener>(port);
    ASSERT_TRUE(listener->Ok()) << "port " << port << " could not be taken again";
    clock.now += 999ms;
    EXPECT_EQ(link.Poll(), CConnection::Event::None);
    EXPECT_FALSE(listener->Knocked()) << "asked again before a second was over";
    clock.now += 1ms;
    EXPECT_EQ(PollUntilEvent(link), CConnection::Event::Reconnected);
}

// A reconnect attempt the server has not answered yet (its queue of
// connections is full, so the kernel drops the request and retries later)
// when the user asks for a source.
TEST(LinkConnection, ARequestWhileAReconnectIsPendingTakesOver) {
    const struct {
        const char* name;
        bool sameServer; // else a node
    } cases[] = {{"the same server", true}, {"a node", false}};
    for (const auto& c : cases) {
        DeviceTree tree;
        SteppedClock clock;
        CConnection link(tree.Root(), clock.Clock());
        Listener listener(0, 0);
        ASSERT_TRUE(listener.Ok());
        ASSERT_TRUE(ConnectAndLose(link, listener)) << c.name;
        // One connection waiting fills a queue of none.
        const Client filler(listener.Port());
        ASSERT_TRUE(filler.Ok());
        clock.now += 250ms;
        EXPECT_EQ(link.Poll(), CConnection::Event::None);
        if (!link.IsPending()) {
            GTEST_SKIP() << "this kernel answered although the queue was full";
        }

        if (c.sameServer) {
            EXPECT_EQ(link.Request(listener.Name(), PortMap{}), CConnection::Result::Pending)
                << "a fresh connect, not the quiet reconnect";
            EXPECT_FALSE(link.IsWatching());
            ASSERT_GE(listener.Accept(), 0); // the filler; the queue has room again
            EXPECT_EQ(PollUntilEvent(link), CConnection::Event::Connected)
                << "reported as the user's connect";
            EXPECT_EQ(link.Name(), listener.Name());
        } else {
            PseudoTerminal& device = tree.Plug("/dev/ttyUSB0");
            EXPECT_EQ(link.Request("/dev/ttyUSB0", PortMap{}), CConnection::Result::Opened);
            EXPECT_FALSE(link.IsPending()) << "the reconnect attempt is dropped";
            EXPECT_FALSE(link.IsWatching());
            ASSERT_GE(listener.Accept(), 0);
            // The server could answer now; the node stays the source.
            for (int i = 0; i < 3; ++i) {
                clock.now += 1000ms;
                EXPECT_EQ(link.Poll(), CConnection::Event::None);
            }
            EXPECT_EQ(link.Name(), "/dev/ttyUSB0");
            EXPECT_TRUE(Delivers(link, device));
        }
    }
}

TEST(LinkConnection, ARequestEndsTheWatchForALostDevice) {
    Listener listener;
    ASSERT_TRUE(listener.Ok());
    const struct {
        std::string text;
        CConnection::Result result;
        std::string name; // the open source's name afterwards, or empty
    } cases[] = {
        {"/dev/ttyUSB1", CConnection::Result::Opened, "/dev/ttyUSB1"},
        {"/dev/ttyUSB9", CConnection::Result::Failed, ""},                // no such node
        {"tcp:no port", CConnection::Result::Failed, ""},                 // not a name at all
        {listener.Name(), CConnection::Result::Pending, listener.Name()}, // a server
    };
    for (const auto& c : cases) {
        DeviceTree tree;
        SteppedClock clock;
        CConnection link(tree.Root(), clock.Clock());
        PseudoTerminal& lost = tree.Plug("/dev/ttyUSB0");
        tree.Plug("/dev/ttyUSB1");
        ASSERT_EQ(link.Request("/dev/ttyUSB0", PortMap{}), CConnection::Result::Opened);
        ASSERT_TRUE(HangUp(link, lost));
        ASSERT_TRUE(link.IsWatching());

        EXPECT_EQ(link.Request(c.text, PortMap{}), c.result) << c.text;
        EXPECT_FALSE(link.IsWatching()) << c.text;
        // The lost device comes back; nothing reopens it.
        tree.Plug("/dev/ttyUSB0");
        for (int i = 0; i < 3; ++i) {
            clock.now += 1000ms;
            const CConnection::Event event = PollUntilEvent(link);
            EXPECT_NE(event, CConnection::Event::Reconnected) << c.text;
        }
        EXPECT_EQ(link.IsOpen() ? link.Name() : std::string(), c.name) << c.text;
        listener.HangUpAll();
    }
}

} // namespace
