#include "link/frame_times_writer.h"

namespace {

std::unique_ptr<CCaptureWriter> CreateTimesFile(const std::string& capturePath) {
    std::string error;
    return CCaptureWriter::Create(FrameTimesPath(capturePath), &error);
}

} // namespace

CFrameTimesWriter::CFrameTimesWriter(const std::string& capturePath)
    : m_file(CreateTimesFile(capturePath)), m_log([this](const std::string& text) {
          if (m_file)
              m_file->Append(reinterpret_cast<const unsigned char*>(text.data()),
                             static_cast<int>(text.size()));
      }) {}

void CFrameTimesWriter::Append(const unsigned char* bytes, int count, WallClock::time_point when) {
    if (m_file)
        m_log.Append(bytes, count, when);
}

std::unique_ptr<CCaptureWriter> CFrameTimesWriter::Stop() {
    if (m_file)
        m_file->Stop();
    return std::move(m_file);
}
