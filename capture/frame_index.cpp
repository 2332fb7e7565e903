/*
 * Keeps the frame index behind one mutex: the indexer thread appends batches of frame ends and
 * times, then finishes, while readers look frames up by number, by byte or by time. Append and
 * Finish wake every waiter on m_grown after releasing the lock, so WaitFor returns once m_readTo
 * reaches the byte or the index is complete. Lookups by byte and by time binary-search the packed
 * series, relying on ends rising and times never going back. Methods ending in Locked expect the
 * caller to hold m_mutex.
 */
#include "capture/frame_index.h"

void CFrameIndex::Append(const std::vector<Entry>& entries, long long readTo) {
    {
        std::lock_guard lock(m_mutex);
        for (const Entry& entry : entries) {
            m_ends.Push(entry.end);
            m_micros.Push(entry.micros);
            // Only timed entries count: m_firstMicros is set once and m_lastMicros overwritten
            // each time, so they hold the earliest and latest in append order.
            if (entry.micros) {
                ++m_timed;
                if (!m_firstMicros)
                    m_firstMicros = entry.micros;
                m_lastMicros = entry.micros;
            }
        }
        m_readTo = readTo;
    }
    // Notified after the lock is released, so woken waiters do not block straight away on a mutex
    // still held.
    m_grown.notify_all();
}

void CFrameIndex::SetTimesNote(const TimesNote& note) {
    std::lock_guard lock(m_mutex);
    m_note = note;
}

void CFrameIndex::Finish() {
    {
        std::lock_guard lock(m_mutex);
        m_complete = true;
        m_ends.ShrinkToFit();
        m_micros.ShrinkToFit();
    }
    m_grown.notify_all();
}

long CFrameIndex::Size() const {
    std::lock_guard lock(m_mutex);
    return static_cast<long>(m_ends.Size());
}

long long CFrameIndex::End(long frame) const {
    std::lock_guard lock(m_mutex);
    // The frame must be below Size(); the result of At is dereferenced unchecked.
    return *m_ends.At(static_cast<std::size_t>(frame));
}

std::optional<std::int64_t> CFrameIndex::Micros(long frame) const {
    std::lock_guard lock(m_mutex);
    return m_micros.At(static_cast<std::size_t>(frame));
}

long CFrameIndex::NearestByEndLocked(long long byte) const {
    const long size = static_cast<long>(m_ends.Size());
    if (size == 0)
        return -1;
    // The first frame ending at or after `byte`.
    long low = 0;
    long high = size;
    while (low < high) {
        const long mid = low + (high - low) / 2;
        if (*m_ends.At(static_cast<std::size_t>(mid)) < byte)
            low = mid + 1;
        else
            high = mid;
    }
    // The byte lies past every end: the last frame is nearest.
    if (low == size)
        return size - 1;
    // The byte is at or before the first end: no earlier frame can be nearer.
    if (low == 0)
        return 0;
    const long long after = *m_ends.At(static_cast<std::size_t>(low)) - byte;
    const long long before = byte - *m_ends.At(static_cast<std::size_t>(low - 1));
    // Ties go to the earlier frame: with ends 100 and 200 and byte 150, low is 1, both gaps are
    // 50, and frame 0 is returned.
    return before <= after ? low - 1 : low;
}

long CFrameIndex::FrameEndingAt(long long end) const {
    std::lock_guard lock(m_mutex);
    const long frame = NearestByEndLocked(end);
    return frame >= 0 && *m_ends.At(static_cast<std::size_t>(frame)) == end ? frame : -1;
}

long CFrameIndex::NearestByEnd(long long byte) const {
    std::lock_guard lock(m_mutex);
    return NearestByEndLocked(byte);
}

long CFrameIndex::NextTimedLocked(long frame) const {
    const long size = static_cast<long>(m_micros.Size());
    // Walks forward one frame at a time, so a long run without times makes each probe slower.
    while (frame < size && !m_micros.At(static_cast<std::size_t>(frame)))
        ++frame;
    return frame;
}

long CFrameIndex::NearestByTime(std::int64_t micros) const {
    std::lock_guard lock(m_mutex);
    if (m_timed == 0)
        return -1;
    // Times never go back along the frames; frames without one are passed
    // over to the next that has one.
    const long size = static_cast<long>(m_micros.Size());
    long low = 0;
    long high = size;
    while (low < high) {
        const long mid = low + (high - low) / 2;
        // If the next timed frame from mid is before `micros`, every frame up to it is too, so low
        // jumps past it; otherwise high drops to mid, since the frames from mid to that one have
        // no time.
        const long timed = NextTimedLocked(mid);
        if (timed < size && *m_micros.At(static_cast<std::size_t>(timed)) < micros)
            low = timed + 1;
        else
            high = mid;
    }
    // `low` is the first frame from which every timed frame is at or after
    // `micros`; the nearest is the first timed one from there or the last
    // timed one before it.
    const long after = NextTimedLocked(low);
    long before = low - 1;
    while (before >= 0 && !m_micros.At(static_cast<std::size_t>(before)))
        --before;
    // m_timed is above zero, so at least one of after and before names a timed frame.
    if (after >= size)
        return before;
    if (before < 0)
        return after;
    const std::int64_t afterGap = *m_micros.At(static_cast<std::size_t>(after)) - micros;
    const std::int64_t beforeGap = micros - *m_micros.At(static_cast<std::size_t>(before));
    return beforeGap <= afterGap ? before : after;
}

bool CFrameIndex::HasTimes() const {
    std::lock_guard lock(m_mutex);
    return m_timed > 0;
}

std::optional<std::int64_t> CFrameIndex::FirstMicros() const {
    std::lock_guard lock(m_mutex);
    return m_firstMicros;
}

std::optional<std::int64_t> CFrameIndex::LastMicros() const {
    std::lock_guard lock(m_mutex);
    return m_lastMicros;
}

bool CFrameIndex::Complete() const {
    std::lock_guard lock(m_mutex);
    return m_complete;
}

long long CFrameIndex::ReadTo() const {
    std::lock_guard lock(m_mutex);
    return m_readTo;
}

void CFrameIndex::WaitFor(long long byte) const {
    std::unique_lock lock(m_mutex);
    // The predicate guards against spurious wakeups, and completion ends the wait even when the
    // byte is never reached.
    m_grown.wait(lock, [&] { return m_complete || m_readTo >= byte; });
}

std::optional<CFrameIndex::TimesNote> CFrameIndex::Note() const {
    std::lock_guard lock(m_mutex);
    return m_note;
}

std::size_t CFrameIndex::MemoryBytes() const {
    std::lock_guard lock(m_mutex);
    return sizeof(*this) + m_ends.MemoryBytes() + m_micros.MemoryBytes();
}
