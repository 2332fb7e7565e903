#include "plot/plotarea.h"

#include <algorithm>
#include <new>

CPlotArea::CPlotArea()
    : m_pReal(nullptr), m_pImag(nullptr), m_nWrite(0), m_nLength(0),
      m_nColorOffset(0), m_rect{0, 0, 0, 0}, m_pOldBitmap(nullptr), m_nRow(0) {}

CPlotArea::~CPlotArea() {
    delete[] m_pReal;
    delete[] m_pImag;
    ReleaseSurface();
}

void CPlotArea::SetLength(int length) {
    // Allocate before releasing, so that a failed allocation leaves the old
    // rings (and a consistent length) in place rather than dangling pointers.
    // A negative length is refused here: compilers differ on whether
    // new[] checks it or passes a wrapped size to the allocator.
    if (length < 0)
        throw std::bad_array_new_length();
    double* real = new double[length]();
    double* imag = nullptr;
    try {
        imag = new double[length]();
    } catch (...) {
        delete[] real;
        throw;
    }
    delete[] m_pReal;
    delete[] m_pImag;
    m_pReal = real;
    m_pImag = imag;
    m_nLength = length;
    m_nWrite = 0;
}

void CPlotArea::Push(const double* re, const double* im, int count) {
    if (m_nLength < 1 || count < 1)
        return;
    // Copied in runs up to the end of the rings rather than sample by sample
    // with a remainder each: this is most of a received frame's cost. Of a
    // push longer than the rings only the last m_nLength samples would
    // survive being overwritten in turn, so only those are copied.
    if (count > m_nLength) {
        const int skipped = count - m_nLength;
        m_nWrite = (m_nWrite + skipped % m_nLength) % m_nLength;
        re += skipped;
        im += skipped;
        count = m_nLength;
    }
    while (count > 0) {
        const int run = std::min(count, m_nLength - m_nWrite);
        std::copy_n(re, run, m_pReal + m_nWrite);
        std::copy_n(im, run, m_pImag + m_nWrite);
        re += run;
        im += run;
        count -= run;
        m_nWrite += run;
        if (m_nWrite == m_nLength)
            m_nWrite = 0;
    }
}

void CPlotArea::SetRect(const CRect& rect) {
    m_rect = rect;
}

void CPlotArea::Resize(CDC* dc, const CRect& rect) {
    m_rect = rect;
    ReleaseSurface();
    m_memDC.CreateCompatibleDC(dc);
    // Compatible with the window's context, not the memory one, so that the
    // surface has the window's pixel format.
    m_bitmap.CreateCompatibleBitmap(dc, rect.Width(), 2 * rect.Height());
    m_pOldBitmap = m_memDC.IsCreated() ? m_memDC.SelectObject(&m_bitmap) : nullptr;
    // A surface whose bitmap did not get selected is no surface: let go of
    // whatever part of it was made, so nothing lingers to be released twice.
    if (m_pOldBitmap == nullptr)
        ReleaseSurface();
}

void CPlotArea::ReleaseSurface() {
    // Each piece is released only if it exists, so that a surface that was
    // only partly made is never released twice.
    if (m_pOldBitmap != nullptr) {
        m_memDC.SelectObject(m_pOldBitmap);
        m_pOldBitmap = nullptr;
    }
    if (m_bitmap.IsCreated())
        m_bitmap.DeleteObject();
    if (m_memDC.IsCreated())
        m_memDC.DeleteDC();
}
