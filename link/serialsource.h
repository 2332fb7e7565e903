#pragma once
// A serial port as a byte source for the window's tick.
#include "link/bytesource.h"
#include "link/comport.h"

class CSerialSource : public CByteSource {
public:
    // The port, to open it; the source reads whatever it has opened.
    CComPort& Port() { return m_port; }

    int BytesQueued() override { return m_port.BytesQueued(); }
    int Read(unsigned char* buffer, int count) override { return m_port.Read(buffer, count); }
    bool Close() override { return m_port.Close(); }
    int Descriptor() const override { return m_port.Handle(); }

private:
    CComPort m_port;
};
