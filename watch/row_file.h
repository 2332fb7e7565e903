#pragma once
// One file of the spectrum log, taking whole rows: a row is written in one
// go, and a write that fails part-way (the disk full, an I/O error) is cut
// back to the end of the last whole row, so the file never holds half a row.
#include <memory>
#include <string>

class CRowFile {
public:
    // Creates a new file at path; never opens an existing one. Null, with a
    // one-line reason in *error, when it cannot.
    static std::unique_ptr<CRowFile> Create(const std::string& path, std::string* error);
    CRowFile(const CRowFile&) = delete;
    CRowFile& operator=(const CRowFile&) = delete;
    ~CRowFile();

    // Appends the row whole, or not at all: false, with the reason, when it
    // could not be written.
    bool WriteRow(const std::string& row, std::string* error);
    // Makes the rows written so far reach the disk; false, with the reason,
    // when the file system could not keep them.
    bool Sync(std::string* error);
    // Syncs and closes; false, with the reason, when the sync fails.
    bool Close(std::string* error);

    const std::string& Path() const { return m_path; }
    long long Size() const { return m_size; }
    long Rows() const { return m_rows; }

private:
    CRowFile(int fd, std::string path) : m_fd(fd), m_path(std::move(path)) {}

    int m_fd;
    std::string m_path;
    long long m_size = 0;
    long m_rows = 0;
};
