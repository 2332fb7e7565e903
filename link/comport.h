#pragma once
// One serial port, opened raw 8N1 without flow control for the receiver's
// byte stream. Failures are results: Open gives false, Read and Write -1,
// queries on a closed port 0.
#include <string>

class CComPort {
public:
    CComPort() = default;
    CComPort(const CComPort&) = delete;
    CComPort& operator=(const CComPort&) = delete;
    ~CComPort();

    // Opens port `number` ("\\.\COM<number>", on Linux the node
    // DefaultDevicePath gives) at `baud`, 8N1, no flow control.
    bool Open(int number, int baud);
    // Opens a device node by path; only character devices are accepted.
    bool OpenPath(const std::string& path, int baud);
    int BytesQueued();
    int Read(unsigned char* buffer, int count);
    int Write(const unsigned char* buffer, int count);
    bool Close();
    bool IsOpen() const { return m_hPort >= 0; }
    // The descriptor while open, else -1; for inspection, never to be closed.
    int Handle() const { return m_hPort; }

private:
    int m_hPort = -1; // file descriptor, -1 while closed
    // This port made the terminal exclusive, so closing it lifts that mode.
    bool m_exclusive = false;
};
