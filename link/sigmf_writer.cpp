#include "link/sigmf_writer.h"

#include "link/new_file_mode.h"

#include <nlohmann/json.hpp>

#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Samples are written in pieces of this size.
constexpr std::size_t kWriteBytes = 1u << 20;
constexpr int kBytesPerSample = 2 * sizeof(float);

std::string Because(const std::string& what, int error) {
    return what + ": " + std::strerror(error);
}

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The folder part of a path, "." for none.
std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool Exists(const std::string& path) {
    struct stat status {};
    return lstat(path.c_str(), &status) == 0;
}

bool WriteAll(int fd, const unsigned char* bytes, std::size_t size) {
    while (size > 0) {
        const ssize_t done = write(fd, bytes, size);
        if (done < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes += done;
        size -= static_cast<std::size_t>(done);
    }
    return true;
}

void PutFloat(float value, unsigned char* out) {
    std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i, bits >>= 8)
        out[i] = static_cast<unsigned char>(bits & 0xFF);
}

// A new temporary file beside `target`, hidden, never an existing one. Its
// mode is that of any new file the user makes (0666 less the umask), not
// the owner-only one a temporary file starts with, since it takes the
// target's name when complete.
int CreateTemporary(const std::string& target, std::string* path, std::string* error) {
    std::string pattern = FolderOf(target) + "/." + NameOf(target) + ".XXXXXX";
    const int fd = mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) {
        *error = Because("cannot create " + target, errno);
        return -1;
    }
    if (fchmod(fd, NewFileMode()) != 0) {
        *error = Because("cannot create " + target, errno);
        close(fd);
        unlink(pattern.c_str());
        return -1;
    }
    *path = pattern;
    return fd;
}

} // namespace

double SampleRateHz(int narrowSpan) {
    return std::round(SpanKHz(narrowSpan) * 1e6) / 1e3;
}

std::string SigmfBase(const std::string& out) {
    for (const char* ext : {SIGMF_META_EXT, SIGMF_DATA_EXT, ".sigmf"}) {
        if (EndsWith(out, ext) && out.size() > std::strlen(ext))
            return out.substr(0, out.size() - std::strlen(ext));
    }
    return out;
}

struct CSigmfWriter::Run {
    int narrowSpan = 0;
    long frames = 0;
    int dataFd = -1;
    std::string dataTemp;
    std::string metaTemp;
    std::vector<unsigned char> pending;
    nlohmann::ordered_json captures = nlohmann::ordered_json::array();
    nlohmann::ordered_json annotations = nlohmann::ordered_json::array();
    // The last frame's listed peaks, by rank: the bin and the annotation
    // that covers it, which the next frame lengthens when the same rank
    // stays in the same bin.
    std::vector<std::pair<int, std::size_t>> lastPeaks;

    ~Run() {
        if (dataFd >= 0)
            close(dataFd);
    }
};

CSigmfWriter::CSigmfWriter(std::string base, SigmfSettings settings)
    : m_base(std::move(base)), m_settings(std::move(settings)) {}

std::unique_ptr<CSigmfWriter> CSigmfWriter::Create(const std::string& base, SigmfSettings settings,
                                                   std::string* error) {
    for (const char* ext : {SIGMF_DATA_EXT, SIGMF_META_EXT}) {
        if (Exists(base + ext)) {
            *error = base + ext + " exists; it is never replaced";
            return nullptr;
        }
    }
    std::unique_ptr<CSigmfWriter> writer(new CSigmfWriter(base, std::move(settings)));
    // The first run's data file, made now so that a folder that cannot take
    // it is found before the capture is read.
    if (!writer->StartRun(0, error))
        return nullptr;
    return writer;
}

CSigmfWriter::~CSigmfWriter() {
    for (const auto& run : m_runs) {
        if (run->dataFd >= 0) {
            close(run->dataFd);
            run->dataFd = -1;
        }
        if (!run->dataTemp.empty())
            unlink(run->dataTemp.c_str());
        if (!run->metaTemp.empty())
            unlink(run->metaTemp.c_str());
    }
    if (!m_done) {
        for (const std::string& path : m_named)
            unlink(path.c_str());
    }
}

bool CSigmfWriter::StartRun(int narrowSpan, std::string* error) {
    auto run = std::make_unique<Run>();
    run->narrowSpan = narrowSpan;
    run->dataFd = CreateTemporary(m_base + SIGMF_DATA_EXT, &run->dataTemp, error);
    if (run->dataFd < 0)
        return false;
    run->pending.reserve(kWriteBytes);
    m_runs.push_back(std::move(run));
    return true;
}

