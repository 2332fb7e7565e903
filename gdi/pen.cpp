#include "gdi/pen.h"

bool CPen::CreatePen(int style, int width, COLORREF colour) {
    if (m_created || style != PS_SOLID) {
        return false;
    }
    m_pixel = ToPixel(colour);
    m_width = width > 1 ? width : 1;
    m_created = true;
    return true;
}

// The colour is kept: a pen deleted while still selected stays in force in
// that context until something replaces it.
bool CPen::DeleteObject() {
    if (!m_created) {
        return false;
    }
    m_created = false;
    return true;
}

bool CBrush::CreateSolidBrush(COLORREF colour) {
    if (m_created) {
        return false;
    }
    m_pixel = ToPixel(colour);
    m_created = true;
    return true;
}

bool CBrush::DeleteObject() {
    if (!m_created) {
        return false;
    }
    m_created = false;
    return true;
}
