#pragma once
// A serial port as a byte source for the window's tick. A read error or a
// hang-up (the adapter unplugged, the other end of a pseudo-terminal closed)
// is the end of the source: Failure says so, once everything that arrived
// before has been read.
#include "link/bytesource.h"
#include "link/comport.h"
#include "link/linkfailure.h"

#include <string>

class CSerialSource : public CByteSource {
public:
    // The port, to open it; the source reads whatever it has opened.
    CComPort& Port() { return m_port; }
    // Opens the node for the device's stream; false with the reason in LastFailure.
    bool Open(const std::string& path);

    int BytesQueued() override;
    int Read(unsigned char* buffer, int count) override;
    bool Close() override { return m_port.Close(); }
    std::string Failure() const override { return DescribeFailure(m_failure); }
    int Descriptor() const override { return m_port.Handle(); }

    // Why the open failed or the line was lost; None while all is well.
    const LinkFailure& LastFailure() const { return m_failure; }

private:
    CComPort m_port;
    std::string m_path;
    LinkFailure m_failure;
};