bool CSigmfWriter::Add(const SigmfFrame& frame, std::string* error) {
    Run* run = m_runs.back().get();
    if (run->frames > 0 && frame.narrowSpan != run->narrowSpan) {
        if (!StartRun(frame.narrowSpan, error))
            return false;
        run = m_runs.back().get();
    }
    run->narrowSpan = frame.narrowSpan;
    const long long start = static_cast<long long>(run->frames) * SAMPLES_PER_FRAME;

    // Every value is a multiple of 1/32768 below 2^17 in size: a float
    // holds it exactly.
    const std::size_t at = run->pending.size();
    run->pending.resize(at + SAMPLES_PER_FRAME * kBytesPerSample);
    unsigned char* out = run->pending.data() + at;
    for (int i = 0; i < SAMPLES_PER_FRAME; ++i, out += kBytesPerSample) {
        PutFloat(static_cast<float>(frame.block->re[i]), out);
        PutFloat(static_cast<float>(frame.block->im[i]), out + 4);
    }
    if (run->pending.size() + SAMPLES_PER_FRAME * kBytesPerSample > kWriteBytes) {
        if (!WriteAll(run->dataFd, run->pending.data(), run->pending.size())) {
            *error = Because("cannot write " + m_base + SIGMF_DATA_EXT, errno);
            return false;
        }
        run->pending.clear();
    }

    nlohmann::ordered_json capture;
    capture["core:sample_start"] = start;
    if (!frame.datetime.empty())
        capture["core:datetime"] = frame.datetime;
    if (m_settings.centreHz)
        capture["core:frequency"] = *m_settings.centreHz;
    run->captures.push_back(std::move(capture));

    if (m_settings.annotations) {
        const double rate = SampleRateHz(frame.narrowSpan);
        const double binHz = rate / SAMPLES_PER_FRAME;
        const double centre = m_settings.centreHz.value_or(0.0);
        std::vector<std::pair<int, std::size_t>> peaks;
        for (std::size_t k = 0; k < frame.peakBins.size(); ++k) {
            const int bin = frame.peakBins[k];
            if (k < run->lastPeaks.size() && run->lastPeaks[k].first == bin) {
                auto& annotation = run->annotations[run->lastPeaks[k].second];
                annotation["core:sample_count"] =
                    annotation["core:sample_count"].get<long long>() + SAMPLES_PER_FRAME;
                peaks.push_back(run->lastPeaks[k]);
                continue;
            }
            peaks.emplace_back(bin, run->annotations.size());
            const double offset = (bin - SAMPLES_PER_FRAME / 2) * binHz;
            nlohmann::ordered_json annotation;
            annotation["core:sample_start"] = start;
            annotation["core:sample_count"] = SAMPLES_PER_FRAME;
            annotation["core:freq_lower_edge"] = centre + offset - binHz / 2;
            annotation["core:freq_upper_edge"] = centre + offset + binHz / 2;
            annotation["core:label"] = "peak " + std::to_string(k);
            run->annotations.push_back(std::move(annotation));
        }
        run->lastPeaks = std::move(peaks);
    }
    ++run->frames;
    ++m_frames;
    return true;
}

bool CSigmfWriter::FinishRun(Run& run, std::string* error) {
    const std::string dataName = m_base + SIGMF_DATA_EXT;
    if (!WriteAll(run.dataFd, run.pending.data(), run.pending.size()) || fsync(run.dataFd) != 0) {
        *error = Because("cannot write " + dataName, errno);
        return false;
    }
    run.pending = {};

    nlohmann::ordered_json meta;
    auto& global = meta["global"];
    global["core:datatype"] = "cf32_le";
    global["core:version"] = SIGMF_VERSION;
    global["core:sample_rate"] = SampleRateHz(run.narrowSpan);
    global["core:recorder"] = m_settings.recorder;
    global["core:description"] = m_settings.description;
    meta["captures"] = std::move(run.captures);
    meta["annotations"] = std::move(run.annotations);
    // JSON is UTF-8: a name's bytes that are not (a file name need not be)
    // are written as U+FFFD rather than failing the whole export.
    const std::string text =
        meta.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";

    const std::string metaName = m_base + SIGMF_META_EXT;
    const int fd = CreateTemporary(metaName, &run.metaTemp, error);
    if (fd < 0)
        return false;
    const bool written =
        WriteAll(fd, reinterpret_cast<const unsigned char*>(text.data()), text.size()) &&
        fsync(fd) == 0;
    const int writeError = errno;
    close(fd);
    if (!written) {
        *error = Because("cannot write " + metaName, writeError);
        return false;
    }
    return true;
}

bool CSigmfWriter::Finish(std::vector<std::string>* written, std::string* error) {
    if (m_frames == 0) {
        *error = "no frame to write";
        return false;
    }
    for (const auto& run : m_runs) {
        if (!FinishRun(*run, error))
            return false;
    }
    std::vector<std::string> bases;
    for (std::size_t i = 0; i < m_runs.size(); ++i) {
        const std::string base = m_runs.size() == 1 ? m_base : m_base + "-" + std::to_string(i + 1);
        const Run& run = *m_runs[i];
        // A hard link gives the name without ever replacing a file that
        // has it; the temporary name is dropped afterwards.
        for (const auto& [temp, ext] :
             {std::pair{run.dataTemp, SIGMF_DATA_EXT}, std::pair{run.metaTemp, SIGMF_META_EXT}}) {
            const std::string name = base + ext;
            if (link(temp.c_str(), name.c_str()) != 0) {
                *error = errno == EEXIST ? name + " exists; it is never replaced"
                                         : Because("cannot create " + name, errno);
                return false;
            }
            m_named.push_back(name);
        }
        bases.push_back(base);
    }
    for (const auto& run : m_runs) {
        unlink(run->dataTemp.c_str());
        unlink(run->metaTemp.c_str());
        run->dataTemp.clear();
        run->metaTemp.clear();
    }
    m_done = true;
    *written = std::move(bases);
    return true;
}
