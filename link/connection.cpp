/*
 * Holds the one open byte source, at most one TCP dial still in progress, and the name of a lost
 * source that is being watched. Request resolves the text, returns Unchanged when it names what is
 * already open or being dialled, opens nodes at once and starts dials. Poll, called repeatedly,
 * advances a dial through PollPending or, once m_nextLook has passed, lets Rewatch try the lost
 * name again. CheckLost turns a failed source into a watch, and Adopt installs every new source
 * and clears the failure.
 */
#include "link/connection.h"

#include "link/portlist.h"
#include "link/serialsource.h"

#include <filesystem>

namespace {

// Sources of any other type report a plain hang-up.
LinkFailure FailureOf(const CByteSource& source) {
    if (auto* serial = dynamic_cast<const CSerialSource*>(&source))
        return serial->LastFailure();
    if (auto* network = dynamic_cast<const CTcpSource*>(&source))
        return network->LastFailure();
    return {LinkFailure::HungUp};
}

bool IsNetworkName(const std::string& name) {
    return name.rfind(TCP_SCHEME, 0) == 0;
}

// The kernel hands a closed pseudo-terminal's number to the next one opened,
// which belongs to whoever opened it: such a node is never reopened by
// itself. A link to one is a name someone keeps, and is watched.
bool IsRecycledName(const std::string& name) {
    return name.rfind("/dev/pts/", 0) == 0;
}

} // namespace

CConnection::Result CConnection::Request(const std::string& text, const PortMap& ports) {
    LinkFailure failure;
    const ComTarget target = ResolveComText(text, ports, &failure);
    const std::string name = TargetName(target);
    // A watch's own redial does not count as the same request, so asking for that name replaces it
    // with an ordinary dial. An empty name (Invalid) never matches.
    if (!name.empty() && !m_pendingIsWatch &&
        ((m_source && name == m_name) || (m_pending && name == m_pendingName)))
        return Result::Unchanged;
    // Any new request drops the watch and any dial in progress before it tries anything.
    m_watch.clear();
    m_pending.reset();
    m_pendingIsWatch = false;
    if (target.kind == ComTarget::Invalid) {
        m_failure = failure;
        return Result::Failed;
    }
    if (target.kind == ComTarget::Network) {
        m_pending = Dial(target.address);
        m_pendingName = name;
        return Result::Pending;
    }
    std::unique_ptr<CByteSource> source = OpenNode(target.path);
    // OpenNode has already stored the reason in m_failure.
    if (!source)
        return Result::Failed;
    Adopt(std::move(source), name);
    return Result::Opened;
}

std::unique_ptr<CTcpSource> CConnection::Dial(const NetAddress& address) const {
    return std::make_unique<CTcpSource>(address, CTcpSource::CONNECT_TIMEOUT_MS,
                                        CTcpSource::SystemResolver, m_networkSilenceMs);
}

std::unique_ptr<CByteSource> CConnection::OpenNode(const std::string& path) {
    // An absolute path names a node below the root, as the by-id names do.
    const bool belowRoot = !m_root.empty() && m_root != "/" && path.rfind('/', 0) == 0;
    const std::string node =
        belowRoot
            ? (std::filesystem::path(m_root) / std::filesystem::path(path).relative_path()).string()
            : path;
    auto source = std::make_unique<CSerialSource>();
    if (!source->Open(node)) {
        m_failure = source->LastFailure();
        return nullptr;
    }
    return source;
}

void CConnection::Adopt(std::unique_ptr<CByteSource> source, const std::string& name) {
    // The old source is closed before it is replaced; only serial names get a by-id name.
    if (m_source)
        m_source->Close();
    m_source = std::move(source);
    m_name = name;
    m_byId = IsNetworkName(name) ? std::string() : ByIdNameFor(name, m_root);
    m_failure = {};
}

CConnection::Event CConnection::Poll() {
    if (m_pending)
        return PollPending();
    if (!m_watch.empty() && m_clock() >= m_nextLook)
        return Rewatch();
    return Event::None;
}

CConnection::Event CConnection::PollPending() {
    switch (m_pending->Poll()) {
    case CTcpSource::State::Connecting:
        return Event::None;
    case CTcpSource::State::Connected: {
        const bool watch = m_pendingIsWatch;
        Adopt(std::move(m_pending), m_pendingName);
        m_pendingIsWatch = false;
        m_watch.clear();
        return watch ? Event::Reconnected : Event::Connected;
    }
    case CTcpSource::State::Failed:
    case CTcpSource::State::Closed:
        break;
    }
    // A failed watch redial keeps the reason of the original loss in m_failure instead of the
    // dial's.
    const bool watch = m_pendingIsWatch;
    if (!watch)
        m_failure = m_pending->LastFailure();
    m_pending.reset();
    m_pendingIsWatch = false;
    // A watch tries again later, quietly; the loss stays the reason shown.
    return watch ? Event::None : Event::ConnectFailed;
}

CConnection::Event CConnection::Rewatch() {
    if (IsNetworkName(m_watch)) {
        // The next look is set before dialling, so attempts start NETWORK_RETRY_MS apart however
        // long each dial takes.
        m_nextLook = m_clock() + std::chrono::milliseconds(NETWORK_RETRY_MS);
        NetAddress address;
        ParseHostPort(m_watch.substr(sizeof TCP_SCHEME - 1), address);
        m_pending = Dial(address);
        m_pendingName = m_watch;
        m_pendingIsWatch = true;
        return PollPending();
    }
    m_nextLook = m_clock() + std::chrono::milliseconds(SERIAL_RETRY_MS);
    // The same node, or the adapter under its stable name at a new node.
    const LinkFailure loss = m_failure;
    std::unique_ptr<CByteSource> source = OpenNode(m_watch);
    if (!source && !m_watchById.empty() && m_watchById != m_watch)
        source = OpenNode(m_watchById);
    if (!source) {
        m_failure = loss;
        return Event::None;
    }
    const std::string name = m_watch;
    const std::string byId = m_watchById;
    m_watch.clear();
    Adopt(std::move(source), name);
    // Adopt may find no by-id name for the node now opened; the one recorded before the loss is
    // then kept.
    if (m_byId.empty())
        m_byId = byId;
    return Event::Reconnected;
}

bool CConnection::CheckLost() {
    if (!m_source || m_source->Failure().empty())
        return false;
    m_failure = FailureOf(*m_source);
    m_source->Close();
    m_source.reset();
    // A recycled pseudo-terminal name leaves the watch empty, so Poll never reopens it. A network
    // name gets its first retry after a quarter of the usual interval.
    m_watch = IsRecycledName(m_name) ? std::string() : m_name;
    m_watchById = m_byId;
    m_nextLook = m_clock() + std::chrono::milliseconds(IsNetworkName(m_watch) ? NETWORK_RETRY_MS / 4
                                                                              : SERIAL_RETRY_MS);
    return true;
}

// The last failure is kept, so its reason can still be shown after closing.
void CConnection::Close() {
    if (m_source)
        m_source->Close();
    m_source.reset();
    m_pending.reset();
    m_pendingIsWatch = false;
    m_watch.clear();
}
